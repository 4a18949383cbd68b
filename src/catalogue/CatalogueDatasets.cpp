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
    {&CatalogueDatasets::Table1, "dev.DB", "Num_D"},
    {&CatalogueDatasets::Table2, "dev_pin.DB", "Num_D;Nom_D"},
    {&CatalogueDatasets::Table5, "dvc3.db", "Num_D"},
    {&CatalogueDatasets::Table6, "dvc3_p.db", "Num_D;Nom_D"},
}};

const std::array<QueryDesign, 12> kQueries{{
    {&CatalogueDatasets::Query1, "dev_pin", "CONDOR", "type<>null"},
    {&CatalogueDatasets::Query3, "dvc3_p", "ASUS", "Type<>null"},
    {&CatalogueDatasets::Query4, "dev", nullptr, nullptr},
    {&CatalogueDatasets::Query5, "dvc3", nullptr, nullptr},
    {&CatalogueDatasets::Qcon, "dev_pin", "CONDOR", "type<>null"},
    {&CatalogueDatasets::Qopp, "dev_pin", "OPPO", "type<>null"},
    {&CatalogueDatasets::Qmthua, "dev_pin", "HUAWEI", "type<>null"},
    {&CatalogueDatasets::Qhua, "dvc3_p", "HUAWEI", "Type<>null"},
    {&CatalogueDatasets::Qmi, "dvc3_p", "XIAOMI", "Type<>null"},
    {&CatalogueDatasets::Qviv, "dvc3_p", "VIVO", "Type<>null"},
    {&CatalogueDatasets::Qlg, "dvc3_p", "LG", "Type<>null"},
    {&CatalogueDatasets::Qse, "dvc3_p", "SONY", "Type<>null"},
}};

} // namespace

db::Statement brandModelsStatement(const QString& table, const QString& brand) {
    return {table, db::Condition{QStringLiteral("Nom_D"), false, brand}, kModel};
}

db::Statement modelSearchStatement(const QString& table, const QString& upperText) {
    return {table, db::Condition{kModel, true, upperText}, kModel};
}

CatalogueDatasets::CatalogueDatasets(QObject* parent)
    : QObject(parent), Table1(make<db::Table>(this, "Table1")),
      Table2(make<db::Table>(this, "Table2")), Table5(make<db::Table>(this, "Table5")),
      Table6(make<db::Table>(this, "Table6")), Query1(make<db::Query>(this, "Query1")),
      Query3(make<db::Query>(this, "Query3")), Query4(make<db::Query>(this, "Query4")),
      Query5(make<db::Query>(this, "Query5")), Qcon(make<db::Query>(this, "Qcon")),
      Qopp(make<db::Query>(this, "Qopp")), Qmthua(make<db::Query>(this, "Qmthua")),
      Qhua(make<db::Query>(this, "Qhua")), Qmi(make<db::Query>(this, "Qmi")),
      Qviv(make<db::Query>(this, "Qviv")), Qlg(make<db::Query>(this, "Qlg")),
      Qse(make<db::Query>(this, "Qse")), DataSource7(make<db::DataSource>(this, "DataSource7")),
      DataSourceQ1(make<db::DataSource>(this, "DataSourceQ1")),
      DataSource8(make<db::DataSource>(this, "DataSource8")),
      DataSourceQ3(make<db::DataSource>(this, "DataSourceQ3")),
      dslg(make<db::DataSource>(this, "dslg")), dsse(make<db::DataSource>(this, "dsse")) {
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
    DataSource7->setDataset(Query4);
    DataSourceQ1->setDataset(Query1);
    DataSource8->setDataset(Query5);
    DataSourceQ3->setDataset(Query3);
    dslg->setDataset(Qlg);
    dsse->setDataset(Qse);
}

std::vector<db::Dataset*> CatalogueDatasets::all() const {
    return {Table1, Table2, Table5, Table6, Query1, Query3, Query4, Query5,
            Qcon,   Qopp,   Qmthua, Qhua,   Qmi,    Qviv,   Qlg,    Qse};
}

db::Dataset* CatalogueDatasets::byName(const QString& name) const {
    for (db::Dataset* dataset : all()) {
        if (dataset->objectName() == name)
            return dataset;
    }
    return nullptr;
}

} // namespace korvane::catalogue
