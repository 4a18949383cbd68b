/*
 * Tests the dataset layer over an in-memory model table from the fixtures. A Query reads a
 * statement (table, optional condition, order column) through a table provider, and the tests
 * cover its cursor, filters, after-scroll handler and signal, field reads, lazily loaded BLOB
 * streams, DataSource binding and locked properties of an open Table. SetUp registers the table
 * and prepares a closed Query, and each test opens it itself. The provider and statement must be
 * set before open(), and changing the statement closes the dataset again.
 */
#include "DatasetFixtures.h"
#include "db/dataset/Values.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;
using db::Condition;
using db::DbError;
using db::Query;
using db::Statement;

namespace {

// Selects dev_pin rows whose Nom_D equals name, ordered by the column written "model"; the
// lower-case spelling still works because reads elsewhere use "Model", so column names are matched
// without regard to letter case.
Statement brand(const QString& name) {
    return {QStringLiteral("dev_pin"), Condition{QStringLiteral("Nom_D"), false, name},
            QStringLiteral("model")};
}

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is kept in a member so tests can read its blobReads() counter.
        table = modelTable();
        provider.add(QStringLiteral("dev_pin"), table);
        query.setObjectName(QStringLiteral("Query1"));
        query.setTableProvider(&provider);
        query.setStatement(brand(QStringLiteral("CONDOR")));
    }
    // Reads by index with asStringAt, which neither moves the cursor nor fires after-scroll (see
    // the "reading fields" case), so collecting a column leaves the dataset where it was.
    QStringList models(db::Dataset& ds) {
        QStringList out;
        for (qint64 i = 0; i < ds.recordCount(); ++i)
            out << ds.asStringAt(i, QStringLiteral("Model"));
        return out;
    }

    std::shared_ptr<db::MemoryTable> table;
    db::MemoryTableProvider provider;
    Query query;
};

// When after-scroll fires, and where the cursor ends. CONDOR models by Model:
// (null), "a1"/"A1" ordered "A1","a1", "B1", "C2"; with "type<>null": null
// model (Type J), A1, a1, C2.
struct EventCase {
    const char* name;
    std::function<void(Query&)> setup;
    std::function<void(Query&)> action;
    // Expected count of both afterScroll signals and handler calls during action only; whatever
    // setup causes is not counted.
    int scrolls;
    // -1 means there is no current record: the dataset is closed, empty, or has no record passing
    // the filter.
    qint64 recNo;
    bool eof;
};

// The filter text is assigned before filtering is enabled and the query opened. For CONDOR this
// leaves four records: the null model, A1, a1 and C2.
void openFiltered(Query& q) {
    q.setFilter(QStringLiteral("type<>null"));
    q.setFiltered(true);
    q.open();
}

