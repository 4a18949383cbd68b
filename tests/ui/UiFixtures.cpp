/*
 * Builds the in-memory tables and opened datasets that the control tests bind to, keeps one
 * application object for the whole run, and logs dataset scrolls.
 */
#include "UiFixtures.h"

namespace korvane::uitest {

QApplication& app() {
    // Static so argc and argv outlive the application, which keeps references to them; the object
    // is never deleted.
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

std::shared_ptr<db::MemoryTable> brandTable(const QStringList& names,
                                            const QList<QByteArray>& logos) {
    std::vector<db::FieldDef> fields = {{QStringLiteral("Num_D"), db::FieldType::Long, 4},
                                        {QStringLiteral("Nom_D"), db::FieldType::Alpha, 30},
                                        {QStringLiteral("Logo"), db::FieldType::Graphic, 10}};
    std::vector<db::Record> rows;
    QHash<quint32, QByteArray> blobs;
    for (qsizetype i = 0; i < names.size(); ++i) {
        db::Value logo;
        // A logo past the end of the list, or an empty one, leaves the Logo value null.
        if (i < logos.size() && !logos[i].isEmpty()) {
            db::BlobRef ref;
            // Blob offsets start at 1 for the first row, so each row's blob gets its own nonzero
            // key in blobs.
            ref.offset = static_cast<quint32>(i + 1);
            ref.length = static_cast<quint32>(logos[i].size());
            ref.type = db::FieldType::Graphic;
            blobs.insert(ref.offset, logos[i]);
            logo = ref;
        }
        // Keys are ten times the row number plus one: 10, 20, 30 and so on.
        rows.push_back({qint64(10 * (i + 1)), names[i], logo});
    }
    return std::make_shared<db::MemoryTable>(QStringLiteral("mem/brands.db"), std::move(fields),
                                             std::move(rows), std::move(blobs));
}

std::shared_ptr<db::MemoryTable> modelTable(qint64 count) {
    std::vector<db::FieldDef> fields = {{QStringLiteral("Num_D"), db::FieldType::Long, 4},
                                        {QStringLiteral("Model"), db::FieldType::Alpha, 40}};
    std::vector<db::Record> rows;
    rows.reserve(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        rows.push_back({i, QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'))});
    return std::make_shared<db::MemoryTable>(QStringLiteral("mem/models.db"), std::move(fields),
                                             std::move(rows));
}

std::unique_ptr<db::Table> openTable(db::MemoryTableProvider& provider, const QString& name,
                                     const QString& index) {
    auto table = std::make_unique<db::Table>();
    // The table is given the provider's address, so the provider must outlive the returned table.
    table->setTableProvider(&provider);
    table->setDatabaseName(QStringLiteral("mem"));
    table->setTableName(name);
    table->setIndexFieldNames(index);
    table->open();
    return table;
}

void EventLog::watch(db::Dataset* dataset) {
    // With the dataset as the connection's context, the connection ends when the dataset is
    // destroyed; the log itself must outlive the dataset.
    QObject::connect(dataset, &db::Dataset::afterScroll, dataset, [this](db::Dataset* ds) {
        add(QStringLiteral("scroll %1").arg(ds->recNo()));
    });
}

} // namespace korvane::uitest
