#pragma once
// The alias list (other names and model codes a board is sold under) and the
// version history text. Both are built into the program, read-only and kept
// exactly as written: letter case, inner and trailing blanks included.

#include <QString>
#include <QStringList>
#include <optional>

namespace korvane::tools {

// The 240 alias lines, in list order.
const QStringList& aliasLines();
// The version history, one entry per line, newest version first.
const QStringList& versionHistoryLines();
QString versionHistoryText();

// The first line that holds `fullName`, upper-cased with the locale's rules,
// as a case-sensitive substring anywhere in the line as stored. An empty name
// matches nothing.
std::optional<QString> FindAliasLine(const QStringList& lines, const QString& fullName);
std::optional<QString> FindAliasLine(const QString& fullName);

} // namespace korvane::tools
