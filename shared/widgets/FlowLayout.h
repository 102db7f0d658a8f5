#pragma once
// A row of widgets that wraps: the items stand left to right at their size
// hints and go on in a new row where the next one would not fit, so that no
// button of a button row is cut short in a narrow window. The layout's
// height follows its width.
#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget *parent = nullptr, int spacing = 4);
    ~TFlowLayout() override;

    // Puts a widget at an index of the row (at its end for an index out of range).
    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in rect (or only measures them); the height used.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> items_;
};
