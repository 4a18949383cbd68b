// Takes the single-instance lock as the viewer does and says whether it was
// first. With "hold" it keeps the lock until its standard input closes.
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    bool hold = false;
    QString name = korvane::app::SingleInstanceGuard::programName();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "hold") == 0)
            hold = true;
        else
            name = QString::fromLocal8Bit(argv[i]);
    }
    korvane::app::SingleInstanceGuard guard(name);
    std::printf("%s\n", guard.alreadyRunning() ? "second" : "first");
    std::fflush(stdout);
    if (hold && !guard.alreadyRunning()) {
        while (std::getchar() != EOF) {
        }
    }
    return 0;
}
