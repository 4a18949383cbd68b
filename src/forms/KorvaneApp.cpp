#include "forms/KorvaneApp.h"

#include "app/ErrorBoundary.h"
#include "app/SingleInstance.h"
#include "app/StagedOpening.h"
#include "catalogue/CatalogueDatasets.h"
#include "catalogue/OpeningAhead.h"
#include "catalogue/PictureLoaders.h"
#include "forms/Form1.h"
#include "forms/Form1Shell.h"
#include "forms/Formloup.h"
#include "forms/PictureBox.h"
#include "forms/Smp.h"
#include "pages/MediatekPage.h"
#include "pages/ModelSearch.h"
#include "pages/QualcommPage.h"
#include "tools/AliasList.h"
#include "tools/Blinker.h"
#include "tools/ModelInfo.h"
#include "tools/SavePicture.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <utility>

namespace korvane::forms {

void setUpApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korvane.Korvane"));
}

KorvaneApp::KorvaneApp() : KorvaneApp(Options{}) {}

KorvaneApp::KorvaneApp(const Options& options) {
    m_form = std::make_unique<TForm1>();
    FormCreate(options);
    // The magnifier places itself beside the main window, so it comes second;
    // the hint window, which carries a page marker, comes last.
    m_loupe = std::make_unique<Formloup>(m_form.get());
    m_smp = std::make_unique<Tsmp>(m_form.get());
    m_form->setHintWindow(m_smp.get());
    // The main window's frame is known only once it is on the screen.
    connect(m_form.get(), &TForm1::firstShownInFrame, this, [this](const QRect& outer) {
        if (!m_loupe->isVisible())
            m_loupe->placeBeside(outer);
    });
    wireControllers();
    if (m_shouldRun && options.show)
        m_form->show();
}

KorvaneApp::~KorvaneApp() {
    // Controllers hold pointers into the windows: they go first.
    m_modelInfo.reset();
    m_search.reset();
    m_qualcomm.reset();
    m_mediatek.reset();
    m_loaders.reset();
    m_blinker.reset();
}

void KorvaneApp::FormCreate(const Options& options) {
    TForm1& f = *m_form;
    const QString name = options.instanceName.isEmpty() ? app::SingleInstanceGuard::programName()
                                                        : options.instanceName;
    m_instance = std::make_unique<app::SingleInstanceGuard>(name);
    if (m_instance->alreadyRunning()) {
        if (f.TextTrayIcon1)
            f.TextTrayIcon1->hide();
        m_shouldRun = false;
        QMessageBox::critical(nullptr, QStringLiteral("Korvane"), app::kAlreadyRunningMessage);
    }
    f.Panel10->raise();
    for (db::Dataset* table : {static_cast<db::Dataset*>(f.datasets->Table1),
                               static_cast<db::Dataset*>(f.datasets->Table2),
                               static_cast<db::Dataset*>(f.datasets->Table5),
                               static_cast<db::Dataset*>(f.datasets->Table6)})
        table->close();
    f.Label27->show();
    QCoreApplication::processEvents();
    f.datasets->Query1->close();
    f.datasets->Query3->close();
    f.ticker = app::Ticker(app::defaultTickerText(), 100);
    f.TickerStartPending = true;
    if (!m_shouldRun)
        return; // the loop ends at once; nothing is opened
    f.Timer1->setSingleShot(true);
    f.Timer1->setInterval(100);
    connect(f.Timer1, &QTimer::timeout, this, &KorvaneApp::startOpening);
    f.Timer1->start();
    // The opening need not wait longer than for the splash to be on screen.
    f.Panel10->installEventFilter(this);
    // Its pictures are decoded meanwhile.
    m_openingAhead = std::make_unique<catalogue::OpeningAhead>();
}

void KorvaneApp::startOpening() {
    if (std::exchange(m_openingStarted, true))
        return;
    app::guard(m_form.get(), [this] { Timer1Timer(); });
    m_openingAhead.reset();
}

