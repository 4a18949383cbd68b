/*
 * Assembles the main window and handles its page switching, activation and centring. The
 * constructor creates the datasets and then calls the build steps in a fixed order. The pages are
 * built before bindDesignSources and buildMenus, which reach into their widgets, and every member
 * exists before setDesignerNames names it. onPageTabClicked keeps the page markers, the hint
 * window, the search item and the ticker in step with the tab that was clicked. event and
 * eventFilter together centre the window a second time, once, when it is first exposed in its
 * frame, and report the result through firstShownInFrame.
 */
#include "forms/MainWindow.h"

#include "catalogue/CatalogueDatasets.h"
#include "catalogue/PictureLoaders.h"
#include "forms/HintWindow.h"
#include "forms/LayoutKit.h"
#include "ui/ClickPanel.h"
#include "ui/Colours.h"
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

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ticker(tools::defaultTickerText()) {
    setWindowTitle(initialCaption());
    setFont(uiFont(Face::Sans, 11));
    setColours(this, Qt::white, Qt::black);
    // A single fixed border: only the size presets change the size.
    setFixedSize(kClientWidth, kClientHeight);

    // The datasets must exist before bindDesignSources reads their sources; parented to the
    // window, they are deleted with it.
    datasets = new catalogue::CatalogueDatasets(this);

    // Creation order is the stacking order: the Mediatek page ends in front.
    buildSplashAndAbout();
    buildBottomBar();
    buildQualcommPage();
    buildMediatekPage();
    // Runs after both pages are built, since it sets fields and sources on their widgets;
    // buildMenus likewise hands viewerMenu to both viewers.
    bindDesignSources();
    buildMenus();
    buildTimers();
    buildTrayIcon();
    // Comes last because it calls setObjectName through every member in its table, so each one
    // must already point at a created object.
    setDesignerNames();

    // Each lambda passes its own tab as the sender, so one handler tells the pages apart by
    // pointer. The window is the context object, so the connections end with it.
    connect(mediatekTab, &ui::ClickPanel::clicked, this, [this] { onPageTabClicked(mediatekTab); });
    connect(qualcommTab, &ui::ClickPanel::clicked, this, [this] { onPageTabClicked(qualcommTab); });

    // Before the first show there is no platform window, so outerRect has no frame margins yet;
    // the centring in eventFilter corrects for them later.
    centreOnScreen();
}

MainWindow::~MainWindow() = default;

// Maps each loader to the single-shot ISP timer made in buildTimers. Loaders without such a timer
// get nullptr, and the return after the switch covers a LoaderId value outside the named cases.
QTimer* MainWindow::ispTimer(catalogue::LoaderId id) const {
    using catalogue::LoaderId;
    switch (id) {
    case LoaderId::MediatekPictureTable:
        return pictureTableIspTimer;
    case LoaderId::MediatekModels:
        return mediatekModelsIspTimer;
    case LoaderId::CondorModels:
        return condorIspTimer;
    case LoaderId::OppoModels:
        return oppoIspTimer;
    case LoaderId::MediatekHuaweiModels:
        return mediatekHuaweiIspTimer;
    case LoaderId::QualcommPictureTable:
        return qualcommPictureTableIspTimer;
    case LoaderId::QualcommModels:
        return qualcommModelsIspTimer;
    case LoaderId::QualcommHuaweiModels:
    case LoaderId::XiaomiModels:
    case LoaderId::LgModels:
    case LoaderId::SonyModels:
    case LoaderId::VivoModels:
        return nullptr;
    }
    return nullptr;
}

// The window's timers, every one stopped as the design leaves them.
void MainWindow::buildTimers() {
    // Each row writes a new timer through a pointer to its member, so every listed member is
    // non-null afterwards and none is started. openingTimer and the seven ISP timers fire once;
    // blinkTimer and tickerTimer repeat.
    const struct {
        QTimer** member;
        int interval;
        bool singleShot;
    } timers[] = {
        {&openingTimer, 100, true},
        {&blinkTimer, 100, false},
        {&tickerTimer, tools::kTickerStepInterval, false},
        {&pictureTableIspTimer, 10, true},
        {&mediatekModelsIspTimer, 10, true},
        {&condorIspTimer, 10, true},
        {&oppoIspTimer, 10, true},
        {&mediatekHuaweiIspTimer, 10, true},
        {&qualcommPictureTableIspTimer, 10, true},
        {&qualcommModelsIspTimer, 10, true},
    };
    for (const auto& t : timers) {
        auto* timer = new QTimer(this);
        timer->setInterval(t.interval);
        timer->setSingleShot(t.singleShot);
        *t.member = timer;
    }
}

