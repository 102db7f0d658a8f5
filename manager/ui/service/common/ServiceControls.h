#pragma once
// The display rules of the device windows: a reply changes a control only
// when it shows something else, and never one that has the focus (the user
// is typing in it); a check box that a reply sets carries the tag 1
// meanwhile, so that its change handler knows the user did not change it.
// Plus the small controls the windows share.
#include <QIcon>
#include <QLabel>
#include <QString>

class QAbstractSpinBox;
class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;
class QTreeWidgetItem;
class TLed;

namespace service {

// The property that holds a control's tag.
inline constexpr const char *TagProperty = "tag";
int Tag(const QObject *control);
void SetTag(QObject *control, int tag);

void ShowText(QLabel *label, const QString &text);
void ShowText(QTreeWidgetItem *item, int column, const QString &text);
// Nothing while the spin box has the focus.
void ShowValue(QDoubleSpinBox *spin, double value);
void ShowValue(QSpinBox *spin, int value);
// Tag 1 while the state is set; nothing when it already shows it.
void SetCheckedByReply(QCheckBox *box, bool checked);
void SetVisibleIfChanged(QWidget *widget, bool visible);

// Lamp colours: 0 green, 1 yellow, 2 red; the lamp's tag is the colour
// shown (1, 2, 3) or -1 while dark.
void SetLamp(TLed *lamp, int colour, bool on);
bool LampShows(const TLed *lamp, int colour);

// A spin box in mA with two decimals and a decimal comma.
void SetupMilliampSpin(QDoubleSpinBox *spin, double maximum = 20.0);

// The images of the calibration lists: 0 calibrated, 1 not calibrated,
// 2 in progress (offset), 3 scale in progress, 4 waiting for data.
QIcon StatusIcon(int image);
// The image of a list row (column 0), set only when it changes.
void ShowImage(QTreeWidgetItem *item, int image);

// The program's file dialogs for S-record files: the chosen file, empty on
// cancel. A proposed name with a folder opens in that folder.
QString SaveS19File(const QString &title, const QString &filter, const QString &proposed);
QString OpenS19File(const QString &title, const QString &filter, const QString &proposed);

// A label that reports a left click.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace service
