/*
 * Checks that unpacking an archive writes only below the destination and that a refused archive
 * leaves nothing behind. The work has two steps: CheckArchive reads the archive and either returns
 * a plan or fills in an error, and ExtractArchive writes files from that plan. The fixture
 * supplies the paths and a helper that runs both steps; each test builds its archive with
 * WriteZip, unpacks it and then looks at the disk. SafeEntryPath, which turns a stored name into a
 * relative path or refuses it, is tested by itself at the end.
 */
#include "tests/support/TempProgramDir.h"
#include "tests/updater/support/TestZip.h"
#include "updater/core/Unpack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kavor::test::TempProgramDir;
using kavor::test::WriteZip;
using kavor::test::ZipEntry;

// The destination is two levels below the root, so an entry such as "../x" that got through would
// land in root/app/x, where filesBelowRoot still finds it. The destination is not created here;
// tests that need it beforehand do so themselves.
class QvtUnpack : public ::testing::Test {
protected:
    QString archive() const { return dir.root() + QStringLiteral("/package.zip"); }
    QString dest() const { return dir.root() + QStringLiteral("/app/dest"); }
    // Every file below the root except the archive.
    QStringList filesBelowRoot() const
    {
        QStringList out;
        // Hidden files have to be included, because a leftover whose name starts with a dot would
        // otherwise go unnoticed.
        QDirIterator it(dir.root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f != archive() && !f.startsWith(dir.homeDir()) && !f.startsWith(dir.runtimeDir()))
                out.append(QDir(dir.root()).relativeFilePath(f));
        }
        // The iterator promises no order, so the list is sorted to be comparable.
        out.sort();
        return out;
    }
    bool unpack(QString *error)
    {
        // Without a plan nothing is extracted, and error then holds the reason from the check.
        const auto plan = CheckArchive(archive(), dest(), TUnpackLimits{}, error);
        return plan && ExtractArchive(*plan, {}, nullptr, error);
    }
    TempProgramDir dir;
};

