#include "forms/ShellController.h"

#include "forms/Anchors.h"
#include "forms/MainWindow.h"
#include "ui/ClickPanel.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace korvane::forms {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kNotch = 120;
// The gap between a model list and the TP/ISP switch under it.
constexpr int kSwitchGap = 8;
// Where the menu button opens its menu, from the mouse.
constexpr QPoint kMenuOffset{200, 25};

} // namespace

const SizePreset (&sizePresets())[4] {
    static const SizePreset presets[4] = {
        {.item = &MainWindow::size1Item,
         .outer = {968, 630},
         .rows = 17,
         .tickerWidth = 100,
         .captionLeft = 205,
         .captionWidth = 660,
         .hideWhileResizing = true},
        {.item = &MainWindow::size2Item,
         .outer = {1050, 680},
         .rows = 20,
         .tickerWidth = 140,
         .captionLeft = 250,
         .captionWidth = 700,
         .hideWhileResizing = true},
        {.item = &MainWindow::size3Item,
         .outer = {1166, 740},
         .rows = 23,
         .tickerWidth = 180,
         .captionLeft = 270,
         .captionWidth = 760,
         .hideWhileResizing = true},
        {.item = nullptr,
         .outer = {900, 600},
         .rows = kKeepRowCount,
         .tickerWidth = 100,
         .captionLeft = 225,
         .captionWidth = 590,
         .hideWhileResizing = false},
    };
    return presets;
}

ShellController::ShellController(MainWindow& form, QObject* parent)
    : QObject(parent ? parent : &form), m_form(form),
      m_processMessages([] { QCoreApplication::processEvents(); }) {}

void ShellController::setProcessMessages(std::function<void()> processMessages) {
    m_processMessages = std::move(processMessages);
}

void ShellController::onSize1Clicked(QObject*) {
    applyPreset(sizePresets()[0]);
}
void ShellController::onSize2Clicked(QObject*) {
    applyPreset(sizePresets()[1]);
}
void ShellController::onSize3Clicked(QObject*) {
    applyPreset(sizePresets()[2]);
}
void ShellController::onDefaultSizeClicked(QObject*) {
    applyPreset(sizePresets()[3]);
}

void ShellController::applyPreset(const SizePreset& preset) {
    MainWindow& f = m_form;
    if (preset.hideWhileResizing)
        f.setWindowState(f.windowState() | Qt::WindowMinimized);
    setOuterSize(preset.outer);
    m_processMessages();
    if (f.windowState() & Qt::WindowMinimized) {
        f.setWindowState(f.windowState() & ~Qt::WindowMinimized);
        if (preset.hideWhileResizing && f.isVisible()) {
            f.raise();
            f.activateWindow();
        }
    }
    f.centreOnScreen();
    if (preset.item) {
        for (const SizePreset& p : sizePresets()) {
            if (p.item)
                (f.*p.item)->setChecked(p.item == preset.item);
        }
    }
    if (preset.rows != kKeepRowCount) {
        f.mediatek.modelList->setRowCount(preset.rows);
        f.qualcomm.modelList->setRowCount(preset.rows);
    }
    f.ticker.setWidth(preset.tickerWidth);
    f.captionTicker->move(preset.captionLeft, f.captionTicker->y());
    f.captionTicker->resize(preset.captionWidth, f.captionTicker->height());
}

QSize ShellController::outerSize() const {
    return m_form.frameGeometry().size();
}

void ShellController::setOuterSize(QSize outer) {
    const QSize frame = outerSize() - m_form.size();
    const auto change = [&](int width, int height) {
        if (QSize(width, height) == outerSize())
            return;
        bool allow = true;
        onCanResize(width, height, allow);
        if (allow)
            m_form.setFixedSize(width - frame.width(), height - frame.height());
    };
    change(outer.width(), outerSize().height());
    change(outer.width(), outer.height());
}

