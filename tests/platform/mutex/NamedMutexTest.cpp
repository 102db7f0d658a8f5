#include "platform/mutex/NamedMutex.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/TempProgramDir.h"

#include "platform/runtime/RuntimeDir.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using kavor::test::PeerProcess;
using platform::NamedMutex;

class NamedMutexTest : public ::testing::Test {
protected:
    kavor::test::TempProgramDir tmp_;

    // Starts a peer on the mutex and answers what it reported for "existed".
    QByteArray startPeer(PeerProcess &peer, const QString &name)
    {
        EXPECT_TRUE(peer.start(MUTEX_PEER, {name}));
        return peer.expect("existed=");
    }
};

TEST_F(NamedMutexTest, FirstCreatesLaterOpenersSeeItExisting)
{
    EXPECT_FALSE(NamedMutex::exists("Zambor"));
    NamedMutex first("Zambor");
    ASSERT_TRUE(first.isValid()) << first.errorString().toStdString();
    EXPECT_FALSE(first.alreadyExisted());
    EXPECT_TRUE(NamedMutex::exists("Zambor"));

    NamedMutex second("Zambor");
    EXPECT_TRUE(second.alreadyExisted());
    // Names are distinct objects: QVT's guard does not see Zambor's.
    NamedMutex other("QVT");
    EXPECT_FALSE(other.alreadyExisted());
    EXPECT_FALSE(NamedMutex::exists("zambor"));
}

TEST_F(NamedMutexTest, ExistenceFollowsTheProcessesThatHoldIt)
{
    {
        PeerProcess peer;
        EXPECT_EQ(startPeer(peer, "Zambor"), "0");
        EXPECT_TRUE(NamedMutex::exists("Zambor"));
        NamedMutex mine("Zambor");
        EXPECT_TRUE(mine.alreadyExisted());
        peer.closeInput();
        EXPECT_EQ(peer.finish(), 0);
        // Our handle keeps it alive after the peer ended.
        PeerProcess again;
        EXPECT_EQ(startPeer(again, "Zambor"), "1");
    }
    // Every handle gone: the next start is a first instance again.
    EXPECT_FALSE(NamedMutex::exists("Zambor"));
    NamedMutex fresh("Zambor");
    EXPECT_FALSE(fresh.alreadyExisted());
}

TEST_F(NamedMutexTest, KilledHolderReleasesExistenceAndOwnership)
{
    PeerProcess peer;
    EXPECT_EQ(startPeer(peer, "Zambor"), "0");
    peer.send("trylock");
    EXPECT_EQ(peer.expect("locked="), "1");

    NamedMutex mine("Zambor");
    EXPECT_TRUE(mine.alreadyExisted());
    EXPECT_FALSE(mine.tryLock());
    peer.kill();
    EXPECT_TRUE(mine.tryLock());
    mine.unlock();
    EXPECT_FALSE(mine.isLocked());
    // With only our handle left, closing it leaves no mutex behind.
}

TEST_F(NamedMutexTest, OwnershipIsExclusiveBetweenProcesses)
{
    NamedMutex mine("Lock", /*initialOwner=*/true);
    ASSERT_TRUE(mine.isLocked());
    EXPECT_TRUE(mine.tryLock()); // the owner asking again is no conflict

    PeerProcess peer;
    EXPECT_EQ(startPeer(peer, "Lock"), "1");
    peer.send("trylock");
    EXPECT_EQ(peer.expect("locked="), "0");
    peer.send("lock 20");
    EXPECT_EQ(peer.expect("locked="), "0"); // deadline passes while we own it

    // A waiting lock in the peer gets it as soon as we give it up.
    peer.send("lock 10000");
    mine.unlock();
    EXPECT_EQ(peer.expect("locked="), "1");
    EXPECT_FALSE(mine.tryLock());
    peer.send("unlock");
    EXPECT_EQ(peer.expect("unlocked"), "");
    EXPECT_TRUE(mine.lock(10000));
}

TEST_F(NamedMutexTest, TwoObjectsInOneProcessAreTwoOwners)
{
    NamedMutex a("Shared"), b("Shared");
    ASSERT_TRUE(a.tryLock());
    EXPECT_FALSE(b.tryLock());
    std::atomic<bool> got{false};
    std::thread waiter([&] { got = b.lock(10000); });
    a.unlock();
    waiter.join();
    EXPECT_TRUE(got);
    EXPECT_FALSE(a.tryLock());
}

TEST_F(NamedMutexTest, BrokenLockFileGivesInvalidMutexWithReason)
{
    // Something that is not a lock file stands where the mutex's file belongs.
    ASSERT_TRUE(QDir().mkpath(platform::runtimeDir() + "/Broken.mutex"));
    NamedMutex broken("Broken");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.errorString().isEmpty());
    EXPECT_FALSE(broken.alreadyExisted());
    EXPECT_FALSE(broken.tryLock());
    EXPECT_FALSE(broken.isLocked());
}

} // namespace
