// Mouse gestures, the zoom animation, updates and two charts sharing X,
// driven by real mouse events on an offscreen window.
#include "debugger/chart/EasyGraph.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown chart with a visible range of 0 to 100 on both axes. Tests send it mouse events and then
// look at the range, at MouseState() (0 when no gesture runs) and at seen, the ranges reported by
// OnVisChange in order.
class ChartGestures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g = std::make_unique<TEasyGraph>();
        g->resize(420, 320);
        // With zoom time 0 a zoom reaches its target at once, so most tests can check the range
        // right after the release.
        g->SetZoomTime(0);
        // The chart's time is the member now, which stands still until a test moves it.
        g->SetClock([this] { return now; });
        g->SetVisibleRect({0, 0, 100, 100});
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
        plot = g->PlotRect();
        // Set last, so the initial range is not recorded and seen starts empty.
        g->OnVisChange = [this](TEasyGraph *c) { seen.push_back(c->VisibleRect()); };
    }

    QPoint Centre() const { return QPoint((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2); }
    void Press(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(g.get(), b, m, p); }
    void Release(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseRelease(g.get(), b, m, p); }
    // Builds the event by hand so that the test decides which buttons count as held, including
    // none. sendEvent delivers it before returning, so results can be checked at once.
    void Move(Qt::MouseButtons held, QPoint p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseMove, p, g->mapToGlobal(p), Qt::NoButton, held, m);
        QApplication::sendEvent(g.get(), &e);
    }
    // Uses the range at the moment of the call. A test that needs the mapping from before a zoom
    // must take it before the gesture.
    TEGMapping Map() const { return TEGMapping{plot, g->VisibleRect()}; }

    qint64 now = 1000;
    std::unique_ptr<TEasyGraph> g;
    TEGPlotRect plot;
    std::vector<TEGVisibleRect> seen;
};

void ExpectRect(const TEGVisibleRect &r, double x0, double y0, double x1, double y1)
{
    EXPECT_NEAR(r.XMin, x0, 1e-9);
    EXPECT_NEAR(r.YMin, y0, 1e-9);
    EXPECT_NEAR(r.XMax, x1, 1e-9);
    EXPECT_NEAR(r.YMax, y1, 1e-9);
}

// The click is off the centre on purpose: the range still doubles round its own middle, from
// 0..100 to -50..150, and not round the mouse.
TEST_F(ChartGestures, RightClickZoomsOutRoundTheCentre)
{
    const QPoint p = Centre() + QPoint(30, -20);
    Press(Qt::RightButton, p);
    Move(Qt::RightButton, p + QPoint(1, 0));
    Move(Qt::RightButton, p + QPoint(2, 0)); // two moves: still a click
    Release(Qt::RightButton, p + QPoint(2, 0));
    ExpectRect(g->VisibleRect(), -50, -50, 150, 150);
    EXPECT_EQ(g->MouseState(), 0);
    ASSERT_EQ(seen.size(), 1u);
}

TEST_F(ChartGestures, RightDragPansFromTheThirdMove)
{
    const QPoint p = Centre();
    Press(Qt::RightButton, p);
    Move(Qt::RightButton, p + QPoint(10, 5));
    Move(Qt::RightButton, p + QPoint(20, 10));
    EXPECT_TRUE(seen.empty());
    Move(Qt::RightButton, p + QPoint(30, 15));
    ASSERT_EQ(seen.size(), 1u);
    // The third move pans by the whole way since the press, not just by its last 10 pixels. If the
    // plot spanned 300 pixels, 30 to the right would be 10 units and X would become -10..90. Y has
    // the opposite sign because pixel rows grow downwards and values upwards.
    const double dx = -30.0 * 100 / plot.SpanX(), dy = 15.0 * 100 / plot.SpanY();
    ExpectRect(g->VisibleRect(), dx, dy, 100 + dx, 100 + dy);
    Move(Qt::RightButton, p + QPoint(40, 15));
    ExpectRect(g->VisibleRect(), dx - 10.0 * 100 / plot.SpanX(), dy, 100 + dx - 10.0 * 100 / plot.SpanX(), 100 + dy);
    // A drag is no click: the release does not zoom.
    Release(Qt::RightButton, p + QPoint(40, 15));
    // One event each for the third and fourth move, none for the release.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(g->MouseState(), 0);
}

