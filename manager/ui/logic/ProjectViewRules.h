#pragma once
// The project view's rules without a screen: which of its actions are
// enabled, and the texts of the whole-project write and read, built from
// their pieces.
#include "manager/core/link/CommTypes.h"

#include <QString>

namespace zambor {

// What the project view's actions depend on.
struct TProjectActionInput {
    TDeviceType family = TDeviceType::Vonta3; // the project's
    bool row = false;   // a row of the project list is selected
    bool live = false;  // that row is "<Aktuální>"
    bool present = false; // a device of the project's family is present
    bool serial = false;  // the channel runs over the serial port
};

struct TProjectActionState {
    bool Zapsat = false;
    bool Vycist = false;
    bool MakeArchive = false;
    bool EditComment = false;
    bool DeleteArchive = false;
    bool operator==(const TProjectActionState &) const = default;
};

TProjectActionState ProjectActionState(const TProjectActionInput &in);

// ---- The write ----------------------------------------------------------------------

QString KernelFileMissingText();
QString CfgFileMissingForProjectText();
// The System (FAT) file that the kernel's version names is missing (its
// key when the name is empty, else the file).
QString SystemFileMissingText(const QString &kernelVersion, const QString &file);
// The project's configuration does not fit the project's kernel.
QString ProjectCfgIncompatibleText(const QString &lower, const QString &upper, const QString &kernelVersion);
// The device runs the project's kernel already ("VONTA03" or "QOX01").
QString SameKernelQuestion(const QString &familyText);
// The warning before the write; the device as it is named in it
// ("VONTA03 - <name>", "<device> - <QOX01 name>").
QString WriteWarningText(bool withKernel, const QString &projectName, const QString &device);
QString ServiceCableQuestion();
QString ServiceCableRefusal();
QString JumperJ1Text();
QString WriteStartedLog(const QString &projectName, const QString &deviceName);
QString WriteCaption(const QString &deviceName);
QString WriteDoneLog(const QString &projectName, const QString &deviceName, const QString &elapsed);
QString WriteAbortedLog();
// A second sequence while one runs.
QString SequenceRunningText();

// ---- The read -----------------------------------------------------------------------

QString ReadTasksCaption();
QString ReadWarningText(const QString &deviceName, const QString &projectName);
QString ReadStartedLog(const QString &projectName);
QString ReadCaption();
QString ReadDoneLog(const QString &projectName);
QString ReadAbortedLog();

// ---- The step window ----------------------------------------------------------------

QString ElapsedTimeText(qint64 seconds);

// ---- The view's own commands --------------------------------------------------------

QString MakeAllArchivesQuestion();
// A new name of the project on one line.
QString OneLineName(const QString &text);

} // namespace zambor