const EventCase kEventCases[] = {
    {"open with records", [](Query&) {}, [](Query& q) { q.open(); }, 1, 0, false},
    {"open with no records", [](Query& q) { q.setStatement(brand(QStringLiteral("NONE"))); },
     [](Query& q) { q.open(); }, 0, -1, true},
    {"open when already open", [](Query& q) { q.open(); }, [](Query& q) { q.open(); }, 0, 0, false},
    {"open filtered, none passes",
     [](Query& q) {
         // No OPPO record has a non-null Format, so opening yields no record, no scroll and eof.
         q.setFilter(QStringLiteral("Format<>null"));
         q.setFiltered(true);
         q.setStatement(brand(QStringLiteral("OPPO")));
     },
     [](Query& q) { q.open(); }, 0, -1, true},
    {"first",
     [](Query& q) {
         q.open();
         q.moveTo(2);
     },
     [](Query& q) { q.first(); }, 1, 0, false},
    {"first on an empty dataset",
     [](Query& q) {
         q.setStatement(brand(QStringLiteral("NONE")));
         q.open();
     },
     [](Query& q) { q.first(); }, 1, -1, true},
    {"next", [](Query& q) { q.open(); }, [](Query& q) { q.next(); }, 1, 1, false},
    {"next on the last record",
     [](Query& q) {
         q.open();
         // Index 4 is C2, the last of the five CONDOR records (null, A1, a1, B1, C2).
         q.moveTo(4);
     },
     [](Query& q) { q.next(); }, 1, 4, true},
    {"next after the end",
     [](Query& q) {
         q.open();
         q.moveTo(4);
         // This next() sets eof while the cursor stays on index 4, so the action's further next()
         // fires nothing.
         q.next();
     },
     [](Query& q) { q.next(); }, 0, 4, true},
    {"moveTo", [](Query& q) { q.open(); }, [](Query& q) { q.moveTo(3); }, 1, 3, false},
    {"moveTo the current record",
     [](Query& q) {
         q.open();
         // Moving to the record already current still fires one scroll.
         q.moveTo(3);
     },
     [](Query& q) { q.moveTo(3); }, 1, 3, false},
    {"locate found", [](Query& q) { q.open(); },
     [](Query& q) { EXPECT_TRUE(q.locate(QStringLiteral("num_d"), qint64(3))); }, 1, 3, false},
    {"locate by a number of another kind", [](Query& q) { q.open(); },
     [](Query& q) { EXPECT_TRUE(q.locate(QStringLiteral("Num_D"), 1.0)); }, 1, 4, false},
    {"locate not found",
     [](Query& q) {
         q.open();
         // A failed locate leaves the cursor at 2 and fires no scroll.
         q.moveTo(2);
     },
     [](Query& q) { EXPECT_FALSE(q.locate(QStringLiteral("Num_D"), qint64(99))); }, 0, 2, false},
    {"filter assigned, text unchanged",
     [](Query& q) {
         openFiltered(q);
         // Assigning the same text again still refilters and returns the cursor to record 0 with
         // one scroll.
         q.moveTo(2);
     },
     [](Query& q) { q.setFilter(QStringLiteral("type<>null")); }, 1, 0, false},
    {"filter assigned, none passes",
     [](Query& q) {
         q.setStatement(brand(QStringLiteral("OPPO")));
         // OPPO records pass "type<>null" here; the action's Format filter then leaves none,
         // giving one scroll, recNo -1 and eof.
         openFiltered(q);
     },
     [](Query& q) { q.setFilter(QStringLiteral("Format<>null")); }, 1, -1, true},
    {"filter assigned to an open unfiltered dataset",
     [](Query& q) {
         q.open();
         // With filtering off, the new text is only stored, so the cursor stays at 2 without a
         // scroll.
         q.moveTo(2);
     },
     [](Query& q) { q.setFilter(QStringLiteral("Format<>null")); }, 0, 2, false},
    {"filter assigned to a closed filtered dataset", [](Query& q) { q.setFiltered(true); },
     [](Query& q) { q.setFilter(QStringLiteral("Format<>null")); }, 0, -1, true},
    {"rejected filter text",
     [](Query& q) {
         openFiltered(q);
         // The rejected text throws DbError before anything changes, so the cursor stays at 2 and
         // no scroll fires.
         q.moveTo(2);
     },
     [](Query& q) { EXPECT_THROW(q.setFilter(QStringLiteral("Type='J'")), DbError); }, 0, 2, false},
    {"filtering turned on while open",
     [](Query& q) {
         q.open();
         // The filter text is empty, so turning filtering on keeps every record but still
         // refilters and scrolls back to 0.
         q.moveTo(2);
     },
     [](Query& q) { q.setFiltered(true); }, 1, 0, false},
    {"close", [](Query& q) { q.open(); }, [](Query& q) { q.close(); }, 0, -1, true},
    {"new statement", [](Query& q) { q.open(); },
     [](Query& q) { q.setStatement(brand(QStringLiteral("OPPO"))); }, 0, -1, true},
    {"reading fields", [](Query& q) { q.open(); },
     [](Query& q) {
         (void)q.asString(QStringLiteral("Model"));
         (void)q.isNull(QStringLiteral("Pic"));
         (void)q.valueAt(2, QStringLiteral("Model"));
         (void)q.createBlobStream(QStringLiteral("Pic"))->readAll();
     },
     0, 0, false},
};

