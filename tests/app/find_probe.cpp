// The viewer as main() builds it, with --find, telling on its standard output
// what it does: "ready", "shown <page> <brand> <model> <active>" for every
// model chosen, "box <text>" when the find box opens, "handed over" when a
// copy was running and took the text.
#include "app/CommandLine.h"
#include "app/KorvaneApp.h"
#include "forms/FindBox.h"
#include "forms/FindController.h"
#include "forms/MainWindow.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

using namespace korvane;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const app::CommandLine line = app::parseCommandLine(QCoreApplication::arguments().mid(1));
    ui::setErrorReporter([](QWidget*, const QString& message) { say("error " + message); });
    app::KorvaneApp korvane(app::KorvaneApp::Options{}, line.find);
    if (!korvane.shouldRun()) {
        say(korvane.handedOver() ? "handed over" : "refused");
        return 0;
    }
    forms::MainWindow& f = korvane.mainWindow();
    QObject::connect(&korvane, &app::KorvaneApp::readyChanged, [] { say("ready"); });
    const std::pair<const char*, ui::ChipsetPageWidgets*> pages[] = {{"Mediatek", &f.mediatek},
                                                                     {"Qualcomm", &f.qualcomm}};
    for (const auto& entry : pages) {
        const char* page = entry.first;
        ui::ChipsetPageWidgets* widgets = entry.second;
        QObject::connect(widgets->modelList, &ui::LookupListBox::clicked, [&f, page, widgets] {
            // Reported once the click is done, with the window's state then.
            QTimer::singleShot(0, [&f, page, widgets] {
                say(QStringLiteral("shown %1 %2 %3 %4")
                        .arg(QLatin1String(page), widgets->brandBox->text(),
                             widgets->modelList->selectedItem(),
                             f.isActiveWindow() ? QStringLiteral("active")
                                                : QStringLiteral("inactive")));
            });
        });
    }
    forms::FindBox* box = korvane.finder().box();
    auto* watch = new QTimer(&app);
    bool open = false;
    QObject::connect(watch, &QTimer::timeout, [box, &open] {
        if (box->isVisible() != open) {
            open = box->isVisible();
            if (open)
                say("box " + box->queryField()->text());
        }
    });
    watch->start(20);
    return QApplication::exec();
}
