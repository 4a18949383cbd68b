/*
 * Loads and saves an INI-like file of named aliases, each a "[name]" heading followed by KEY=value
 * lines, with names and keys compared case-insensitively. load parses the file into entries and
 * also keeps its raw lines, recording the index of every heading and parameter. save replays those
 * raw lines, changing only the values, and puts parameters and aliases that have no index after
 * them, so comments, spacing, line endings and a byte order mark come back unchanged. The DRIVER
 * parameter is kept apart from the other parameters of its alias. A missing file loads as an empty
 * configuration.
 */
#include "db/dataset/AliasConfig.h"

#include "db/paradox/ParadoxTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace korvane::db {

namespace {

// Matched with sameName, so "Driver" or "driver" also lands in Entry::driver instead of the params
// list.
const QString kDriverKey = QStringLiteral("DRIVER");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// With XDG_CONFIG_HOME unset and home "/h", the result is "/h/.config/korvane/aliases.conf".
QString AliasConfig::defaultFilePath() {
    // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/korvane/aliases.conf");
}

AliasConfig::AliasConfig(QString filePath) : m_filePath(std::move(filePath)) {}

// Always throws, so callers write no return after it; `line` is 1-based.
void AliasConfig::damaged(int line, const QString& why) const {
    throw DbError(QStringLiteral("The alias configuration file \"%1\" is damaged (line %2: %3)")
                      .arg(m_filePath)
                      .arg(line)
                      .arg(why));
}

// The parsed state is assigned only at the end, so a damaged file leaves the configuration empty,
// as the clears above left it.
void AliasConfig::load() {
    m_entries.clear();
    m_lines.clear();
    m_byteOrderMark = false;
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (QFileInfo(m_filePath).isDir()) {
        throw DbError(
            QStringLiteral("Cannot read the alias configuration file \"%1\": it is a folder")
                .arg(m_filePath));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw DbError(QStringLiteral("Cannot read the alias configuration file \"%1\": %2")
                          .arg(m_filePath, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw DbError(QStringLiteral("Cannot read the alias configuration file \"%1\": %2")
                          .arg(m_filePath, file.errorString()));
    }
    // The decoder drops a byte order mark; the file gets it back when saved.
    m_byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        damaged(1, QStringLiteral("not UTF-8 text"));

    std::vector<Entry> entries;
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits to "a", "b", "" and the last is dropped; an empty file gives no lines at
    // all.
    if (lines.last().isEmpty()) // the last line's end, not a line of its own
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // The CR is dropped only for parsing: m_lines keeps it, so save can rewrite the line with
        // the same ending.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        const int number = i + 1;
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) ||
            trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // The size check rejects "[]".
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                damaged(number, QStringLiteral("bad alias heading"));
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // A blank name would be saved as "[]", which is not read back.
            if (name.isEmpty())
                damaged(number, QStringLiteral("bad alias heading"));
            for (const auto& e : entries) {
                if (sameName(e.name, name))
                    damaged(number, QStringLiteral("alias \"%1\" given twice").arg(name));
            }
            // Indices stored here are 0-based positions in m_lines, which save rewrites in place.
            entries.push_back(Entry{name, {}, {}, i});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            damaged(number, QStringLiteral("expected KEY=value"));
        if (entries.empty())
            damaged(number, QStringLiteral("parameter outside an alias"));
        const QString key = line.left(eq).trimmed();
        // The value is not trimmed: "PATH = /x" stores " /x", so the spacing survives a save.
        const QString value = line.mid(eq + 1);
        if (key.isEmpty())
            damaged(number, QStringLiteral("empty parameter name"));
        Entry& entry = entries.back();
        // A second DRIVER line replaces the first instead of being rejected.
        if (sameName(key, kDriverKey)) {
            entry.driver = Param{key, value, i};
            continue;
        }
        for (const auto& p : entry.params) {
            if (sameName(p.key, key))
                damaged(number, QStringLiteral("parameter \"%1\" given twice").arg(key));
        }
        entry.params.push_back(Param{key, value, i});
    }
    m_entries = std::move(entries);
    m_lines = std::move(lines);
}

void AliasConfig::save() const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw DbError(
            QStringLiteral("Cannot write the alias configuration file \"%1\": cannot create "
                           "its folder")
                .arg(m_filePath));
    }
    // Lines added to a file written with CR LF get them too.
    const QString cr = !m_lines.isEmpty() && m_lines.first().endsWith(QLatin1Char('\r'))
                           ? QStringLiteral("\r")
                           : QString();
    const auto paramLine = [](const Param& p) { return p.key + QLatin1Char('=') + p.value; };

    // Known lines get their current value after the key as the user spelt it;
    // an unchanged value gives the line back as it was.
    QStringList lines = m_lines;
    // added[i] holds the new lines to write just after line i.
    std::vector<QStringList> added(static_cast<size_t>(m_lines.size()));
    QStringList newAliases;
    for (const auto& entry : m_entries) {
        QStringList fresh;
        // New parameters of a known alias follow its last known line: heading at 3 and PATH at 4
        // puts them after 4.
        int last = entry.headingLine;
        const auto place = [&](const Param& p) {
            if (p.line < 0) {
                fresh << paramLine(p) + cr;
                return;
            }
            const QString& old = m_lines[p.line];
            const QString end = old.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
            // Keeps the text up to '=' as read; "Path = /old" with value "/new" becomes "Path
            // =/new".
            lines[p.line] = old.left(old.indexOf(QLatin1Char('=')) + 1) + p.value + end;
            last = std::max(last, p.line);
        };
        if (!entry.driver.key.isEmpty())
            place(entry.driver);
        for (const auto& p : entry.params)
            place(p);
        // Aliases with no heading index were added since loading and go at the end of the file as
        // a block.
        if (entry.headingLine >= 0) {
            added[static_cast<size_t>(last)] << fresh;
            continue;
        }
        // A lone cr here becomes a blank line separating new aliases.
        if (!newAliases.isEmpty())
            newAliases << cr;
        newAliases << QStringLiteral("[%1]").arg(entry.name) + cr << fresh;
    }

    QStringList out;
    // Only a file with no lines gets this heading comment.
    if (m_lines.isEmpty())
        out << QStringLiteral("# Korvane database aliases");
    for (qsizetype i = 0; i < lines.size(); ++i)
        out << lines[i] << added[static_cast<size_t>(i)];
    if (!newAliases.isEmpty()) {
        // A blank line separates new aliases from text that does not already end blank.
        if (!out.isEmpty() && !out.last().trimmed().isEmpty())
            out << cr;
        out << newAliases;
    }
    // Each line already carries its own CR where needed, so joining with LF yields CR LF.
    const QByteArray bytes = (m_byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
                             (out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // QSaveFile writes elsewhere and replaces the file on commit, so a failed write leaves the old
    // file in place.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw DbError(QStringLiteral("Cannot write the alias configuration file \"%1\": %2")
                          .arg(m_filePath, file.errorString()));
    }
}