TEST_F(ChartGestures, PanEndsWhenTheRightButtonIsNoLongerHeld)
{
    const QPoint p = Centre();
    Press(Qt::RightButton, p);
    Move(Qt::RightButton, p + QPoint(1, 0));
    Move(Qt::RightButton, p + QPoint(2, 0));
    // This would be the third move, which starts a pan. As the event shows no button held, the
    // gesture ends instead, with neither a pan nor a zoom.
    Move(Qt::NoButton, p + QPoint(3, 0)); // the release went elsewhere
    EXPECT_EQ(g->MouseState(), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ChartGestures, LeftDragZoomsToTheBand)
{
    const QPoint a = Centre() - QPoint(40, 30), b = Centre() + QPoint(60, 50);
    // Taken before the drag, because the release changes the range that Map() reads.
    const TEGMapping m = Map();
    Press(Qt::LeftButton, a);
    EXPECT_EQ(g->MouseState(), TEasyGraph::msBand);
    Move(Qt::LeftButton, a + QPoint(5, 5));
    // A second button meanwhile starts nothing and its release ends nothing.
    Press(Qt::RightButton, b);
    Release(Qt::RightButton, b);
    EXPECT_EQ(g->MouseState(), TEasyGraph::msBand);
    Move(Qt::LeftButton, b);
    Release(Qt::LeftButton, b);
    ASSERT_EQ(seen.size(), 1u);
    // b lies lower on the screen, so its row gives YMin and the row of a gives YMax.
    ExpectRect(g->VisibleRect(), m.DX(a.x()), m.DY(b.y()), m.DX(b.x()), m.DY(a.y()));
}

TEST_F(ChartGestures, BandCornerIsClampedToThePlot)
{
    const QPoint a = Centre();
    Press(Qt::LeftButton, a);
    // Beyond the right edge and above the window: the corner must land on the plot's right and top
    // edges, which are XMax and YMax, both 100.
    Move(Qt::LeftButton, QPoint(g->width() + 50, -40));
    Release(Qt::LeftButton, QPoint(g->width() + 50, -40));
    // The range is written out because the chart already has the zoomed one here.
    const TEGMapping m{plot, TEGVisibleRect{0, 0, 100, 100}};
    ExpectRect(g->VisibleRect(), m.DX(a.x()), m.DY(a.y()), 100, 100);
}

TEST_F(ChartGestures, LeftClickZoomsInByTwo)
{
    Press(Qt::LeftButton, Centre() + QPoint(50, 50));
    Release(Qt::LeftButton, Centre() + QPoint(50, 50));
    // Half the width round the middle of the range, wherever the click was: 0..100 becomes 25..75.
    // The flat band below halves that again to 37.5..62.5.
    ExpectRect(g->VisibleRect(), 25, 25, 75, 75);
    // A flat band (no height) also zooms in by 2.
    Press(Qt::LeftButton, Centre());
    Move(Qt::LeftButton, Centre() + QPoint(40, 0));
    Release(Qt::LeftButton, Centre() + QPoint(40, 0));
    ExpectRect(g->VisibleRect(), 37.5, 37.5, 62.5, 62.5);
}

TEST_F(ChartGestures, NoZoomBelowTheMinimumWidth)
{
    // The width is 0.01, already the minimum. Both the band and the click, which would halve it to
    // 0.005, must be refused without an event.
    g->SetVisibleRect({1, 1, 1.01, 1.01});
    // Drops the event raised by SetVisibleRect just above.
    seen.clear();
    Press(Qt::LeftButton, Centre() - QPoint(20, 20));
    Move(Qt::LeftButton, Centre() + QPoint(20, 20));
    Release(Qt::LeftButton, Centre() + QPoint(20, 20));
    Press(Qt::LeftButton, Centre());
    Release(Qt::LeftButton, Centre());
    EXPECT_TRUE(seen.empty());
    ExpectRect(g->VisibleRect(), 1, 1, 1.01, 1.01);
}

TEST_F(ChartGestures, PressOutsideThePlotStartsNothing)
{
    Press(Qt::LeftButton, QPoint(plot.left - 3, plot.top + 10));
    EXPECT_EQ(g->MouseState(), 0);
    Release(Qt::LeftButton, QPoint(plot.left - 3, plot.top + 10));
    EXPECT_TRUE(seen.empty());
}

TEST_F(ChartGestures, ShiftLeftShowsTheValueHint)
{
    TPoints *s = g->Series().Add();
    s->SetName(QStringLiteral("W12"));
    s->SetColour(Qt::blue);
    s->AddPoint(0, 50);
    s->AddPoint(100, 50);
    TPoints *t = g->Series().Add();
    t->SetName(QStringLiteral("B3.1"));
    t->AddPoint(0, 20);
    t->AddPoint(100, 20);
    const TEGMapping m = Map();
    // The row is rounded to a whole pixel, so the expected hint values below are mapped back from
    // the pixel and not taken as 50.
    const QPoint on(Centre().x(), m.PY(50));
    Press(Qt::LeftButton, on, Qt::ShiftModifier);
    EXPECT_EQ(g->MouseState(), TEasyGraph::msHint);
    // Must be an ASSERT, because the lines below use the form.
    ASSERT_NE(g->HintForm(), nullptr);
    EXPECT_TRUE(g->HintForm()->isVisible());
    TEGHintContent c = g->HintForm()->Content();
    EXPECT_EQ(c.x, EGFormatFixed(m.DX(on.x()), 4));
    EXPECT_EQ(c.y, EGFormatFixed(m.DY(on.y()), 4));
    EXPECT_TRUE(c.hasSeries);
    EXPECT_EQ(c.name, QStringLiteral("W12"));
    EXPECT_EQ(c.colour, QColor(Qt::blue));
    // The second series under the mouse, the first hidden: the hint shows it.
    s->SetVisible(false);
    Move(Qt::LeftButton, QPoint(on.x(), m.PY(20)), Qt::ShiftModifier);
    EXPECT_EQ(g->HintForm()->Content().name, QStringLiteral("B3.1"));
    // Away from any curve: values only.
    Move(Qt::LeftButton, QPoint(on.x(), m.PY(80)), Qt::ShiftModifier);
    EXPECT_FALSE(g->HintForm()->Content().hasSeries);
    // Outside the plot the hint goes for the rest of the gesture.
    Move(Qt::LeftButton, QPoint(plot.left - 5, on.y()), Qt::ShiftModifier);
    EXPECT_FALSE(g->HintForm()->isVisible());
    // Back over the plot with the button still held: the hint must stay hidden.
    Move(Qt::LeftButton, on, Qt::ShiftModifier);
    EXPECT_FALSE(g->HintForm()->isVisible());
    Release(Qt::LeftButton, on, Qt::ShiftModifier);
    EXPECT_EQ(g->MouseState(), 0);
    // The value hint only reads, so the visible range was not touched.
    EXPECT_TRUE(seen.empty());
}

TEST_F(ChartGestures, ValueHintWithLabelingEvents)
{
    // This handler replaces the text, while the Y handler appends to it. The second shows that the
    // default text, with four decimals, is already filled in when a handler is called.
    g->SetOnXLabeling([](TEasyGraph *, QString &text, double v) { text = QStringLiteral("t=%1").arg(qRound(v)); });
    g->SetOnYLabeling([](TEasyGraph *, QString &text, double) { text += QStringLiteral(" V"); });
    const TEGMapping m = Map();
    Press(Qt::LeftButton, Centre(), Qt::ShiftModifier);
    EXPECT_EQ(g->HintForm()->Content().x, QStringLiteral("t=%1").arg(qRound(m.DX(Centre().x()))));
    EXPECT_EQ(g->HintForm()->Content().y, EGFormatFixed(m.DY(Centre().y()), 4) + QStringLiteral(" V"));
    Release(Qt::LeftButton, Centre(), Qt::ShiftModifier);
}

TEST_F(ChartGestures, AnimationRunsMonotonicallyToTheTarget)
{
    g->SetZoomTime(200);
    Press(Qt::RightButton, Centre());
    Release(Qt::RightButton, Centre());
    // The test steps the animation itself through this pointer. Once Step() returns false the
    // chart no longer hands it out, and z is not used again.
    TZoomThread *z = g->ZoomAnimation();
    ASSERT_NE(z, nullptr);
    // A press during the animation does nothing.
    Press(Qt::LeftButton, Centre());
    EXPECT_EQ(g->MouseState(), 0);
    Release(Qt::LeftButton, Centre());
    EXPECT_EQ(g->ZoomAnimation(), z);
    // Uneven times show that a frame depends on the time elapsed and not on the number of steps.
    for (int t : {50, 60, 130, 199}) {
        now = 1000 + t;
        EXPECT_TRUE(z->Step());
    }
    // 250 ms is past the 200 ms of the zoom: the last step must stop at the target and not
    // overshoot.
    now = 1000 + 250;
    EXPECT_FALSE(z->Step());
    EXPECT_EQ(g->ZoomAnimation(), nullptr);
    ASSERT_EQ(seen.size(), 6u); // the first frame at once, four steps, the last
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(seen[i].XMin, seen[i - 1].XMin);
        EXPECT_GE(seen[i].XMax, seen[i - 1].XMax);
    }
    // Taken at 50 of 200 ms: XMin has gone a quarter of the way from 0 to -50, XMax a quarter from
    // 100 to 150.
    ExpectRect(seen[1], -12.5, -12.5, 112.5, 112.5); // a quarter of the way
    // Compared exactly, without a tolerance, so the animation must end on the target itself.
    EXPECT_EQ(seen.back(), (TEGVisibleRect{-50, -50, 150, 150}));
    EXPECT_EQ(g->VisibleRect(), (TEGVisibleRect{-50, -50, 150, 150}));
}

