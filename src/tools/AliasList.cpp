#include "tools/AliasList.h"

#include <QFile>
#include <QLocale>

// Resources of a static library are only linked in when named from code.
static void initTextResources() {
    Q_INIT_RESOURCE(korvane_text);
}

namespace korvane::tools {

namespace {

QStringList readLines(const QString& path) {
    initTextResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The file ends with a line break; that is not an extra empty line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

const QStringList& aliasLines() {
    static const QStringList lines = readLines(QStringLiteral(":/korvane/text/alias_list.txt"));
    return lines;
}

const QStringList& versionHistoryLines() {
    static const QStringList lines =
        readLines(QStringLiteral(":/korvane/text/version_history.txt"));
    return lines;
}

QString versionHistoryText() {
    return versionHistoryLines().join(QLatin1Char('\n'));
}

std::optional<QString> FindAliasLine(const QStringList& lines, const QString& fullName) {
    if (fullName.isEmpty())
        return std::nullopt;
    const QString upper = QLocale().toUpper(fullName);
    for (const QString& line : lines) {
        if (line.contains(upper, Qt::CaseSensitive))
            return line;
    }
    return std::nullopt;
}

std::optional<QString> FindAliasLine(const QString& fullName) {
    return FindAliasLine(aliasLines(), fullName);
}

} // namespace korvane::tools
