#pragma once
// The custom area dialogs of a Vonta3 and a QOX01 without their windows:
// the Vonta3 areas that can be picked, in the order the list shows them,
// the questions, the gate of the calibration areas, and the three
// operations on one area of the connected device.
//
// Each operation asks first and acts only on "Ano"; with no file chosen or
// the device gone it does nothing and says nothing. A read replaces the
// chosen file only once the read succeeded. Writing or erasing an area that
// holds calibration (Vonta3 8 and 9, QOX01 1) needs "EnableCalib", as the
// calibration windows do.
#include <QList>
#include <QString>
#include <functional>

class TIniFile;
class TQOX01;
class TVonta3;

struct TCustomArea {
    int number = 0;
    QString name;
    bool operator==(const TCustomArea &) const = default;
};

// The named Vonta3 areas by number (0, 3, 5 and 7 have none).
const QList<TCustomArea> &Vonta3CustomAreas();
// The same sorted by name as the list shows them, without regard to letter
// case (through UpperCaseCz).
QList<TCustomArea> Vonta3CustomAreasSorted();
// The name of a Vonta3 area in the list (empty for a number without one).
QString Vonta3CustomAreaName(int area);
// The name of a QOX01 area as the dialog shows it (accusative).
QString Qox01CustomAreaName(int area);

QString Vonta3CustomWriteQuestion(const QString &file);
QString Vonta3CustomEraseQuestion(const QString &areaName);
QString Qox01CustomWriteQuestion(const QString &file, const QString &areaName);
QString Qox01CustomEraseQuestion(const QString &areaName);
inline const QString Vonta3CustomEepromQuestion = QStringLiteral("Přejete si provést také zápis do EEprom ?");
// Said when the gate refuses a calibration area.
inline const QString CustomCalibrationRefusedText =
    QStringLiteral("Zápis a mazání kalibračních dat nejsou povoleny (nastavení \"EnableCalib\").");

bool IsVonta3CalibrationArea(int area);
bool IsQox01CalibrationArea(int area);

// "EnableCalib" of [General] in Zambor.INI (default off), read at each use.
using TEnableCalib = std::function<bool()>;
bool CalibrationEnabled(const TIniFile &settings);

class TVonta3CustomArea {
public:
    TVonta3CustomArea(TVonta3 &model, TEnableCalib enableCalib);
    bool Write(int area);
    bool Read(int area);
    bool Erase(int area);

    static const QString OpenTitle, SaveTitle, FileFilter;

private:
    TVonta3 &model_;
    TEnableCalib enableCalib_;
};

class TQox01CustomArea {
public:
    TQox01CustomArea(TQOX01 &model, TEnableCalib enableCalib);
    bool Write(int area);
    bool Read(int area);
    bool Erase(int area);

    static const QString OpenTitle, SaveTitle, FileFilter;

private:
    TQOX01 &model_;
    TEnableCalib enableCalib_;
};