TEST_F(ChartGestures, AnimationStartsAfterTheLastRenderDuration)
{
    // Every reading of the clock takes 30 ms: a render lasts 30 ms.
    g->SetClock([this] { return now += 30; });
    g->SetColorGrid(Qt::red); // marks a full render
    // Paints at once, so that a render duration is known before the zoom starts.
    g->repaint();
    EXPECT_EQ(g->LastRenderDuration(), 30);
    g->SetZoomTime(120);
    Press(Qt::RightButton, Centre());
    Release(Qt::RightButton, Centre());
    ASSERT_FALSE(seen.empty());
    // First frame at 30 of 120 ms, plus the tick of the reading.
    EXPECT_NEAR(seen[0].XMin, -50.0 * 60 / 120, 1e-9);
}

TEST_F(ChartGestures, DestroyedMidAnimation)
{
    g->SetClock({});
    // Long enough that the animation is still running when the chart is destroyed.
    g->SetZoomTime(100000);
    Press(Qt::RightButton, Centre());
    Release(Qt::RightButton, Centre());
    ASSERT_NE(g->ZoomAnimation(), nullptr);
    g.reset();
    // Gives events still pending from the animation a chance to run after the chart is gone. The
    // test passes by getting through this.
    QCoreApplication::processEvents();
}