bool KorvaneApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == m_form->Panel10 && !m_openingQueued &&
        m_form->Timer1->isActive()) {
        m_openingQueued = true;
        m_form->Panel10->removeEventFilter(this);
        // Runs once this paint has reached the screen.
        QTimer::singleShot(0, this, [this] {
            if (m_form->Timer1->isActive())
                startOpening();
        });
    }
    return QObject::eventFilter(watched, event);
}

void KorvaneApp::Timer1Timer() {
    TForm1& f = *m_form;
    f.Timer1->stop();
    app::StagedOpening opening(*f.datasets,
                               {[&f](const QString& text) { f.Label27->setText(text); },
                                {},
                                {},
                                [&f](const QString& message) { app::reportError(&f, message); }});
    opening.run();

    f.DBLookupComboBox1->setKeyValue(db::Value(qint64(0)));
    f.DBLookupComboBox3->setKeyValue(db::Value(qint64(1)));
    f.Image8->setPicture(f.Image1->picture());
    f.Image9->setPicture(f.Image3->picture());
    f.Panel10->hide();
    f.Panel7->setTextColor(clSilver);
    f.Panel7->show();
    f.DBLookupListBox1->setRowCount(17);
    f.DBLookupListBox3->setRowCount(17);
    f.Panel9->show();
    f.Bevel1->show();
    f.Image11->show();
    m_ready = true;
    emit readyChanged();
}