void ShellController::onCanResize(int& newWidth, int& newHeight, bool& resize) {
    MainWindow& f = m_form;
    const int width = outerSize().width();
    f.mediatek.titlePanel->setVisible(width > 762);
    f.qualcomm.titlePanel->setVisible(width > 762);
    f.mediatek.farSeparator->setVisible(width > 790);
    f.qualcomm.farSeparator->setVisible(width > 790);
    onResized();
    if (newHeight < kMinimumOuterSize.height() || newWidth < kMinimumOuterSize.width()) {
        newHeight = std::max(newHeight, kMinimumOuterSize.height());
        newWidth = std::max(newWidth, kMinimumOuterSize.width());
        resize = true;
    }
    for (auto [list, panel] :
         {std::pair{static_cast<QWidget*>(f.mediatek.modelList), f.mediatek.modeSwitch},
          std::pair{static_cast<QWidget*>(f.qualcomm.modelList), f.qualcomm.modeSwitch}})
        panel->move(panel->x(), list->y() + list->height() + kSwitchGap);
}

void ShellController::onResized() {
    // Both information strips follow the Mediatek picture area.
    const int left = m_form.mediatek.pictureArea->width() * 25 / 100;
    for (QWidget* strip : {m_form.mediatek.infoPanel, m_form.qualcomm.infoPanel})
        strip->move(left, strip->y());
}

bool ShellController::onWheelDown(QPoint globalPos) {
    return wheelNotch(globalPos, Qt::Key_Down);
}

bool ShellController::onWheelUp(QPoint globalPos) {
    return wheelNotch(globalPos, Qt::Key_Up);
}

bool ShellController::wheelNotch(QPoint globalPos, int key) {
    MainWindow& f = m_form;
    // The Qualcomm list lies at the same place on its page, so this one test
    // covers the model list area of either page.
    const bool handled =
        f.mediatek.modelList->rect().contains(f.mediatek.modelList->mapFromGlobal(globalPos));
    if (!handled)
        return false;
    for (QWidget* control :
         {static_cast<QWidget*>(f.mediatek.brandBox), static_cast<QWidget*>(f.qualcomm.brandBox),
          static_cast<QWidget*>(f.mediatek.modelList),
          static_cast<QWidget*>(f.qualcomm.modelList)}) {
        if (control->hasFocus()) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(control, &press);
        }
    }
    return true;
}

bool ShellController::wheel(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy == 0)
        return false; // a sideways wheel is the controls' own
    const QPoint at = event->globalPosition().toPoint();
    if (!m_form.mediatek.modelList->rect().contains(m_form.mediatek.modelList->mapFromGlobal(at))) {
        m_wheelDelta = 0;
        return false;
    }
    // Fine-grained wheels report parts of a notch: one key per whole notch.
    if ((m_wheelDelta > 0) != (dy > 0))
        m_wheelDelta = 0;
    m_wheelDelta += dy;
    for (; m_wheelDelta >= kNotch; m_wheelDelta -= kNotch)
        ui::guard(&m_form, [&] { onWheelUp(at); });
    for (; m_wheelDelta <= -kNotch; m_wheelDelta += kNotch)
        ui::guard(&m_form, [&] { onWheelDown(at); });
    event->accept();
    return true;
}

void ShellController::onTickerTick() {
    m_form.captionTicker->setText(m_form.ticker.step());
}

void ShellController::onCaptionTickerClicked() {
    QTimer* timer = m_form.tickerTimer;
    if (timer->isActive())
        timer->stop();
    else
        timer->start();
}

void ShellController::onScrollingTextClicked(QObject*) {
    // Qt has already flipped the tick.
    QTimer* timer = m_form.tickerTimer;
    if (!m_form.scrollingTextItem->isChecked())
        timer->stop();
    else if (!timer->isActive())
        timer->start();
    m_form.captionTicker->setVisible(timer->isActive());
}

