#pragma once
// Persistent database aliases: a name standing for a driver and a folder
// (parameter PATH). Kept in a small text file of our own,
// $XDG_CONFIG_HOME/korvane/aliases.conf (else ~/.config/korvane/aliases.conf):
//
//   [ZQR]
//   DRIVER=PARADOX
//   PATH=/opt/korvane/data
//
// Values run from after the first '=' to the end of the line, unchanged, so
// folders with blanks or non-ASCII letters keep their exact spelling. Lines
// starting with '#' or ';' are comments. The file is the user's to edit:
// saving keeps every line it read (comments, blank lines, other aliases, their
// order) and rewrites only the parameter lines whose value changed, adds new
// parameters after their alias's last one and new aliases at the end. Saving
// replaces the file atomically.

#include <QString>
#include <QStringList>
#include <vector>

namespace korvane::db {

class AliasConfig {
public:
    static QString defaultFilePath();

    explicit AliasConfig(QString filePath = defaultFilePath());
    const QString& filePath() const { return m_filePath; }

    // A missing file holds no aliases. Throws DbError naming the file when it
    // cannot be read or is damaged.
    void load();
    // Throws DbError naming the file when it cannot be written.
    void save() const;

    // Alias names and parameter keys are compared without regard to letter case.
    bool isAlias(const QString& name) const;
    void addStandardAlias(const QString& name, const QString& path, const QString& driver);
    QString driver(const QString& name) const;
    // "KEY=value" lines; empty for an unknown alias.
    QStringList aliasParams(const QString& name) const;
    // Replaces (or adds) the parameters named in `params` ("KEY=value").
    // Throws DbError for an unknown alias or a malformed line.
    void modifyAlias(const QString& name, const QStringList& params);
    // Empty when the alias or the key is missing.
    QString paramValue(const QString& name, const QString& key) const;

private:
    // A parameter and the line it came from (-1: not in the file yet).
    struct Param {
        QString key;
        QString value;
        int line = -1;
    };
    struct Entry {
        QString name;
        Param driver; // key empty: no driver given
        std::vector<Param> params;
        int headingLine = -1;
    };
    Entry* find(const QString& name);
    const Entry* find(const QString& name) const;
    [[noreturn]] void damaged(int line, const QString& why) const;
    void checkStorable(const QString& text, const QString& what) const;

    QString m_filePath;
    std::vector<Entry> m_entries;
    // The file as read, one element per line without its '\n'.
    QStringList m_lines;
    bool m_byteOrderMark = false;
};

} // namespace korvane::db
