/*
 * Brings controls in line with replies from a device while avoiding needless changes, and supplies
 * the small drawing, dialog and label helpers around that. What a lamp or a list row shows now is
 * remembered on the object itself, in a tag or a data role, and compared before anything is
 * redrawn. Those stored numbers are offset by one, so that 0 can mean nothing shown yet.
 */
#include "manager/ui/service/common/ServiceControls.h"

#include "shared/dialogs/FileDialogs.h"
#include "shared/widgets/Led.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPainter>
#include <QLocale>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTreeWidgetItem>
#include <cmath>

namespace service {

int Tag(const QObject *control)
{
    // A control that was never tagged gives 0, the same as one the user may change.
    return control->property(TagProperty).toInt();
}

void SetTag(QObject *control, int tag)
{
    control->setProperty(TagProperty, tag);
}

void ShowText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

void ShowText(QTreeWidgetItem *item, int column, const QString &text)
{
    if (item->text(column) != text)
        item->setText(column, text);
}

void ShowValue(QDoubleSpinBox *spin, double value)
{
    if (spin->hasFocus())
        return;
    // Half of the last displayed digit is the limit. With two decimals the step is 0.01, so a box
    // at 4.00 ignores 4.004 but takes 4.006. An exact comparison would set the box again for
    // differences it cannot show.
    const double step = std::pow(10.0, -spin->decimals());
    if (std::abs(spin->value() - value) >= step / 2)
        spin->setValue(value);
}

void ShowValue(QSpinBox *spin, int value)
{
    if (!spin->hasFocus() && spin->value() != value)
        spin->setValue(value);
}

void SetCheckedByReply(QCheckBox *box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    // The change signal is sent from inside setChecked, so the tag has to be set before it and
    // cleared after it. It ends at 0 whatever it was before, which leaves it unusable for other
    // purposes on such a box.
    SetTag(box, 1);
    box->setChecked(checked);
    SetTag(box, 0);
}

void SetVisibleIfChanged(QWidget *widget, bool visible)
{
    // Asks whether the widget itself is hidden, not whether it is visible on screen. A shown
    // widget in a closed window is not visible, and would be shown again with each reply.
    if (widget->isHidden() == visible)
        widget->setVisible(visible);
}

namespace {

QColor colourOf(int colour)
{
    switch (colour) {
    case 1:
        return QColor(255, 210, 0);
    case 2:
        return QColor(230, 20, 20);
    default:
        return QColor(40, 220, 40);
    }
}

} // namespace

void SetLamp(TLed *lamp, int colour, bool on)
{
    if (on) {
        // A lamp lit in another colour passes this check and is recoloured. The tag 0 matches
        // neither state, so a lamp with that tag accepts its first call, lit or dark.
        if (lamp->Tag == colour + 1)
            return;
        lamp->SetColor(colourOf(colour));
        lamp->SetOn(true);
        lamp->Tag = colour + 1;
    } else {
        if (lamp->Tag == -1)
            return;
        lamp->SetOn(false);
        lamp->Tag = -1;
    }
}

bool LampShows(const TLed *lamp, int colour)
{
    return lamp->Tag == colour + 1;
}

void SetupMilliampSpin(QDoubleSpinBox *spin, double maximum)
{
    spin->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    spin->setDecimals(2);
    spin->setRange(0.0, maximum);
    spin->setSingleStep(1.0);
    // The value changes with each key typed, not only when the box is left.
    spin->setKeyboardTracking(true);
}

QIcon StatusIcon(int image)
{
    static const QColor colours[] = {QColor(30, 170, 30), QColor(210, 30, 30), QColor(240, 150, 0),
                                     QColor(40, 110, 220), QColor(150, 150, 150)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The index is clamped to the five colours, which keeps the table access in range for any
    // number. Images 2 and 3 share the arrow and differ only in colour.
    p.setPen(QPen(colours[qBound(0, image, 4)].darker(150), 1));
    p.setBrush(colours[qBound(0, image, 4)]);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.setPen(QPen(Qt::white, 2));
    switch (image) {
    case 0: // a tick
        p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7.5, 10.5), QPointF(11, 5.5)}));
        break;
    case 1: // a cross
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case 4: // dots
        for (int i = 0; i < 3; ++i)
            p.drawPoint(QPointF(5 + 3 * i, 8));
        break;
    default: // an arrow
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        p.drawLine(QPointF(8.5, 5.5), QPointF(11, 8));
        p.drawLine(QPointF(8.5, 10.5), QPointF(11, 8));
        break;
    }
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

void ShowImage(QTreeWidgetItem *item, int image)
{
    constexpr int role = Qt::UserRole + 1;
    // A new row has no data in this role and reads 0, so image 0, stored as 1, is still set the
    // first time.
    if (item->data(0, role).toInt() != image + 1) {
        item->setData(0, role, image + 1);
        item->setIcon(0, StatusIcon(image));
    }
}

namespace {

CzFileDialogOptions s19Options(const QString &title, const QString &filter, const QString &proposed)
{
    CzFileDialogOptions o;
    o.title = title;
    o.filter = filter;
    o.defaultExtension = QStringLiteral("S19");
    const QFileInfo file(proposed);
    // A bare name sets no folder; its absolute path would be the program's working directory,
    // which says nothing about the file.
    if (proposed.contains(QLatin1Char('/')))
        o.folder = file.absolutePath();
    o.fileName = file.fileName();
    return o;
}

} // namespace

QString SaveS19File(const QString &title, const QString &filter, const QString &proposed)
{
    return CzSaveFileName(s19Options(title, filter, proposed));
}

QString OpenS19File(const QString &title, const QString &filter, const QString &proposed)
{
    return CzOpenFileName(s19Options(title, filter, proposed));
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Moving off the label before letting go of the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace service
