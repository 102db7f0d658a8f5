// The point list of a series and the series list.
#include "debugger/chart/EasyGraphSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace {

std::vector<TEGPoint> PointsOf(const TPoints &s)
{
    return std::vector<TEGPoint>(s.Data(), s.Data() + s.Count());
}

// Each accepted call fires one change, whether it appends, inserts or replaces. For "equal X
// replaces Y" that makes three changes but two points kept. A point with a NaN or infinite
// coordinate is dropped and fires nothing, so of the six points in the last row two are counted.
TEST(EasyGraphSeries, AddPointTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct
    {
        const char *name;
        std::vector<TEGPoint> added;
        std::vector<TEGPoint> kept;
        int changes;
    } const table[] = {
        {"empty", {}, {}, 0},
        {"append", {{1, 10}, {2, 20}}, {{1, 10}, {2, 20}}, 2},
        {"equal X replaces Y", {{1, 10}, {2, 20}, {1, 11}}, {{1, 11}, {2, 20}}, 3},
        {"equal X of the last point", {{1, 10}, {2, 20}, {2, 21}}, {{1, 10}, {2, 21}}, 3},
        {"insert between", {{1, 10}, {3, 30}, {2, 20}}, {{1, 10}, {2, 20}, {3, 30}}, 3},
        {"insert first", {{2, 20}, {1, 10}}, {{1, 10}, {2, 20}}, 2},
        {"decreasing input stays sorted", {{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}},
         {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 0}}, 5},
        {"non-finite ignored", {{1, 10}, {nan, 5}, {2, nan}, {inf, 1}, {0.5, -inf}, {3, 30}},
         {{1, 10}, {3, 30}}, 2},
    };
    for (const auto &t : table) {
        TPoints s;
        int changes = 0;
        // The receiver is set before the first point so that each change is counted.
        s.SetChangeEvent([&](TPoints *, TPoints::TChange what) {
            EXPECT_EQ(what, TPoints::TChange::Points);
            ++changes;
        });
        for (const TEGPoint &p : t.added)
            s.AddPoint(p.X, p.Y);
        EXPECT_EQ(PointsOf(s), t.kept) << t.name;
        EXPECT_EQ(changes, t.changes) << t.name;
    }
}

// The block ranges follow every kind of change: appends, inserts anywhere
// (which shift the blocks after them) and replaced values.
TEST(EasyGraphSeries, BlockRangesFollowThePoints)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> value(-100, 100);
    TPoints s;
    // Calculates the ranges from scratch and compares them with those the series has kept up to
    // date by itself. The ASSERT leaves just this lambda, so the test goes on after a mismatch and
    // reports later ones too.
    auto check = [&](const char *step) {
        std::vector<TEGRange> fresh;
        EGUpdateBlockRanges(s.Data(), size_t(s.Count()), fresh, 0);
        const std::vector<TEGRange> kept(s.BlockRanges(), s.BlockRanges() + fresh.size());
        ASSERT_EQ(kept, fresh) << step << " at " << s.Count();
    };
    for (int i = 0; i < 200; ++i) { // appends over several blocks
        s.AddPoint(i, value(rng));
        check("append");
    }
    for (int i = 0; i < 300; ++i) {
        switch (i % 3) {
        case 0: // insert between two points, anywhere
            // The other X values are whole numbers, and the small term differs for each i, so this
            // X is new each time and the call really inserts.
            s.AddPoint(std::floor(value(rng) + 100) + 0.5 + i * 1e-6, value(rng));
            check("insert");
            break;
        case 1: // replace an existing point's value
            // Taking X from an existing point makes this a replacement. The factor 3 lets the new
            // value go beyond the -100 to 100 of the others, so a range may have to grow as well
            // as shrink.
            s.AddPoint(s.GetPoint(int(rng() % unsigned(s.Count()))).X, value(rng) * 3);
            check("replace");
            break;
        default: // in front of all
            // Inserting at the front moves each point by one place, so the ranges of all blocks
            // may change.
            s.AddPoint(s.GetPoint(0).X - 1, value(rng));
            check("insert first");
        }
    }
    // The extreme of a block replaced by a value inside it shrinks the range.
    TPoints t;
    // The loop fills exactly one block, with 1000 at index 7 as its maximum. Replacing it by 2
    // must bring the range down to 1 to 2, which is possible only by looking at the block's points
    // again, not by widening the old range.
    for (int i = 0; i < int(EGBlockSize); ++i)
        t.AddPoint(i, i == 7 ? 1000 : 1);
    t.AddPoint(7, 2);
    EXPECT_EQ(t.BlockRanges()[0], (TEGRange{1, 2}));
}

