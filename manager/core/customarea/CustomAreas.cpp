/*
 * Lets the user write, read or erase one numbered area of a device, using file dialogs and message
 * boxes, while the device model does the transfer. The two classes follow the same path: gate,
 * file, presence of the device, question, then the model. Write and Erase pass the calibration
 * gate, Read does not. A false result covers a cancelled dialog, a refusal and a failed transfer
 * alike, so callers cannot tell these apart.
 */
#include "manager/core/customarea/CustomAreas.h"

#include "manager/core/qox01/Qox01InfoBlock.h"
#include "manager/core/qox01/Qox01Model.h"
#include "manager/core/vonta3/Vonta3Area.h"
#include "manager/core/vonta3/Vonta3Model.h"
#include "outside/common/ZamborCommon.h"
#include "platform/ini/IniFile.h"
#include "outside/common/ZamborError.h"
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/CzechText.h"

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString chooseOpen(const QString &title, const QString &filter, const QString &extension)
{
    CzFileDialogOptions o;
    o.title = title;
    o.filter = filter;
    o.defaultExtension = extension;
    return CzOpenFileName(o);
}

QString chooseSave(const QString &title, const QString &filter, const QString &extension)
{
    CzFileDialogOptions o;
    o.title = title;
    o.filter = filter;
    o.defaultExtension = extension;
    return CzSaveFileName(o);
}

// Whatever the box returns other than CzMrYes counts as a refusal.
bool confirmed(const QString &question)
{
    return CzMessageDlg(question, CzConfirmation, CzYesNo) == CzMrYes;
}

// The gate of the calibration areas; a refusal says why.
bool allowed(bool calibrationArea, const TEnableCalib &enableCalib)
{
    // Ordinary areas pass without the callback being asked. For a calibration area an empty
    // callback counts as a refusal, so an object built without one cannot write or erase there.
    if (!calibrationArea || (enableCalib && enableCalib()))
        return true;
    CzMessageDlg(CustomCalibrationRefusedText, CzError, CzOk);
    return false;
}

} // namespace

const QList<TCustomArea> &Vonta3CustomAreas()
{
    // The names serve three purposes: they are shown in the list, they are the sort key, and they
    // are quoted in the erase question. Built once; callers get a reference to the shared list.
    static const QList<TCustomArea> areas = {
        {1, QStringLiteral("EEPROM")},
        {2, QStringLiteral("Jádro")},
        {4, QStringLiteral("PLC")},
        {6, QStringLiteral("Systém (FAT)")},
        {8, QStringLiteral("Kalibrační data")},
        {9, QStringLiteral("Identifikační data")},
        {10, QStringLiteral("Konfigurace")},
        {11, QStringLiteral("Parametrizace")},
        {12, QStringLiteral("Seznam IDK")},
        {13, QStringLiteral("Uživatelská data")},
        {14, QStringLiteral("Informace")},
        {15, QStringLiteral("GSM konfigurace")},
        {16, QStringLiteral("Hodnoty VAO, VBO, CI")},
    };
    return areas;
}

QList<TCustomArea> Vonta3CustomAreasSorted()
{
    // Works on a copy, so the shared list keeps its order by number. A row of the sorted list says
    // nothing about the area, so take the number from the entry and not from its position.
    QList<TCustomArea> sorted = Vonta3CustomAreas();
    // Stable, so names that compare equal stay in order of their numbers.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TCustomArea &a, const TCustomArea &b) {
        return UpperCaseCz(a.name) < UpperCaseCz(b.name);
    });
    return sorted;
}

QString Vonta3CustomAreaName(int area)
{
    for (const TCustomArea &a : Vonta3CustomAreas())
        if (a.number == area)
            return a.name;
    return {};
}

QString Qox01CustomAreaName(int area)
{
    return Qox01AreaName(area, 1);
}

QString Vonta3CustomWriteQuestion(const QString &file)
{
    return QStringLiteral("Opravdu si přejete zapsat soubor:") + kCrLf + file + kCrLf +
           QStringLiteral("do zařízení VONTA03 ?");
}

QString Vonta3CustomEraseQuestion(const QString &areaName)
{
    return QStringLiteral("Opravdu si přejete vymazat oblast: \"") + areaName + QStringLiteral("\" v VONTA03 ?");
}

QString Qox01CustomWriteQuestion(const QString &file, const QString &areaName)
{
    return QStringLiteral("Opravdu si přejete zapsat soubor:") + kCrLf + file + kCrLf + QStringLiteral("jako oblast: ") +
           areaName + kCrLf + QStringLiteral("do zařízení QOX01 ?");
}

QString Qox01CustomEraseQuestion(const QString &areaName)
{
    return QStringLiteral("Opravdu si přejete vymazat: \"") + areaName + QStringLiteral("\" v QOX01 ?");
}

bool CalibrationEnabled(const TIniFile &settings)
{
    return settings.ReadBool(QStringLiteral("General"), QStringLiteral("EnableCalib"), false);
}

// Decides two things in TVonta3CustomArea::Write: whether the gate applies, and whether a commit
// to EEPROM is offered afterwards.
bool IsVonta3CalibrationArea(int area)
{
    return area == Vonta3AreaCalibration || area == Vonta3AreaIdentification;
}

bool IsQox01CalibrationArea(int area)
{
    return area == 1;
}

// ---- Vonta3 -----------------------------------------------------------------------

