#include "app/ErrorBoundary.h"
#include "forms/KorvaneApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvane"));
    korvane::app::installErrorBoundary();
    korvane::forms::KorvaneApp korvane;
    if (!korvane.shouldRun())
        return 0;
    return QApplication::exec();
}
