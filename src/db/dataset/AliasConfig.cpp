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

const QString kDriverKey = QStringLiteral("DRIVER");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString AliasConfig::defaultFilePath() {
    // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/korvane/aliases.conf");
}

AliasConfig::AliasConfig(QString filePath) : m_filePath(std::move(filePath)) {}

void AliasConfig::damaged(int line, const QString& why) const {
    throw DbError(QStringLiteral("The alias configuration file \"%1\" is damaged (line %2: %3)")
                      .arg(m_filePath)
                      .arg(line)
                      .arg(why));
}

void AliasConfig::load() {
    m_entries.clear();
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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        damaged(1, QStringLiteral("not UTF-8 text"));

    std::vector<Entry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        const int number = i + 1;
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) ||
            trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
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
            entries.push_back(Entry{name, {}, {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            damaged(number, QStringLiteral("expected KEY=value"));
        if (entries.empty())
            damaged(number, QStringLiteral("parameter outside an alias"));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key.isEmpty())
            damaged(number, QStringLiteral("empty parameter name"));
        Entry& entry = entries.back();
        if (sameName(key, kDriverKey)) {
            entry.driver = value;
            continue;
        }
        for (const auto& [k, v] : entry.params) {
            if (sameName(k, key))
                damaged(number, QStringLiteral("parameter \"%1\" given twice").arg(key));
        }
        entry.params.emplace_back(key, value);
    }
    m_entries = std::move(entries);
}

void AliasConfig::save() const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw DbError(
            QStringLiteral("Cannot write the alias configuration file \"%1\": cannot create "
                           "its folder")
                .arg(m_filePath));
    }
    QString text = QStringLiteral("# Korvane database aliases\n");
    for (const auto& entry : m_entries) {
        text += QStringLiteral("\n[%1]\n").arg(entry.name);
        if (!entry.driver.isEmpty())
            text += kDriverKey + QLatin1Char('=') + entry.driver + QLatin1Char('\n');
        for (const auto& [key, value] : entry.params)
            text += key + QLatin1Char('=') + value + QLatin1Char('\n');
    }
    QSaveFile file(m_filePath);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw DbError(QStringLiteral("Cannot write the alias configuration file \"%1\": %2")
                          .arg(m_filePath, file.errorString()));
    }
}

AliasConfig::Entry* AliasConfig::find(const QString& name) {
    for (auto& e : m_entries) {
        if (sameName(e.name, name))
            return &e;
    }
    return nullptr;
}

const AliasConfig::Entry* AliasConfig::find(const QString& name) const {
    return const_cast<AliasConfig*>(this)->find(name);
}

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
    if (name.trimmed() != name || name.isEmpty() || name.contains(QLatin1Char(']')))
        throw DbError(QStringLiteral("Invalid alias name \"%1\"").arg(name));
    if (isAlias(name))
        throw DbError(
            QStringLiteral("Alias \"%1\" already exists in \"%2\"").arg(name, m_filePath));
    m_entries.push_back(Entry{name, driver, {{QStringLiteral("PATH"), path}}});
}

QString AliasConfig::driver(const QString& name) const {
    const Entry* e = find(name);
    return e ? e->driver : QString();
}

QStringList AliasConfig::aliasParams(const QString& name) const {
    QStringList lines;
    if (const Entry* e = find(name)) {
        for (const auto& [key, value] : e->params)
            lines << key + QLatin1Char('=') + value;
    }
    return lines;
}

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
            e->driver = value;
            continue;
        }
        auto it = std::find_if(e->params.begin(), e->params.end(),
                               [&](const auto& p) { return sameName(p.first, key); });
        if (it != e->params.end())
            it->second = value;
        else
            e->params.emplace_back(key, value);
    }
}

QString AliasConfig::paramValue(const QString& name, const QString& key) const {
    if (const Entry* e = find(name)) {
        for (const auto& [k, v] : e->params) {
            if (sameName(k, key))
                return v;
        }
    }
    return {};
}

} // namespace korvane::db
