// `dump` of dates and timestamps in a table written by pxlib, an independent
// writer: days counted from 1 January 1 (day 1), timestamps in milliseconds
// from the same start. The expected texts come from proleptic Gregorian
// arithmetic done apart from Qt (astronomical years: 1 BC is 0000):
//   z = days since 1970-01-01 = stored - 719163, split into 400-year eras.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>

namespace {

void failOnPxlibError(pxdoc_t*, int, const char* msg, void*) {
    ADD_FAILURE() << "pxlib: " << msg;
}

constexpr double kMsPerDay = 86400000.0;

struct Row {
    long days; // stored date, day 1 = 0001-01-01
    const char* date;
    double ms; // stored timestamp
    const char* stamp;
};

const Row kRows[] = {
    {1, "0001-01-01", kMsPerDay, "0001-01-01T00:00:00"},
    {0, "0000-12-31", 0.0, "0000-12-31T00:00:00"},
    {-1, "0000-12-30", -1.0, "0000-12-30T23:59:59.999"},
    {-365, "0000-01-01", -365 * kMsPerDay, "0000-01-01T00:00:00"},
    {-366, "-0001-12-31", -366 * kMsPerDay, "-0001-12-31T00:00:00"},
    {-367, "-0001-12-30", -366 * kMsPerDay + 46800005.0, "-0001-12-31T13:00:00.005"},
    {-730, "-0001-01-01", -730 * kMsPerDay, "-0001-01-01T00:00:00"},
    {-731, "-0002-12-31", -1e17, "-3168873-02-24T14:13:20"},
    {730119, "1999-12-31", 63082413296789.0, "2000-01-01T12:34:56.789"},
    {738945, "2024-02-29", 738945 * kMsPerDay + 1000.0, "2024-02-29T00:00:01"},
    {3652059, "9999-12-31", 3652059 * kMsPerDay + 86399999.0, "9999-12-31T23:59:59.999"},
    {3652060, "+10000-01-01", 3652060 * kMsPerDay + 1.0, "+10000-01-01T00:00:00.001"},
    {2147483647, "+5879611-07-11", 1e17, "+3168874-11-06T09:46:40"},
    {-2147483647, "-5879610-06-23", 12 * 3600000.0, "0000-12-31T12:00:00"},
};

TEST(DumpDates, TablePxlibWroteReadsInAstronomicalIsoDates) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("dates.db").toLocal8Bit();
    {
        // pxlib owns the field list once the file is created and frees it.
        auto* fields = static_cast<pxfield_t*>(std::malloc(3 * sizeof(pxfield_t)));
        fields[0] = {strdup("N"), pxfShort, 2, 0};
        fields[1] = {strdup("Day"), pxfDate, 4, 0};
        fields[2] = {strdup("Stamp"), pxfTimestamp, 8, 0};
        PX_boot();
        pxdoc_t* doc = PX_new3(failOnPxlibError, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(PX_create_file(doc, fields, 3, path.constData(), pxfFileTypNonIndexDB), 0);
        for (size_t i = 0; i < std::size(kRows); ++i) {
            char rec[14] = {};
            PX_put_data_short(doc, rec, 2, static_cast<short>(i));
            PX_put_data_long(doc, rec + 2, 4, static_cast<int>(kRows[i].days));
            PX_put_data_double(doc, rec + 6, 8, kRows[i].ms);
            ASSERT_GE(PX_put_record(doc, rec), 0);
        }
        PX_close(doc);
        PX_delete(doc);
        PX_shutdown();
    }

    // pxlib's own reading agrees for the years it counts like we do.
    EXPECT_EQ(PX_GregorianToSdn(1, 1, 1) - 1721425, 1);
    EXPECT_EQ(PX_GregorianToSdn(2024, 2, 29) - 1721425, 738945);
    EXPECT_EQ(PX_GregorianToSdn(1999, 12, 31) - 1721425, 730119);

    QProcess tool;
    tool.start(QStringLiteral(KORVANE_CATALOGUE_EXE),
               {QStringLiteral("dump"), QFile::decodeName(path)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QList<QByteArray> lines = tool.readAllStandardOutput().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(std::size(kRows)) + 1); // the last line's end
    for (size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "stored " << kRows[i].days << " days, " << qint64(kRows[i].ms) << " ms");
        const QJsonObject row = QJsonDocument::fromJson(lines[qsizetype(i)]).object();
        EXPECT_EQ(row.value("N").toInt(), int(i));
        EXPECT_EQ(row.value("Day").toString().toStdString(), kRows[i].date);
        EXPECT_EQ(row.value("Stamp").toString().toStdString(), kRows[i].stamp);
    }
}

} // namespace
