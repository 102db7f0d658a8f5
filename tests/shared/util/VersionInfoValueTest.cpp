/*
 * Checks the reading of strings from a program file's version block and the splitting of a version
 * number. VersionInfoValue is run on the test program itself, which carries a known block, and
 * then on files and paths from which no value can be had. Those must give an empty string.
 */
#include "shared/util/VersionInfoValue.h"

#include "tests/shared/util/QtPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSelf = QStringLiteral("/proc/self/exe");

// A failed open gives an empty array, which the size check in the test below turns into a failure.
QByteArray selfBytes()
{
    QFile f(kSelf);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(VersionInfoValue, OwnBlock)
{
    EXPECT_EQ(VersionInfoValue(kSelf, "040504E2", "CompanyName"), "Kavor s.r.o.");
    // The hex digits of the block key match in either case.
    EXPECT_EQ(VersionInfoValue(kSelf, "040504e2", "FileDescription"), "Zkušební program");
    EXPECT_EQ(VersionInfoValue(kSelf, "040504E2", "FileVersion"), "3.2.1.7");
    EXPECT_EQ(VersionInfoValue(kSelf, "040504E2", "Missing"), "");
    // A key the file does not have gives nothing; the values of the existing block are not used
    // instead.
    EXPECT_EQ(VersionInfoValue(kSelf, "040904E4", "CompanyName"), "");
}

TEST(VersionInfoValue, FilesWithoutABlock)
{
    QTemporaryDir dir;
    const QByteArray self = selfBytes();
    // With too few bytes the two cut copies below would be no real test of a damaged program file.
    ASSERT_GT(self.size(), 4096);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"text.txt", "[General]\r\nFileVersion=1\r\n"},
        {"empty.bin", {}},
        {"header-only", self.left(64)},
        {"half", self.left(self.size() / 2)},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(VersionInfoValue(path, "040504E2", "CompanyName"), "") << c.name;
    }
    EXPECT_EQ(VersionInfoValue(dir.filePath("missing"), "040504E2", "CompanyName"), "");
    EXPECT_EQ(VersionInfoValue(dir.path(), "040504E2", "CompanyName"), "");
}

namespace {

TEST(SplitFileVersion, PartsOfTheAboutBoxes)
{
    // The first two numbers stay together, the third stands alone and the rest is not split
    // further: "1.2.3.4.5" gives "1.2", "3" and "4.5". An empty part keeps its place, as in
    // "10.05..7".
    const struct {
        const char *text;
        TFileVersionParts parts;
    } cases[] = {
        {"2.3.0.15", {"2.3", "0", "15"}},
        {"2.3", {"2.3", "", ""}},
        {"2", {"2", "", ""}},
        {"", {"", "", ""}},
        {"2.3.0", {"2.3", "0", ""}},
        {"1.2.3.4.5", {"1.2", "3", "4.5"}},
        {"10.05..7", {"10.05", "", "7"}},
        {" 3.0.1.57\n", {"3.0", "1", "57"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitFileVersion(QString::fromLatin1(c.text)), c.parts) << c.text;
}

} // namespace
