#include "catalogue/CatalogueDatasets.h"

#include <array>

namespace korvane::catalogue {

namespace {

const QString kAlias = QStringLiteral("ZQR");
const QString kModel = QStringLiteral("Model");

template <typename T> T* make(QObject* parent, const char* name) {
    auto* object = new T(parent);
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

struct TableDesign {
    db::Table* const CatalogueDatasets::*member;
    const char* table;
    const char* index;
};

// The model lists carry a filter; the brand lists none.
struct QueryDesign {
    db::Query* const CatalogueDatasets::*member;
    const char* table;
    const char* brand; // nullptr: the whole table, by Nom_D
    const char* filter;
};

const std::array<TableDesign, 4> kTables{{
    {&CatalogueDatasets::mediatekBrandTable, "dev.DB", "Num_D"},
    {&CatalogueDatasets::mediatekPictureTable, "dev_pin.DB", "Num_D;Nom_D"},
    {&CatalogueDatasets::qualcommBrandTable, "dvc3.db", "Num_D"},
    {&CatalogueDatasets::qualcommPictureTable, "dvc3_p.db", "Num_D;Nom_D"},
}};

const std::array<QueryDesign, 12> kQueries{{
    {&CatalogueDatasets::mediatekModels, "dev_pin", "CONDOR", "type<>null"},
    {&CatalogueDatasets::qualcommModels, "dvc3_p", "ASUS", "Type<>null"},
    {&CatalogueDatasets::mediatekBrands, "dev", nullptr, nullptr},
    {&CatalogueDatasets::qualcommBrands, "dvc3", nullptr, nullptr},
    {&CatalogueDatasets::condorModels, "dev_pin", "CONDOR", "type<>null"},
    {&CatalogueDatasets::oppoModels, "dev_pin", "OPPO", "type<>null"},
    {&CatalogueDatasets::mediatekHuaweiModels, "dev_pin", "HUAWEI", "type<>null"},
    {&CatalogueDatasets::qualcommHuaweiModels, "dvc3_p", "HUAWEI", "Type<>null"},
    {&CatalogueDatasets::xiaomiModels, "dvc3_p", "XIAOMI", "Type<>null"},
    {&CatalogueDatasets::vivoModels, "dvc3_p", "VIVO", "Type<>null"},
    {&CatalogueDatasets::lgModels, "dvc3_p", "LG", "Type<>null"},
    {&CatalogueDatasets::sonyModels, "dvc3_p", "SONY", "Type<>null"},
}};

} // namespace

db::Statement brandModelsStatement(const QString& table, const QString& brand) {
    return {table, db::Condition{QStringLiteral("Nom_D"), false, brand}, kModel};
}

db::Statement modelSearchStatement(const QString& table, const QString& upperText) {
    return {table, db::Condition{kModel, true, upperText}, kModel};
}

CatalogueDatasets::CatalogueDatasets(QObject* parent)
    : QObject(parent), mediatekBrandTable(make<db::Table>(this, "Table1")),
      mediatekPictureTable(make<db::Table>(this, "Table2")),
      qualcommBrandTable(make<db::Table>(this, "Table5")),
      qualcommPictureTable(make<db::Table>(this, "Table6")),
      mediatekModels(make<db::Query>(this, "Query1")),
      qualcommModels(make<db::Query>(this, "Query3")),
      mediatekBrands(make<db::Query>(this, "Query4")),
      qualcommBrands(make<db::Query>(this, "Query5")), condorModels(make<db::Query>(this, "Qcon")),
      oppoModels(make<db::Query>(this, "Qopp")),
      mediatekHuaweiModels(make<db::Query>(this, "Qmthua")),
      qualcommHuaweiModels(make<db::Query>(this, "Qhua")),
      xiaomiModels(make<db::Query>(this, "Qmi")), vivoModels(make<db::Query>(this, "Qviv")),
      lgModels(make<db::Query>(this, "Qlg")), sonyModels(make<db::Query>(this, "Qse")),
      mediatekBrandSource(make<db::DataSource>(this, "DataSource7")),
      mediatekModelSource(make<db::DataSource>(this, "DataSourceQ1")),
      qualcommBrandSource(make<db::DataSource>(this, "DataSource8")),
      qualcommModelSource(make<db::DataSource>(this, "DataSourceQ3")),
      lgModelSource(make<db::DataSource>(this, "dslg")),
      sonyModelSource(make<db::DataSource>(this, "dsse")) {
    for (const auto& design : kTables) {
        db::Table* table = this->*design.member;
        table->setDatabaseName(kAlias);
        table->setTableName(QString::fromLatin1(design.table));
        table->setIndexFieldNames(QString::fromLatin1(design.index));
    }
    for (const auto& design : kQueries) {
        db::Query* query = this->*design.member;
        const QString table = QString::fromLatin1(design.table);
        query->setDatabaseName(kAlias);
        query->setStatement(design.brand
                                ? brandModelsStatement(table, QString::fromLatin1(design.brand))
                                : db::Statement{table, std::nullopt, QStringLiteral("Nom_D")});
        if (design.filter) {
            query->setFilter(QString::fromLatin1(design.filter));
            query->setFiltered(true);
        }
    }
    mediatekBrandSource->setDataset(mediatekBrands);
    mediatekModelSource->setDataset(mediatekModels);
    qualcommBrandSource->setDataset(qualcommBrands);
    qualcommModelSource->setDataset(qualcommModels);
    lgModelSource->setDataset(lgModels);
    sonyModelSource->setDataset(sonyModels);
}

std::vector<db::Dataset*> CatalogueDatasets::all() const {
    return {mediatekBrandTable,
            mediatekPictureTable,
            qualcommBrandTable,
            qualcommPictureTable,
            mediatekModels,
            qualcommModels,
            mediatekBrands,
            qualcommBrands,
            condorModels,
            oppoModels,
            mediatekHuaweiModels,
            qualcommHuaweiModels,
            xiaomiModels,
            vivoModels,
            lgModels,
            sonyModels};
}

db::Dataset* CatalogueDatasets::byName(const QString& name) const {
    for (db::Dataset* dataset : all()) {
        if (dataset->objectName() == name)
            return dataset;
    }
    return nullptr;
}

} // namespace korvane::catalogue
