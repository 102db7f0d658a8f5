// Files replaced together or not at all, in a temporary folder.
#include "manager/core/project/FileTransaction.h"
#include "manager/core/project/ProjectFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks are made on the disk itself, on bytes, times and the full folder listing, so that a
// forgotten staging file or a changed time shows up as well.
class FileTransactionTest : public testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes, int daysBack = 0)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The time is set after the write, since writing would move it to now again. A time some
        // days back tells a kept file from one written during the test.
        if (daysBack)
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-daysBack), QFileDevice::FileModificationTime));
    }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        // The marker tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QDateTime time(const QString &name) const { return QFileInfo(path(name)).lastModified(); }
    // Everything in the folder, hidden files included.
    QStringList entries() const
    {
        // Staged copies have names starting with a dot, which Unix systems hide, so without Hidden
        // a leftover would go unnoticed.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(FileTransactionTest, CommitPutsEveryStagedCopyInPlace)
{
    write("a.S19", "stara a", 3);
    write("nova_b.S19", "nova b", 5);
    write("zdroj_a.S19", "zdroj a", 4);
    const QDateTime source = time("nova_b.S19");
    TFileTransaction t;
    // Stage takes the target first and the source second, and returns the path of a hidden copy in
    // the target's own folder.
    const QString a = t.Stage(path("a.S19"), path("zdroj_a.S19"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(QFileInfo(a).absolutePath(), dir.path());
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith('.'));
    // The caller changes the staged copy; the target stays until the commit.
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("zmenena a");
    }
    // The staged copy can be looked up again by its target, so a caller need not keep the returned
    // path.
    EXPECT_EQ(t.Staged(path("a.S19")), a);
    ASSERT_FALSE(t.Stage(path("b.S19"), path("nova_b.S19")).isEmpty()); // a new target
    EXPECT_EQ(read("a.S19"), "stara a");
    QString why;
    ASSERT_TRUE(t.Commit(&why)) << why.toStdString();
    EXPECT_EQ(read("a.S19"), "zmenena a");
    EXPECT_EQ(read("b.S19"), "nova b");
    // The untouched copy keeps its source's time, five days back, and does not get the time of the
    // commit.
    EXPECT_EQ(time("b.S19"), source);
    EXPECT_EQ(entries(), (QStringList{"a.S19", "b.S19", "nova_b.S19", "zdroj_a.S19"}));
}

TEST_F(FileTransactionTest, AFailedCommitLeavesEveryTargetAsItWas)
{
    write("a.S19", "stara a", 3);
    write("b.S19", "stara b");
    write("zdroj", "novy");
    const QDateTime old = time("a.S19");
    TFileTransaction t;
    ASSERT_FALSE(t.Stage(path("a.S19"), path("zdroj")).isEmpty());
    ASSERT_FALSE(t.Stage(path("b.S19"), path("zdroj")).isEmpty());
    // Three kinds of target surround the failure: an existing one staged before it, the failing
    // one itself, and a new one staged after it.
    ASSERT_FALSE(t.Stage(path("c.S19"), path("zdroj")).isEmpty());
    // The second target can no longer be replaced: a folder took its place.
    ASSERT_TRUE(QFile::remove(path("b.S19")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("b.S19"));
    QString why;
    EXPECT_FALSE(t.Commit(&why));
    EXPECT_TRUE(why.contains("b.S19")) << why.toStdString();
    // This target is staged before the failing one, so it may already have been replaced by then;
    // both its bytes and its time must come back.
    EXPECT_EQ(read("a.S19"), "stara a");
    EXPECT_EQ(time("a.S19"), old);
    EXPECT_FALSE(QFile::exists(path("c.S19")));
    EXPECT_EQ(entries(), (QStringList{"a.S19", "b.S19", "zdroj"}));
    // A failed commit also ends the transaction: nothing remains staged for a second try.
    EXPECT_TRUE(t.IsEmpty());
}

TEST_F(FileTransactionTest, WithoutACommitNothingChanges)
{
    write("a.S19", "stara a");
    write("zdroj", "novy");
    {
        // The inner scope ends the transaction without a commit, and its destructor has to remove
        // the staged copy.
        TFileTransaction t;
        ASSERT_FALSE(t.Stage(path("a.S19"), path("zdroj")).isEmpty());
    }
    EXPECT_EQ(read("a.S19"), "stara a");
    EXPECT_EQ(entries(), (QStringList{"a.S19", "zdroj"}));

    // A copy that fails stages nothing; a folder is no target.
    prjfiles::SetCopyFaultHook([](const QString &) { return false; });
    TFileTransaction t;
    QString why;
    EXPECT_TRUE(t.Stage(path("a.S19"), path("zdroj"), &why).isEmpty());
    // The hook is taken away before the next two calls, so that they fail for their own reasons: a
    // folder as target and a missing source.
    prjfiles::SetCopyFaultHook({});
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(t.Stage(dir.path(), path("zdroj"), &why).isEmpty());
    EXPECT_TRUE(t.Stage(path("a.S19"), path("chybi"), &why).isEmpty());
    EXPECT_TRUE(t.IsEmpty());
    // A commit with nothing staged succeeds and leaves the folder alone.
    EXPECT_TRUE(t.Commit());
    EXPECT_EQ(entries(), (QStringList{"a.S19", "zdroj"}));
}

} // namespace
