// The edit of a connected device's area: what is read, edited and written
// in each order of events, and the file time that tells a change.
#include "manager/ui/logic/ConnectedAreaEdit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zambor::TConnectedAreaEdit;
using TResult = TConnectedAreaEdit::TResult;

// The steps recorded, with the answers each gives.
struct Steps {
    // Names of the callbacks in call order. Only the four that act add to it; Generation and
    // Present leave no trace, so a case expects {"read", "edit"} even where the device was asked
    // about in between.
    QStringList done;
    bool readOk = true, changed = true, writeOk = true, present = true;
    QString device = "A";

    // The lambdas hold this and look at the fields only when called. A case can therefore change
    // an answer after bind, or even from inside the editor, and the running edit sees it; the
    // Steps object has to stay in place as long as e is run.
    void bind(TConnectedAreaEdit &e)
    {
        e.Read = [this] { done << "read"; return readOk; };
        e.Edit = [this] { done << "edit"; return changed; };
        e.Write = [this] { done << "write"; return writeOk; };
        e.Written = [this] { done << "written"; };
        e.Generation = [this] { return device; };
        e.Present = [this] { return present; };
    }
};

TEST(ConnectedAreaEdit, StepsByWhatHappens)
{
    struct Case {
        const char *what;
        bool keep;
        // Left empty as {} where a case needs nothing, so both functions are tested before they
        // are called.
        std::function<void(Steps &, TConnectedAreaEdit &)> first; // before the first run
        std::function<void(Steps &)> during;                      // inside the editor of the first run
        TResult result;
        QStringList steps;
    };
    const Case cases[] = {
        {"changed and written", false, {}, {}, TResult::Written, {"read", "edit", "write", "written"}},
        {"read failed: no editor", false, [](Steps &s, auto &) { s.readOk = false; }, {}, TResult::NotRead, {"read"}},
        {"unchanged writes nothing", false, [](Steps &s, auto &) { s.changed = false; }, {}, TResult::Unchanged,
         {"read", "edit"}},
        {"device gone meanwhile", false, {}, [](Steps &s) { s.present = false; }, TResult::NotWritten,
         {"read", "edit"}},
        {"another device meanwhile", false, {}, [](Steps &s) { s.device = "B"; }, TResult::NotWritten,
         {"read", "edit"}},
        {"write failed", false, [](Steps &s, auto &) { s.writeOk = false; }, {}, TResult::WriteFailed,
         {"read", "edit", "write"}},
        {"kept file edited without a read", true, [](Steps &, TConnectedAreaEdit &e) { e.SetRead(true); }, {},
         TResult::Written, {"edit", "write", "written"}},
        {"kept file of another device is read again", true,
         [](Steps &s, TConnectedAreaEdit &e) {
             // The read mark is set while the device is still "A". The run then finds "B" and
             // starts with a read, so a kept file counts only for the device it was marked under.
             e.SetRead(true);
             s.device = "B";
         },
         {}, TResult::Written, {"read", "edit", "write", "written"}},
        {"kept file invalidated is read again", true,
         [](Steps &, TConnectedAreaEdit &e) {
             e.SetRead(true);
             e.Invalidate();
         },
         {}, TResult::Written, {"read", "edit", "write", "written"}},
    };
    for (const Case &c : cases) {
        Steps s;
        TConnectedAreaEdit e(c.keep);
        s.bind(e);
        if (c.first)
            c.first(s, e);
        // Replaces the Edit set by bind. It returns true whatever s.changed says, so when a run
        // stops after "edit" here, the reason is the device that went or changed and not an
        // unchanged file.
        if (c.during)
            e.Edit = [&] {
                s.done << "edit";
                c.during(s);
                return true;
            };
        EXPECT_EQ(e.Run(), c.result) << c.what;
        EXPECT_EQ(s.done, c.steps) << c.what;
    }
}

// Follows one object through four runs, since what is kept lives in the object: read and written,
// written from the kept file, write failed, read again.
TEST(ConnectedAreaEdit, AKeptFileIsReadOnceUntilAWriteFails)
{
    Steps s;
    TConnectedAreaEdit e(true);
    s.bind(e);
    EXPECT_EQ(e.Run(), TResult::Written);
    EXPECT_EQ(e.Run(), TResult::Written);
    // The count covers both runs, as done is not cleared between them.
    EXPECT_EQ(s.done.count("read"), 1) << "the second edit takes the kept file";
    s.writeOk = false;
    EXPECT_EQ(e.Run(), TResult::WriteFailed);
    EXPECT_FALSE(e.IsRead());
    s.writeOk = true;
    // Cleared so that first() below is the first step of the last run and not the read of the very
    // first one.
    s.done.clear();
    EXPECT_EQ(e.Run(), TResult::Written);
    EXPECT_EQ(s.done.first(), "read") << "the unwritten file is not taken for the device's";

    // Without keeping, every edit reads; a failed read keeps nothing.
    Steps t;
    // Without an argument the object does not keep, the same as passing false.
    TConnectedAreaEdit plain;
    t.bind(plain);
    plain.Run();
    plain.Run();
    EXPECT_EQ(t.done.count("read"), 2);
    Steps u;
    TConnectedAreaEdit kept(true);
    u.bind(kept);
    u.readOk = false;
    EXPECT_EQ(kept.Run(), TResult::NotRead);
    EXPECT_FALSE(kept.IsRead());
}

TEST(ConnectedAreaEdit, FileTimeSeesASaveWithinTheSameSecond)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.tmp");
    // A file that does not exist gives an invalid time, not an error.
    EXPECT_FALSE(TConnectedAreaEdit::FileTime(file).isValid());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1");
    f.close();
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1767225600000); // a whole second
    // A file has to be open for its time to be set, and ReadWrite opens it without cutting it. The
    // written byte went out with the close above; flushed later, it would put the current time
    // over the one set here.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(base, QFileDevice::FileModificationTime));
    f.close();
    const QDateTime before = TConnectedAreaEdit::FileTime(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // 300 ms on from a whole second is still the same second, so a time cut to seconds would equal
    // the earlier one and the save would go unseen.
    ASSERT_TRUE(f.setFileTime(base.addMSecs(300), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_NE(TConnectedAreaEdit::FileTime(file), before);
}

} // namespace
