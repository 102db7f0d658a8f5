/*
 * Runs the flows of the QOX01 calibration window on one table, table_, which Open fills from the
 * device's area 1 and LoadFromFile from a file. loaded_ records that one of the two succeeded, and
 * Save refuses to go on without it. Changes made here are announced through Changed, except for
 * the live values that SetChannelRaw stores. Presence is asked of devices_ again after a dialog,
 * because the device can go while the user is answering. Commands leave through send, which queues
 * nothing when no QOX01 is present.
 */
#include "manager/core/qox01service/Qox01Calibration.h"

#include "manager/core/devices/Devices.h"
#include "manager/core/qox01service/Qox01CalSteps.h"
#include "manager/core/qox01service/Qox01Commands.h"
#include "outside/common/ZamborCommon.h"
#include "outside/common/ZamborError.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"

const QString TQox01Calibration::SerialCaption = QStringLiteral("Detekován QOX01 bez výrobního čísla");
const QString TQox01Calibration::SerialPrompt = QStringLiteral("Zadejte nové výrobní číslo:");
const QString TQox01Calibration::BatteryCaption = QStringLiteral("Kalibrace napětí záložní baterie");
const QString TQox01Calibration::BatteryPrompt = QStringLiteral("Zadejte přesnou hodnotu na svorce VBAT:");
const QString TQox01Calibration::ManualCaption = QStringLiteral("Ruční změna kalibrační hodnoty");
const QString TQox01Calibration::ManualPrompt = QStringLiteral("Zadejte novou kalibrační hodnotu:");
const QString TQox01Calibration::SaveTitle = QStringLiteral("Zvolte soubor, do kterého budou uložena kalib. data");
const QString TQox01Calibration::OpenTitle = QStringLiteral("Zvolte soubor obsahující kalib. data pro QOX01");
// Linux tells the letter case of extensions apart.
const QString TQox01Calibration::FileFilter = QStringLiteral("Kalibrační data pro QOX01 (*.RXC *.rxc)");
const QString TQox01Calibration::WriteQuestion = QStringLiteral("Přejete zapsat kalibrační data do zařízení QOX01?");
const QString TQox01Calibration::NotLoadedText =
    QStringLiteral("Kalibrační data nebyla načtena ze zařízení ani ze souboru, nelze je uložit ani zapsat.\r\n"
                   "Načtěte je nejprve pomocí \"Načíst ze zařízení\" nebo \"Načíst ze souboru\".");

TQox01Calibration::TQox01Calibration(TDevices &devices, QObject *parent) : QObject(parent), devices_(devices)
{
    // The hold runs out once per start; this timeout is the only place that clears held_.
    hold_.setSingleShot(true);
    hold_.setInterval(CalibStatHoldMs);
    connect(&hold_, &QTimer::timeout, this, [this] { held_ = false; });
}

bool TQox01Calibration::present() const
{
    return devices_.Qox01().IsPresent();
}

// False means that the device is absent or that Enqueue refused the payload. The callers in this
// class ignore the result, so a command that did not go out does not stop their flow.
bool TQox01Calibration::send(const QByteArray &payload)
{
    if (!present())
        return false;
    return devices_.Qox01Channel().Enqueue('F', payload);
}

void TQox01Calibration::error(const QString &text)
{
    CzMessageDlg(text, CzError, CzOk);
}

CzFileDialogOptions TQox01Calibration::fileOptions(const QString &title) const
{
    CzFileDialogOptions o;
    o.title = title;
    o.filter = FileFilter;
    o.defaultExtension = QStringLiteral("RXC");
    // The suggested name follows the serial number in table_, so Save has to set the new number
    // before it asks for these options.
    o.fileName = Qox01CalFileName(table_.serialNumber);
    return o;
}

bool TQox01Calibration::Open()
{
    const std::optional<QByteArray> record = devices_.Qox01().Area().ReadArea(Area);
    // A failed read shows nothing calibrated as "not loaded", never as an
    // uncalibrated device; the area task has logged the failure.
    table_ = record ? ParseQox01CalRecord(*record) : TQox01CalTable{};
    loaded_ = record.has_value();
    // Announced before the presence check, so that a view drops the old table even when the device
    // is gone.
    emit Changed();
    if (!present())
        return false;
    // Sent whenever the device is present, even after a failed read; only the serial number
    // question below needs a loaded table.
    send(Qox01CalibOpenCommand());
    if (!loaded_)
        return false;
    table_.serialNumber = SerialShownAtOpening(table_.serialNumber);
    if (NeedsSerialQuestion(table_.serialNumber)) {
        QString answer;
        CzInputQueryDefault(SerialCaption, SerialPrompt, QString(), answer);
        // Cut to the length of the serial number field in the record, as Save does with its own
        // text.
        table_.serialNumber = answer.left(Qox01CalSerialLength);
    }
    emit Changed();
    return present();
}

