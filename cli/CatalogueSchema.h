#pragma once
// The four catalogue tables as the tool writes them, and how to find their
// files in a folder whatever the letter case of their names.

#include "db/paradox/ParadoxTypes.h"

#include <QDir>
#include <QString>
#include <stdexcept>
#include <vector>

namespace korvane::cataloguetool {

// A failure of the tool's own: bad arguments, an unreadable manifest, a file
// that cannot be written. Exit code 2.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct TableSchema {
    QString name; // "dev", "dev_pin", "dvc3", "dvc3_p"
    bool brandTable = false;
    std::vector<db::FieldDef> fields;
    // Brand tables: the logo field, a picture without a code field.
    QString logoField;
};

// dev, dev_pin, dvc3, dvc3_p, in that order.
const std::vector<TableSchema>& catalogueSchema();
const TableSchema* findSchema(const QString& table);

// The file name the tool writes for a table ("dev.DB").
QString tableFileName(const QString& table);
// The existing file `<table>.db` in `dir`, name compared without regard to
// letter case; empty when there is none.
QString findTableFile(const QDir& dir, const QString& table);

} // namespace korvane::cataloguetool
