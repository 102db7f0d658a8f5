/*
 * Shows the course of one device transfer in a modal window. The constructor builds the pictures
 * of three families for both directions and both animations; Prepare() then frees those the
 * transfer does not use, so their pointers can be null afterwards. The task pushes texts, counts
 * and positions in through the setters, while the window measures the time itself. Showing it
 * starts one clock, from which two timers refresh the elapsed and the remaining time, and hiding
 * it stops both timers. The estimate reads the value and the range of the bar, so SetProgress()
 * feeds it too.
 */
#include "manager/ui/dialogs/progress/ProgressWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// Our own picture of a device family with the direction of the transfer:
// a device box with its name and an arrow towards it (writing) or away from
// it (reading).
QPixmap devicePicture(const QString &name, const QColor &colour, bool reading)
{
    // The box covers x from 30 to 68 and the arrow x from 2 to 28, so the two never overlap within
    // the 72 pixels.
    QPixmap pm(72, 48);
    // A new pixmap has undefined content, so it is cleared to transparent before anything is
    // painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(30, 6, 38, 36), 4, 4);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(30, 6, 38, 36), Qt::AlignCenter, name);
    QPainterPath arrow;
    if (reading) {
        arrow.moveTo(28, 24);
        arrow.lineTo(14, 16);
        arrow.lineTo(14, 21);
        arrow.lineTo(2, 21);
        arrow.lineTo(2, 27);
        arrow.lineTo(14, 27);
        arrow.lineTo(14, 32);
    } else {
        arrow.moveTo(2, 21);
        arrow.lineTo(16, 21);
        arrow.lineTo(16, 16);
        arrow.lineTo(28, 24);
        arrow.lineTo(16, 32);
        arrow.lineTo(16, 27);
        arrow.lineTo(2, 27);
    }
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(reading ? QColor(0, 128, 0) : QColor(192, 0, 0));
    p.drawPath(arrow);
    return pm;
}

QLabel *pictureLabel(QWidget *parent, const char *name, const QString &device, const QColor &colour, bool reading)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(devicePicture(device, colour, reading));
    return l;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text keeps a file name or other text with angle brackets as it is; the default format
    // would guess and could take it for rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

TTransferAnimation::TTransferAnimation(bool reading, QWidget *parent) : QWidget(parent), reading_(reading)
{
    setFixedSize(sizeHint());
    timer_.setInterval(150);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // The phase runs 0, 1, 2, 3 and back to 0, so at 150 ms a step one round takes 600 ms.
        phase_ = (phase_ + 1) % 4;
        update();
    });
}

void TTransferAnimation::SetActive(bool on)
{
    if (on)
        timer_.start();
    else
        timer_.stop();
    // Reset on starting and on stopping alike, so that each run begins at the first dot.
    phase_ = 0;
    update();
}

void TTransferAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        // Mirrors the order for reading. At phase 0 writing lights dot 0 on the left, while
        // reading lights dot 3 on the right (3 - 3 = 0), so the light runs from right to left.
        const int slot = reading_ ? 3 - i : i;
        // Without the IsActive() test a stopped animation would keep dot 0 or dot 3 lit, because
        // the phase rests at 0.
        const bool lit = IsActive() && slot == phase_;
        p.setBrush(lit ? QColor(0, 96, 192) : QColor(200, 200, 200));
        p.setPen(Qt::NoPen);
        // The centres lie at x = 6, 18, 30 and 42 with a radius of 4, which fits the fixed width
        // of 48.
        p.drawEllipse(QPointF(6 + i * 12, height() / 2.0), 4, 4);
    }
}