TEST(EasyGraphSeries, SettersFireOnlyOnChange)
{
    TPoints s;
    std::vector<TPoints::TChange> seen;
    s.SetChangeEvent([&](TPoints *, TPoints::TChange what) { seen.push_back(what); });
    EXPECT_EQ(s.Colour(), QColor(255, 0, 0));
    EXPECT_TRUE(s.Visible());
    // These three calls set the values a new series already has, so none of them may fire.
    s.SetName(QString());
    s.SetColour(QColor(255, 0, 0));
    s.SetVisible(true);
    EXPECT_TRUE(seen.empty());
    s.SetName(QStringLiteral("W12"));
    s.SetColour(Qt::blue);
    s.SetVisible(false);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THROW(s.GetPoint(0), std::out_of_range);
    s.AddPoint(1, 2);
    EXPECT_EQ(s.GetPoint(0), (TEGPoint{1, 2}));
    EXPECT_THROW(s.GetPoint(1), std::out_of_range);
    EXPECT_THROW(s.GetPoint(-1), std::out_of_range);
}

TEST(EasyGraphSeries, ListAddDeleteClear)
{
    TSeries list;
    std::vector<TPoints *> seen;
    list.SetChangeEvent([&](TPoints *s, TPoints::TChange) { seen.push_back(s); });
    TPoints *a = list.Add();
    TPoints *b = list.Add();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(&list.Items(1), b);
    b->AddPoint(1, 1);
    EXPECT_EQ(seen.back(), b);
    list.Delete(0);
    // A change of the list itself is reported with a null series, so a receiver must not use the
    // pointer unchecked. The remaining series moves to index 0 but keeps its address, so b stays
    // usable.
    EXPECT_EQ(seen.back(), nullptr);
    EXPECT_EQ(&list.Items(0), b);
    EXPECT_THROW(list.Items(1), std::out_of_range);
    EXPECT_THROW(list.Delete(1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Items(0), std::out_of_range);
    (void)a;
}

// The list's receiver hears every series, also when it is set or replaced
// after the series were added, and nothing once it is cleared.
TEST(EasyGraphSeries, ListReceiverSetLaterReachesEverySeries)
{
    TSeries list;
    TPoints *a = list.Add();
    TPoints *b = list.Add();
    std::vector<TPoints *> seen;
    list.SetChangeEvent([&](TPoints *s, TPoints::TChange) { seen.push_back(s); });
    a->AddPoint(1, 1);
    b->SetName(QStringLiteral("b"));
    TPoints *c = list.Add();
    c->AddPoint(1, 1);
    // The null entry comes from adding c. Adding a and b left no entry because no receiver was set
    // at that time.
    EXPECT_EQ(seen, (std::vector<TPoints *>{a, b, nullptr, c}));
    // An empty function removes the receiver from the series already in the list as well, so the
    // count stays at 4.
    list.SetChangeEvent({});
    a->AddPoint(2, 2);
    b->AddPoint(2, 2);
    EXPECT_EQ(seen.size(), 4u);
}

// Growth is geometric: a million appends must not copy quadratically, which
// shows as few reallocations.
TEST(EasyGraphSeries, ManyAppendsReallocateRarely)
{
    TPoints s;
    const TEGPoint *data = nullptr;
    int moves = 0;
    for (int i = 0; i < 1000000; ++i) {
        s.AddPoint(i, i % 7);
        // A changed data address shows that the buffer was moved. Growth by a factor of 1.5 needs
        // about 35 moves for a million points and doubling about 20, so the limit of 64 leaves
        // room for either, while growth by a fixed amount would exceed it by far.
        if (s.Data() != data) {
            data = s.Data();
            ++moves;
        }
    }
    EXPECT_EQ(s.Count(), 1000000);
    EXPECT_LT(moves, 64);
}

} // namespace
