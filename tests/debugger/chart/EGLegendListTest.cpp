// The legend: items from the series, the check box, binding and lifetimes.
#include "debugger/chart/EGLegendList.h"
#include "debugger/chart/EasyGraph.h"

#include <QTest>

#include "tests/debugger/chart/ChartImages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kavor::test::CountColour;

// A chart with two series, one named and one nameless, and a legend bound to it. The counters
// record the legend's events, and tests compare them with a value taken just before the action,
// since the set-up itself may already have raised some.
struct LegendFixture : ::testing::Test
{
    void SetUp() override
    {
        chart = std::make_unique<TEasyGraph>();
        chart->resize(300, 200);
        // White background and no grid, so that blue and green pixels in the rendered chart can be
        // put down to the curves.
        chart->SetColorBg(Qt::white);
        chart->SetGridStyle(gsNone);
        chart->SetVisibleRect({0, 0, 100, 100});
        legend = std::make_unique<TEGLegendList>();
        legend->resize(200, 120);
        legend->SetItemHeight(17);
        legend->OnChange = [this](TEGLegendList *) { ++changes; };
        legend->OnClick = [this](TEGLegendList *) { ++clicks; };
        // Bound before the series exist, so the items tested later must have come from the chart
        // telling its legend about changes.
        legend->SetEasyGraph(chart.get());
        for (const auto &[name, colour] : {std::pair{"W12", QColor(Qt::blue)}, std::pair{"", QColor(0, 128, 0)}}) {
            TPoints *s = chart->Series().Add();
            s->SetName(QString::fromLatin1(name));
            s->SetColour(colour);
            // Count() already includes the new series: the first lies at 50 - 20 = 30, the second
            // at 50 - 40 = 10. The curves are apart and inside the visible range.
            const double y = 50 - 20 * chart->Series().Count();
            s->AddPoint(10, y);
            s->AddPoint(90, y);
        }
        legend->show();
        // The tests click on and grab this window. If it is not exposed in time, the fatal failure
        // here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(legend.get()));
    }

    std::unique_ptr<TEasyGraph> chart;
    std::unique_ptr<TEGLegendList> legend;
    int changes = 0;
    int clicks = 0;
};

TEST_F(LegendFixture, ItemsFollowTheSeries)
{
    ASSERT_EQ(legend->count(), 2);
    EXPECT_EQ(legend->item(0)->text(), QStringLiteral("W12"));
    EXPECT_EQ(legend->item(0)->data(TEGLegendList::ColourRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(legend->item(1)->data(TEGLegendList::VisibleRole).toBool());
    // A new point rebuilds nothing; a new colour does.
    const int before = changes;
    chart->Series().Items(0).AddPoint(50, 10);
    EXPECT_EQ(changes, before);
    // Selects the second row first, so that a rebuild which fell back to row 0 or to no selection
    // would be noticed.
    legend->setCurrentRow(1);
    chart->Series().Items(0).SetColour(Qt::red);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(legend->currentRow(), 1); // same count: selection stays
    chart->Series().Delete(0);
    EXPECT_EQ(legend->count(), 1);
}

TEST_F(LegendFixture, CheckBoxHidesTheSeries)
{
    QImage img;
    chart->renderTo(img);
    EXPECT_GT(CountColour(img, qRgb(0, 0, 255)), 0);
    const int before = changes;
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->CheckBoxRect(0).center());
    EXPECT_FALSE(chart->Series().Items(0).Visible());
    EXPECT_FALSE(legend->item(0)->data(TEGLegendList::VisibleRole).toBool());
    EXPECT_EQ(changes, before + 1);
    // Rendered again to show that the flag reaches the drawing: blue is gone, while green proves
    // that only the clicked series was hidden.
    chart->renderTo(img);
    EXPECT_EQ(CountColour(img, qRgb(0, 0, 255)), 0);
    EXPECT_GT(CountColour(img, qRgb(0, 128, 0)), 0);
    // A press on the name does not toggle.
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->CheckBoxRect(1).center() + QPoint(60, 0));
    EXPECT_TRUE(chart->Series().Items(1).Visible());
    // And back.
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->CheckBoxRect(0).center());
    EXPECT_TRUE(chart->Series().Items(0).Visible());
}

TEST_F(LegendFixture, DrawsBoxesAndTheEmptyName)
{
    const QImage img = legend->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 300 pixels of the exact colour, the area of a box of 20 by 15, which fits the item height of
    // 17.
    EXPECT_GE(CountColour(img, qRgb(0, 0, 255)), 20 * 15);   // colour box of W12
    EXPECT_GE(CountColour(img, qRgb(0, 128, 0)), 20 * 15);   // of the nameless one
    EXPECT_GT(CountColour(img, qRgb(192, 192, 192)) + 0, 0); // "----" in silver
}

TEST_F(LegendFixture, RebindingAndLifetimes)
{
    // Declared before second, so it is destroyed after it. The fixture's legend outlives both, but
    // by then it is bound to neither.
    TEasyGraph other;
    // Added before binding, so the single item below must come from SetEasyGraph itself.
    other.Series().Add()->SetName(QStringLiteral("x"));
    legend->SetEasyGraph(&other);
    EXPECT_EQ(chart->Legend(), nullptr);
    EXPECT_EQ(other.Legend(), legend.get());
    ASSERT_EQ(legend->count(), 1);
    // A second legend on the same chart takes it from the first.
    TEGLegendList second;
    second.SetEasyGraph(&other);
    EXPECT_EQ(legend->EasyGraph(), nullptr);
    EXPECT_EQ(legend->count(), 0);
    EXPECT_EQ(other.Legend(), &second);
}

// Chart and legend point at each other, so whichever dies first must clear the pointer held by the
// other. Both orders are tried.
TEST(EGLegendLifetime, ChartFirstOrLegendFirst)
{
    {
        auto chart = std::make_unique<TEasyGraph>();
        TEGLegendList legend;
        legend.SetEasyGraph(chart.get());
        chart->Series().Add();
        chart.reset();
        EXPECT_EQ(legend.EasyGraph(), nullptr);
        EXPECT_EQ(legend.count(), 0);
        // Has no result to check; it must simply cope with having no chart.
        legend.RefreshLegend();
    }
    {
        TEasyGraph chart;
        auto legend = std::make_unique<TEGLegendList>();
        legend->SetEasyGraph(&chart);
        legend.reset();
        EXPECT_EQ(chart.Legend(), nullptr);
        chart.Series().Add()->SetName(QStringLiteral("a")); // no legend to rebuild
    }
}

} // namespace
