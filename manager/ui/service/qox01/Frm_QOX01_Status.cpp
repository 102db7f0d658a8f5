/*
 * Builds two tab pages of lamps and texts and writes reported values into them. The page builders
 * enter each switchable lamp and each value label in lamps_ or labels_ under its object name, and
 * SetLed() and ShowGsmStatus() later find them by that name alone. The strings are thus the
 * contract with the caller: a name that is not in the map is passed over without a message.
 * ShowGsmStatus() spreads one whole record over the modem page, using SetLed() for its lamps. Data
 * flows only inwards; no control here sends anything.
 */
#include "manager/ui/service/qox01/Frm_QOX01_Status.h"

#include "manager/ui/service/qox01/Qox01Controls.h"
#include "shared/widgets/Led.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0x20, 0xC0, 0x20);
const QColor kYellow(0xF0, 0xD0, 0x20);

} // namespace

TFrm_QOX01_Status::TFrm_QOX01_Status(QWidget *parent)
    : TServiceWindow(QStringLiteral("Frm_QOX01_Status"), QStringLiteral("QOX01 - Stav zařízení "), true, parent)
{
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->addTab(buildStatusPage(), QStringLiteral("Stav QOX01"));
    Pages->addTab(buildGsmPage(), QStringLiteral("Stav GSM modulu"));
    // Index 1 is the modem page, the second one added. Changing the order of the addTab() calls
    // changes which page opens first.
    Pages->setCurrentIndex(1);
    layout->addWidget(Pages);
    // sizeHint() counts the pages, so this has to follow their creation. Each side is raised on
    // its own to the minimum: a hint of 640 by 350 gives 640 by 380.
    resize(sizeHint().expandedTo(QSize(600, 380)));
}

QWidget *TFrm_QOX01_Status::buildStatusPage()
{
    // Made without a parent; addTab() takes the page over and deletes it with the tab widget.
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The position in the array is the bit number, so the captions must stay in bit order, lowest
    // first.
    static const char16_t *const st1[] = {u"Baterie OK",     u"Spojení s HH 1", u"Spojení s HH 2", u"Spojení s HH 3",
                                          u"Probíhá měření", u"Cyklická SMS",   u"Denní režim",    u"Reset stanice"};
    // Holds captions for bits 4 to 7 only, which is why it is read with bit - 4.
    static const char16_t *const st2[] = {u"Systémový čas OK", u"Kalibrace OK", u"Konfigurace OK", u"Parametrizace OK"};
    auto *box1 = new QGroupBox(QStringLiteral("Status 1"), page);
    auto *box2 = new QGroupBox(QStringLiteral("Status 2"), page);
    auto *g1 = new QGridLayout(box1);
    auto *g2 = new QGridLayout(box2);
    for (int bit = 0; bit < 8; ++bit) {
        // The object name ends in the bit's value, not its number. Bit 3 of the first byte gives
        // StatLED_St1_8; bit 5 of the second gives StatLED_St2_32 with the caption st2[1],
        // "Kalibrace OK".
        const int value = 1 << bit;
        auto *lamp = new TLed(kGreen, box1);
        lamp->setObjectName(QStringLiteral("StatLED_St1_") + QString::number(value));
        lamps_.insert(lamp->objectName(), lamp);
        g1->addWidget(lamp, bit, 0);
        g1->addWidget(qox01ui::PlainLabel(QString::fromUtf16(st1[bit]), box1), bit, 1);

        auto *lamp2 = new TLed(kGreen, box2);
        QLabel *text2 = nullptr;
        if (bit < 4) {
            // Never switched.
            lamp2->setObjectName(QStringLiteral("StatLED_St2_NA_") + QString::number(value));
            // These four lamps are also left out of lamps_, so neither SetLed() nor Lamp() can
            // reach them, and a report for such a bit changes nothing.
            lamp2->setEnabled(false);
            text2 = qox01ui::PlainLabel(QStringLiteral("N/A"), box2);
            text2->setStyleSheet(QStringLiteral("color: grey;"));
        } else {
            lamp2->setObjectName(QStringLiteral("StatLED_St2_") + QString::number(value));
            lamps_.insert(lamp2->objectName(), lamp2);
            text2 = qox01ui::PlainLabel(QString::fromUtf16(st2[bit - 4]), box2);
        }
        g2->addWidget(lamp2, bit, 0);
        g2->addWidget(text2, bit, 1);
    }
    g1->setColumnStretch(1, 1);
    g2->setColumnStretch(1, 1);
    grid->addWidget(box1, 0, 0);
    grid->addWidget(box2, 0, 1);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget *TFrm_QOX01_Status::buildGsmPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QFormLayout;
    // Creates a lamp, registers it and adds its row. The names given below must match those in
    // ShowGsmStatus() letter for letter, or the lamp stays as it was created.
    auto lamp = [&](const char *name, const QString &caption, const QColor &colour) {
        auto *l = new TLed(colour, page);
        l->setObjectName(QString::fromLatin1(name));
        lamps_.insert(l->objectName(), l);
        left->addRow(caption, l);
    };
    lamp("StatLED_GSM_PowerON", QStringLiteral("Modem zapnut:"), kGreen);
    lamp("StatLED_GSM_CON", QStringLiteral("Modem detekován:"), kGreen);
    lamp("StatLED_GSM_PINOK", QStringLiteral("Správný PIN:"), kGreen);
    lamp("StatLED_GSM_REGISTERED", QStringLiteral("Registrace do sítě:"), kGreen);
    lamp("StatLED_GSM_CSA_SET", QStringLiteral("Číslo SMS centra\nnastaveno:"), kGreen);
    lamp("StatLED_GSM_RING", QStringLiteral("Modem\nvyzvání:"), kYellow);

    auto *right = new QFormLayout;
    // The initial text stands until the first ShowGsmStatus() replaces it; where none is given,
    // the field starts empty.
    auto label = [&](const char *name, const QString &caption, const QString &initial = {}) {
        QLabel *l = qox01ui::PlainLabel(initial, page);
        l->setObjectName(QString::fromLatin1(name));
        labels_.insert(l->objectName(), l);
        right->addRow(caption, l);
        return l;
    };
    auto *signalRow = new QHBoxLayout;
    Progress_GSM_Signal = new QProgressBar(page);
    Progress_GSM_Signal->setObjectName(QStringLiteral("Progress_GSM_Signal"));
    // ShowGsmStatus() limits the signal to this same range, so the two have to be changed
    // together.
    Progress_GSM_Signal->setRange(0, 31);
    Progress_GSM_Signal->setValue(0);
    Progress_GSM_Signal->setTextVisible(false);
    Progress_GSM_Signal->setFixedWidth(90);
    // Built by hand because it shares its row with the bar, which the label helper cannot do. It
    // therefore has to be entered in labels_ separately, or its text would not be updated.
    QLabel *level = qox01ui::PlainLabel(QStringLiteral("Žádný sig."), page);
    level->setObjectName(QStringLiteral("LAB_GSM_Signal"));
    QFont bold = level->font();
    bold.setBold(true);
    level->setFont(bold);
    labels_.insert(level->objectName(), level);
    signalRow->addWidget(Progress_GSM_Signal);
    signalRow->addWidget(level);
    right->addRow(QStringLiteral("Úroveň signálu:"), signalRow);
    label("LAB_GSM_Operator", QStringLiteral("Operátor:"));
    label("LAB_GSM_Stat", QStringLiteral("Status:"), QStringLiteral("Neznámý status ..."));
    label("LAB_GSM_SentReason", QStringLiteral("Důvod odeslání:"), QStringLiteral("Neznámý důvod ..."));
    label("LAB_NextCommunication", QStringLiteral("Periodická komunikace za:"));
    label("LAB_GSM_SEND_DLY", QStringLiteral("Doba blokace odeslání SMS:"));
    label("LAB_GSM_REC_DLY", QStringLiteral("Modem bude vypnut za:"));
    label("LAB_CntOfRcvSMS", QStringLiteral("Přijatých a zpracovaných SMS:"));
    label("LAB_CntOfSentSMS", QStringLiteral("Odeslaných SMS:"));
    label("LAB_GSM_LastIn_Time", QStringLiteral("Poslední příchozí:"));
    label("LAB_GSM_LastOut_Time", QStringLiteral("Poslední odchozí:"));

    layout->addLayout(left);
    layout->addSpacing(16);
    layout->addLayout(right, 1);
    return page;
}

