/*
 * Checks named shared memory blocks from both sides: through objects in this process and through a
 * second process driven over its standard input and output. A test sends the peer a command and
 * waits for the reply with the matching prefix before it looks at the block again; that wait is
 * what orders the two processes. Other tests go beneath the class and open the POSIX object by its
 * derived name to see its mode, its removal or its owner. Several tests reuse a block name, so
 * they rely on the holders of the earlier test being gone.
 */
#include "platform/shm/SharedMemory.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/TempProgramDir.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kavor::test::PeerProcess;
using platform::SharedMemory;

constexpr std::size_t kBlock = 10000;

class SharedMemoryTest : public ::testing::Test {
protected:
    kavor::test::TempProgramDir tmp_;

    // Returns what follows "existed=" in the peer's first line, flag and size together, such as "1
    // size=10000". The peer prints that line after its create() has succeeded, so once it is
    // matched the peer holds the block. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    QByteArray startPeer(PeerProcess &peer, const QString &name, std::size_t size = kBlock)
    {
        EXPECT_TRUE(peer.start(SHM_PEER, {name, QString::number(size)}));
        return peer.expect("existed=");
    }
};

bool posixObjectExists(const QByteArray &name)
{
    // Without O_CREAT the probe cannot make the object it asks about.
    const int fd = ::shm_open(name.constData(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST_F(SharedMemoryTest, SecondOpenerSeesTheFirstOnesBytes)
{
    SharedMemory first;
    ASSERT_TRUE(first.create("Zambor_Handle", kBlock)) << first.errorString().toStdString();
    EXPECT_FALSE(first.alreadyExisted());
    EXPECT_EQ(first.size(), kBlock);
    EXPECT_EQ(first.readText(), ""); // a new block is zero-filled

    PeerProcess peer;
    EXPECT_EQ(startPeer(peer, "Zambor_Handle"), "1 size=10000");
    first.writeText("12345");
    peer.send("read");
    EXPECT_EQ(peer.expect("text="), "12345");
    peer.send("write 678");
    EXPECT_EQ(peer.expect("written="), "3");
    // The shorter text replaces the longer one: "678" and not "67845", which holds because the
    // write ends with a zero.
    EXPECT_EQ(first.readText(), "678");
}

TEST_F(SharedMemoryTest, BlocksAreNamedDistinctlyAndPrivately)
{
    SharedMemory rcv, snd;
    ASSERT_TRUE(rcv.create("Zambor_Norvik_RCV", kBlock));
    ASSERT_TRUE(snd.create("Zambor_Norvik_SND", kBlock));
    EXPECT_FALSE(snd.alreadyExisted());
    rcv.writeText("to debugger");
    EXPECT_EQ(snd.readText(), "");

    const QByteArray posix = SharedMemory::posixName("Zambor_Norvik_RCV");
    // The effective user id is part of the name, so the same block name gives different objects to
    // different users.
    EXPECT_TRUE(posix.startsWith("/kavor-" + QByteArray::number(::geteuid()) + "-")) << posix.constData();
    // mid(1) skips the leading slash, the one place where a POSIX object name may have one.
    EXPECT_FALSE(posix.mid(1).contains('/'));
    const int fd = ::shm_open(posix.constData(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A name that would be a path is a token, not a path.
    SharedMemory odd;
    EXPECT_TRUE(odd.create("../a/b", 16));
    EXPECT_FALSE(SharedMemory::posixName("../a/b").mid(1).contains('/'));
}

TEST_F(SharedMemoryTest, TextIsCutToTheBlockAndReadUpToItsZero)
{
    SharedMemory block;
    ASSERT_TRUE(block.create("Zambor_Norvik_RCV", kBlock));
    const QByteArray longText(kBlock + 5, 'x');
    // 10005 bytes are offered and 9999 stored; the last byte is kept for the closing zero.
    EXPECT_EQ(block.writeText(longText), kBlock - 1);
    EXPECT_EQ(block.readText(), QByteArray(kBlock - 1, 'x'));
    EXPECT_EQ(static_cast<const char *>(block.data())[kBlock - 1], '\0');

    // A block with no zero at all (written by someone else) reads whole, not beyond.
    std::memset(block.data(), 'y', block.size());
    EXPECT_EQ(block.readText().size(), static_cast<qsizetype>(kBlock));
    // Bytes of code page 1250 pass unchanged.
    block.writeText(QByteArray("\x8A\x9E\xE8", 3));
    // The block was full of 'y', so a result of three bytes also shows that a zero was written
    // behind them.
    EXPECT_EQ(block.readText(), QByteArray("\x8A\x9E\xE8", 3));
}

TEST_F(SharedMemoryTest, BlockLeftByAKilledProcessCountsAsNewAndEmpty)
{
    {
        PeerProcess peer;
        EXPECT_EQ(startPeer(peer, "Zambor_Handle"), "0 size=10000");
        peer.send("write 4711");
        EXPECT_EQ(peer.expect("written="), "4");
        peer.kill();
    }
    // The killed process could not remove its object; it is stale, not live.
    SharedMemory block;
    ASSERT_TRUE(block.create("Zambor_Handle", kBlock));
    EXPECT_FALSE(block.alreadyExisted());
    // "4711" would show up here if the leftover object were taken over as it was.
    EXPECT_EQ(block.readText(), "");
}

TEST_F(SharedMemoryTest, LastHolderRemovesTheBlock)
{
    const QByteArray posix = SharedMemory::posixName("Zambor_Handle");
    {
        SharedMemory a, b;
        ASSERT_TRUE(a.create("Zambor_Handle", kBlock));
        ASSERT_TRUE(b.create("Zambor_Handle", kBlock));
        EXPECT_TRUE(b.alreadyExisted());
        a.writeText("kept");
        a.close();
        EXPECT_TRUE(posixObjectExists(posix));
        EXPECT_EQ(b.readText(), "kept");
    }
    EXPECT_FALSE(posixObjectExists(posix));
}

TEST_F(SharedMemoryTest, SmallerExistingBlockGrowsAndKeepsItsBytes)
{
    SharedMemory small;
    ASSERT_TRUE(small.create("Grow", 16));
    small.writeText("abc");
    SharedMemory big;
    ASSERT_TRUE(big.create("Grow", kBlock));
    EXPECT_TRUE(big.alreadyExisted());
    EXPECT_EQ(big.size(), kBlock);
    EXPECT_EQ(big.readText(), "abc");
    // Offset 9999 lies beyond the first 4096-byte page. Touching a page past the end of the object
    // raises SIGBUS, so the object itself must have grown, not just the mapping.
    static_cast<char *>(big.data())[kBlock - 1] = 'z'; // the grown part is usable
}

TEST_F(SharedMemoryTest, ForeignOrBadRequestsFailWithAReason)
{
    SharedMemory none;
    EXPECT_FALSE(none.create("Zero", 0));
    EXPECT_FALSE(none.errorString().isEmpty());
    EXPECT_FALSE(none.isOpen());
    EXPECT_EQ(none.readText(), "");
    EXPECT_EQ(none.writeText("x"), 0u);

    // A live block whose object someone replaced with one of another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the object to another user";
    SharedMemory holder;
    ASSERT_TRUE(holder.create("Foreign", 64));
    const QByteArray posix = SharedMemory::posixName("Foreign");
    ::shm_unlink(posix.constData());
    // The holder still maps the unlinked object; O_EXCL makes sure that this is a new one under
    // the same name.
    const int fd = ::shm_open(posix.constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    ::close(fd);
    SharedMemory victim;
    EXPECT_FALSE(victim.create("Foreign", 64));
    EXPECT_TRUE(victim.errorString().contains("another user")) << victim.errorString().toStdString();
    ::shm_unlink(posix.constData());
}

} // namespace
