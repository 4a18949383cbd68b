#include "forms/Form1Shell.h"

#include "app/ErrorBoundary.h"
#include "forms/Anchors.h"
#include "forms/Form1.h"
#include "forms/PictureBox.h"
#include "ui/ClickPanel.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"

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
        {&TForm1::FS11, {968, 630}, 17, 100, 205, 660, true},
        {&TForm1::FS21, {1050, 680}, 20, 140, 250, 700, true},
        {&TForm1::FS31, {1166, 740}, 23, 180, 270, 760, true},
        {nullptr, {900, 600}, 0, 100, 225, 590, false},
    };
    return presets;
}

ShellController::ShellController(TForm1& form, QObject* parent)
    : QObject(parent ? parent : &form), m_form(form),
      m_processMessages([] { QCoreApplication::processEvents(); }) {}

void ShellController::setProcessMessages(std::function<void()> processMessages) {
    m_processMessages = std::move(processMessages);
}

void ShellController::FS11Click(QObject*) {
    applyPreset(sizePresets()[0]);
}
void ShellController::FS21Click(QObject*) {
    applyPreset(sizePresets()[1]);
}
void ShellController::FS31Click(QObject*) {
    applyPreset(sizePresets()[2]);
}
void ShellController::Default1Click(QObject*) {
    applyPreset(sizePresets()[3]);
}

