#include "forms/Smp.h"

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

Tsmp::Tsmp(QWidget* mainWindow) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("smp"));
    if (mainWindow != nullptr)
        new EndsWith(mainWindow, this);
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(403, 130);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 41, 41);
    Image1->setScaledContents(true);
    Image1->setPixmap(exclamationIcon(41));

    Label2 = new QLabel(QStringLiteral("Test Points :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont headingFont = makeFont(QStringLiteral("MS Sans Serif"), true);
    headingFont.setPixelSize(13);
    Label2->setFont(headingFont);
    setTextColor(Label2, Qt::red);
    Label2->move(80, 40);
    Label2->adjustSize();

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(headingFont);
    setTextColor(Label3, QColor(0x80, 0x80, 0x80));

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont textFont = makeFont(QStringLiteral("Arial"), true);
    textFont.setPointSize(9);
    Label1->setFont(textFont);
    setTextColor(Label1, Qt::white);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->move(72, 64);
    Label1->adjustSize();
    Label1->installEventFilter(this);

    Panel1 = new ui::ClickPanel(QStringLiteral("x"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QFont closeFont = makeFont(QStringLiteral("MS Sans Serif"), true);
    closeFont.setPixelSize(13);
    Panel1->setFont(closeFont);
    Panel1->setTextColor(QColor(0xC0, 0xC0, 0xC0));
    Panel1->setBackgroundColor(Qt::black);
    Panel1->setCursor(Qt::PointingHandCursor);
    Panel1->resize(25, 25);
    connect(Panel1, &ui::ClickPanel::clicked, this, &Tsmp::Panel1Click);

    m_mainWindow = mainWindow;
    layOut();
    FormCreate();
}

void Tsmp::setLabelText(const QString& text) {
    Label1->setText(text);
    Label1->adjustSize();
}

QString Tsmp::labelText() const {
    return Label1->text();
}

QString Tsmp::heading() const {
    return Label2->text();
}

void Tsmp::layOut() {
    Panel1->move(width() - Panel1->width(), 0); // the close box keeps to the top-right corner
    Label3->move(Label2->x() + Label2->width(), Label2->y());
}

void Tsmp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void Tsmp::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        keepOffTaskbar(this);
    QWidget::showEvent(event);
    FormShow();
    // A window manager may not activate the window; the text must fit anyway.
    fitWidth();
}

void Tsmp::closeEvent(QCloseEvent* event) {
    m_dragging = false;
    event->accept(); // closing only hides the window
}

bool Tsmp::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

bool Tsmp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1) {
        if (event->type() == QEvent::Enter)
            Label1MouseEnter();
        else if (event->type() == QEvent::Leave)
            Label1MouseLeave();
    }
    return QWidget::eventFilter(watched, event);
}

// The whole window is a drag handle, as a title bar would be.
void Tsmp::mousePressEvent(QMouseEvent* event) {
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

void Tsmp::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void Tsmp::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void Tsmp::FormCreate() {
    m_hint = QStringLiteral("MTK TP");
}

void Tsmp::FormShow() {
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
    Label2->setText(brand == QLatin1String("HUAWEI") ? QStringLiteral("TestPoint : ")
                                                     : QStringLiteral("Models : "));
    Label2->adjustSize();
    Label3->clear();
    Label3->adjustSize();
    layOut();
}

void Tsmp::FormActivate() {
    fitWidth();
}

void Tsmp::Label1MouseEnter() {
    QFont f = Label1->font();
    f.setPointSize(12);
    Label1->setFont(f);
    fitWidth();
}

void Tsmp::Label1MouseLeave() {
    QFont f = Label1->font();
    f.setPointSize(9);
    Label1->setFont(f);
    fitWidth();
}

void Tsmp::Panel1Click() {
    close();
}

void Tsmp::fitWidth() {
    Label1->adjustSize();
    resize(Label1->width() + 120, height());
}

} // namespace korvane::forms
