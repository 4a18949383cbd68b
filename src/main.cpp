#include "app/Allocator.h"
#include "app/KorvaneApp.h"
#include "ui/ErrorBoundary.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    korvane::app::tuneAllocator();
    QApplication app(argc, argv);
    korvane::app::setUpApplication();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/layout/icon.png")));
    korvane::ui::installErrorBoundary();
    korvane::app::KorvaneApp korvane;
    if (!korvane.shouldRun())
        return 0;
    return QApplication::exec();
}