bool TQox01Calibration::LoadFromFile()
{
    const QString file = CzOpenFileName(fileOptions(OpenTitle));
    if (file.isEmpty())
        return false;
    QByteArray data;
    try {
        data = LoadQOX01DataFromFile(file);
    } catch (const EZamborCommon &e) {
        error(e.message());
        return false;
    }
    // Checked before table_ is touched: a file of the wrong length leaves both the table and
    // loaded_ as they were.
    if (data.size() != Qox01CalRecordSize) {
        error(QStringLiteral("Soubor ") + file + QStringLiteral(" neobsahuje kalibrační data pro QOX01 (") +
              QString::number(data.size()) + QStringLiteral(" bajtů místo ") + QString::number(Qox01CalRecordSize) +
              QStringLiteral(")."));
        return false;
    }
    table_ = ParseQox01CalRecord(data);
    loaded_ = true;
    emit Changed();
    return true;
}

bool TQox01Calibration::Save(const QString &serialNumber, const QDate &today)
{
    if (!present())
        return false;
    if (!loaded_) {
        error(NotLoadedText);
        return false;
    }
    // The date and serial number go into the table before any question, so they stay there even
    // when the user then declines both the file and the device.
    table_.date = Qox01CalDateText(today.day(), today.month(), today.year());
    table_.serialNumber = serialNumber.left(Qox01CalSerialLength);
    emit Changed();
    // Built once, so that the file and the device receive the same bytes.
    const QByteArray record = BuildQox01CalRecord(table_);

    const QString file = CzSaveFileName(fileOptions(SaveTitle));
    // An empty name means that no file was chosen. Neither that nor a failed save ends the flow:
    // the question about writing into the device still follows.
    if (!file.isEmpty()) {
        try {
            SaveQOX01DataToFile(record, file);
        } catch (const EZamborCommon &e) {
            error(e.message());
        }
    }
    // The device may have gone while the file was being chosen.
    if (!present() || CzMessageDlg(WriteQuestion, CzConfirmation, CzYesNo) != CzMrYes)
        return false;
    if (!devices_.Qox01().Area().WriteArea(Area, record))
        return false;
    // Sent only after WriteArea has succeeded, since this command reports a written record.
    send(Qox01CalibWrittenCommand());
    return true;
}

// Emits no Changed, unlike the other methods that alter the table; a view that shows live values
// has to refresh them itself.
void TQox01Calibration::SetChannelRaw(int channel, quint16 raw)
{
    Qox01SetChannelRaw(table_, channel, raw);
}

bool TQox01Calibration::CalibrateInput()
{
    const bool done = Qox01CalibrateInput(table_);
    if (done)
        emit Changed();
    return done;
}

// Step 3 marks the battery entry while the question is open, and Changed lets a view show it. The
// step returns to 0 on every outcome, whether the value was accepted, refused or not entered.
bool TQox01Calibration::CalibrateBattery()
{
    TQox01CalEntry &battery = table_.entries[Qox01CalBattery];
    battery.step = 3;
    emit Changed();
    QString text;
    bool done = false;
    if (CzInputQueryDefault(BatteryCaption, BatteryPrompt, QStringLiteral("0"), text)) {
        // battery is a reference into table_, so the live value used is the one stored when the
        // dialog closes, not the one from when it opened.
        const TQox01BatteryResult r = Qox01BatteryConstant(text, battery.live);
        if (r.constant) {
            battery.calibrated = true;
            battery.constant = *r.constant;
            done = true;
        } else {
            error(r.error);
        }
    }
    battery.step = 0;
    emit Changed();
    return done;
}

bool TQox01Calibration::AskManualConstant(int row)
{
    // Guards the index into entries; rows outside the table are ignored without a message.
    if (row < 0 || row >= Qox01CalEntries)
        return false;
    TQox01CalEntry &e = table_.entries[row];
    QString text;
    if (!CzInputQueryDefault(ManualCaption, ManualPrompt, QString::number(e.constant), text))
        return false;
    const TQox01ManualResult r = Qox01ManualConstant(text);
    // The text is converted before the entry is touched, so a refused one leaves the old constant
    // and flag in place.
    if (!r.constant) {
        error(r.error);
        return false;
    }
    e.constant = *r.constant;
    // A constant typed for an input calibrates it; the battery's flag stays.
    if (row != Qox01CalBattery)
        e.calibrated = true;
    emit Changed();
    return true;
}

void TQox01Calibration::UserSetCalibStat(bool calibrated)
{
    send(Qox01CalibStatCommand(calibrated));
    // Set whether or not the command could be queued. Starting a running timer restarts it, so a
    // second change after 600 ms keeps the hold until 1600 ms after the first.
    held_ = true;
    hold_.start();
}

void TQox01Calibration::Hidden()
{
    send(Qox01CalibHiddenCommand());
}
