#include "forms/MagnifierWindow.h"

#include "tools/OwnPixels.h"
#include "tools/ScreenCapture.h"

#include <QAction>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>
#include <utility>

namespace korvane::forms {

using tools::kCaptureSize;
using tools::kLensSize;

MagnifierWindow::MagnifierWindow(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    // Where the disc is painted on a transparent window, the transparent rest
    // of the 433 x 275 client area would only be copied with every frame.
    setFixedSize(roundByPainting_ ? QSize(kLensSize, kLensSize) : QSize(433, 275));
    // The disc owns its pixels: no background fill between ticks.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Closing only hides it; it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A passive display: showing it leaves the keyboard with the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (roundByPainting_) {
        // There a window's shape only limits where it takes input: the disc
        // is drawn on a transparent window instead.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    applyDiscShape();

    captureTimer = new QTimer(this);
    matchScreenRefresh();
    connect(captureTimer, &QTimer::timeout, this, &MagnifierWindow::onCaptureTick);
    snapshotTimer = new QTimer(this);
    snapshotTimer->setInterval(20);
    connect(snapshotTimer, &QTimer::timeout, this, &MagnifierWindow::onSnapshotTick);
    // The designer names, the one place they are set.
    const std::pair<QObject*, const char*> designerNames[] = {
        {this, "Formloup"},
        {captureTimer, "Timer1"},
        {snapshotTimer, "Timer2"},
    };
    for (const auto& [object, name] : designerNames)
        object->setObjectName(QLatin1String(name));
    warpLook_ = new QTimer(this);
    warpLook_->setInterval(100);
    connect(warpLook_, &QTimer::timeout, this, &MagnifierWindow::lookForWarpedPointer);
    if (tools::ownPixels()) {
        ownPixels_ = std::make_unique<tools::OwnPixelsReader>();
        connect(ownPixels_.get(), &tools::OwnPixelsReader::changed, this, [this] {
            if (paused_) {
                resumeTicks();
            }
        });
    }

    if (mainWindow != nullptr) {
        placeBeside(mainWindow->frameGeometry());
    }
}

void MagnifierWindow::matchScreenRefresh() {
    QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    captureTimer->setInterval(
        tools::lensFramePeriodMs(shownOn != nullptr ? shownOn->refreshRate() : 0));
}

void MagnifierWindow::placeBeside(const QRect& mainOuter) {
    move(mainOuter.left() + mainOuter.width() + 20, mainOuter.top());
}

// The shape goes on the native window, not on the widget: a widget mask
// would clip every paint to the ellipse's many rectangles, which costs more
// than the rest of the capture tick together.
void MagnifierWindow::applyDiscShape() {
    winId();
    windowHandle()->setMask(QRegion(0, 0, kLensSize, kLensSize, QRegion::Ellipse));
}

void MagnifierWindow::showEvent(QShowEvent* event) {
    // A recreated native window would have lost its shape.
    applyDiscShape();
    QWidget::showEvent(event);
}

void MagnifierWindow::openMagnifier() {
    if (!ownPixels_) {
        reader_.watchScreen(true);
        // Composed where the server reads it: shown without a copy.
        pictures_.placeIm(reader_.pictureMemory());
    }
    settled_ = false;
    show();
    matchScreenRefresh();
    resumeTicks();
}

bool MagnifierWindow::ticking() const {
    return captureTimer->isActive() || paused_;
}

void MagnifierWindow::pauseWhenSettled() {
    // Only ticks driven by the timers pause; a caller driving them by hand
    // keeps control.
    if (!settled_ || paused_ || !captureTimer->isActive() || !snapshotTimer->isActive()) {
        return;
    }
    if (ownPixels_) {
        // Woken by the reader's changed() once the pointer or the picture
        // under it moves.
        if (ownPixels_->pointerWindow() != nullptr && ownPixels_->mayHaveChanged()) {
            return;
        }
        captureTimer->stop();
        snapshotTimer->stop();
        paused_ = true;
        return;
    }
    const int fd = reader_.changeDescriptor();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Looking drains what has arrived, so the descriptor turns readable only
    // for what comes later.
    if (fd < 0 || screen == nullptr || reader_.pointerMayHaveMoved() ||
        reader_.mayHaveChanged(lastCapture_.translated(screen->geometry().topLeft()))) {
        return;
    }
    captureTimer->stop();
    snapshotTimer->stop();
    paused_ = true;
    wake_ = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), QSocketNotifier::Read);
    connect(wake_.get(), &QSocketNotifier::activated, this, &MagnifierWindow::wokenByServer);
    warpLook_->start();
}

void MagnifierWindow::resumeTicks() {
    paused_ = false;
    wake_.reset();
    warpLook_->stop();
    captureTimer->start();
    snapshotTimer->start();
}

void MagnifierWindow::wokenByServer() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || reader_.pointerMayHaveMoved() ||
        reader_.mayHaveChanged(lastCapture_.translated(screen->geometry().topLeft())) ||
        reader_.changeDescriptor() < 0) {
        resumeTicks();
    }
}

void MagnifierWindow::lookForWarpedPointer() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resumeTicks();
        return;
    }
    const QRect area = screen->geometry();
    const QPoint origin = tools::captureOrigin(reader_.pointerPos() - area.topLeft(), area.size());
    if (origin != lastCapture_.topLeft()) {
        resumeTicks();
    }
}