// Every case gets a fresh Query, and the handler and spy are attached only after setup, so only
// the action's scrolls are counted.
TEST_F(DatasetTest, AfterScrollFiresExactlyOnOpenMovesAndFilterAssignment) {
    for (const EventCase& c : kEventCases) {
        SCOPED_TRACE(c.name);
        Query q;
        q.setTableProvider(&provider);
        q.setStatement(brand(QStringLiteral("CONDOR")));
        c.setup(q);
        int handled = 0;
        q.setAfterScrollHandler([&](db::Dataset* ds) {
            // The handler receives the dataset that scrolled.
            EXPECT_EQ(ds, &q);
            ++handled;
        });
        QSignalSpy signal(&q, &db::Dataset::afterScroll);
        c.action(q);
        // Signal and handler counts must both equal c.scrolls, so the two always fire together.
        EXPECT_EQ(signal.count(), c.scrolls);
        EXPECT_EQ(handled, c.scrolls);
        EXPECT_EQ(q.recNo(), c.recNo);
        EXPECT_EQ(q.eof(), c.eof);
    }
}

TEST_F(DatasetTest, WalkWithFirstAndNextVisitsEveryRecordAndEndsOnTheLast) {
    openFiltered(query);
    QStringList seen;
    // The loop ends because next() on the last record sets eof without moving, so each record is
    // read once.
    for (query.first(); !query.eof(); query.next())
        seen << query.asString(QStringLiteral("Model"));
    EXPECT_EQ(seen, (QStringList{QString(), "A1", "a1", "C2"}));
    // After the walk the cursor is still on the last record, C2, even though eof is set.
    EXPECT_EQ(query.asString(QStringLiteral("model")), QStringLiteral("C2"));
}

TEST_F(DatasetTest, AHandlerErrorLeavesTheMoveInPlaceAndEndsTheOperation) {
    query.open();
    query.setAfterScrollHandler([](db::Dataset*) { throw DbError(QStringLiteral("bad picture")); });
    try {
        // The exception from the handler propagates out of next(), but the move to record 1 has
        // already happened.
        query.next();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("bad picture"));
    }
    EXPECT_EQ(query.recNo(), 1);
    // The handler still throws here; no exception shows that closing through a new statement calls
    // no after-scroll handler.
    EXPECT_NO_THROW(query.setStatement(brand(QStringLiteral("NONE")))) << "closing does not scroll";
}

