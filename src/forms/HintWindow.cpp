#include "forms/HintWindow.h"

#include "ui/ClickPanel.h"
#include "ui/LookupComboBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#if defined(KORVANE_HAVE_XCB)
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <xcb/xcb.h>
#endif

namespace korvane::forms {

namespace {

QFont makeFont(const QString& family, bool bold) {
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    return f;
}

void setTextColor(QLabel* label, const QColor& color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// A white exclamation mark in a white ring on black.
QPixmap exclamationIcon(int size) {
    const qreal ratio = 2.0; // drawn at twice the size for clean edges when stretched
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(Qt::white, s * 0.075));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(s * 0.43, s * 0.22);
    bar.lineTo(s * 0.57, s * 0.22);
    bar.lineTo(s * 0.535, s * 0.62);
    bar.lineTo(s * 0.465, s * 0.62);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QPointF(s * 0.5, s * 0.74), s * 0.065, s * 0.065);
    return pixmap;
}

// Ends the hint window with the main window, though the two are separate
// top-level windows (as the main window's child it would be kept above it).
class EndsWith : public QObject {
public:
    EndsWith(QWidget* owner, QWidget* window) : QObject(owner), m_window(window) {}
    ~EndsWith() override { delete m_window.data(); }

private:
    QPointer<QWidget> m_window;
};

// No taskbar entry of its own, as a tool window would have, without being one:
// window managers keep tool windows above the other windows of the program.
// Set before each mapping; Qt keeps the states it finds there.
void keepOffTaskbar(QWidget* window) {
#if defined(KORVANE_HAVE_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr)
        return;
    const auto atom = [c](const char* name) -> xcb_atom_t {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t states[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom("_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
#else
    (void)window;
#endif
}

} // namespace

HintWindow::HintWindow(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    if (mainWindow != nullptr)
        new EndsWith(mainWindow, this);
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(403, 130);

    iconLabel = new QLabel(this);
    iconLabel->setGeometry(16, 16, 41, 41);
    iconLabel->setScaledContents(true);
    iconLabel->setPixmap(exclamationIcon(41));

    headingLabel = new QLabel(QStringLiteral("Test Points :"), this);
    QFont headingFont = makeFont(QStringLiteral("MS Sans Serif"), true);
    headingFont.setPixelSize(13);
    headingLabel->setFont(headingFont);
    setTextColor(headingLabel, Qt::red);
    headingLabel->move(80, 40);
    headingLabel->adjustSize();

    subheadingLabel = new QLabel(this);
    subheadingLabel->setFont(headingFont);
    setTextColor(subheadingLabel, QColor(0x80, 0x80, 0x80));

    textLabel = new QLabel(QStringLiteral("Label1"), this);
    QFont textFont = makeFont(QStringLiteral("Arial"), true);
    textFont.setPointSize(9);
    textLabel->setFont(textFont);
    setTextColor(textLabel, Qt::white);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textLabel->move(72, 64);
    textLabel->adjustSize();
    textLabel->installEventFilter(this);

    closeButton = new ui::ClickPanel(QStringLiteral("x"), this);
    QFont closeFont = makeFont(QStringLiteral("MS Sans Serif"), true);
    closeFont.setPixelSize(13);
    closeButton->setFont(closeFont);
    closeButton->setTextColor(QColor(0xC0, 0xC0, 0xC0));
    closeButton->setBackgroundColor(Qt::black);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->resize(25, 25);
    connect(closeButton, &ui::ClickPanel::clicked, this, &HintWindow::onCloseClicked);

    // The designer names, the one place they are set.
    const std::pair<QObject*, const char*> designerNames[] = {
        {this, "smp"},
        {iconLabel, "Image1"},
        {headingLabel, "Label2"},
        {subheadingLabel, "Label3"},
        {textLabel, "Label1"},
        {closeButton, "Panel1"},
    };
    for (const auto& [object, name] : designerNames)
        object->setObjectName(QLatin1String(name));

    m_mainWindow = mainWindow;
    layOut();
    onCreated();
}

void HintWindow::setLabelText(const QString& text) {
    textLabel->setText(text);
    textLabel->adjustSize();
}

QString HintWindow::labelText() const {
    return textLabel->text();
}

QString HintWindow::heading() const {
    return headingLabel->text();
}

void HintWindow::layOut() {
    closeButton->move(width() - closeButton->width(),
                      0); // the close box keeps to the top-right corner
    subheadingLabel->move(headingLabel->x() + headingLabel->width(), headingLabel->y());
}

void HintWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void HintWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        keepOffTaskbar(this);
    QWidget::showEvent(event);
    onShown();
    // A window manager may not activate the window; the text must fit anyway.
    fitWidth();
}

void HintWindow::closeEvent(QCloseEvent* event) {
    m_dragging = false;
    event->accept(); // closing only hides the window
}

bool HintWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        onActivated();
    return QWidget::event(event);
}

bool HintWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textLabel) {
        if (event->type() == QEvent::Enter)
            onTextHovered();
        else if (event->type() == QEvent::Leave)
            onTextLeft();
    }
    return QWidget::eventFilter(watched, event);
}

// The whole window is a drag handle, as a title bar would be.
void HintWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // No window manager to do it: follow the pointer ourselves.
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void HintWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void HintWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void HintWindow::onCreated() {
    m_hint = QStringLiteral("MTK TP");
}

void HintWindow::onShown() {
    const int n = m_hint == QLatin1String("MTK TP") ? 1 : 3;
    const QString name = QStringLiteral("DBlookupcombobox%1").arg(n);
    QString brand;
    if (m_mainWindow) {
        for (QWidget* child : m_mainWindow->findChildren<QWidget*>()) {
            if (child->objectName().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (auto* box = qobject_cast<ui::LookupComboBox*>(child))
                brand = box->text();
            else if (auto* combo = qobject_cast<QComboBox*>(child))
                brand = combo->currentText();
            break;
        }
    }
    headingLabel->setText(brand == QLatin1String("HUAWEI") ? QStringLiteral("TestPoint : ")
                                                           : QStringLiteral("Models : "));
    headingLabel->adjustSize();
    subheadingLabel->clear();
    subheadingLabel->adjustSize();
    layOut();
}

void HintWindow::onActivated() {
    fitWidth();
}

void HintWindow::onTextHovered() {
    QFont f = textLabel->font();
    f.setPointSize(12);
    textLabel->setFont(f);
    fitWidth();
}

void HintWindow::onTextLeft() {
    QFont f = textLabel->font();
    f.setPointSize(9);
    textLabel->setFont(f);
    fitWidth();
}

void HintWindow::onCloseClicked() {
    close();
}

void HintWindow::fitWidth() {
    textLabel->adjustSize();
    resize(textLabel->width() + 120, height());
}

} // namespace korvane::forms
