// Draws the pictures that come with Korvane: the demo catalogue (pictures and
// a manifest for korvane-catalogue) and the pictures of the window layout.
// Usage: korvane-picture-gen demo|layout OUTDIR

#include "DemoCatalogue.h"
#include "LayoutPictures.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s demo|layout OUTDIR\n", argv[0]);
        return 2;
    }
    // Text needs a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QString error;
    if (what == QLatin1String("demo"))
        error = korvane::gen::writeDemoCatalogue(outDir);
    else if (what == QLatin1String("layout"))
        error = korvane::gen::writeLayoutPictures(outDir);
    else
        error = QStringLiteral("unknown picture set \"%1\"").arg(what);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "korvane-picture-gen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