// value() returns a null pointer for an unknown name, so the call then does nothing, and no entry
// is added to the map.
void TFrm_QOX01_Status::SetLed(const QString &name, bool on)
{
    if (TLed *lamp = lamps_.value(name))
        qox01ui::ShowLamp(lamp, on);
}

void TFrm_QOX01_Status::ShowGsmStatus(const TQox01GsmStatus &s)
{
    SetLed(QStringLiteral("StatLED_GSM_PowerON"), s.powerOn);
    SetLed(QStringLiteral("StatLED_GSM_CON"), s.connected);
    SetLed(QStringLiteral("StatLED_GSM_PINOK"), s.pinOk);
    SetLed(QStringLiteral("StatLED_GSM_REGISTERED"), s.registered);
    SetLed(QStringLiteral("StatLED_GSM_CSA_SET"), s.csaSet);
    SetLed(QStringLiteral("StatLED_GSM_RING"), s.ring);
    // noSignal takes precedence over the number. A signal of 99 would be cut to 31 and show a full
    // bar, but with noSignal set the bar is empty; a negative number also gives 0.
    const int bar = s.noSignal ? Progress_GSM_Signal->minimum() : qBound(0, s.signal, 31);
    if (Progress_GSM_Signal->value() != bar)
        Progress_GSM_Signal->setValue(bar);
    // Pairs each label's name with the matching text of the record. The texts arrive ready to show
    // and are not formatted here. A new field needs a line here and a label of the same name in
    // buildGsmPage().
    const QList<QPair<const char *, QString>> texts = {
        {"LAB_GSM_Signal", s.signalText},          {"LAB_GSM_Operator", s.operatorName},
        {"LAB_GSM_Stat", s.registration},          {"LAB_GSM_SentReason", s.sentReason},
        {"LAB_NextCommunication", s.nextCommunication}, {"LAB_GSM_SEND_DLY", s.sendDelay},
        {"LAB_GSM_REC_DLY", s.switchOffDelay},     {"LAB_CntOfRcvSMS", s.receivedSms},
        {"LAB_CntOfSentSMS", s.sentSms},           {"LAB_GSM_LastIn_Time", s.lastInTime},
        {"LAB_GSM_LastOut_Time", s.lastOutTime},
    };
    for (const auto &[name, text] : texts)
        if (QLabel *l = labels_.value(QString::fromLatin1(name)))
            service::ShowText(l, text);
}