void MagnifierWindow::onCaptureTick() {
    if (snapshotting) {
        return;
    }
    if (ownPixels_) {
        ownPixelsTick();
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    // A pointer warped by a program moves no device: look every tenth tick.
    const bool lookAtPointer =
        lastShot_.isNull() || reader_.pointerMayHaveMoved() || ++quietTicks_ >= 10;
    QRect square = lastCapture_;
    if (lookAtPointer) {
        quietTicks_ = 0;
        const QPoint origin =
            tools::captureOrigin(reader_.pointerPos() - area.topLeft(), area.size());
        square = QRect(origin, QSize(kCaptureSize, kCaptureSize));
    }
    // Nothing drew under an unmoved square: the last capture is what a grab
    // would read, and only the after-glow still changes the disc.
    const bool sameScreen = !lastShot_.isNull() && square == lastCapture_ &&
                            !reader_.mayHaveChanged(square.translated(area.topLeft()));
    if (settled_ && sameScreen) {
        pauseWhenSettled();
        return;
    }
    if (!sameScreen) {
        lastShot_ = QImage(); // the reader may reuse its memory
        lastShot_ = reader_.grab(screen, square);
    }
    if (lastShot_.isNull()) {
        // A screen smaller than the capture: keep the last look.
        if (!captureFailureReported_) {
            qWarning("Magnifier: the screen could not be read");
            captureFailureReported_ = true;
        }
        return;
    }
    lastCapture_ = square;
    showCapture(sameScreen);
}

void MagnifierWindow::ownPixelsTick() {
    // Outside our windows no position is known: the lens settles on its
    // last look and waits.
    const bool outside = ownPixels_->pointerWindow() == nullptr;
    const bool sameScreen = !lastShot_.isNull() && (outside || !ownPixels_->mayHaveChanged());
    if (!sameScreen) {
        lastShot_ = ownPixels_->grab(kCaptureSize);
    }
    if (lastShot_.isNull() || (settled_ && sameScreen)) {
        settled_ = true;
        pauseWhenSettled();
        return;
    }
    showCapture(sameScreen);
}

void MagnifierWindow::showCapture(bool sameScreen) {
    reader_.awaitPut();
    // An unchanged capture was stretched and shaded already.
    const bool changed = sameScreen ? pictures_.recompose() : pictures_.compose(lastShot_);
    if (changed) {
        imSinceSnapshot_ = true;
        // Qt's repaint and flush cost more than the rest of the tick.
        if (!isVisible() || (!reader_.put(winId(), pictures_.working()) && !putDisc())) {
            update(0, 0, kLensSize, kLensSize);
        }
    }
    settled_ = !changed && !imSinceSnapshot_;
    pauseWhenSettled();
}

void MagnifierWindow::onSnapshotTick() {
    snapshotting = true;
    // The disc shows exactly `im` as the last capture tick left it; wi
    // already holds it when no tick changed it since.
    if (imSinceSnapshot_) {
        pictures_.snapshot();
        imSinceSnapshot_ = false;
    }
    snapshotting = false;
}

void MagnifierWindow::onClosed() {
    captureTimer->stop();
    snapshotTimer->stop();
    paused_ = false;
    wake_.reset();
    warpLook_->stop();
    lastShot_ = QImage(); // its memory goes with the screen watch
    pictures_.placeIm(nullptr);
    reader_.watchScreen(false);
}

void MagnifierWindow::closeEvent(QCloseEvent* event) {
    onClosed();
    event->accept();
}

bool MagnifierWindow::putDisc() {
    QBackingStore* store = backingStore();
    QWindow* window = windowHandle();
    if (!ownPixels_ || store == nullptr || window == nullptr || !window->isExposed()) {
        return false;
    }
    const QRegion disc(0, 0, kLensSize, kLensSize);
    store->beginPaint(disc);
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr) {
        store->endPaint();
        return false;
    }
    {
        QPainter painter(device);
        paintDisc(painter);
    }
    store->endPaint();
    store->flush(disc, window);
    return true;
}

void MagnifierWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paintDisc(painter);
}

void MagnifierWindow::paintDisc(QPainter& painter) {
    if (roundByPainting_) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(pictures_.working()));
        painter.drawEllipse(QRect(0, 0, kLensSize, kLensSize));
        return;
    }
    painter.drawImage(0, 0, pictures_.working());
}

// Every press drags the window, like a press on a title bar; no click ever
// reaches anything else.
void MagnifierWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MagnifierWindow::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (dragOffset_ && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - *dragOffset_);
    }
}

void MagnifierWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        dragOffset_.reset();
    }
}

void MagnifierWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

MagnifierController::MagnifierController(QAction* magnifierItem, QAction* viewerMagnifierItem,
                                         MagnifierWindow* magnifier, QObject* parent)
    : QObject(parent), magnifierItem_(magnifierItem), viewerMagnifierItem_(viewerMagnifierItem),
      magnifier_(magnifier) {
    for (QAction* item : {magnifierItem_, viewerMagnifierItem_}) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { onMagnifierItemClicked(item); });
    }
}

void MagnifierController::onMagnifierItemClicked(QAction* sender) {
    // Qt has already toggled a checkable sender, so its tick is the new one.
    const bool ticked = sender != nullptr ? sender->isChecked() : !magnifierItem_->isChecked();
    magnifierItem_->setChecked(ticked);
    viewerMagnifierItem_->setChecked(ticked);
}

void MagnifierController::onViewerClicked() {
    if (magnifier_->isVisible()) {
        magnifier_->close();
    } else if (magnifierItem_->isChecked()) {
        magnifier_->openMagnifier();
    }
}

} // namespace korvane::forms
