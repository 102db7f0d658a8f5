/*
 * Checks linear scaling, splitting and joining of 16-bit words, time formatting and the creation
 * of a database file. The first three are compared with exact values; the database test works in a
 * temporary folder and looks at the files left on disk.
 */
#include "shared/util/JetDatabase.h"
#include "shared/util/Numbers.h"
#include "shared/util/TimeText.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include "tests/shared/util/QtPrint.h"
#include <gtest/gtest.h>

// The high limit comes before the low one in both pairs. For level 15 the result is -113 + 15 * 62
// / 31 = -83.
TEST(ScaleLinear, Table)
{
    const struct {
        double x, outHigh, outLow, inHigh, inLow, expected;
    } cases[] = {
        {0, -51, -113, 31, 0, -113},  // GSM level 0..31 -> -113..-51 dBm
        {31, -51, -113, 31, 0, -51},
        {15, -51, -113, 31, 0, -113 + 15 * 62.0 / 31},
        {5, 100, 0, 10, 0, 50},
        {20, 100, 0, 10, 0, 200},     // outside the input range: no clamping
        {4, 1, 0, 20, 4, 0},          // 4..20 mA
        {7, 10, 3, 5, 5, 3},          // empty input range gives outLow
    };
    for (const auto &c : cases) {
        const double r = ScaleLinear(c.x, c.outHigh, c.outLow, c.inHigh, c.inLow);
        // Guards the row with equal input limits, where a plain division by the range would give
        // infinity or no number.
        EXPECT_TRUE(std::isfinite(r));
        EXPECT_DOUBLE_EQ(r, c.expected) << c.x;
    }
}

TEST(MakeWord, RoundTrip)
{
    EXPECT_EQ(MakeWord(0x12, 0x34), 0x1234);
    EXPECT_EQ(MakeWord(0xFF, 0xFF), 0xFFFF);
    EXPECT_EQ(MakeWord(0, 0), 0);
    // The values lie around the borders of the low byte and the sign bit, where a wrong shift or a
    // signed byte would show.
    for (int w : {0, 1, 0xFF, 0x100, 0x1234, 0x8000, 0xFFFF}) {
        quint8 hi = 0, lo = 0;
        SplitWord(quint16(w), hi, lo);
        EXPECT_EQ(hi, w >> 8);
        EXPECT_EQ(lo, w & 0xFF);
        EXPECT_EQ(MakeWord(hi, lo), w);
    }
}

TEST(TimeText, Format)
{
    EXPECT_EQ(TimeText(QTime(14, 5, 9, 47), ":", "."), "14:05:09.047");
    EXPECT_EQ(TimeText(QTime(0, 0, 0, 0), "-", ","), "00-00-00,000");
    EXPECT_EQ(TimeText(QTime(23, 59, 59, 999), "", ""), "235959999");
    // This form takes the current time, so only its length and shape can be checked.
    const QString now = TimeText(":", ".");
    EXPECT_EQ(now.size(), 12);
    EXPECT_TRUE(QTime::fromString(now, "hh:mm:ss.zzz").isValid()) << now.toStdString();
}

TEST(CreateJetDatabase, NewExistingAndMissingFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZamborDB.MDB");
    // An empty text means success; anything else is an error message.
    EXPECT_EQ(CreateJetDatabase(path), "");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Despite its .MDB name the new file must carry the SQLite header.
    EXPECT_TRUE(f.read(16).startsWith("SQLite format 3"));
    f.close();
    {
        // The inner block destroys the query and the connection object before removeDatabase(),
        // which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("CREATE TABLE Todo (Id INTEGER)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("check");

    // An existing file is an error and stays as it was.
    const QString other = dir.filePath("Other.MDB");
    {
        QFile o(other);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write("Standard Jet DB");
    }
    EXPECT_NE(CreateJetDatabase(other), "");
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), "Standard Jet DB");
    EXPECT_NE(CreateJetDatabase(path), "");

    EXPECT_NE(CreateJetDatabase(dir.filePath("missing/x.MDB")), "");
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));

    // A name with ":" and "?" is a plain file name, never a URI.
    const QString uri = dir.filePath("file:x?mode=memory");
    // If the name were taken as a URI, "?" would start its options and mode=memory would leave no
    // file on disk.
    EXPECT_EQ(CreateJetDatabase(uri), "");
    EXPECT_TRUE(QFile::exists(uri));
}
