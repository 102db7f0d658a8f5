/*
 * Edits one analogue value as a raw converter number, a current or a real value. Raw is the hub:
 * an entered current or real value is converted to raw through TAnalogConverter, and
 * PrevodnikChange derives the other fields from it. The change handlers also fire on values set by
 * code, so keyboard focus decides which field is the source, and this ends the loop of signals.
 * EditAnalog runs the whole sequence: Setup, the modal showing, where showEvent settles the track
 * bar ranges, and Choice.
 */
#include "debugger/ui/Dlg_SetAnalog.h"

#include "debugger/plc/AnalogConverter.h"
#include "shared/dialogs/Msgdlg.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace norvik {

namespace {

// Decimals and range are set before the value because the spin box rounds and clamps what it is
// given. Keyboard tracking reports each keystroke, so the other fields follow during typing.
QDoubleSpinBox *spin(QWidget *parent, const char *name, int decimals, double lo, double hi, double value)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    s->setDecimals(decimals);
    s->setRange(lo, hi);
    s->setValue(value);
    s->setAlignment(Qt::AlignRight);
    s->setKeyboardTracking(true);
    return s;
}

QSlider *track(QWidget *parent, const char *name, int lo, int hi)
{
    auto *t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setRange(lo, hi);
    t->setTickPosition(QSlider::TicksBelow);
    return t;
}

QLabel *bold(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Halves go away from zero: 12.5 gives 13 and -12.5 gives -13. The clamp comes first because
// lround has no defined result for a value that does not fit its long, 32 bits on Windows.
int roundInt(double v) { return int(std::lround(std::clamp(v, -2147483648.0, 2147483647.0))); }

} // namespace