// Linux tells the letter case of extensions apart.
const QString TVonta3CustomArea::OpenTitle = QStringLiteral("Zvolte soubor obsahující data pro Vonta03");
const QString TVonta3CustomArea::SaveTitle = QStringLiteral("Zvolte soubor, do kterého se má uložit oblast z Vonta03");
const QString TVonta3CustomArea::FileFilter = QStringLiteral("Soubory s daty VONTA03 (*.S19 *.s19 *.HEX *.hex)");

// The model is held by reference and must outlive this object; the callback is kept as its own
// copy.
TVonta3CustomArea::TVonta3CustomArea(TVonta3 &model, TEnableCalib enableCalib)
    : model_(model), enableCalib_(std::move(enableCalib))
{
}

bool TVonta3CustomArea::Write(int area)
{
    // Comes before the file dialog, so a user who may not write is told so before picking a file.
    if (!allowed(IsVonta3CalibrationArea(area), enableCalib_))
        return false;
    const QString file = chooseOpen(OpenTitle, FileFilter, QStringLiteral("S19"));
    // Presence is asked after the dialog because the device can be disconnected while the dialog
    // is open.
    if (file.isEmpty() || !model_.IsPresent())
        return false;
    if (!confirmed(Vonta3CustomWriteQuestion(file)))
        return false;
    if (!model_.WriteArea(file, file, area, QString()))
        return false;
    // Calibration areas take a second, separately confirmed step after the transfer. Presence is
    // asked again since the device may have gone during the write. The result below stands for the
    // transfer alone: answering no here still returns true.
    if (IsVonta3CalibrationArea(area) && model_.IsPresent() && confirmed(Vonta3CustomEepromQuestion))
        model_.CommitToEeprom(area);
    return true;
}

// Needs no gate, as reading changes nothing in the device.
bool TVonta3CustomArea::Read(int area)
{
    const QString file = chooseSave(SaveTitle, FileFilter, QStringLiteral("S19"));
    if (file.isEmpty() || !model_.IsPresent())
        return false;
    // The reader replaces the file only once the device's check has matched.
    QByteArray data;
    return model_.ReadArea(file, file, data, area, QString());
}

bool TVonta3CustomArea::Erase(int area)
{
    // Presence is tested first here, so without a device not even the refusal of a calibration
    // area is shown. Write has the opposite order and may show the refusal with no device
    // connected.
    if (!model_.IsPresent() || !allowed(IsVonta3CalibrationArea(area), enableCalib_))
        return false;
    if (!confirmed(Vonta3CustomEraseQuestion(Vonta3CustomAreaName(area))))
        return false;
    return model_.EraseArea(area);
}

// ---- QOX01 ------------------------------------------------------------------------

const QString TQox01CustomArea::OpenTitle = QStringLiteral("Zvolte soubor obsahující data pro QOX01");
const QString TQox01CustomArea::SaveTitle = QStringLiteral("Zvolte soubor, do kterého se má uložit oblast z QOX01");
const QString TQox01CustomArea::FileFilter = QStringLiteral("Soubory s daty QOX01 (*.DAT *.dat)");

TQox01CustomArea::TQox01CustomArea(TQOX01 &model, TEnableCalib enableCalib)
    : model_(model), enableCalib_(std::move(enableCalib))
{
}

bool TQox01CustomArea::Write(int area)
{
    if (!allowed(IsQox01CalibrationArea(area), enableCalib_))
        return false;
    const QString file = chooseOpen(OpenTitle, FileFilter, QStringLiteral("DAT"));
    if (file.isEmpty() || !model_.IsPresent())
        return false;
    if (!confirmed(Qox01CustomWriteQuestion(file, Qox01CustomAreaName(area))))
        return false;
    QByteArray data;
    // The file is loaded completely before the device is touched, so a loading error that is
    // caught here leaves the area as it was.
    try {
        data = LoadQOX01DataFromFile(file);
    } catch (const EZamborCommon &e) {
        CzMessageDlg(e.message(), CzError, CzOk);
        return false;
    }
    if (data.isEmpty()) {
        // An empty or unreadable file would erase the area's data.
        CzMessageDlg(QStringLiteral("Soubor ") + file +
                         QStringLiteral(" je prázdný nebo jej nelze přečíst. Do zařízení nebylo nic zapsáno."),
                     CzError, CzOk);
        return false;
    }
    return model_.Area().WriteArea(area, data);
}

bool TQox01CustomArea::Read(int area)
{
    const QString file = chooseSave(SaveTitle, FileFilter, QStringLiteral("DAT"));
    if (file.isEmpty() || !model_.IsPresent())
        return false;
    // The area is read into memory in full before the file is opened for writing. Only a missing
    // value means failure; an area that reads as empty is still saved.
    const std::optional<QByteArray> data = model_.Area().ReadArea(area);
    if (!data)
        return false; // the chosen file stays as it was
    // A failed save is reported and returns false, although the device was read successfully.
    try {
        SaveQOX01DataToFile(*data, file);
    } catch (const EZamborCommon &e) {
        CzMessageDlg(e.message(), CzError, CzOk);
        return false;
    }
    return true;
}

bool TQox01CustomArea::Erase(int area)
{
    // As for Vonta3, a missing device ends the call silently before the gate can show its message.
    if (!model_.IsPresent() || !allowed(IsQox01CalibrationArea(area), enableCalib_))
        return false;
    if (!confirmed(Qox01CustomEraseQuestion(Qox01CustomAreaName(area))))
        return false;
    return model_.Area().ClearArea(area);
}