void ShellController::applyPreset(const SizePreset& preset) {
    TForm1& f = m_form;
    if (preset.minimise)
        f.setWindowState(f.windowState() | Qt::WindowMinimized);
    setOuterSize(preset.outer);
    m_processMessages();
    if (f.windowState() & Qt::WindowMinimized) {
        f.setWindowState(f.windowState() & ~Qt::WindowMinimized);
        if (preset.minimise && f.isVisible()) {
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
    if (preset.rows > 0) {
        f.DBLookupListBox1->setRowCount(preset.rows);
        f.DBLookupListBox3->setRowCount(preset.rows);
    }
    f.ticker.setWidth(preset.tickerWidth);
    f.lblcap->move(preset.captionLeft, f.lblcap->y());
    f.lblcap->resize(preset.captionWidth, f.lblcap->height());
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
        FormCanResize(width, height, allow);
        if (allow)
            m_form.setFixedSize(width - frame.width(), height - frame.height());
    };
    change(outer.width(), outerSize().height());
    change(outer.width(), outer.height());
}

void ShellController::FormCanResize(int& newWidth, int& newHeight, bool& resize) {
    TForm1& f = m_form;
    const int width = outerSize().width();
    f.Panel12->setVisible(width > 762);
    f.Panel13->setVisible(width > 762);
    f.sep1->setVisible(width > 790);
    f.sep3->setVisible(width > 790);
    FormResize();
    if (newHeight < kMinimumOuterSize.height() || newWidth < kMinimumOuterSize.width()) {
        newHeight = std::max(newHeight, kMinimumOuterSize.height());
        newWidth = std::max(newWidth, kMinimumOuterSize.width());
        resize = true;
    }
    for (auto [list, panel] : {std::pair{static_cast<QWidget*>(f.DBLookupListBox1), f.Panel14},
                               std::pair{static_cast<QWidget*>(f.DBLookupListBox3), f.Panel15}})
        panel->move(panel->x(), list->y() + list->height() + kSwitchGap);
}

void ShellController::FormResize() {
    // Both information strips follow the Mediatek picture area.
    const int left = m_form.Panel3->width() * 25 / 100;
    for (QWidget* strip : {m_form.mtinf, m_form.pinfo})
        strip->move(left, strip->y());
}

bool ShellController::FormMouseWheelDown(QPoint globalPos) {
    return wheelNotch(globalPos, Qt::Key_Down);
}

bool ShellController::FormMouseWheelUp(QPoint globalPos) {
    return wheelNotch(globalPos, Qt::Key_Up);
}

bool ShellController::wheelNotch(QPoint globalPos, int key) {
    TForm1& f = m_form;
    // The Qualcomm list lies at the same place on its page, so this one test
    // covers the model list area of either page.
    const bool handled =
        f.DBLookupListBox1->rect().contains(f.DBLookupListBox1->mapFromGlobal(globalPos));
    if (!handled)
        return false;
    for (QWidget* control :
         {static_cast<QWidget*>(f.DBLookupComboBox1), static_cast<QWidget*>(f.DBLookupComboBox3),
          static_cast<QWidget*>(f.DBLookupListBox1), static_cast<QWidget*>(f.DBLookupListBox3)}) {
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
    if (!m_form.DBLookupListBox1->rect().contains(m_form.DBLookupListBox1->mapFromGlobal(at))) {
        m_wheelDelta = 0;
        return false;
    }
    // Fine-grained wheels report parts of a notch: one key per whole notch.
    if ((m_wheelDelta > 0) != (dy > 0))
        m_wheelDelta = 0;
    m_wheelDelta += dy;
    for (; m_wheelDelta >= kNotch; m_wheelDelta -= kNotch)
        app::guard(&m_form, [&] { FormMouseWheelUp(at); });
    for (; m_wheelDelta <= -kNotch; m_wheelDelta += kNotch)
        app::guard(&m_form, [&] { FormMouseWheelDown(at); });
    event->accept();
    return true;
}

void ShellController::Timer3Timer() {
    m_form.lblcap->setText(m_form.ticker.step());
}

void ShellController::lblcapClick() {
    QTimer* timer = m_form.Timer3;
    if (timer->isActive())
        timer->stop();
    else
        timer->start();
}

void ShellController::ScrollingText1Click(QObject*) {
    // Qt has already flipped the tick.
    QTimer* timer = m_form.Timer3;
    if (!m_form.ScrollingText1->isChecked())
        timer->stop();
    else if (!timer->isActive())
        timer->start();
    m_form.lblcap->setVisible(timer->isActive());
}

void ShellController::TextTrayIcon1Click() {
    TForm1& f = m_form;
    f.setWindowState(f.windowState() & ~Qt::WindowMinimized);
    f.show();
    f.raise();
    f.activateWindow();
}

void ShellController::MenuItem1Click() {
    QCoreApplication::quit();
}

void ShellController::Exit1Click() {
    QCoreApplication::quit();
}

void ShellController::Image11Click() {
    m_form.PopupMenu1->popup(QCursor::pos() - kMenuOffset);
}

void ShellController::About1Click() {
    TForm1& f = m_form;
    f.Panel5->show();
    f.Image13->hide();
    f.Image14->hide();
    f.Panel5->raise();
}

void ShellController::showDiagram(QWidget* picture) {
    picture->raise();
    picture->show();
    m_form.Panel5->show();
    m_form.Panel5->raise();
}

void ShellController::BootcableMTKSPD1Click() {
    showDiagram(m_form.Image13);
}

void ShellController::edlcable1Click() {
    showDiagram(m_form.Image14);
}

void ShellController::Image13Click() {
    m_form.Panel5->hide();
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
            app::guard(&m_form, [this] { FormResize(); });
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
    TForm1& f = m_form;
    const auto on = [&](auto* source, auto signal, auto handler) {
        QObject::connect(source, signal, this, app::guarded(&f, handler));
    };
    const struct {
        QAction* item;
        void (ShellController::*click)(QObject*);
    } presets[] = {{f.FS11, &ShellController::FS11Click},
                   {f.FS21, &ShellController::FS21Click},
                   {f.FS31, &ShellController::FS31Click},
                   {f.Default1, &ShellController::Default1Click}};
    for (const auto& p : presets)
        on(p.item, &QAction::triggered, [this, p] { (this->*p.click)(p.item); });

    on(f.Timer3, &QTimer::timeout, [this] { Timer3Timer(); });
    on(f.lblcap, &ui::ClickPanel::clicked, [this] { lblcapClick(); });
    on(f.ScrollingText1, &QAction::triggered,
       [this, item = f.ScrollingText1] { ScrollingText1Click(item); });
    on(f.TextTrayIcon1, &QSystemTrayIcon::activated,
       [this](QSystemTrayIcon::ActivationReason reason) {
           if (reason == QSystemTrayIcon::Trigger)
               TextTrayIcon1Click();
       });
    on(f.MenuItem1, &QAction::triggered, [this] { MenuItem1Click(); });
    on(f.Exit1, &QAction::triggered, [this] { Exit1Click(); });
    on(f.Image11, &PictureBox::clicked, [this] { Image11Click(); });
    on(f.About1, &QAction::triggered, [this] { About1Click(); });
    on(f.BootcableMTKSPD1, &QAction::triggered, [this] { BootcableMTKSPD1Click(); });
    on(f.edlcable1, &QAction::triggered, [this] { edlcable1Click(); });
    on(f.Panel5, &ui::ClickPanel::clicked, [this] { Image13Click(); });
    for (PictureBox* picture : {f.Image13, f.Image14, f.Image15})
        on(picture, &PictureBox::clicked, [this] { Image13Click(); });

    // Application-wide: a wheel event goes to the control under the mouse,
    // and the window's own size and close events pass here too.
    qApp->installEventFilter(this);
}

} // namespace korvane::forms
