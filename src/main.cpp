#include "app/Allocator.h"
#include "app/CommandLine.h"
#include "app/KorvaneApp.h"
#include "ui/ErrorBoundary.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char* argv[]) {
    using korvane::app::CommandLine;
    // --help and --version need no display.
    if (const auto early = korvane::app::earlyAction(argc, argv)) {
        const QString text = *early == CommandLine::Action::Help ? korvane::app::usageText()
                                                                 : korvane::app::versionText();
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    korvane::app::tuneAllocator();
    QApplication app(argc, argv);
    const CommandLine line = korvane::app::parseCommandLine(QCoreApplication::arguments().mid(1));
    if (line.action == CommandLine::Action::Error) {
        std::fprintf(stderr, "korvane: %s\nTry 'korvane --help'.\n",
                     line.error.toLocal8Bit().constData());
        return 2;
    }
    korvane::app::setUpApplication();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/layout/icon.png")));
    korvane::ui::installErrorBoundary();
    korvane::app::KorvaneApp korvane(korvane::app::KorvaneApp::Options{}, line.find);
    if (!korvane.shouldRun())
        return 0;
    return QApplication::exec();
}
