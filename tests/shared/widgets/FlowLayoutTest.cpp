#include "shared/widgets/FlowLayout.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// A row of fixed-size widgets laid out in a given width.
struct Row {
    QWidget panel;
    TFlowLayout *layout = new TFlowLayout(&panel, 4);
    QList<QWidget *> items;

    explicit Row(const QList<int> &widths)
    {
        layout->setContentsMargins(0, 0, 0, 0);
        for (int w : widths) {
            auto *item = new QWidget;
            item->setFixedSize(w, 20);
            layout->insertWidget(-1, item);
            items << item;
        }
    }
    // The top-left corner of every item once the row is width wide.
    QList<QPoint> Place(int width)
    {
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        QList<QPoint> out;
        for (const QWidget *w : items)
            out << w->geometry().topLeft();
        return out;
    }
};

TEST(FlowLayout, WrapsWhereTheNextItemWouldNotFit)
{
    struct Case {
        const char *what;
        int width;
        QList<QPoint> at;
        int height;
    } cases[] = {
        {"all in one row", 400, {{0, 0}, {104, 0}, {208, 0}}, 20},
        {"exactly fitting", 308, {{0, 0}, {104, 0}, {208, 0}}, 20},
        {"one pixel short", 307, {{0, 0}, {104, 0}, {0, 24}}, 44},
        {"one a row", 150, {{0, 0}, {0, 24}, {0, 48}}, 68},
        // Narrower than an item: each still gets a row of its own.
        {"narrower than an item", 50, {{0, 0}, {0, 24}, {0, 48}}, 68},
    };
    for (const Case &c : cases) {
        Row row({100, 100, 100});
        EXPECT_EQ(row.Place(c.width), c.at) << c.what;
        EXPECT_EQ(row.layout->heightForWidth(c.width), c.height) << c.what;
    }
}

TEST(FlowLayout, InsertsAtAnIndexAndSkipsHiddenItems)
{
    Row row({100, 50});
    auto *first = new QWidget;
    first->setFixedSize(30, 20);
    row.layout->insertWidget(0, first);
    row.panel.show();
    row.items[0]->hide();
    row.layout->setGeometry(QRect(0, 0, 400, 20));
    EXPECT_EQ(first->geometry().topLeft(), QPoint(0, 0));
    // The hidden item takes no place.
    EXPECT_EQ(row.items[1]->geometry().topLeft(), QPoint(34, 0));
    EXPECT_EQ(row.layout->sizeHint(), QSize(84, 20));
    EXPECT_EQ(row.layout->minimumSize(), QSize(50, 20));
}

} // namespace
