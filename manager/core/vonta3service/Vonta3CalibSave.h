#pragma once
// Saving a calibration of the connected Vonta3: the calibration record into
// a file and, when the user agrees, into area 8 with its commit to EEPROM;
// then, with the kernel stopped so that the bootloader reports its version,
// the identification record into a file and, when the user agrees, into
// area 9 with its commit. Once the kernel was stopped it is started again on
// every path. A commit is offered only after its write succeeded; a failed
// write ends the saving. Every wait ends on its answer, when the device is
// lost, or at the channel's give-up time.
#include "manager/core/vonta3service/Vonta3CalibRecord.h"

#include <QDate>
#include <QString>
#include <functional>

class IVonta3Channel;
class TDeviceFlags;
class TLog;
class TVonta3;

class TVonta3CalibSave {
public:
    // A file name chosen in a save dialog; empty when the user cancelled.
    using TAskFileName = std::function<QString(const QString &title, const QString &filter, const QString &proposed)>;
    enum class TResult {
        Refused,     // nothing written: no device, nothing loaded, a bad serial number
        Saved,       // every step the user asked for succeeded
        Interrupted, // a step failed or the device was lost; the rest was skipped
    };

    TVonta3CalibSave(TVonta3 &model, IVonta3Channel &channel, TDeviceFlags &flags, TLog *log);

    TAskFileName AskFileName;
    // The files used when a save dialog is cancelled ("$CAL$.TMP" and
    // "$IDN$.TMP" in "Temp\" beside the program by default).
    QString CalibTempFile;
    QString IdnTempFile;

    TResult Run(const TVonta3CalibTable &table, const QString &serial, const QString &company, const QDate &today);

    // The texts of the two save dialogs.
    static const QString CalibTitle, CalibFilter, IdnTitle, IdnFilter;

private:
    bool writeFile(const QString &file, const QByteArray &data);
    bool commit(int area);
    bool waitIdentification();
    void error(const QString &text);

    TVonta3 &model_;
    IVonta3Channel &channel_;
    TDeviceFlags &flags_;
    TLog *log_;
};
