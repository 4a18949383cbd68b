#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QLabel window(QStringLiteral("Korvane"));
    window.resize(962, 582);
    window.show();
    return QApplication::exec();
}
