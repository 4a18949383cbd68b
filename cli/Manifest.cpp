#include "Manifest.h"

#include "CatalogueSchema.h"
#include "db/paradox/ParadoxWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace korvane::cataloguetool {

using db::FieldDef;
using db::FieldType;
using db::Value;

namespace {

QByteArray readWhole(const QString& path, const QString& what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolError(
            QStringLiteral("%1: cannot read %2: %3").arg(what, path, file.errorString()));
    return file.readAll();
}

class RecordReader {
public:
    RecordReader(const QDir& base, QString where) : m_base(base), m_where(std::move(where)) {}

    Value value(const FieldDef& field, const QJsonValue& json, qint64& pictureBytes) const {
        if (json.isNull() || json.isUndefined())
            return {};
        const QString at = m_where + QStringLiteral(" field ") + field.name;
        switch (field.type) {
        case FieldType::Long: {
            const double d = json.toDouble(std::nan(""));
            // The most negative long is the format's NULL, so it is refused.
            if (!json.isDouble() || d != std::floor(d) || d < -2147483647.0 || d > 2147483647.0)
                throw ToolError(at + QStringLiteral(": expected a whole number"));
            return static_cast<qint64>(d);
        }
        case FieldType::Alpha:
            if (!json.isString())
                throw ToolError(at + QStringLiteral(": expected a string"));
            return json.toString();
        default:
            if (!db::isBlobType(field.type))
                break;
            if (!json.isString() || json.toString().isEmpty())
                throw ToolError(at + QStringLiteral(": expected the path of a picture file"));
            {
                const QByteArray bytes = readWhole(m_base.filePath(json.toString()), at);
                pictureBytes += bytes.size();
                return bytes;
            }
        }
        throw ToolError(at + QStringLiteral(": field kind not supported"));
    }

private:
    QDir m_base;
    QString m_where;
};

std::vector<db::WriteRecord> readTable(const TableSchema& schema, const QJsonArray& rows,
                                       const QDir& base, BuildSummary& summary) {
    std::vector<db::WriteRecord> records;
    records.reserve(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString where = QStringLiteral("%1[%2]").arg(schema.name).arg(i);
        if (!rows[i].isObject())
            throw ToolError(where + QStringLiteral(": expected an object"));
        const QJsonObject row = rows[i].toObject();
        for (auto it = row.begin(); it != row.end(); ++it) {
            const bool known = std::any_of(schema.fields.begin(), schema.fields.end(),
                                           [&](const FieldDef& f) { return f.name == it.key(); });
            if (!known)
                throw ToolError(where + QStringLiteral(": unknown field \"%1\"").arg(it.key()));
        }
        const RecordReader reader(base, where);
        db::WriteRecord record;
        for (const auto& field : schema.fields)
            record.push_back(reader.value(field, row.value(field.name), summary.pictureBytes));
        records.push_back(std::move(record));
    }
    summary.records += static_cast<int>(records.size());
    return records;
}

} // namespace

BuildSummary buildCatalogue(const QString& manifestPath, const QString& outDir) {
    QJsonParseError parseError{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(readWhole(manifestPath, QStringLiteral("manifest")), &parseError);
    if (doc.isNull())
        throw ToolError(QStringLiteral("%1: not valid JSON at offset %2: %3")
                            .arg(manifestPath)
                            .arg(parseError.offset)
                            .arg(parseError.errorString()));
    if (!doc.isObject())
        throw ToolError(manifestPath + QStringLiteral(": expected a JSON object"));
    const QJsonObject root = doc.object();

    db::WriterOptions options;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == QLatin1String("codePage")) {
            options.codePage = it.value().toInt(-1);
            if (options.codePage <= 0)
                throw ToolError(manifestPath + QStringLiteral(": codePage must be a number"));
        } else if (!findSchema(it.key())) {
            throw ToolError(manifestPath + QStringLiteral(": unknown key \"%1\"").arg(it.key()));
        }
    }

    const QDir base = QFileInfo(manifestPath).absoluteDir();
    BuildSummary summary;
    // Read every table before writing any, so a faulty manifest leaves the
    // output folder as it was.
    std::vector<std::pair<const TableSchema*, std::vector<db::WriteRecord>>> tables;
    for (const auto& schema : catalogueSchema()) {
        const QJsonValue rows = root.value(schema.name);
        if (!rows.isArray())
            throw ToolError(
                manifestPath +
                QStringLiteral(": \"%1\" must be an array of records").arg(schema.name));
        tables.emplace_back(&schema, readTable(schema, rows.toArray(), base, summary));
    }

    if (!QDir().mkpath(outDir))
        throw ToolError(QStringLiteral("cannot create folder %1").arg(outDir));
    const QDir out(outDir);
    for (const auto& [schema, records] : tables) {
        // A table of another letter case would be found instead of ours.
        for (const QString& ext : {QStringLiteral(".db"), QStringLiteral(".mb")}) {
            for (const auto& name : out.entryList(QDir::Files)) {
                if (name.compare(schema->name + ext, Qt::CaseInsensitive) == 0)
                    QFile::remove(out.filePath(name));
            }
        }
        try {
            db::writeParadoxTable(out.filePath(tableFileName(schema->name)), schema->fields,
                                  records, options);
        } catch (const db::DbError& e) {
            throw ToolError(e.message());
        }
    }
    return summary;
}

} // namespace korvane::cataloguetool