TDlg_ProgressWindow::TDlg_ProgressWindow(QWidget *parent) : TTaskDialog(parent)
{
    setWindowTitle(QStringLiteral("Průběh zápisu dat ..."));
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    // Qt takes the opacity as a fraction: 230 / 255 is about 0.9.
    setWindowOpacity(AlphaBlendValue / 255.0);

    LabDirection = label(this, "LabDirection", QStringLiteral("Ze souboru:"));
    LabFileName = label(this, "LabFileName", QString());
    LabFileName->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    LABPercent = label(this, "LABPercent", QStringLiteral("0 %"));
    QFont bold = LABPercent->font();
    bold.setBold(true);
    LABPercent->setFont(bold);
    LABPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LABRows = label(this, "LABRows", QStringLiteral("0 z 0 řádků"));
    Label2 = label(this, "Label2", QStringLiteral("Uplynulý čas: "));
    LABTime = label(this, "LABTime", QStringLiteral("0 sec"));
    Label1 = label(this, "Label1", QStringLiteral("Zbývající čas: "));
    LabTimeToEnd = label(this, "LabTimeToEnd", QStringLiteral("0 sec"));
    // The remaining time stays hidden until TimerCalcEstimateTimeTimer() gets a value above zero.
    Label1->setVisible(false);
    LabTimeToEnd->setVisible(false);
    Lab_PopisVyuzitiOblasti = label(this, "Lab_PopisVyuzitiOblasti", QStringLiteral("Využití cílové oblasti:"));
    LABVyuziti = label(this, "LABVyuziti", QStringLiteral("100 %"));
    const QString grey = QStringLiteral("color: grey;");
    Lab_PopisVyuzitiOblasti->setStyleSheet(grey);
    LABVyuziti->setStyleSheet(grey);
    AnimateWrite = new TTransferAnimation(false, this);
    AnimateWrite->setObjectName(QStringLiteral("AnimateWrite"));
    AnimateRead = new TTransferAnimation(true, this);
    AnimateRead->setObjectName(QStringLiteral("AnimateRead"));
    const QColor vonta(0, 70, 140), mobr(110, 60, 0), hcs(60, 110, 60);
    IMGWriteVonta3 = pictureLabel(this, "IMGWriteVonta3", QStringLiteral("VONTA3"), vonta, false);
    ImgReadVonta3 = pictureLabel(this, "ImgReadVonta3", QStringLiteral("VONTA3"), vonta, true);
    ImgWriteMobr3 = pictureLabel(this, "ImgWriteMobr3", QStringLiteral("MOBR3"), mobr, false);
    ImgReadMobr3 = pictureLabel(this, "ImgReadMobr3", QStringLiteral("MOBR3"), mobr, true);
    ImgWriteHCS08 = pictureLabel(this, "ImgWriteHCS08", QStringLiteral("HCS08"), hcs, false);
    ImgReadHCS08 = pictureLabel(this, "ImgReadHCS08", QStringLiteral("HCS08"), hcs, true);
    XiButton1 = new QPushButton(QStringLiteral("Storno"), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    // A push button in a dialog is auto-default unless told otherwise, and then Enter could cancel
    // the transfer.
    XiButton1->setAutoDefault(false);
    connect(XiButton1, &QPushButton::clicked, this, [this] { Finish(ResultCancel); });

    auto *pictures = new QHBoxLayout;
    // The casts give the braced list a single element type; labels and animations mixed would not
    // let the loop deduce one.
    for (QWidget *w : {static_cast<QWidget *>(IMGWriteVonta3), static_cast<QWidget *>(ImgReadVonta3),
                       static_cast<QWidget *>(ImgWriteMobr3), static_cast<QWidget *>(ImgReadMobr3),
                       static_cast<QWidget *>(ImgWriteHCS08), static_cast<QWidget *>(ImgReadHCS08),
                       static_cast<QWidget *>(AnimateWrite), static_cast<QWidget *>(AnimateRead)})
        pictures->addWidget(w);
    pictures->addStretch();

    auto *grid = new QGridLayout;
    grid->addWidget(LabDirection, 0, 0);
    grid->addWidget(LabFileName, 0, 1, 1, 3);
    grid->addWidget(ProgressBar1, 1, 0, 1, 3);
    grid->addWidget(LABPercent, 1, 3);
    grid->addWidget(LABRows, 2, 0, 1, 4);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(LABTime, 3, 1);
    grid->addWidget(Label1, 3, 2);
    grid->addWidget(LabTimeToEnd, 3, 3);
    grid->addWidget(Lab_PopisVyuzitiOblasti, 4, 0, 1, 2);
    grid->addWidget(LABVyuziti, 4, 2);
    grid->addWidget(XiButton1, 4, 3);

    auto *top = new QVBoxLayout(this);
    top->addLayout(pictures);
    top->addLayout(grid);
    resize(382, 146);

    TimShowTime.setInterval(1000);
    TimerCalcEstimateTime.setInterval(500);
    connect(&TimShowTime, &QTimer::timeout, this, &TDlg_ProgressWindow::TimShowTimeTimer);
    connect(&TimerCalcEstimateTime, &QTimer::timeout, this, &TDlg_ProgressWindow::TimerCalcEstimateTimeTimer);
}

// Picks the one picture to keep and deletes the rest. For QOX01 and reading, ImgReadHCS08 and
// AnimateRead stay, while five pictures and AnimateWrite go. Freed widgets are not built again, so
// one window serves one family and direction: a later call with other arguments would find its
// picture already gone.
void TDlg_ProgressWindow::Prepare(int family, bool reading)
{
    QLabel *keep = nullptr;
    switch (family) {
    case Mobr3:
        keep = reading ? ImgReadMobr3 : ImgWriteMobr3;
        break;
    case QOX01:
        keep = reading ? ImgReadHCS08 : ImgWriteHCS08;
        break;
    // A family without a case of its own gets the Vonta3 picture.
    default:
        keep = reading ? ImgReadVonta3 : IMGWriteVonta3;
        break;
    }
    // The array holds the addresses of the members, so that the loop can set the members
    // themselves to null and not just copies of them.
    QLabel **all[] = {&IMGWriteVonta3, &ImgReadVonta3, &ImgWriteMobr3, &ImgReadMobr3, &ImgWriteHCS08, &ImgReadHCS08};
    for (QLabel **p : all) {
        // The null test makes a repeated call with the same arguments harmless.
        if (*p && *p != keep) {
            delete *p;
            *p = nullptr;
        }
    }
    TTransferAnimation **drop = reading ? &AnimateWrite : &AnimateRead;
    if (*drop) {
        delete *drop;
        *drop = nullptr;
    }
}

void TDlg_ProgressWindow::SetDirection(const QString &text)
{
    LabDirection->setText(text);
}

void TDlg_ProgressWindow::SetFileName(const QString &text)
{
    LabFileName->setText(text);
}

void TDlg_ProgressWindow::SetProgress(qint64 position, qint64 maximum)
{
    // The bar holds int; large byte counts are scaled into its range.
    const qint64 max = qMax<qint64>(0, maximum);
    // Only cuts negative positions to 0, as the upper bound is never below the position itself.
    // With a maximum of 100, -5 becomes 0 and 150 stays 150; qMin() below then limits it to 100.
    const qint64 pos = qBound<qint64>(0, position, qMax<qint64>(max, position));
    // A maximum of 0 or less gives the range 0 to 0, which QProgressBar shows as a busy indicator.
    if (max <= std::numeric_limits<int>::max()) {
        ProgressBar1->setRange(0, int(max));
        ProgressBar1->setValue(int(qMin(pos, max)));
    } else {
        ProgressBar1->setRange(0, 1000000);
        // Position 1,000,000,000 of 4,000,000,000 becomes 250,000 of 1,000,000. The multiplication
        // comes first, because dividing first would give 0 for any position below the maximum; the
        // product fits qint64 up to positions of about 9.2e12.
        ProgressBar1->setValue(int(qMin<qint64>(1000000, pos * 1000000 / max)));
    }
}

void TDlg_ProgressWindow::SetPercent(int percent)
{
    LABPercent->setText(QString::number(percent) + QStringLiteral(" %"));
}

void TDlg_ProgressWindow::SetCount(qint64 position, qint64 maximum, const QString &unit)
{
    // The unit follows the number directly, so the caller supplies the space: 10, 200 and " řádků"
    // give "10 z 200 řádků".
    LABRows->setText(QString::number(position) + QStringLiteral(" z ") + QString::number(maximum) + unit);
}

void TDlg_ProgressWindow::SetCountVisible(bool visible)
{
    LABRows->setVisible(visible);
}

void TDlg_ProgressWindow::SetAreaUseCaption(const QString &text)
{
    Lab_PopisVyuzitiOblasti->setText(text);
}

void TDlg_ProgressWindow::SetAreaUseCaptionVisible(bool visible)
{
    Lab_PopisVyuzitiOblasti->setVisible(visible);
}

void TDlg_ProgressWindow::SetAreaUse(int percent)
{
    // UnknownPercent is a marker and not a number to show; it appears as a question mark.
    LABVyuziti->setText(percent == UnknownPercent ? QStringLiteral("? %")
                                                  : QString::number(percent) + QStringLiteral(" %"));
}

void TDlg_ProgressWindow::SetAreaUseVisible(bool visible)
{
    LABVyuziti->setVisible(visible);
}

void TDlg_ProgressWindow::SetAnimated(bool on)
{
    // Prepare() leaves just one of the two animations, so each pointer is tested.
    if (AnimateWrite)
        AnimateWrite->SetActive(on);
    if (AnimateRead)
        AnimateRead->SetActive(on);
}

qint64 TDlg_ProgressWindow::ElapsedSeconds() const
{
    return elapsed_;
}

// Starts the measuring anew for each show. The clock has to run before the two handlers are
// called, since they read it; they fill the labels at once and also start their own timers, which
// nothing else does.
void TDlg_ProgressWindow::FormShow()
{
    shown_.start();
    elapsed_ = 0;
    estimator_.Start(ProgressBar1->value());
    TimShowTimeTimer();
    TimerCalcEstimateTimeTimer();
}

void TDlg_ProgressWindow::FormHide()
{
    // elapsed_ is left alone, so ElapsedSeconds() still gives the last measured time after the
    // window has closed.
    TimShowTime.stop();
    TimerCalcEstimateTime.stop();
}

void TDlg_ProgressWindow::TimShowTimeTimer()
{
    TimShowTime.stop();
    // Whole seconds, cut and not rounded: 2999 ms count as 2. ElapsedSeconds() returns this stored
    // value, so it moves only with the ticks.
    elapsed_ = shown_.isValid() ? shown_.elapsed() / 1000 : 0;
    // Labels follow regardless of "enabled": a nested modal does not disable us.
    LABTime->setText(ElapsedText());
    // Starting again after the work counts the next second from here, so a delayed tick is not
    // followed by a burst of others.
    TimShowTime.start();
}

void TDlg_ProgressWindow::TimerCalcEstimateTimeTimer()
{
    TimerCalcEstimateTime.stop();
    // Reads the clock itself, because elapsed_ is refreshed by the other, slower timer and may lag
    // behind.
    const qint64 elapsed = shown_.isValid() ? shown_.elapsed() / 1000 : 0;
    // Value and maximum both come from the bar and therefore share one scale, even when
    // SetProgress() has scaled large byte counts.
    const qint64 remaining = estimator_.Step(elapsed, ProgressBar1->value(), ProgressBar1->maximum());
    LabTimeToEnd->setVisible(remaining > 0);
    Label1->setVisible(remaining > 0);
    LabTimeToEnd->setText(QString::number(remaining) + QStringLiteral(" sec"));
    TimerCalcEstimateTime.start();
}

void TDlg_ProgressWindow::showEvent(QShowEvent *event)
{
    TTaskDialog::showEvent(event);
    FormShow();
}

void TDlg_ProgressWindow::hideEvent(QHideEvent *event)
{
    FormHide();
    TTaskDialog::hideEvent(event);
}
