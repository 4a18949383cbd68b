#include "forms/Form1.h"

#include "catalogue/CatalogueDatasets.h"
#include "forms/LayoutKit.h"
#include "forms/Smp.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace korvane::forms {

QString initialCaption() {
    return QStringLiteral("Korvane 1.5.1  ");
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ticker(app::defaultTickerText(), 100) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(initialCaption());
    setFont(uiFont(Face::Sans, 11));
    setColours(this, Qt::white, Qt::black);
    // A single fixed border: only the size presets change the size.
    setFixedSize(kClientWidth, kClientHeight);

    datasets = new catalogue::CatalogueDatasets(this);

    // Creation order is the stacking order: the Mediatek page ends in front.
    buildSplashAndAbout();
    buildBottomBar();
    buildQualcommPage();
    buildMediatekPage();
    bindDesignSources();
    buildMenus();
    buildTimers();
    buildTrayIcon();

    connect(Panel7, &ui::ClickPanel::clicked, this, [this] { Panel7Click(Panel7); });
    connect(Panel9, &ui::ClickPanel::clicked, this, [this] { Panel7Click(Panel9); });

    centreOnScreen();
}

TForm1::~TForm1() = default;

void TForm1::bindDesignSources() {
    const catalogue::CatalogueDatasets& d = *datasets;
    const QString key = QStringLiteral("Num_D");
    const QString brand = QStringLiteral("Nom_D");
    const QString model = QStringLiteral("Model");

    for (auto [box, source] : {std::pair{DBLookupComboBox1, d.DataSource7},
                               std::pair{DBLookupComboBox3, d.DataSource8}}) {
        box->setKeyField(key);
        box->setListField(brand);
        box->setListSource(source);
    }
    for (auto [list, source] : {std::pair{DBLookupListBox1, d.DataSourceQ1},
                                std::pair{DBLookupListBox3, d.DataSourceQ3}}) {
        list->setKeyField(key);
        list->setListField(model);
        list->setListSource(source);
    }
    const struct {
        ui::DbText* text;
        db::DataSource* source;
        const char* field;
    } texts[] = {
        {DBText1, d.DataSourceQ1, "Nom_D"},     {DBText9, d.DataSourceQ1, "Chipset"},
        {DBText10, d.DataSourceQ1, "Fullname"}, {DBText5, d.DataSourceQ3, "Nom_D"},
        {DBText7, d.DataSourceQ3, "Chipset"},   {DBText8, d.DataSourceQ3, "Fullname"},
    };
    for (const auto& t : texts) {
        t.text->setDataField(QLatin1String(t.field));
        t.text->setDataSource(t.source);
    }
    Mlogo->setDataField(QStringLiteral("Pic"));
    DBImage2->setDataField(QStringLiteral("Logo"));
    DBImage2->setDataSource(d.DataSource8);
}

void TForm1::setHintWindow(Tsmp* hintWindow) {
    smp = hintWindow;
}
Tsmp* TForm1::hintWindow() const {
    return smp;
}

bool TForm1::mediatekPageCurrent() const {
    return Panel7->textColor() == clSilver;
}
bool TForm1::qualcommPageCurrent() const {
    return Panel9->textColor() == clSilver;
}

void TForm1::Panel7Click(QObject* sender) {
    auto* tab = qobject_cast<ui::ClickPanel*>(sender);
    if (tab)
        tab->setTextColor(clSilver);
    if (smp && smp->isVisible())
        smp->hide();
    if (sender == Panel7) {
        Panel1->raise();
        Panel9->setTextColor(clGray);
        if (smp)
            smp->setHint(QStringLiteral("MTK TP"));
    }
    if (sender == Panel9) {
        Panel6->raise();
        Panel7->setTextColor(clGray);
        if (smp)
            smp->setHint(QStringLiteral("QLM TP"));
    }
    if (DBLookupComboBox3->text() == QLatin1String("ASUS") && qualcommBrandClick)
        qualcommBrandClick(sender);
    if (!SearchButton1->isEnabled())
        SearchButton1->setEnabled(true);
    if (TickerStartPending) {
        Timer3->start();
        TickerStartPending = false;
    }
}

void TForm1::FormActivate() {
    // The window itself takes the keys, as when no control is active.
    setFocus(Qt::ActiveWindowFocusReason);
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Qt gives the focus back to a control after the activation events have
    // run, so the handler runs once that is done.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow())
                FormActivate();
        });
    // Until the window manager has framed the window its frame has no size,
    // so the first centring is redone once the window is on the screen.
    if (event->type() == QEvent::Show && !m_shownInFrame && windowHandle())
        windowHandle()->installEventFilter(this);
    return handled;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_shownInFrame &&
        windowHandle()->isExposed()) {
        m_shownInFrame = true;
        windowHandle()->removeEventFilter(this);
        emit firstShownInFrame(centreOnScreen());
    }
    return QWidget::eventFilter(watched, event);
}

QRect TForm1::outerRect() const {
    // The widget knows its size at once; the frame is the window manager's.
    const QWindow* window = windowHandle();
    if (!window || !window->handle())
        return frameGeometry();
    return geometry().marginsAdded(window->frameMargins());
}

QRect TForm1::centreOnScreen() {
    QRect frame = outerRect();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return frame;
    frame.moveCenter(screen->availableGeometry().center());
    if (windowHandle() && windowHandle()->handle())
        windowHandle()->setFramePosition(frame.topLeft());
    else
        move(frame.topLeft());
    // The window manager moves the window later; this is where it goes.
    return frame;
}

} // namespace korvane::forms