TEST_F(DatasetTest, ConditionsCompareExactlyWithBoundValues) {
    struct Case {
        Condition where;
        QStringList models;
    };
    const Case cases[] = {
        // Letter case of the brand counts; "condor" is another brand.
        {{QStringLiteral("Nom_D"), false, text("CONDOR")}, {QString(), "A1", "a1", "B1", "C2"}},
        {{QStringLiteral("nom_d"), false, text("condor")}, {"Z9"}},
        {{QStringLiteral("Nom_D"), false, text("CONDOR ")}, {}},
        // A double quote in the value is data, not statement text.
        {{QStringLiteral("Nom_D"), false, text("SAY \"HI\"")}, {"Q1"}},
        {{QStringLiteral("Nom_D"), false, text("SAY \"")}, {}},
        {{QStringLiteral("Model"), true, text("A1")}, {"A1", "a1"}},
        {{QStringLiteral("Model"), true, text("a1")}, {}},
        {{QStringLiteral("Num_D"), false, 5.0}, {"A5"}},
        {{QStringLiteral("Model"), false, Value{}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.column.toStdString() + " = " +
                     db::textOfValue(c.where.value).toStdString());
        // The upper-case table and order names resolve the same as lower case. Setting the
        // statement closes the previous result, so each open() reads anew.
        query.setStatement({QStringLiteral("DEV_PIN"), c.where, QStringLiteral("MODEL")});
        query.open();
        EXPECT_EQ(models(query), c.models);
    }
}

TEST_F(DatasetTest, OrderIsStableNullsFirstAndTextIgnoresCaseThenBreaksTiesByCase) {
    query.setStatement({QStringLiteral("dev_pin"), std::nullopt, QStringLiteral("Model")});
    query.open();
    // Null sorts first, and text is compared ignoring case, with ties broken so "A1" precedes
    // "a1".
    EXPECT_EQ(models(query), (QStringList{QString(), "A1", "a1", "A5", "B1", "C2", "Q1", "Z9"}));

    db::Table byBrand;
    byBrand.setTableProvider(&provider);
    // A Table is named by its file name with the .DB suffix, and its order comes from the index
    // field list instead of a statement.
    byBrand.setTableName(QStringLiteral("dev_pin.DB"));
    byBrand.setIndexFieldNames(QStringLiteral("Nom_D;Num_D"));
    byBrand.open();
    QStringList keys;
    for (qint64 i = 0; i < byBrand.recordCount(); ++i)
        keys << byBrand.asStringAt(i, QStringLiteral("Num_D"));
    // "condor" sorts with "CONDOR" letter case aside, after it by case.
    EXPECT_EQ(keys, (QStringList{"1", "2", "3", "7", "8", "4", "5", "6"}));
}

TEST_F(DatasetTest, FilterTextsAreNotNullTestsOnANamedField) {
    struct Case {
        const char* filter;
        QStringList models;
    };
    const Case accepted[] = {
        {"type<>null", {QString(), "A1", "a1", "C2"}},
        {"Type<>null", {QString(), "A1", "a1", "C2"}},
        {" TYPE <> NULL ", {QString(), "A1", "a1", "C2"}},
        {"Format<>null", {"a1", "B1"}},
        {"", {QString(), "A1", "a1", "B1", "C2"}},
    };
    // Filtering is on before opening, so each setFilter below takes effect on the open dataset
    // immediately.
    query.setFiltered(true);
    query.open();
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.filter);
        query.setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(models(query), c.models);
    }
    for (const char* rejected :
         {"Type=null", "Type<>'J'", "Type<>null and Pic<>null", "null", "<>null", "Type<>nullx"}) {
        SCOPED_TRACE(rejected);
        // A rejected text throws and filter() still reads empty, the text the last accepted case
        // left.
        EXPECT_THROW(query.setFilter(QString::fromUtf8(rejected)), DbError);
        EXPECT_EQ(query.filter(), QString());
    }
    // An unknown field is found out when the filter applies.
    EXPECT_THROW(query.setFilter(QStringLiteral("Colour<>null")), DbError);
    query.close();
    // While closed, a filter naming an unknown field is accepted; the open that applies it throws
    // and leaves the dataset inactive.
    query.setFilter(QStringLiteral("Colour<>null"));
    EXPECT_THROW(query.open(), DbError);
    EXPECT_FALSE(query.isActive());
}

TEST_F(DatasetTest, FieldsReadByNameWithNullsAndNoCurrentRecord) {
    openFiltered(query);
    query.moveTo(1); // A1
    EXPECT_EQ(query.asString(QStringLiteral("MODEL")), QStringLiteral("A1"));
    // Num_D is numeric, and asString gives its text, "7".
    EXPECT_EQ(query.asString(QStringLiteral("Num_D")), QStringLiteral("7"));
    EXPECT_EQ(query.value(QStringLiteral("num_d")), Value(qint64(7)));
    EXPECT_TRUE(query.isNull(QStringLiteral("ISP")));
    EXPECT_TRUE(query.isNull(QStringLiteral("Format")));
    EXPECT_FALSE(query.isNull(QStringLiteral("Pic")));
    EXPECT_EQ(query.asString(QStringLiteral("Format")), QString());
    EXPECT_TRUE(query.hasField(QStringLiteral("fullNAME")) == false);
    // Reading an unknown field throws, whereas hasField only reports false.
    EXPECT_THROW((void)query.value(QStringLiteral("Fullname")), DbError);

    query.setFilter(QStringLiteral("Format<>null"));
    query.setFilter(QStringLiteral("Pic<>null"));
    query.setFilter(QStringLiteral("ISP<>null"));
    // The new statement closes the dataset; reopening on NONE gives no current record, so reads
    // yield null, empty text and an empty BLOB.
    query.setStatement(brand(QStringLiteral("NONE")));
    query.open();
    EXPECT_TRUE(query.isNull(QStringLiteral("Pic")));
    EXPECT_EQ(query.asString(QStringLiteral("Model")), QString());
    EXPECT_EQ(query.createBlobStream(QStringLiteral("Pic"))->readAll(), QByteArray());
    query.close();
    // A closed dataset still answers isNull, but cursor moves on it throw.
    EXPECT_TRUE(query.isNull(QStringLiteral("Pic")));
    EXPECT_THROW(query.first(), DbError);
    EXPECT_THROW(query.moveTo(0), DbError);
}