TDlg_SetAnalog::TDlg_SetAnalog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_SetAnalog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    Prevodnik = spin(this, "Prevodnik", 0, 0, 100, 0);
    QPalette tip = Prevodnik->palette();
    tip.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    Prevodnik->setPalette(tip);
    Prevodnik_Track = track(this, "Prevodnik_Track", 0, 65535);

    OtherValues = new QWidget(this);
    OtherValues->setObjectName(QStringLiteral("OtherValues"));
    Proud = spin(OtherValues, "Proud", 2, 0, 20, 0);
    Proud_Track = track(OtherValues, "Proud_Track", 0, 200);
    RealHod = spin(OtherValues, "RealHod", 2, 0, 6, 6);
    RealHod_Track = track(OtherValues, "RealHod_Track", 0, 60);
    auto *group = new QGroupBox(QStringLiteral("Parametry pro přepočet reálné hodnoty"), OtherValues);
    RealHodMin = spin(group, "RealHodMin", 2, -65535, 65535, 0);
    RealHodMax = spin(group, "RealHodMax", 2, -65535, 65535, 6);
    Rozsah4_20 = new QCheckBox(QStringLiteral("4..20 mA"), group);
    Rozsah4_20->setObjectName(QStringLiteral("Rozsah4_20"));
    Rozsah4_20->setChecked(true);
    UlozitCheck = new QCheckBox(QStringLiteral("Uložit"), group);
    UlozitCheck->setObjectName(QStringLiteral("UlozitCheck"));
    UlozitCheck->setChecked(true);

    XiButton1 = new QPushButton(QStringLiteral("OK"), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setDefault(true);
    XiButton2 = new QPushButton(QStringLiteral("Storno"), this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));

    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Dolní mez hodnoty:"), group), 0, 0);
    groupLayout->addWidget(RealHodMin, 0, 1);
    groupLayout->addWidget(Rozsah4_20, 0, 2);
    groupLayout->addWidget(new QLabel(QStringLiteral("Horní mez hodnoty:"), group), 1, 0);
    groupLayout->addWidget(RealHodMax, 1, 1);
    groupLayout->addWidget(UlozitCheck, 1, 2);

    auto *other = new QGridLayout(OtherValues);
    other->setContentsMargins(0, 0, 0, 0);
    other->addWidget(bold(QStringLiteral("Proud:"), OtherValues), 0, 0);
    other->addWidget(Proud, 0, 1);
    other->addWidget(new QLabel(QStringLiteral("mA"), OtherValues), 0, 2);
    other->addWidget(Proud_Track, 1, 0, 1, 3);
    other->addWidget(bold(QStringLiteral("Reálná hodnota:"), OtherValues), 2, 0);
    other->addWidget(RealHod, 2, 1);
    other->addWidget(RealHod_Track, 3, 0, 1, 3);
    other->addWidget(group, 4, 0, 1, 3);

    auto *rawRow = new QHBoxLayout;
    rawRow->addWidget(bold(QStringLiteral("Převodník:"), this));
    rawRow->addWidget(Prevodnik, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(XiButton1);
    buttons->addWidget(XiButton2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(rawRow);
    main->addWidget(Prevodnik_Track);
    main->addWidget(OtherValues);
    main->addStretch();
    main->addLayout(buttons);
    setMinimumWidth(295);

    // Connected last, because the handlers reach the controls through member pointers and must not
    // run while some are still unset.
    connect(Prevodnik, &QDoubleSpinBox::valueChanged, this, &TDlg_SetAnalog::PrevodnikChange);
    connect(Proud, &QDoubleSpinBox::valueChanged, this, &TDlg_SetAnalog::ProudChange);
    connect(RealHod, &QDoubleSpinBox::valueChanged, this, &TDlg_SetAnalog::RealHodChange);
    connect(Prevodnik_Track, &QSlider::valueChanged, this, &TDlg_SetAnalog::Prevodnik_TrackChange);
    connect(Proud_Track, &QSlider::valueChanged, this, &TDlg_SetAnalog::Proud_TrackChange);
    connect(RealHod_Track, &QSlider::valueChanged, this, &TDlg_SetAnalog::RealHod_TrackChange);
    connect(Rozsah4_20, &QCheckBox::clicked, this, &TDlg_SetAnalog::Rozsah4_20Click);
    connect(RealHodMin, &QDoubleSpinBox::valueChanged, this, &TDlg_SetAnalog::RealHodMinChange);
    connect(RealHodMax, &QDoubleSpinBox::valueChanged, this, &TDlg_SetAnalog::RealHodMinChange);
    connect(XiButton1, &QPushButton::clicked, this, &TDlg_SetAnalog::accept);
    connect(XiButton2, &QPushButton::clicked, this, &TDlg_SetAnalog::reject);
    for (QWidget *w : {static_cast<QWidget *>(Prevodnik), static_cast<QWidget *>(Proud), static_cast<QWidget *>(RealHod)})
        w->installEventFilter(this);
}

bool TDlg_SetAnalog::focused(const QWidget *a, const QWidget *b) { return a->hasFocus() || b->hasFocus(); }

bool TDlg_SetAnalog::doubleWord() const { return Prevodnik->maximum() > double(TAnalogConverter::WordMaximum); }

double TDlg_SetAnalog::raw() const { return Prevodnik->value(); }

// Rounds before the value enters the field. The valueChanged that follows runs PrevodnikChange; if
// raw comes out unchanged, nothing else is updated.
void TDlg_SetAnalog::setRaw(double raw)
{
    Prevodnik->setValue(double(TAnalogConverter::RoundRaw(raw, qint64(Prevodnik->maximum()))));
}

TRealLimits TDlg_SetAnalog::limits() const
{
    return {Rozsah4_20->isChecked(), RealHodMin->value(), RealHodMax->value()};
}

// Spreads raw to the current, the real value and the raw track bar, but skips a field being
// edited. Raw is whole, so converting it back could change digits while the user types: 12,34
// entered in Proud sets raw and refreshes RealHod, and the 12,34 itself stays.
void TDlg_SetAnalog::PrevodnikChange()
{
    const double r = raw();
    if (!focused(Proud, Proud_Track))
        Proud->setValue(TAnalogConverter::CurrentFromRaw(r));
    if (!focused(RealHod, RealHod_Track))
        RealHod->setValue(TAnalogConverter::RealFromRaw(r, limits()));
    // A double word can reach 4294967295, more than a slider's int holds, so the converter maps it
    // to a position; a word is its own position.
    const int position = doubleWord() ? TAnalogConverter::DoubleWordTrackPosition(qint64(r)) : roundInt(r);
    if (Prevodnik_Track->value() != position)
        Prevodnik_Track->setValue(position);
}

// Converts to raw only while the user works on the current. A value that came from PrevodnikChange
// is already rounded to two decimals, and sending it back could alter raw.
void TDlg_SetAnalog::ProudChange()
{
    if (focused(Proud, Proud_Track))
        setRaw(TAnalogConverter::RawFromCurrent(Proud->value()));
    // The bar counts tenths: 12.34 mA gives 123.4 and position 123. The field keeps 12.34, since
    // Proud_TrackChange ignores a bar without focus.
    const int position = roundInt(Proud->value() * 10);
    if (Proud_Track->value() != position)
        Proud_Track->setValue(position);
}

void TDlg_SetAnalog::RealHodChange()
{
    if (focused(RealHod, RealHod_Track)) {
        // Equal limits have no raw value for a real one: the raw value stays.
        if (const auto r = TAnalogConverter::RawFromReal(RealHod->value(), limits()))
            setRaw(*r);
    }
    const double position = RealHod->value() * 10;
    if (RealHod_Track->value() != position)
        RealHod_Track->setValue(roundInt(position));
}

// A position set by code must not be written back: a double word has more raw values than the bar
// has positions, so the exact raw would be replaced by a coarse one.
void TDlg_SetAnalog::Prevodnik_TrackChange()
{
    if (!Prevodnik_Track->hasFocus())
        return;
    const int p = Prevodnik_Track->value();
    Prevodnik->setValue(doubleWord() ? double(TAnalogConverter::DoubleWordFromTrackPosition(p)) : double(p));
}

void TDlg_SetAnalog::Proud_TrackChange()
{
    if (Proud_Track->hasFocus())
        Proud->setValue(Proud_Track->value() / 10.0);
}

void TDlg_SetAnalog::RealHod_TrackChange()
{
    if (RealHod_Track->hasFocus())
        RealHod->setValue(RealHod_Track->value() / 10.0);
}

// The real field gets its new range before PrevodnikChange, or the recalculated value would be
// clamped to the old range. While a limit is being edited raw stays put and only its real meaning
// changes. An emptied limit counts as -10 or 10.
void TDlg_SetAnalog::RealHodMinChange()
{
    const double lo = RealHodMin->text().isEmpty() ? -10 : RealHodMin->value();
    const double hi = RealHodMax->text().isEmpty() ? 10 : RealHodMax->value();
    // The field's range in order; inverted limits stay in the formula.
    RealHod->setRange(std::min(lo, hi), std::max(lo, hi));
    PrevodnikChange();
    const int tlo = roundInt(10 * RealHod->minimum());
    const int thi = roundInt(10 * RealHod->maximum());
    RealHod_Track->setRange(tlo, thi);
    RealHod_Track->setTickInterval(TAnalogConverter::TickInterval(tlo, thi));
}

// The maximum is set before the raw value, which would otherwise be clamped to the maximum of the
// previous variable.
void TDlg_SetAnalog::Setup(const TAnalogSetup &setup)
{
    Prevodnik->setRange(0, double(setup.rawMaximum));
    OtherValues->setVisible(setup.otherValues);
    if (setup.otherValues) {
        Rozsah4_20->setChecked(setup.limits.fourTo20);
        RealHodMin->setValue(setup.limits.minimum);
        RealHodMax->setValue(setup.limits.maximum);
        UlozitCheck->setChecked(setup.save);
    }
    Prevodnik->setValue(double(setup.raw));
    // setValue emits nothing when raw equals the value already there, and setChecked does not emit
    // clicked, so new limits or a new 4..20 setting need this explicit refresh.
    PrevodnikChange();
    setWindowTitle(setup.caption);
    adjustSize();
}

// After a Setup without other values, the limits and the save flag are what the hidden controls
// still hold.
TAnalogChoice TDlg_SetAnalog::Choice() const
{
    return {TAnalogConverter::RoundRaw(raw(), qint64(Prevodnik->maximum())), limits(), UlozitCheck->isChecked()};
}

std::optional<TAnalogChoice> TDlg_SetAnalog::EditAnalog(const TAnalogSetup &setup)
{
    Setup(setup);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Choice();
}

// Returning early keeps the dialog open with the focus on the upper limit. Equal limits do pass
// when they are not to be saved or are hidden.
void TDlg_SetAnalog::accept()
{
    // Equal limits give every raw value the same real value: they are not kept.
    if (OtherValues->isVisibleTo(this) && UlozitCheck->isChecked() && RealHodMin->value() == RealHodMax->value()) {
        CzMessageDlg(QStringLiteral("Dolní a horní mez hodnoty se nesmí rovnat."), CzError, CzOk);
        RealHodMax->setFocus();
        return;
    }
    QDialog::accept();
}

void TDlg_SetAnalog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (doubleWord()) {
        Prevodnik_Track->setRange(0, int(TAnalogConverter::WordMaximum));
    } else {
        Prevodnik_Track->setRange(roundInt(Prevodnik->minimum()), roundInt(Prevodnik->maximum()));
    }
    Prevodnik_Track->setTickInterval(TAnalogConverter::TickInterval(Prevodnik_Track->minimum(), Prevodnik_Track->maximum()));
    Proud_Track->setRange(roundInt(10 * Proud->minimum()), roundInt(10 * Proud->maximum()));
    Proud_Track->setTickInterval(TAnalogConverter::TickInterval(Proud_Track->minimum(), Proud_Track->maximum()));
    // Must follow the raw bar's new range: the PrevodnikChange inside it places that bar again, as
    // the position set during Setup may have been clamped to the former range.
    RealHodMinChange();
    RealHod_Track->setValue(roundInt(std::round(RealHod->value()) * 10));
    QDoubleSpinBox *start = Prevodnik;
    if (enteredLast_ != TField::Raw && OtherValues->isVisibleTo(this)) {
        if (enteredLast_ == TField::Current)
            start = Proud;
        else if (enteredLast_ == TField::Real)
            start = RealHod;
    }
    start->setFocus();
    start->selectAll();
}

// Only watches and passes the event on, so the spin boxes keep their own focus handling. Focus on
// a track bar leaves the remembered field unchanged.
bool TDlg_SetAnalog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Prevodnik)
            enteredLast_ = TField::Raw;
        else if (watched == Proud)
            enteredLast_ = TField::Current;
        else if (watched == RealHod)
            enteredLast_ = TField::Real;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace norvik
