#pragma once
// The rules of the project node views that need no screen: which actions
// are enabled, where a read from the device goes, the texts of the questions
// they ask, and the files and PLC steps of the PLC view.
#include "manager/core/link/CommTypes.h"

#include <QString>

namespace zambor {

// The views of a project's parts.
enum class TNodeViewKind { Jadro, Cfg, GSM, PLC, BckData };

// The caption of a view ("Jádro", ..., "Zálohovaná data").
QString NodeViewCaption(TNodeViewKind view);

// What the enabling of a view's actions depends on.
struct TNodeActionInput {
    TNodeViewKind view = TNodeViewKind::PLC;
    TDeviceType family = TDeviceType::Vonta3; // the project's
    bool groupOpen = true;
    bool row = false;     // a row of the archive list is selected
    bool live = true;     // the selected row is "<Aktuální>"; without a row it counts as live
    bool present = false; // the model of the project's family reports its device
    bool running = false; // the QOX01 reports its kernel running
    bool serial = false;  // the channel's transport is the serial port
    bool debuggingSupported = false; // the Vonta3's kernel version allows debugging
    bool contentRow = false;         // backed-up data: a row of the content list is selected
};

struct TNodeActionState {
    bool Zapsat = false;
    bool Vycist = false;
    bool Vymazat = false;
    bool Editovat = false;
    bool UpdateKernel = false;
    bool LaditPLC = false;
    bool MakeArchive = false;
    bool EditComment = false;
    bool DeleteArchive = false;
    bool FileChoice = false; // Panel1 and OpenHexFileButt
    bool operator==(const TNodeActionState &) const = default;
};

TNodeActionState NodeActionState(const TNodeActionInput &in);

// ---- Choosing files ----------------------------------------------------------------

// An open or save dialog as the views ask for it.
struct TFileDialogRequest {
    bool save = false;
    QString title;
    QString filter;           // "Description (*.EXT)|*.EXT"
    QString defaultExtension; // without the dot; empty: none
    QString folder;           // where the dialog starts
    QString fileName;         // preselected name (may be a full path)
    bool operator==(const TFileDialogRequest &) const = default;
};

// The filter of a file kind ("S19", "HEX", "BIN", "RXC", "BDT", "DAT"),
// compared after UpperCaseCz; empty for any other.
QString FileFilterOfExtension(const QString &extension);

// The dialog that chooses a view's file: its title, the filter by the view
// (and for the PLC by the project's family), the shown file preselected
// when it exists, else the project folder.
TFileDialogRequest NodeFileChoice(TNodeViewKind view, TDeviceType projectFamily, const QString &shownFile,
                                  bool shownFileExists, const QString &projectFolder);

// The answers to the read question.
enum class TReadAnswer { Yes, No, Cancel };
// What follows the answer.
enum class TReadTargetStep {
    UseCurrent,      // the current file is the target
    AskNewInProject, // the file of the project is missing: a new one, which becomes the node's file
    AskAny,          // any file; the node keeps its own
    None,            // nothing is read
};
TReadTargetStep ReadTargetStep(TReadAnswer answer, bool currentExists);
// The save dialog of AskNewInProject and AskAny.
TFileDialogRequest ReadTargetDialog(TReadTargetStep step, const QString &titleWord, const QString &questionWord,
                                    const QString &extension, const QString &projectFolder,
                                    const QString &currentFile);

// The file a read goes to; empty when nothing is read.
struct TReadTarget {
    QString file;
    bool isNew = false; // the chosen file becomes the node's file
    bool operator==(const TReadTarget &) const = default;
};
// The target after the step, with the file the dialog gave (empty: cancelled).
TReadTarget ResolveReadTarget(TReadTargetStep step, const QString &currentFile, const QString &chosenFile);

// ---- Texts -----------------------------------------------------------------------------

// "Přejete si přepsat aktuální <word> na PC vyčtenými daty z <family> ?..."
QString ReadOverwriteQuestion(const QString &questionWord, const QString &familyName);
// "Soubor: <file> nebyl nalezen. Přejete si otevřít nyní jiný?"
QString MissingFileQuestion(const QString &file);
// An archive row whose file is missing: nothing can be chosen in its place.
QString MissingArchivedFileText(const QString &file);

// The warning that ends a write question when the device carries another name.
QString NameMismatchWarning();
// Whether the project's name differs from the name the device stores: the
// device keeps the name cut to its field (so many bytes of code page 1250),
// so the project's name is compared cut to that length.
bool DeviceNameDiffers(const QString &projectName, const QString &deviceName, int storedBytes);

struct TWriteConfirmation {
    QString partWord;    // "PLC", "PLC (za letu)", "KONFIGURACI", ...
    QString familyName;  // the channel's family ("Vonta03", ...)
    QString deviceName;
    QString deviceDate;  // the device's date or version of the part
    QString devicePc;    // the computer that last wrote the part
    QString projectName;
    QString fileDate;    // the selected archive row's second column
    QString computerName;
    QString warning;     // NameMismatchWarning() or empty
};
QString WriteConfirmationText(const TWriteConfirmation &c);

// The erase question of a view for a channel of that family, without the
// device name and the closing " ?".
QString EraseQuestionStart(TNodeViewKind view, TDeviceType channelFamily);

// ---- Archive texts -------------------------------------------------------------------

// "dd.mm.yy - hh:nn:ss" becomes "dd.mm.yy hh:nn:ss": the two characters at
// the first " - " go; a text without it stays as it is.
QString ShortDateTimeToText(const QString &text);
// One blank after each character but the last ("Jádro" gives "J á d r o").
QString SpaceOutText(const QString &text);

// ---- PLC view ------------------------------------------------------------------------------

// The files beside a compiled PLC program: the compiler's listing, the
// debugger's copy of it and the source project of the text editor.
struct TPlcFiles {
    QString listing;       // base + ".LST"
    QString debugCopy;     // base + ".LST" + ".DBG"
    QString sourceProject; // base + ".PPR"
    bool operator==(const TPlcFiles &) const = default;
};
// The base is the file's path without its last extension.
TPlcFiles PlcFilesOf(const QString &plcFile);

// After a Vonta3 PLC write: the PLC is stopped first only for a write with
// restart into a running kernel whose PLC runs; then it is started when the
// kernel runs and the PLC does not run (any more), or no restart was asked.
bool PlcStopsBeforeStart(bool restart, bool kernelRunning, bool plcRunning);
bool PlcStartsAfterWrite(bool restart, bool kernelRunning, bool plcRunningNow);

QString OnTheFlyQuestion();
QString SourceProjectMissingText(const QString &path);
QString ListingMissingText(const QString &path);
QString DebugCopyMissingText(const QString &path);
// The debugger program could not be started, or did not register in time.
QString DebuggerNotStartedText(const QString &program, const QString &reason);
QString DebuggerSilentText(const QString &program, int timeoutMs);

// The fixed argument the debugger is started with.
QString DebuggerArgument();
// The key of the debugger program in the table of the system's programs.
QString DebuggerProgramKey();

} // namespace zambor