TEST_F(DatasetTest, BlobStreamsReadOnDemandAndReportDamage) {
    // Ordered by Num_D with no condition, so all rows are read and locate can reach Num_D 5.
    query.setStatement({QStringLiteral("dev_pin"), std::nullopt, QStringLiteral("Num_D")});
    query.open();
    for (query.first(); !query.eof(); query.next())
        (void)query.isNull(QStringLiteral("Pic"));
    EXPECT_EQ(table->blobReads(), 0) << "opening and moving must not read BLOBs";

    query.first();
    // Creating the stream reads nothing; the first read loads the BLOB once, and seek(0) rereads
    // the loaded bytes, so the counter ends at 1.
    auto stream = query.createBlobStream(QStringLiteral("pic"));
    EXPECT_EQ(table->blobReads(), 0);
    EXPECT_TRUE(stream->isReadable());
    EXPECT_FALSE(stream->isWritable());
    EXPECT_EQ(stream->read(2), QByteArray("bl"));
    EXPECT_EQ(stream->readAll(), QByteArray("ob1"));
    stream->seek(0);
    EXPECT_EQ(stream->readAll(), QByteArray("blob1"));
    EXPECT_EQ(table->blobReads(), 1);

    // Model is not a BLOB field, so asking it for a stream throws.
    EXPECT_THROW(query.createBlobStream(QStringLiteral("Model")), DbError);

    ASSERT_TRUE(query.locate(QStringLiteral("Num_D"), qint64(5))); // its BLOB is missing
    auto damaged = query.createBlobStream(QStringLiteral("Pic"));
    // A missing BLOB makes readAll return empty bytes and report the error in errorString, whereas
    // load() throws it.
    EXPECT_EQ(damaged->readAll(), QByteArray());
    EXPECT_TRUE(damaged->errorString().contains(QStringLiteral("BLOB 5 not found")));
    auto again = query.createBlobStream(QStringLiteral("Pic"));
    EXPECT_THROW(again->load(), DbError);
}

TEST_F(DatasetTest, DataSourcesFollowMovesStateAndRebinding) {
    Query other;
    other.setTableProvider(&provider);
    other.setStatement(brand(QStringLiteral("OPPO")));
    db::DataSource source(&query);
    QSignalSpy moved(&source, &db::DataSource::recordChanged);
    QSignalSpy state(&source, &db::DataSource::stateChanged);

    // Open, next and close together give two recordChanged and two stateChanged signals.
    query.open();
    query.next();
    query.close();
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(state.count(), 2);

    // Rebinding emits one stateChanged and stops following query, so its later open is not
    // counted.
    source.setDataset(&other);
    EXPECT_EQ(state.count(), 3);
    query.open(); // no longer bound
    other.open();
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(state.count(), 4);

    {
        // Destroying the bound dataset clears the source's pointer; binding nullptr afterwards is
        // accepted.
        Query temporary;
        source.setDataset(&temporary);
    }
    EXPECT_EQ(source.dataset(), nullptr);
    source.setDataset(nullptr);
    EXPECT_EQ(source.dataset(), nullptr);
}

TEST_F(DatasetTest, PropertiesOfAnOpenDatasetCannotChange) {
    db::Table t;
    t.setTableProvider(&provider);
    t.setTableName(QStringLiteral("dev_pin.DB"));
    t.open();
    EXPECT_THROW(t.setTableName(QStringLiteral("dev.DB")), DbError);
    EXPECT_THROW(t.setIndexFieldNames(QStringLiteral("Model")), DbError);
    EXPECT_THROW(t.setDatabaseName(QStringLiteral("X")), DbError);
    t.close();
    // Setters refuse changes only while open; this unknown index field is accepted when closed and
    // fails at open(), leaving the table inactive.
    t.setIndexFieldNames(QStringLiteral("Colour"));
    EXPECT_THROW(t.open(), DbError);
    EXPECT_FALSE(t.isActive());
}

} // namespace
