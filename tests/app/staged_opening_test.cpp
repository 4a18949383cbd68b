#include "../db/dataset/DatasetFixtures.h"
#include "app/CatalogueAlias.h"
#include "app/StagedOpening.h"
#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/AliasConfig.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

std::shared_ptr<db::MemoryTable> brandTable(const QString& name) {
    std::vector<FieldDef> fields = {{QStringLiteral("Num_D"), FieldType::Long, 4},
                                    {QStringLiteral("Nom_D"), FieldType::Alpha, 30}};
    std::vector<Record> rows = {{qint64(1), text("OPPO")}, {qint64(0), text("CONDOR")}};
    return std::make_shared<db::MemoryTable>(name, fields, rows);
}

// Records what the opening does, in order: progress texts, "PM" for pending
// events, "alias", and "open <dataset>" as each dataset opens.
class StagedOpeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        provider.add(QStringLiteral("dev"), brandTable(QStringLiteral("dev")));
        provider.add(QStringLiteral("dev_pin"), modelTable());
        provider.add(QStringLiteral("dvc3_p"), modelTable());
        for (db::Dataset* ds : datasets.all()) {
            QObject::connect(ds, &db::Dataset::stateChanged, [this](db::Dataset* d) {
                if (d->isActive())
                    log << QStringLiteral("open ") + d->objectName();
            });
            QObject::connect(ds, &db::Dataset::afterScroll,
                             [this](db::Dataset* d) { ++scrolls[d->objectName()]; });
        }
    }
    void TearDown() override { db::setDefaultTableProvider(nullptr); }

    app::StagedOpening::Hooks hooks() {
        return {[this](const QString& t) { log << t; },
                [this] { log << QStringLiteral("PM"); },
                [this] { log << QStringLiteral("alias"); },
                {}};
    }

    db::MemoryTableProvider provider;
    catalogue::CatalogueDatasets datasets;
    QStringList log;
    QHash<QString, int> scrolls;
};

const QStringList kExpected = {
    "alias",
    "PM",
    "Initialization ... ",
    "PM",
    "open Qcon",
    "Initialization ... 10%",
    "PM",
    "open Qmthua",
    "Initialization ... 20%",
    "PM",
    "open Qopp",
    "Initialization ... 35%",
    "PM",
    "open Qhua",
    "Initialization ... 40%",
    "PM",
    "open Qlg",
    "Initialization ... 50%",
    "PM",
    "open Qmi",
    "Initialization ... 65%",
    "PM",
    "open Qse",
    "Initialization ... 70%",
    "PM",
    "open Qviv",
    "Initialization ... 75%",
    "PM",
    "open Table1",
    "open Table2",
    "Initialization ... 80%",
    "PM",
    "open Table5",
    "open Table6",
    "Initialization ... 85%",
    "PM",
    "open Query3",
    "Initialization ... 90%",
    "PM",
    "open Query4",
    "Initialization ... 95%",
    "PM",
    "open Query5",
    "Initialization ... 100%",
    "PM",
};

TEST_F(StagedOpeningTest, OpensTheDatasetsInOrderWithTheProgressTexts) {
    provider.add(QStringLiteral("dvc3"), brandTable(QStringLiteral("dvc3")));
    db::setDefaultTableProvider(&provider);
    app::StagedOpening(datasets, hooks()).run();
    EXPECT_EQ(log, kExpected);

    EXPECT_FALSE(datasets.mediatekModels->isActive());
    EXPECT_EQ(datasets.qualcommBrandTable->tableName(), QStringLiteral("dvc3.DB"));
    EXPECT_EQ(datasets.qualcommPictureTable->tableName(), QStringLiteral("dvc3_p.DB"));
    EXPECT_EQ(datasets.mediatekPictureTable->indexFieldNames(), QStringLiteral("Num_D;Nom_D"));
    // Each non-empty dataset scrolled once, onto its first record.
    EXPECT_EQ(scrolls.value(QStringLiteral("Qcon")), 1);
    EXPECT_EQ(scrolls.value(QStringLiteral("Table2")), 1);
    EXPECT_EQ(scrolls.value(QStringLiteral("Qhua")), 0); // no HUAWEI models
    EXPECT_EQ(datasets.mediatekBrands->asString(QStringLiteral("Nom_D")), QStringLiteral("CONDOR"));
    EXPECT_EQ(datasets.mediatekBrandTable->asString(QStringLiteral("Nom_D")),
              QStringLiteral("CONDOR"));
    // The design's brand statement and filter hold: CONDOR's TP models by Model.
    EXPECT_EQ(datasets.condorModels->recordCount(), 4);
}

TEST_F(StagedOpeningTest, AFailingStepStopsTheSequenceWithTheStorageMessage) {
    db::setDefaultTableProvider(&provider); // no dvc3: qualcommBrandTable fails
    try {
        app::StagedOpening(datasets, hooks()).run();
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("no table dvc3.DB"));
    }
    const qsizetype stop = kExpected.indexOf(QStringLiteral("open Table5"));
    EXPECT_EQ(log, kExpected.mid(0, stop));
    EXPECT_FALSE(datasets.qualcommBrandTable->isActive());
}

TEST_F(StagedOpeningTest, AFailingFirstPictureIsShownOnceAndTheOpeningGoesOn) {
    provider.add(QStringLiteral("dvc3"), brandTable(QStringLiteral("dvc3")));
    db::setDefaultTableProvider(&provider);
    // condorModels and mediatekPictureTable stand on the same damaged picture, qualcommPictureTable
    // on another.
    const auto fail = [](const char* message) {
        return [message](db::Dataset*) { throw db::DbError(QString::fromLatin1(message)); };
    };
    datasets.condorModels->setAfterScrollHandler(fail("damaged C2"));
    datasets.mediatekPictureTable->setAfterScrollHandler(fail("damaged C2"));
    datasets.qualcommPictureTable->setAfterScrollHandler(fail("damaged A5"));
    QStringList shown;
    auto h = hooks();
    h.reportError = [&](const QString& message) {
        shown << message;
        log << QStringLiteral("error ") + message;
    };
    app::StagedOpening(datasets, h).run();

    EXPECT_EQ(shown, QStringList({"damaged C2", "damaged A5"}));
    log.removeAll(QStringLiteral("error damaged C2"));
    log.removeAll(QStringLiteral("error damaged A5"));
    EXPECT_EQ(log, kExpected);
    for (db::Dataset* ds : datasets.all())
        EXPECT_EQ(ds->isActive(), ds != datasets.mediatekModels) << ds->objectName().toStdString();
}

TEST_F(StagedOpeningTest, AMissingDataFolderStopsAtTheFirstDataset) {
    QTemporaryDir config;
    const QString missing = config.path() + QStringLiteral("/program/data");
    auto h = hooks();
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The alias file lives at the default place for datasets to find it.
    h.ensureAlias = [&] {
        log << QStringLiteral("alias");
        app::EnsureCatalogueAlias(db::AliasConfig::defaultFilePath(), missing);
    };
    try {
        app::StagedOpening(datasets, h).run();
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    qputenv("XDG_CONFIG_HOME", oldConfigHome);
    EXPECT_EQ(log, kExpected.mid(0, 4));
    for (db::Dataset* ds : datasets.all())
        EXPECT_FALSE(ds->isActive()) << ds->objectName().toStdString();
}

} // namespace