void KorvaneApp::wireControllers() {
    TForm1& f = *m_form;
    catalogue::CatalogueDatasets& d = *f.datasets;
    QWidget* window = m_form.get();

    f.RichEdit1->setPlainText(tools::versionHistoryText());
    f.Memo1->setPlainText(tools::aliasLines().join(QLatin1Char('\n')));

    tools::Blinker::Components blink;
    blink.Animation1 = f.Animation1;
    blink.animate = f.animate;
    blink.Timer2 = f.Timer2;
    blink.mtpic = f.mtpic;
    blink.qpic = f.qpic;
    blink.pages = {[&f] { return f.mediatekPageCurrent(); },
                   [&f] { return f.qualcommPageCurrent(); }};
    m_blinker = std::make_unique<tools::Blinker>(blink);
    m_blinker->connectTimer();
    connect(f.Animation1, &QAction::triggered, this,
            app::guarded(window, [this] { m_blinker->Animation1Click(); }));
    connect(f.animate, &QAction::triggered, this,
            app::guarded(window, [this] { m_blinker->animateClick(); }));
    connect(f.PopupMenu3, &QMenu::aboutToShow, this,
            app::guarded(window, [this] { m_blinker->PopupMenu3Popup(); }));

    catalogue::PictureLoaders::Components pictures;
    pictures.Table2 = d.Table2;
    pictures.Query1 = d.Query1;
    pictures.Qcon = d.Qcon;
    pictures.Qopp = d.Qopp;
    pictures.Qmthua = d.Qmthua;
    pictures.Table6 = d.Table6;
    pictures.Query3 = d.Query3;
    pictures.Qhua = d.Qhua;
    pictures.Qmi = d.Qmi;
    pictures.Qlg = d.Qlg;
    pictures.Qse = d.Qse;
    pictures.Qviv = d.Qviv;
    pictures.mtpic = f.mtpic;
    pictures.qpic = f.qpic;
    pictures.risp = f.risp;
    pictures.rqisp = f.rqisp;
    pictures.tm1 = f.tm1;
    pictures.tm2 = f.tm2;
    pictures.tm3 = f.tm3;
    pictures.tm4 = f.tm4;
    pictures.tm5 = f.tm5;
    pictures.tmtbl6 = f.tmtbl6;
    pictures.tmq3 = f.tmq3;
    m_loaders = std::make_unique<catalogue::PictureLoaders>(
        pictures, [this] { m_blinker->SyncBlinkTimer(); });
    m_loaders->wire();
    auto loader = [this](const char* name) {
        return [this, name] { m_loaders->run(QString::fromLatin1(name)); };
    };

    pages::MediatekComponents mtk;
    mtk.Form1 = window;
    mtk.datasets = &d;
    mtk.DBLookupComboBox1 = f.DBLookupComboBox1;
    mtk.DBLookupListBox1 = f.DBLookupListBox1;
    mtk.DBText1 = f.DBText1;
    mtk.DBText2 = f.DBText2;
    mtk.DBText9 = f.DBText9;
    mtk.DBText10 = f.DBText10;
    mtk.Mlogo = f.Mlogo;
    mtk.Image16 = f.Image16;
    mtk.Label25 = f.Label25;
    mtk.Label26 = f.Label26;
    mtk.mtpnl = f.mtpnl;
    mtk.pver = f.pver;
    mtk.mtinf = f.mtinf;
    mtk.mptp = f.mptp;
    mtk.Panel14 = f.Panel14;
    mtk.rtp = f.rtp;
    mtk.risp = f.risp;
    mtk.rpnl = f.rpnl;
    mtk.Label6 = f.Label6;
    mtk.Label15 = f.Label15;
    mtk.mtpic = f.mtpic;
    mtk.smp = m_smp.get();
    mtk.Query1AfterScroll = loader("Query1AfterScroll");
    mtk.QconAfterScroll = loader("QconAfterScroll");
    m_mediatek = std::make_unique<pages::MediatekPage>(mtk);
    pages::connectMediatekPage(*m_mediatek);

    pages::QualcommComponents qlm;
    qlm.Form1 = window;
    qlm.datasets = &d;
    qlm.DBLookupComboBox3 = f.DBLookupComboBox3;
    qlm.DBLookupListBox3 = f.DBLookupListBox3;
    qlm.DBText5 = f.DBText5;
    qlm.DBText6 = f.DBText6;
    qlm.DBText7 = f.DBText7;
    qlm.DBText8 = f.DBText8;
    qlm.ptp = f.ptp;
    qlm.Panel15 = f.Panel15;
    qlm.redl = f.redl;
    qlm.rqisp = f.rqisp;
    qlm.rpnl2 = f.rpnl2;
    qlm.Label20 = f.Label20;
    qlm.Label21 = f.Label21;
    qlm.qpic = f.qpic;
    qlm.smp = m_smp.get();
    qlm.Query3AfterScroll = loader("Query3AfterScroll");
    qlm.QlgAfterScroll = loader("QlgAfterScroll");
    qlm.QseAfterScroll = loader("QseAfterScroll");
    m_qualcomm = std::make_unique<pages::QualcommPage>(qlm);
    pages::connectQualcommPage(*m_qualcomm);
    f.qualcommBrandClick = [this](QObject* sender) { m_qualcomm->DBLookupComboBox3Click(sender); };

    m_search = std::make_unique<pages::ModelSearch>(
        pages::modelSearchComponents(f, *m_mediatek, *m_qualcomm));
    m_search->connect();
    auto* shell = new ShellController(f); // a child of the form
    shell->connect();

    tools::ModelInfoComponents info;
    info.Form1 = window;
    info.smp = {m_smp.get(), [this](const QString& text) { m_smp->setLabelText(text); }};
    info.DBText10 = f.DBText10;
    info.DBText8 = f.DBText8;
    info.RichEdit1 = f.RichEdit1;
    info.Image4 = f.Image4;
    info.pinfo = f.pinfo;
    info.Panel13 = f.Panel13;
    info.DBText5 = f.DBText5;
    info.DBText6 = f.DBText6;
    info.mtinf = f.mtinf;
    info.Panel12 = f.Panel12;
    info.DBText1 = f.DBText1;
    info.DBText2 = f.DBText2;
    info.ShowModelChipset1 = f.ShowModelChipset1;
    m_modelInfo = std::make_unique<tools::ModelInfo>(info);
    tools::connectModelInfo(*m_modelInfo, f.Image17, f.Image18, f.Image19, f.DBImage2, f.Mlogo,
                            f.ShowModelChipset1);

    m_magnifier = new MagnifierController(f.Magnifier1, f.Magnifier2, m_loupe.get(), this);
    for (ui::PictureViewer* viewer : {f.mtpic, f.qpic})
        connect(viewer, &ui::PictureViewer::clicked, this,
                app::guarded(window, [this] { m_magnifier->mtpicClick(); }));
    connect(f.Savepicture1, &QAction::triggered, this,
            app::guarded(window, [window] { tools::Savepicture1Click(window); }));
}

} // namespace korvane::forms