// First match wins; load and addStandardAlias refuse names that match case-insensitively.
AliasConfig::Entry* AliasConfig::find(const QString& name) {
    for (auto& e : m_entries) {
        if (sameName(e.name, name))
            return &e;
    }
    return nullptr;
}

const AliasConfig::Entry* AliasConfig::find(const QString& name) const {
    // The non-const find changes nothing, so casting away const here only shares the loop.
    return const_cast<AliasConfig*>(this)->find(name);
}

// A line break would split the value into extra lines, read back as other parameters or headings.
void AliasConfig::checkStorable(const QString& text, const QString& what) const {
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        throw DbError(
            QStringLiteral("Cannot store %1 \"%2\" in the alias configuration file \"%3\": it "
                           "contains a line break")
                .arg(what, text, m_filePath));
    }
}

bool AliasConfig::isAlias(const QString& name) const {
    return find(name) != nullptr;
}

void AliasConfig::addStandardAlias(const QString& name, const QString& path,
                                   const QString& driver) {
    checkStorable(name, QStringLiteral("the alias name"));
    checkStorable(path, QStringLiteral("the folder"));
    checkStorable(driver, QStringLiteral("the driver"));
    // Such a name reads back the same: load trims the heading name and takes the text between the
    // brackets.
    if (name.trimmed() != name || name.isEmpty() || name.contains(QLatin1Char(']')))
        throw DbError(QStringLiteral("Invalid alias name \"%1\"").arg(name));
    if (isAlias(name))
        throw DbError(
            QStringLiteral("Alias \"%1\" already exists in \"%2\"").arg(name, m_filePath));
    // An empty driver leaves the key empty, which save reads as no DRIVER line to write.
    m_entries.push_back(Entry{name,
                              Param{driver.isEmpty() ? QString() : kDriverKey, driver},
                              {Param{QStringLiteral("PATH"), path}}});
}

QString AliasConfig::driver(const QString& name) const {
    const Entry* e = find(name);
    return e ? e->driver.value : QString();
}

// DRIVER is not listed; use driver() for it.
QStringList AliasConfig::aliasParams(const QString& name) const {
    QStringList lines;
    if (const Entry* e = find(name)) {
        for (const auto& p : e->params)
            lines << p.key + QLatin1Char('=') + p.value;
    }
    return lines;
}

// Each line is applied as soon as it is checked, so an invalid line throws after the earlier ones
// have already changed the entry; keys not given are left alone.
void AliasConfig::modifyAlias(const QString& name, const QStringList& params) {
    Entry* e = find(name);
    if (!e)
        throw DbError(QStringLiteral("Unknown alias \"%1\" in \"%2\"").arg(name, m_filePath));
    for (const QString& line : params) {
        checkStorable(line, QStringLiteral("the parameter"));
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (key.isEmpty())
            throw DbError(QStringLiteral("Invalid alias parameter \"%1\"").arg(line));
        const QString value = line.mid(eq + 1);
        if (sameName(key, kDriverKey)) {
            if (e->driver.key.isEmpty())
                e->driver.key = kDriverKey;
            e->driver.value = value;
            continue;
        }
        auto it = std::find_if(e->params.begin(), e->params.end(),
                               [&](const Param& p) { return sameName(p.key, key); });
        if (it != e->params.end())
            it->value = value;
        else
            e->params.push_back(Param{key, value});
    }
}

// Returns empty for an unknown alias, an unknown key or an empty value alike; DRIVER is not found
// here.
QString AliasConfig::paramValue(const QString& name, const QString& key) const {
    if (const Entry* e = find(name)) {
        for (const auto& p : e->params) {
            if (sameName(p.key, key))
                return p.value;
        }
    }
    return {};
}

} // namespace korvane::db