TEST_F(ChartGestures, OneSampleIsOnePaint)
{
    for (int i = 0; i < 3; ++i)
        g->Series().Add();
    // Lets the paints caused by adding the series happen first, so they are not counted below.
    QCoreApplication::processEvents();
    const int before = g->RenderCount();
    {
        // Holds back painting until the end of the block, where its destructor ends the update.
        // New points in three series and a moved range then cost one render together.
        TEasyGraph::TUpdateGuard guard(*g);
        for (int i = 0; i < 3; ++i)
            g->Series().Items(i).AddPoint(5, i);
        g->SetVisibleRect({1, 0, 101, 100});
        EXPECT_EQ(g->RenderCount(), before);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(g->RenderCount(), before + 1);
    // EndUpdate without BeginUpdate changes nothing.
    g->EndUpdate();
    // The count must not go below 0, or the next real update would be out of balance.
    EXPECT_EQ(g->UpdateCount(), 0);
    // Outside an update, points added in one go paint once.
    for (int i = 0; i < 50; ++i)
        g->Series().Items(0).AddPoint(10 + i, i);
    // Painting waits for the event loop, so all 50 changes share one render, the second since
    // before.
    QCoreApplication::processEvents();
    EXPECT_EQ(g->RenderCount(), before + 2);
}

TEST_F(ChartGestures, SetVisibleRectRules)
{
    // Zero width, zero height, NaN and infinity are each ignored: the range stays and no event is
    // raised.
    g->SetVisibleRect({5, 0, 5, 10});
    g->SetVisibleRect({0, 3, 10, 3});
    g->SetVisibleRect({0, 0, std::numeric_limits<double>::quiet_NaN(), 10});
    g->SetVisibleRect({0, 0, std::numeric_limits<double>::infinity(), 10});
    EXPECT_TRUE(seen.empty());
    // Swapped edges are put in order, not refused: X 10..0 becomes 0..10 and Y 20..5 becomes
    // 5..20.
    g->SetVisibleRect({10, 20, 0, 5});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(g->VisibleRect(), (TEGVisibleRect{0, 5, 10, 20}));
    // Zoom limits show at the next render, without an event.
    g->SetVisibleRect({0, 0, 0.001, 5e6});
    QImage img;
    g->renderTo(img);
    EXPECT_NEAR(g->VisibleRect().Width(), 0.01, 1e-12);
    EXPECT_NEAR(g->VisibleRect().Height(), 1e6, 1e-6);
    // The second event comes from SetVisibleRect. Rendering then limits the width from 0.001 to
    // 0.01 and the height from 5e6 to 1e6 silently.
    EXPECT_EQ(seen.size(), 2u);
}

// Two charts wired like the trend window: X follows, Y stays, no bounce.
TEST(EasyGraphPair, SharedTimeAxis)
{
    TEasyGraph a, b;
    a.resize(300, 200);
    b.resize(300, 200);
    int tagA = 0, tagB = 0, callsA = 0, callsB = 0;
    // ownTag is 1 while the other chart is setting this one. The handler then returns at once,
    // which keeps the two from calling each other without end.
    auto follow = [](TEasyGraph *from, TEasyGraph &to, int &ownTag, int &otherTag) {
        if (ownTag == 1)
            return;
        // Must be set before SetVisibleRect, because the other chart's handler runs inside that
        // call, and cleared after it so that the other chart can lead again later.
        otherTag = 1;
        const TEGVisibleRect f = from->VisibleRect(), t = to.VisibleRect();
        to.SetVisibleRect({f.XMin, t.YMin, f.XMax, t.YMax});
        otherTag = 0;
    };
    a.OnVisChange = [&](TEasyGraph *s) { ++callsA; follow(s, b, tagA, tagB); };
    b.OnVisChange = [&](TEasyGraph *s) { ++callsB; follow(s, a, tagB, tagA); };
    // Gives b its own Y range. This already moves a along, so the counters are reset before the
    // part that is checked.
    b.SetVisibleRect({0, -5, 100, 5});
    callsA = callsB = 0;
    a.SetVisibleRect({10, 0, 20, 120});
    EXPECT_EQ(b.VisibleRect(), (TEGVisibleRect{10, -5, 20, 5}));
    EXPECT_EQ(a.VisibleRect(), (TEGVisibleRect{10, 0, 20, 120}));
    EXPECT_EQ(callsA, 1);
    // The handler of b did run, but found its tag set and passed nothing back, so a was called
    // only once.
    EXPECT_EQ(callsB, 1);
}

} // namespace
