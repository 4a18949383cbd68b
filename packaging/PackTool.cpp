// Build-time helper for installing: renders the application icon in the
// hicolor theme's PNG sizes and turns a program's --help text into a man page.
//
//   korvane-pack-tool icons OUTDIR ICON_NAME
//   korvane-pack-tool manpage PROGRAM VERSION DATE OUTFILE

#include "KorvaneResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "korvane-pack-tool: %s\n", qPrintable(message));
    return 2;
}

int writeIcons(const QString& outDir, const QString& iconName) {
    const QImage source(korvane::resources::layoutPicture(QStringLiteral("icon")));
    if (source.isNull())
        return fail(QStringLiteral("the application icon is not among the resources"));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(dir))
            return fail(QStringLiteral("cannot create %1").arg(dir));
        const QImage scaled =
            source.size() == QSize(size, size)
                ? source
                : source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, iconName);
        if (!scaled.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    return 0;
}

// roff treats a leading dot or quote as a request and a backslash as an escape.
QString roffText(QString line) {
    line.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    line.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
        line.prepend(QStringLiteral("\\&"));
    return line;
}

int indentOf(const QString& line) {
    int n = 0;
    while (n < line.size() && line.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

// The description's first clause, lower-cased: "Builds the catalogue: ..." ->
// "builds the catalogue".
QString summary(const QStringList& lines) {
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty() || line.startsWith(QLatin1Char(' ')))
            continue;
        QString text = line.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('.'), 0, 0);
        if (text.isEmpty())
            continue;
        text[0] = text.at(0).toLower();
        return text.trimmed();
    }
    return QStringLiteral("command-line tool");
}

// The help text's shape: "Usage: ..." first, then a description, then
// "Heading:" lines (text after the colon belongs to the section) whose items
// are indented by two spaces and explained below by deeper indentation.
QString manPage(const QString& program, const QString& version, const QString& date,
                const QString& help) {
    QStringList lines = help.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();

    QString page;
    QTextStream out(&page);
    out << ".TH " << program.toUpper() << " 1 \"" << date << "\" \"Korvane " << version
        << "\" \"User Commands\"\n";
    out << ".SH NAME\n" << roffText(program) << " \\- " << roffText(summary(lines)) << "\n";

    static const QRegularExpression usage(QStringLiteral("^Usage:\\s*(\\S+)\\s*(.*)$"));
    static const QRegularExpression heading(QStringLiteral("^([A-Z][A-Za-z ]*):\\s*(.*)$"));
    static const QRegularExpression item(QStringLiteral("^(\\S.*?)(?:\\s{2,}(\\S.*))?$"));
    bool literal = false;
    bool description = false;
    bool paragraph = false; // a blank line seen; a new paragraph if text follows
    for (const QString& line : std::as_const(lines)) {
        const int indent = indentOf(line);
        const QString text = line.mid(indent);
        if (const auto m = usage.match(line); m.hasMatch()) {
            out << ".SH SYNOPSIS\n.B " << roffText(m.captured(1)) << "\n"
                << roffText(m.captured(2)) << "\n";
            paragraph = false;
            continue;
        }
        if (indent == 0 && !text.isEmpty()) {
            if (const auto m = heading.match(line); m.hasMatch()) {
                if (literal)
                    out << ".fi\n";
                const QString title = m.captured(1).toUpper();
                out << ".SH \"" << title << "\"\n";
                literal = title.contains(QStringLiteral("EXAMPLE"));
                if (literal)
                    out << ".nf\n";
                if (!m.captured(2).isEmpty())
                    out << roffText(m.captured(2)) << "\n";
                paragraph = false;
                continue;
            }
            if (!description) {
                out << ".SH DESCRIPTION\n";
                description = true;
                paragraph = false;
            }
        }
        if (literal) {
            out << roffText(line) << "\n";
            continue;
        }
        if (text.isEmpty()) {
            paragraph = true;
            continue;
        }
        if (paragraph && indent != 2)
            out << ".PP\n";
        paragraph = false;
        if (indent == 2) {
            const auto m = item.match(text);
            out << ".TP\n.B " << roffText(m.captured(1)) << "\n";
            if (!m.captured(2).isEmpty())
                out << roffText(m.captured(2)) << "\n";
        } else {
            out << roffText(text) << "\n";
        }
    }
    if (literal)
        out << ".fi\n";
    return page;
}

int writeManPage(const QString& program, const QString& version, const QString& date,
                 const QString& outFile) {
    QProcess process;
    process.start(program, {QStringLiteral("--help")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("%1 --help did not finish").arg(program));
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    if (help.trimmed().isEmpty())
        return fail(QStringLiteral("%1 --help printed nothing").arg(program));
    QFile file(outFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1").arg(outFile));
    file.write(manPage(QFileInfo(program).fileName(), version, date, help).toUtf8());
    return file.error() == QFileDevice::NoError
               ? 0
               : fail(QStringLiteral("cannot write %1").arg(outFile));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == QStringLiteral("icons"))
        return writeIcons(args.at(2), args.at(3));
    if (args.size() == 6 && args.at(1) == QStringLiteral("manpage"))
        return writeManPage(args.at(2), args.at(3), args.at(4), args.at(5));
    return fail(
        QStringLiteral("usage: icons OUTDIR ICON_NAME | manpage PROGRAM VERSION DATE OUTFILE"));
}