void ShellController::onTrayIconClicked() {
    MainWindow& f = m_form;
    f.setWindowState(f.windowState() & ~Qt::WindowMinimized);
    f.show();
    f.raise();
    f.activateWindow();
}

void ShellController::onTrayExitClicked() {
    QCoreApplication::quit();
}

void ShellController::onExitClicked() {
    QCoreApplication::quit();
}

void ShellController::onMenuButtonClicked() {
    m_form.mainMenu->popup(QCursor::pos() - kMenuOffset);
}

void ShellController::onAboutClicked() {
    MainWindow& f = m_form;
    f.diagramPanel->show();
    f.bootCableDiagram->hide();
    f.edlCableDiagram->hide();
    f.diagramPanel->raise();
}

void ShellController::showDiagram(QWidget* picture) {
    picture->raise();
    picture->show();
    m_form.diagramPanel->show();
    m_form.diagramPanel->raise();
}

void ShellController::onBootCableClicked() {
    showDiagram(m_form.bootCableDiagram);
}

void ShellController::onEdlCableClicked() {
    showDiagram(m_form.edlCableDiagram);
}

void ShellController::onDiagramClicked() {
    m_form.diagramPanel->hide();
}

bool ShellController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Wheel: {
        // Caught on its way to whichever control of this window is under the
        // mouse, before that control scrolls.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == &m_form)
            return wheel(static_cast<QWheelEvent*>(event));
        break;
    }
    case QEvent::Resize:
        if (watched == &m_form) {
            // The pages take the new size first, so the strips read the
            // picture area's new width.
            relayout(&m_form);
            ui::guard(&m_form, [this] { onResized(); });
        }
        break;
    case QEvent::Close:
        // The close box ends the program, whatever other window is open.
        if (watched == &m_form)
            QCoreApplication::quit();
        break;
    default:
        break;
    }
    return false;
}

void ShellController::connect() {
    MainWindow& f = m_form;
    const auto on = [&](auto* source, auto signal, auto handler) {
        QObject::connect(source, signal, this, ui::guarded(&f, handler));
    };
    const struct {
        QAction* item;
        void (ShellController::*click)(QObject*);
    } presets[] = {{f.size1Item, &ShellController::onSize1Clicked},
                   {f.size2Item, &ShellController::onSize2Clicked},
                   {f.size3Item, &ShellController::onSize3Clicked},
                   {f.defaultSizeItem, &ShellController::onDefaultSizeClicked}};
    for (const auto& p : presets)
        on(p.item, &QAction::triggered, [this, p] { (this->*p.click)(p.item); });

    on(f.tickerTimer, &QTimer::timeout, [this] { onTickerTick(); });
    on(f.captionTicker, &ui::ClickPanel::clicked, [this] { onCaptionTickerClicked(); });
    on(f.scrollingTextItem, &QAction::triggered,
       [this, item = f.scrollingTextItem] { onScrollingTextClicked(item); });
    on(f.trayIcon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            onTrayIconClicked();
    });
    on(f.trayExitItem, &QAction::triggered, [this] { onTrayExitClicked(); });
    on(f.exitItem, &QAction::triggered, [this] { onExitClicked(); });
    on(f.menuButton, &PictureBox::clicked, [this] { onMenuButtonClicked(); });
    on(f.aboutItem, &QAction::triggered, [this] { onAboutClicked(); });
    on(f.bootCableItem, &QAction::triggered, [this] { onBootCableClicked(); });
    on(f.edlCableItem, &QAction::triggered, [this] { onEdlCableClicked(); });
    on(f.diagramPanel, &ui::ClickPanel::clicked, [this] { onDiagramClicked(); });
    for (PictureBox* picture : {f.bootCableDiagram, f.edlCableDiagram, f.aboutDiagram})
        on(picture, &PictureBox::clicked, [this] { onDiagramClicked(); });

    // Application-wide: a wheel event goes to the control under the mouse,
    // and the window's own size and close events pass here too.
    qApp->installEventFilter(this);
}

} // namespace korvane::forms
