#pragma once
// The display rules of the QOX01 windows: a report changes a control only
// when it shows something else, never one that has the focus (the user is
// typing in it), and device texts reach labels as plain text; a check box
// that a report sets carries the tag 1 meanwhile, so that its handler knows
// the user did not change it. Plus the small pieces the windows share.
#include "manager/core/qox01/Qox01Displays.h"

#include <QIcon>
#include <QLabel>
#include <QString>

class QCheckBox;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TLed;

namespace qox01ui {

inline constexpr const char *TagProperty = "tag";
int Tag(const QObject *control);
void SetTag(QObject *control, int tag);

QLabel *PlainLabel(const QString &text = {}, QWidget *parent = nullptr);
void ShowText(QLabel *label, const QString &text);
void ShowText(QTreeWidgetItem *item, int column, const QString &text);
// Nothing while the spin box has the focus.
void ShowValue(QSpinBox *spin, int value);
// Tag 1 while the state is set; nothing when it already shows it.
void SetCheckedByReply(QCheckBox *box, bool checked);
void ShowLamp(TLed *lamp, bool on);

// A list of rows "Popis", value, "Čas", refilled only when the rows differ.
void ShowRows(QTreeWidget *list, const QList<TQox01Row> &rows);
QTreeWidget *RowList(const QString &valueHeader, QWidget *parent = nullptr);

// The images of the calibration list: 0 calibrated, 1 not calibrated, 2 in
// progress.
QIcon StatusIcon(int image);

// A label that reports a left click (link labels, clickable values).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace qox01ui
