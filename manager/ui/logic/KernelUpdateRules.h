#pragma once
// The rules of the kernel view and of the kernel update that need no
// screen: the kernels offered, the carried file of a version, when a file
// counts as the same kernel, what the update must convert, and the texts of
// its questions and logs.
#include "manager/ui/logic/CfgViewRules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TIniFile;

namespace zambor {

// The kernels the update offers: of the versions carried in the program's
// "Data" folder (sorted by value, newest last), those not older than the
// current one. A current version that is no version number (a missing
// kernel, "Není") offers all of them. Versions compare by value, which for
// the usual names ("2.10") is their text order.
QStringList KernelCandidates(const QStringList &carried, const QString &current);
// Whether two version texts name the same version ("2.1" and "2.10" do);
// texts that are no versions compare as texts.
bool SameKernelVersion(const QString &a, const QString &b);
// The carried file of a version: "Jadro_2_10.S19".
QString CarriedKernelFileName(const QString &version);
// Two files of the same kernel have the same modification time, to the
// second (as the file systems the kernels come from keep it).
bool SameFileTime(const QDateTime &a, const QDateTime &b);

// The formats a Vonta3 kernel's section of the version list names.
struct TKernelFormats {
    int cfgStruct = 0;
    int cfgData = 0;
    int gsmStruct = 0;
    int gsmData = 0;
    QString system; // the System (FAT) file
};

// The formats of a section of "Vonta3\KrnlVersions.INI" (a missing one
// reads as the keys' defaults).
TKernelFormats ReadKernelFormats(const TIniFile &list, const QString &section);

// What an update from one kernel to another must do besides the copy.
struct TKernelUpdatePlan {
    bool convertCfg = false;    // the configuration format differs
    bool convertGsm = false;    // the GSM format differs and the project has a GSM file
    bool systemChanged = false; // another System (FAT): the whole project is to be written
    bool operator==(const TKernelUpdatePlan &) const = default;
};
TKernelUpdatePlan KernelUpdatePlan(const TKernelFormats &from, const TKernelFormats &to, bool gsmFileExists);

// ---- Texts ---------------------------------------------------------------------------

QString UpdateNotAvailableText(const QString &familyName);
QString NoNewerKernelText();
QString UpdateKernelQuestion(const QString &from, const QString &to);
QString UpdateKernelStartedText(const QString &from, const QString &to);
// The texts of one conversion (configuration or GSM configuration).
struct TConversionTexts {
    QString question;
    QString refusal; // the update cannot go on without it
    QString started;
    QString failed;
    QString done;
};
TConversionTexts ConversionTexts(TCfgPart part);
QString SystemChangedWarning();
QString KernelUpdatedText();
QString KernelCopyFailedText();
// Logged when the update stops after a conversion: nothing was saved.
QString ProjectUnchangedText();

} // namespace zambor
