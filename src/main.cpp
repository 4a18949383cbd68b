#include "app/Allocator.h"
#include "app/ErrorBoundary.h"
#include "forms/KorvaneApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    korvane::app::tuneAllocator();
    QApplication app(argc, argv);
    korvane::forms::setUpApplication();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/layout/icon.png")));
    korvane::app::installErrorBoundary();
    korvane::forms::KorvaneApp korvane;
    if (!korvane.shouldRun())
        return 0;
    return QApplication::exec();
}
