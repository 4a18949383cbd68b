#include "CatalogueSchema.h"

namespace korvane::cataloguetool {

using db::FieldDef;
using db::FieldType;

namespace {

std::vector<FieldDef> brandFields(const QString& logo) {
    return {{QStringLiteral("Num_D"), FieldType::Long, 4},
            {QStringLiteral("Nom_D"), FieldType::Alpha, 40},
            {logo, FieldType::Graphic, 10}};
}

// Code fields are wider than any valid code so that odd codes can be kept
// as they were given.
std::vector<FieldDef> modelFields() {
    return {{QStringLiteral("Num_D"), FieldType::Long, 4},
            {QStringLiteral("Nom_D"), FieldType::Alpha, 40},
            {QStringLiteral("Model"), FieldType::Alpha, 80},
            {QStringLiteral("Pic"), FieldType::Blob, 10},
            {QStringLiteral("Type"), FieldType::Alpha, 10},
            {QStringLiteral("ISP"), FieldType::Blob, 10},
            {QStringLiteral("Format"), FieldType::Alpha, 10},
            {QStringLiteral("Chipset"), FieldType::Alpha, 80},
            {QStringLiteral("Fullname"), FieldType::Alpha, 120}};
}

} // namespace

const std::vector<TableSchema>& catalogueSchema() {
    static const std::vector<TableSchema> schema = {
        {QStringLiteral("dev"), true, brandFields(QStringLiteral("Pic")), QStringLiteral("Pic")},
        {QStringLiteral("dev_pin"), false, modelFields(), {}},
        {QStringLiteral("dvc3"), true, brandFields(QStringLiteral("Logo")), QStringLiteral("Logo")},
        {QStringLiteral("dvc3_p"), false, modelFields(), {}},
    };
    return schema;
}

const TableSchema* findSchema(const QString& table) {
    for (const auto& s : catalogueSchema()) {
        if (s.name == table)
            return &s;
    }
    return nullptr;
}

QString tableFileName(const QString& table) {
    return table + QStringLiteral(".DB");
}

QString findTableFile(const QDir& dir, const QString& table) {
    const QString wanted = table + QStringLiteral(".db");
    const auto names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const auto& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

} // namespace korvane::cataloguetool
