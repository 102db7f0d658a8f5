/*
 * Pins down the updater's small calculations: which of two versions is newer, which file name an
 * address yields, which addresses are accepted, and how progress, size and remaining time are
 * worked out. The functions are called directly with plain values, with no folder or registry
 * behind them, and most rules stand as rows of a table that a failure message identifies by its
 * input.
 */
#include "updater/core/TransferMath.h"
#include "updater/core/Versions.h"

#include <gtest/gtest.h>

namespace {

// The expected result is seen from the installed side: InstalledOlder means that the web version
// should be offered.
struct VersionCase {
    const char *installed;
    const char *web;
    TVersionOrder expected;
};

TEST(QvtCompareVersions, Table)
{
    // Parts are compared from the left as numbers, and the first difference decides: "2.2" beats
    // "2.1.0" at the second part. Only if the common parts are equal does a different count
    // matter, and then the installed version counts as older whichever side is longer. The
    // 23-digit rows do not fit into 64 bits, so parts must not be converted to an integer type.
    const VersionCase cases[] = {
        {"2.1.0.57", "2.1.0.58", InstalledOlder},
        {"2.1.0.57", "2.1.0.57", VersionsEqual},
        {"2.1.0.57", "2.1.0.9", InstalledNewer}, // numbers, not texts
        {"2.1", "2.1.0", InstalledOlder},        // different part count, equal common parts
        {"2.1.0.0", "2.1", InstalledOlder},
        {"2.2", "2.1.0", InstalledNewer},        // never a downgrade, whatever the part count
        {"2.0", "2.1.0", InstalledOlder},
        {"2, 1, 0, 57", "2.1.0.57", VersionsEqual}, // blanks separate too
        {"02.01", "2.1", VersionsEqual},            // leading zeros
        {"4294967296.0", "4294967295.0", InstalledNewer},
        {"99999999999999999999999.1", "99999999999999999999998.1", InstalledNewer},
        {"Nenalezena", "2.1", InstalledOlder},
        {"Nenalezena", "2", InstalledOlder}, // one part each: must not compare a word
        {"", "1.0", InstalledOlder},
        {"   ", "1.0", InstalledOlder},
        {"2.1 beta", "2.1", InstalledOlder}, // extra part
        {"2.1beta", "2.1", InstalledOlder},  // a suffix is older than the plain number
        {"2.1", "2.1beta", InstalledNewer},
        {"2.x", "2.0", InstalledOlder},      // no digits counts below every number
        {"1.0", "", InstalledOlder},
    };
    for (const VersionCase &c : cases)
        EXPECT_EQ(CompareVersions(QString::fromUtf8(c.installed), QString::fromUtf8(c.web)), c.expected)
            << c.installed << " vs " << c.web;
}

TEST(QvtExtractUrlFileName, NamesAndRefusedNames)
{
    struct Case {
        const char *address;
        const char *name;
        bool safe;
    };
    // Taking the name and judging it are separate steps: the text after the last "/" is returned
    // unchanged, even "..", and the caller must ask IsSafeLocalFileName before using it. "%20" is
    // not decoded.
    const Case cases[] = {
        {"http://h/software/QVTDefFiles/Zambor2.QVT", "Zambor2.QVT", true},
        {"http://h/a/b/", "", false},
        {"no-slash", "", false},
        {"http://h/x/.", ".", false},
        {"http://h/x/..", "..", false},
        {"http://h/x/..\\..\\evil", "..\\..\\evil", false},
        {"http://h/x/a\tb", "a\tb", false},
        {"http://h/x/Zambor%20Setup.zip", "Zambor%20Setup.zip", true},
    };
    for (const Case &c : cases) {
        const QString name = ExtractUrlFileName(QString::fromUtf8(c.address));
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.address;
        EXPECT_EQ(IsSafeLocalFileName(name), c.safe) << c.address;
    }
}

TEST(QvtIsWebAddress, OnlyHttpAndHttps)
{
    EXPECT_TRUE(IsWebAddress("http://127.0.0.1:8080/x"));
    EXPECT_TRUE(IsWebAddress("HTTPS://www.kavor.cz/"));
    EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsWebAddress("ftp://h/x"));
    EXPECT_FALSE(IsWebAddress("/software/x"));
    // The right scheme is not enough; a host must follow it.
    EXPECT_FALSE(IsWebAddress("http:///nohost"));
}

TEST(QvtTransferMath, PercentSizeAndEstimate)
{
    EXPECT_EQ(TransferPercent(0, 0), 0);
    EXPECT_EQ(TransferPercent(500, 0), 0);   // a package of unknown or zero size stays at 0 %
    EXPECT_EQ(TransferPercent(500, -1), 0);
    EXPECT_EQ(TransferPercent(1, 3), 33);
    EXPECT_EQ(TransferPercent(2, 3), 67);    // rounded
    const qint64 threeGb = qint64(3) * 1000 * 1000 * 1000;
    EXPECT_EQ(TransferPercent(threeGb / 2, threeGb), 50); // 32 bits would overflow
    EXPECT_EQ(TransferPercent(threeGb, threeGb), 100);

    EXPECT_EQ(TransferSizeText(1024, 4096), QStringLiteral("1024 / 4096 bytů"));
    // The unit depends on the first number: up to 1024 it is bytes, even with a larger total.
    // Above that both are divided by 1000, not 1024, as the 3000000 kB for 3000000000 bytes below
    // shows.
    EXPECT_EQ(TransferSizeText(1025, 4096), QStringLiteral("1 / 4 kB"));
    EXPECT_EQ(TransferSizeText(threeGb, threeGb), QStringLiteral("3000000 / 3000000 kB"));
    EXPECT_EQ(TransferSizeText(10, -1), QStringLiteral("10 / 0 bytů"));

    EXPECT_EQ(RemainingSeconds(3, 0, 100), 0);
    // The total time is projected from the share done: 3 * 100 / 25 = 12 seconds, less the 3
    // elapsed, leaves 9.
    EXPECT_EQ(RemainingSeconds(3, 25, 100), 9);   // total 12
    EXPECT_EQ(RemainingSeconds(3, 100, 100), 0);
    EXPECT_EQ(RemainingSeconds(0, 10, 100), 0);
    // 7200 seconds for a third give 21600 in total, so 14400 remain.
    EXPECT_EQ(RemainingSeconds(7200, threeGb / 3, threeGb), 14400); // elapsed * maximum far above 2^32

    EXPECT_EQ(ProgressScaleShift(1000), 0);
    // 3000000000 is above the largest int, 2147483647; the shift has to bring it into range, and
    // one halving to 1500000000 is enough.
    EXPECT_EQ(qint64(threeGb) >> ProgressScaleShift(threeGb) <= std::numeric_limits<int>::max(), true);
}

} // namespace