TEST_F(QvtUnpack, RefusesEveryArchiveThatWouldEscapeOrIsUnusable)
{
    struct Case {
        const char *what;
        QList<ZipEntry> entries;
    };
    // Most cases start with a harmless entry, which would be on disk already if names were checked
    // only while writing. In "climb and back" the path ends inside the destination again,
    // dest/sub/../../dest/x being dest/x, but it is refused because it leaves the folder on the
    // way. An archive that would produce no file counts as unusable too.
    const QList<Case> cases = {
        {"dot-dot", {{"ok.txt", "a"}, {"../x", "evil"}}},
        {"absolute", {{"ok.txt", "a"}, {"/tmp/qvt-unpack-test-x", "evil"}}},
        {"drive", {{"ok.txt", "a"}, {"C:\\x", "evil"}}},
        {"backslash climb", {{"ok.txt", "a"}, {"a\\..\\..\\x", "evil"}}},
        {"climb and back", {{"ok.txt", "a"}, {"sub/../../dest/x", "evil"}}},
        {"symlink entry", {{"ok.txt", "a"}, {"link", "/etc", false, 0, true}}},
        {"encrypted", {{"ok.txt", "a"}, ZipEntry{"secret.txt", "data", false, 0, false, true, true}}},
        {"directories only", {{"a/", {}, true}, {"a/b/", {}, true}}},
        {"empty archive", {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteZip(archive(), c.entries)) << c.what;
        QString error;
        EXPECT_FALSE(unpack(&error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // Checked before writing: not even the good entry is there.
        EXPECT_FALSE(QFileInfo::exists(dest() + QStringLiteral("/ok.txt"))) << c.what;
        EXPECT_EQ(filesBelowRoot(), QStringList()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/qvt-unpack-test-x")));
    }
}

TEST_F(QvtUnpack, NotAZipFile)
{
    // The path starts in the program folder, so "../package.zip" is the file that archive() names.
    dir.writeFile("../package.zip", "this is no archive");
    QString error;
    EXPECT_FALSE(unpack(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(QvtUnpack, SymlinkAlreadyInTheDestinationIsNotFollowed)
{
    QDir().mkpath(dest());
    const QString outside = dir.root() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // The entry name "sub/x.txt" is harmless as text; only a look at the disk shows that sub leads
    // out of the destination.
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(dest() + "/sub").constData()), 0);
    ASSERT_TRUE(WriteZip(archive(), {{"sub/x.txt", "evil"}}));
    QString error;
    EXPECT_FALSE(unpack(&error));
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/x.txt")));
    // A link in the place of a file is refused too, not written through.
    ASSERT_EQ(::symlink(QFile::encodeName(outside + "/target").constData(), QFile::encodeName(dest() + "/y.txt").constData()), 0);
    ASSERT_TRUE(WriteZip(archive(), {{"y.txt", "evil"}}));
    EXPECT_FALSE(unpack(&error));
    // The link's target never existed, so writing through the link would create it and show up
    // here.
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/target")));
}

TEST_F(QvtUnpack, DamagedCrcFailsAndLeavesNoTemporaryFile)
{
    ZipEntry e{"data.bin", QByteArray("MARKER-") + QByteArray(5000, 'q')};
    // Stored without compression, the marker appears literally in the archive, where DamageZip can
    // find and alter it. The checksum can be judged only after all 5007 bytes are read, so
    // data.bin must not appear under its final name before that.
    e.store = true;
    ASSERT_TRUE(WriteZip(archive(), {e}));
    ASSERT_TRUE(kavor::test::DamageZip(archive(), "MARKER-"));
    QString error;
    EXPECT_FALSE(unpack(&error));
    EXPECT_FALSE(QFileInfo::exists(dest() + QStringLiteral("/data.bin")));
    EXPECT_EQ(filesBelowRoot(), QStringList());
}

TEST_F(QvtUnpack, GoodArchiveOverwritesKeepsExecuteBitsAndMasksTheRest)
{
    // Puts a file where the archive has an entry of the same name, to show that it is replaced.
    dir.writeFile("../app/dest/sub/old.txt", "old content");
    // The name uses a backslash and the mode has setuid and write access for everyone; the file
    // must arrive as bin/run.sh with mode 0755.
    ZipEntry exe{"bin\\run.sh", "#!/bin/sh\n", false, 04777};
    ZipEntry plain{"sub/old.txt", "new content", false, 0666};
    ZipEntry nested{"a/b/c/deep.txt", "deep"};
    ZipEntry empty{"empty.txt", {}};
    // "žluťoučký.txt" in code page 852, stored without the UTF-8 flag.
    ZipEntry czech{QByteArray("\xa7lu\x9c" "ou\x9f" "k\xec.txt"), "cp852", false, 0, false, false};
    ASSERT_TRUE(WriteZip(archive(), {exe, plain, nested, empty, {"dironly/", {}, true}, czech}));

    QString error;
    auto plan = CheckArchive(archive(), dest(), TUnpackLimits{}, &error);
    ASSERT_TRUE(plan) << error.toStdString();
    QList<TUnpackProgress> seen;
    ASSERT_TRUE(ExtractArchive(*plan, [&](const TUnpackProgress &p) { seen.append(p); }, nullptr, &error))
        << error.toStdString();

    EXPECT_EQ(dir.readFile("../app/dest/sub/old.txt"), QByteArray("new content"));
    EXPECT_EQ(dir.readFile("../app/dest/a/b/c/deep.txt"), QByteArray("deep"));
    EXPECT_TRUE(QFileInfo::exists(dest() + QStringLiteral("/empty.txt")));
    EXPECT_TRUE(QFileInfo(dest() + QStringLiteral("/dironly")).isDir());
    EXPECT_TRUE(QFileInfo::exists(dest() + QStringLiteral("/žluťoučký.txt")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dest() + "/bin/run.sh").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u); // no setuid, no write for others
    ASSERT_EQ(::stat(QFile::encodeName(dest() + "/sub/old.txt").constData(), &st), 0);
    // The same mask at work: 0666 loses write access for group and others and becomes 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // Progress names show the stored name with "\" separators below the destination.
    ASSERT_FALSE(seen.isEmpty());
    // Extraction follows the archive's order, so the first report is about the first entry.
    EXPECT_TRUE(seen.first().displayName.endsWith(QStringLiteral("/bin\\run.sh")));
    EXPECT_EQ(seen.last().done, plan->totalBytes);
    // No temporary file is left anywhere.
    for (const QString &f : filesBelowRoot())
        EXPECT_FALSE(f.contains(QStringLiteral(".qvt-unpack-"))) << f.toStdString();
}

TEST_F(QvtUnpack, ArchiveOfEmptyFilesAndCancel)
{
    ASSERT_TRUE(WriteZip(archive(), {{"a.txt", {}}, {"b.txt", {}}}));
    QString error;
    auto plan = CheckArchive(archive(), dest(), TUnpackLimits{}, &error);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->totalBytes, 0);
    // With nothing to copy the percentage cannot be computed: it stays 0 until the third argument
    // marks the end, then jumps to 100. More bytes than announced are capped at 100.
    EXPECT_EQ(ArchivePercent(0, 0), 0);
    EXPECT_EQ(ArchivePercent(0, 0, true), 100);
    EXPECT_EQ(ArchivePercent(150, 100), 100);
    ASSERT_TRUE(ExtractArchive(*plan, {}, nullptr, &error));

    std::atomic<bool> cancel{true};
    // The plan from above is used a second time, so extraction must not use it up. The flag is set
    // before the start, and the call has to fail even though there are no bytes to copy.
    EXPECT_FALSE(ExtractArchive(*plan, {}, &cancel, &error));
}

TEST_F(QvtUnpack, SizeLimits)
{
    ASSERT_TRUE(WriteZip(archive(), {{"big.bin", QByteArray(100000, 'x')}, {"b.bin", QByteArray(100000, 'y')}}));
    QString error;
    TUnpackLimits limits;
    // Each entry of 100000 bytes fits, but together they make 200000. The limits are reset between
    // the checks so that a refusal comes from one limit alone.
    limits.maxTotalBytes = 150000;
    EXPECT_FALSE(CheckArchive(archive(), dest(), limits, &error));
    limits = {};
    limits.maxEntryBytes = 50000;
    EXPECT_FALSE(CheckArchive(archive(), dest(), limits, &error));
    limits = {};
    limits.maxEntries = 1;
    EXPECT_FALSE(CheckArchive(archive(), dest(), limits, &error));
}

TEST(QvtSafeEntryPath, Table)
{
    // A refused name would show up as "-" in these comparisons. Accepted names come out with "/"
    // as separator and without "." or empty parts.
    EXPECT_EQ(SafeEntryPath("a/b.txt").value_or("-"), QStringLiteral("a/b.txt"));
    EXPECT_EQ(SafeEntryPath("a\\b.txt").value_or("-"), QStringLiteral("a/b.txt"));
    EXPECT_EQ(SafeEntryPath("./a//b").value_or("-"), QStringLiteral("a/b"));
    // Names that leave nothing, such as "./" and "a/..", are refused like those that climb, start
    // at a root or drive, or hold a control character.
    for (const char *bad : {"", "/", "../a", "a/../../b", "/etc/passwd", "C:x", "c:\\x", "a/\x01", "./", "a/.."})
        EXPECT_FALSE(SafeEntryPath(QString::fromLatin1(bad))) << bad;
}

} // namespace