// Binds the lookup boxes, lists, texts and logos to the catalogue sources. The key field of every
// box and list is Num_D, and the shown field is Nom_D for the brand boxes and Model for the model
// lists.
void MainWindow::bindDesignSources() {
    const catalogue::CatalogueDatasets& d = *datasets;
    const QString key = QStringLiteral("Num_D");
    const QString brand = QStringLiteral("Nom_D");
    const QString model = QStringLiteral("Model");

    for (auto [box, source] : {std::pair{mediatek.brandBox, d.mediatekBrandSource},
                               std::pair{qualcomm.brandBox, d.qualcommBrandSource}}) {
        box->setKeyField(key);
        box->setListField(brand);
        box->setListSource(source);
    }
    for (auto [list, source] : {std::pair{mediatek.modelList, d.mediatekModelSource},
                                std::pair{qualcomm.modelList, d.qualcommModelSource}}) {
        list->setKeyField(key);
        list->setListField(model);
        list->setListSource(source);
    }
    // Every text of a page reads from that page's model source, not its brand source, including
    // the Nom_D brand text.
    const struct {
        ui::DbText* text;
        db::DataSource* source;
        const char* field;
    } texts[] = {
        {mediatek.brandText, d.mediatekModelSource, "Nom_D"},
        {mediatek.chipsetText, d.mediatekModelSource, "Chipset"},
        {mediatek.fullNameText, d.mediatekModelSource, "Fullname"},
        {qualcomm.brandText, d.qualcommModelSource, "Nom_D"},
        {qualcomm.chipsetText, d.qualcommModelSource, "Chipset"},
        {qualcomm.fullNameText, d.qualcommModelSource, "Fullname"},
    };
    for (const auto& t : texts) {
        t.text->setDataField(QLatin1String(t.field));
        t.text->setDataSource(t.source);
    }
    mediatek.logo->setDataField(QStringLiteral("Pic"));
    // The qualcomm logo reads Logo from the same brand source that fills qualcomm.brandBox.
    qualcomm.logo->setDataField(QStringLiteral("Logo"));
    qualcomm.logo->setDataSource(d.qualcommBrandSource);
}

// Held in a QPointer, so the stored pointer becomes null if the hint window is deleted, and the
// checks in onPageTabClicked then skip it.
void MainWindow::setHintWindow(HintWindow* hintWindow) {
    m_hintWindow = hintWindow;
}
HintWindow* MainWindow::hintWindow() const {
    return m_hintWindow;
}

// The page marker is the tab's text colour. onPageTabClicked gives the clicked tab currentTab and
// the other tab otherTab, and makeTab starts both at otherTab, so both markers are false before
// the first click.
bool MainWindow::mediatekPageCurrent() const {
    return mediatekTab->textColor() == ui::colours::currentTab;
}
bool MainWindow::qualcommPageCurrent() const {
    return qualcommTab->textColor() == ui::colours::currentTab;
}

void MainWindow::onPageTabClicked(QObject* sender) {
    auto* tab = qobject_cast<ui::ClickPanel*>(sender);
    if (tab)
        tab->setTextColor(ui::colours::currentTab);
    // Any open hint is hidden first; the new text set below is not shown here.
    if (m_hintWindow && m_hintWindow->isVisible())
        m_hintWindow->hide();
    if (sender == mediatekTab) {
        mediatek.page->raise();
        qualcommTab->setTextColor(ui::colours::otherTab);
        if (m_hintWindow)
            m_hintWindow->setHint(QStringLiteral("MTK TP"));
    }
    if (sender == qualcommTab) {
        qualcomm.page->raise();
        mediatekTab->setTextColor(ui::colours::otherTab);
        if (m_hintWindow)
            m_hintWindow->setHint(QStringLiteral("QLM TP"));
    }
    // Either tab triggers this, and nothing runs if no handler has been installed.
    if (qualcomm.brandBox->text() == QLatin1String("ASUS") && qualcommBrandPicked)
        qualcommBrandPicked(sender);
    // searchButtonItem is created disabled, so the first click on any tab enables it.
    if (!searchButtonItem->isEnabled())
        searchButtonItem->setEnabled(true);
    // The flag is cleared after the start, so later clicks leave the ticker timer as they find it.
    if (tickerStartPending) {
        tickerTimer->start();
        tickerStartPending = false;
    }
}

void MainWindow::onActivated() {
    // The window itself takes the keys, as when no control is active.
    setFocus(Qt::ActiveWindowFocusReason);
}

bool MainWindow::event(QEvent* event) {
    // The base handling runs first and its result is returned unchanged; the checks below only add
    // work.
    const bool handled = QWidget::event(event);
    // Qt gives the focus back to a control after the activation events have
    // run, so the handler runs once that is done.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow())
                onActivated();
        });
    // Until the window manager has framed the window its frame has no size,
    // so the first centring is redone once the window is on the screen.
    if (event->type() == QEvent::Show && !m_shownInFrame && windowHandle())
        windowHandle()->installEventFilter(this);
    return handled;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Acts only once: the flag and the removal of the filter let later exposures pass straight
    // through.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_shownInFrame &&
        windowHandle()->isExposed()) {
        m_shownInFrame = true;
        windowHandle()->removeEventFilter(this);
        emit firstShownInFrame(centreOnScreen());
    }
    // Returns the base result, so the expose event still reaches the window.
    return QWidget::eventFilter(watched, event);
}

QRect MainWindow::outerRect() const {
    // The widget knows its size at once; the frame is the window manager's.
    const QWindow* window = windowHandle();
    // Without a platform window there are no frame margins, so frameGeometry is returned as the
    // widget knows it.
    if (!window || !window->handle())
        return frameGeometry();
    // Example: a geometry of 962 x 582 at (100, 100) with margins 1, 30, 1, 1 gives an outer
    // rectangle of 964 x 613 at (99, 70).
    return geometry().marginsAdded(window->frameMargins());
}

QRect MainWindow::centreOnScreen() {
    QRect frame = outerRect();
    // Falls back to the primary screen; with no screen at all, the rectangle is returned unmoved.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return frame;
    // Example: an available area of 1920 x 1040 at (0, 0) has its centre at (959, 519), so a 964 x
    // 613 frame moves to the top-left corner (478, 213).
    frame.moveCenter(screen->availableGeometry().center());
    // With a platform window the frame's corner is placed directly; otherwise the widget is moved.
    if (windowHandle() && windowHandle()->handle())
        windowHandle()->setFramePosition(frame.topLeft());
    else
        move(frame.topLeft());
    // The window manager moves the window later; this is where it goes.
    return frame;
}

} // namespace korvane::forms
