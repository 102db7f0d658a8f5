/*
 * Answers the questions of the project tree's views without touching a device or changing a file:
 * which actions are enabled, which file dialog to show, which texts to ask with, and which files
 * belong to a PLC. Reading from the device goes through three functions in turn: ReadTargetStep
 * turns the user's answer into a step, ReadTargetDialog describes the dialog for the asking steps,
 * and ResolveReadTarget makes the target from the step and the chosen file. Writing a PLC uses a
 * pair of rules, one before and one after the write. No state is kept between calls.
 */
#include "manager/ui/logic/NodeViewRules.h"

#include "platform/text/Cp1250.h"
#include "platform/text/UpperCaseCz.h"

#include <QFileInfo>

namespace zambor {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString NodeViewCaption(TNodeViewKind view)
{
    // The switch has no default, so a compiler that checks enum switches can report a newly added
    // kind; the return below covers values outside the enum.
    switch (view) {
    case TNodeViewKind::Jadro: return QStringLiteral("Jádro");
    case TNodeViewKind::Cfg: return QStringLiteral("Konfigurace");
    case TNodeViewKind::GSM: return QStringLiteral("Konfigurace GSM");
    case TNodeViewKind::PLC: return QStringLiteral("PLC");
    case TNodeViewKind::BckData: return QStringLiteral("Zálohovaná data");
    }
    return {};
}

// Each case assigns only the actions its view and family know; the others keep the initial values
// of TNodeActionState. A family without a branch therefore gets just the common actions and, where
// it is set before the family test, Editovat.
TNodeActionState NodeActionState(const TNodeActionInput &in)
{
    TNodeActionState s;
    // Without a row the row counts as the live one.
    const bool live = !in.row || in.live;
    // Tests in.live itself and not the local live, because a missing row must not count as live
    // when there is no row to give a file to.
    s.FileChoice = in.groupOpen && in.row && in.live;
    s.MakeArchive = live;
    s.EditComment = in.row;
    s.DeleteArchive = false;

    // The device actions of the table, by view and the project's family.
    const bool v = in.present;
    switch (in.view) {
    case TNodeViewKind::PLC:
        // Editing a PLC is possible without a row, but not on a row that is not live; the
        // configuration views below ask only for a row.
        s.Editovat = live;
        if (in.family == TDeviceType::Vonta3) {
            // Vycist needs the live row, while Zapsat accepts a row that is not live: such a row
            // can be a source for the device but not a target for reading. With a device present
            // and no row, only Editovat and Vymazat of these five are on.
            s.Vycist = live && v && in.row;
            s.Zapsat = v && in.row;
            s.Vymazat = v;
            s.LaditPLC = v && in.row && in.debuggingSupported;
        } else if (in.family == TDeviceType::Mobr3) {
            s.Zapsat = v && in.row;
            // Unlike Vonta3, this family does not depend on debuggingSupported, and Vycist and
            // Vymazat are not set for it.
            s.LaditPLC = v && in.row;
        }
        break;
    case TNodeViewKind::Cfg:
    case TNodeViewKind::GSM:
        s.Editovat = in.row;
        if (in.family == TDeviceType::Vonta3) {
            s.Vycist = live && v && in.row;
            s.Zapsat = v && in.row;
            // A QOX01 has device actions in the Cfg view only; in its GSM view nothing but
            // Editovat is set here. Each of its actions also needs in.running.
            s.Vymazat = v;
        } else if (in.family == TDeviceType::QOX01 && in.view == TNodeViewKind::Cfg) {
            s.Vycist = live && v && in.row && in.running;
            s.Zapsat = v && in.row && in.running;
            s.Vymazat = v && in.running;
        }
        break;
    case TNodeViewKind::Jadro:
        if (in.family == TDeviceType::Vonta3) {
            s.Vycist = live && v && in.row;
            s.Zapsat = v && in.row;
            // Erasing the kernel additionally needs in.serial, a condition no other action has.
            s.Vymazat = v && in.serial;
            s.UpdateKernel = live;
        } else if (in.family == TDeviceType::QOX01) {
            // Needs no row, unlike the Vonta3 branch. UpdateKernel in both branches works without
            // a device, as it depends on the row alone.
            s.Zapsat = v;
            s.UpdateKernel = live;
        }
        break;
    case TNodeViewKind::BckData:
        s.Editovat = in.contentRow;
        if (in.family == TDeviceType::Vonta3) {
            s.Vycist = live && v && in.row;
            s.Zapsat = v && in.row;
            s.Vymazat = v;
        } else if (in.family == TDeviceType::QOX01) {
            s.Vycist = live && v && in.row && in.running;
            s.Zapsat = v && in.row && in.running;
            s.Vymazat = v && in.running;
        }
        break;
    }
    return s;
}

// ---- Choosing files ---------------------------------------------------------------------

QString FileFilterOfExtension(const QString &extension)
{
    // Upper case first, so "s19" is found as well. The extension comes without its dot, and an
    // unknown one gives an empty filter. The results have the form "text|mask".
    const QString ext = platform::UpperCaseCzText(extension);
    if (ext == QLatin1String("S19"))
        return QStringLiteral("Soubory ve formátu Motorola S19 (*.S19)|*.S19");
    if (ext == QLatin1String("HEX"))
        return QStringLiteral("Soubory ve formátu Motorola HEX (*.HEX)|*.HEX");
    if (ext == QLatin1String("BIN"))
        return QStringLiteral("Soubory obsahující binární data (*.BIN)|*.BIN");
    if (ext == QLatin1String("RXC"))
        return QStringLiteral("Kalibrační data pro QOX01 (*.RXC)|*.RXC");
    if (ext == QLatin1String("BDT"))
        return QStringLiteral("Zálohovaná data BDT (*.BDT)|*.BDT");
    if (ext == QLatin1String("DAT"))
        return QStringLiteral("Datový soubor (*.DAT)|*.DAT");
    return {};
}

TFileDialogRequest NodeFileChoice(TNodeViewKind view, TDeviceType projectFamily, const QString &shownFile,
                                  bool shownFileExists, const QString &projectFolder)
{
    TFileDialogRequest r;
    // S19 stays in force for Jadro, Cfg and GSM; only PLC and BckData replace it.
    QString extension = QStringLiteral("S19");
    switch (view) {
    case TNodeViewKind::Jadro: r.title = QStringLiteral("Otevřít soubor s Jádrem VONTA03"); break;
    case TNodeViewKind::Cfg: r.title = QStringLiteral("Otevřít soubor s konfigurací"); break;
    case TNodeViewKind::GSM: r.title = QStringLiteral("Otevřít soubor s konfigurací GSM"); break;
    case TNodeViewKind::PLC:
        r.title = QStringLiteral("Otevřít soubor PLC");
        extension = projectFamily == TDeviceType::Mobr3 ? QStringLiteral("BIN") : QStringLiteral("HEX");
        break;
    case TNodeViewKind::BckData:
        r.title = QStringLiteral("Otevřít soubor se ZÁLOHOVANÝMY DATY");
        extension = QStringLiteral("BDT");
        break;
    }
    r.filter = FileFilterOfExtension(extension);
    // An existing file opens its own folder with the file preselected, even outside the project;
    // otherwise the dialog starts in the project folder with no name.
    if (shownFileExists) {
        r.folder = QFileInfo(shownFile).absolutePath();
        r.fileName = shownFile;
    } else {
        r.folder = projectFolder;
    }
    return r;
}

TReadTargetStep ReadTargetStep(TReadAnswer answer, bool currentExists)
{
    switch (answer) {
    // Yes means the project's own file: it is used without a dialog when it exists, otherwise a
    // new one is asked for. No leads to a free choice of place.
    case TReadAnswer::Yes: return currentExists ? TReadTargetStep::UseCurrent : TReadTargetStep::AskNewInProject;
    case TReadAnswer::No: return TReadTargetStep::AskAny;
    case TReadAnswer::Cancel: return TReadTargetStep::None;
    }
    return TReadTargetStep::None;
}

TFileDialogRequest ReadTargetDialog(TReadTargetStep step, const QString &titleWord, const QString &questionWord,
                                    const QString &extension, const QString &projectFolder,
                                    const QString &currentFile)
{
    TFileDialogRequest r;
    r.save = true;
    r.filter = FileFilterOfExtension(extension);
    r.defaultExtension = extension;
    // Meant for the two asking steps only; every step other than AskNewInProject, even one that
    // needs no dialog, falls into the free-choice branch.
    if (step == TReadTargetStep::AskNewInProject) {
        r.title = titleWord + QStringLiteral(" v projektu neexistuje, zadejte nový soubor");
        r.folder = projectFolder;
    } else {
        r.title = QStringLiteral("Zadejte soubor, do kterého se má vyčíst ") + questionWord + QLatin1Char('.');
        r.folder = currentFile.isEmpty() ? projectFolder : QFileInfo(currentFile).absolutePath();
    }
    return r;
}

TReadTarget ResolveReadTarget(TReadTargetStep step, const QString &currentFile, const QString &chosenFile)
{
    switch (step) {
    case TReadTargetStep::UseCurrent: return {currentFile, false};
    // Only a file chosen as the project's new one gets the true flag. A cancelled dialog, with an
    // empty chosenFile, gives the default target instead of an empty name with that flag; AskAny
    // passes the empty name on, so the caller has to test for it.
    case TReadTargetStep::AskNewInProject: return chosenFile.isEmpty() ? TReadTarget{} : TReadTarget{chosenFile, true};
    case TReadTargetStep::AskAny: return {chosenFile, false};
    case TReadTargetStep::None: break;
    }
    return {};
}

// ---- Texts ---------------------------------------------------------------------------------

QString ReadOverwriteQuestion(const QString &questionWord, const QString &familyName)
{
    return QStringLiteral("Přejete si přepsat aktuální ") + questionWord + QStringLiteral(" na PC vyčtenými daty z ")
           + familyName + QStringLiteral(" ?") + kCrLf
           + QStringLiteral("Pokud ne, program Vám nabídne možnost zvolit vlastní umístění.");
}

QString MissingFileQuestion(const QString &file)
{
    return QStringLiteral("Soubor: ") + file + QStringLiteral(" nebyl nalezen. Přejete si otevřít nyní jiný?");
}

QString MissingArchivedFileText(const QString &file)
{
    return QStringLiteral("Soubor: ") + file
           + QStringLiteral(" nebyl nalezen. Soubor archívu nelze nahradit jiným.");
}

QString NameMismatchWarning()
{
    // Starts with two line breaks because WriteConfirmationText appends the warning directly after
    // the computer name.
    return QStringLiteral("\r\n\r\nUPOZORNĚNÍ:\r\n    Název projektu a připojeného zařízení není stejný !!\r\n");
}

bool DeviceNameDiffers(const QString &projectName, const QString &deviceName, int storedBytes)
{
    // The project name is cut to the length the device stores before comparing, or every longer
    // name would seem different. With storedBytes 7, "Kotelna sever" is compared as "Kotelna".
    // Windows-1250 uses one byte per character, so the cut cannot split a letter.
    const QByteArray stored = platform::cp1250::encode(projectName).left(storedBytes);
    return platform::cp1250::decode(stored) != deviceName;
}

QString WriteConfirmationText(const TWriteConfirmation &c)
{
    const QChar q = QLatin1Char('"');
    return QStringLiteral("Opravdu si přejete zapsat ") + c.partWord + QStringLiteral(" do ") + c.familyName
           + QStringLiteral(" ?") + kCrLf + kCrLf + QStringLiteral("Stávající verze v ") + c.familyName
           + QStringLiteral(" - ") + q + c.deviceName + q + QLatin1Char(':') + kCrLf + QStringLiteral("    ")
           + c.deviceDate + QStringLiteral(", ") + c.devicePc + kCrLf + QStringLiteral("Zapisovaná verze z projektu: ")
           + q + c.projectName + q + QLatin1Char(':') + kCrLf + QStringLiteral("    ") + c.fileDate
           + QStringLiteral(", ") + c.computerName + c.warning;
}

QString EraseQuestionStart(TNodeViewKind view, TDeviceType channelFamily)
{
    switch (view) {
    case TNodeViewKind::Jadro: return QStringLiteral("Opravdu si přejete vymazat JÁDRO z VONTA03 - ");
    case TNodeViewKind::Cfg:
        return channelFamily == TDeviceType::QOX01 ? QStringLiteral("Opravdu si přejete vymazat KONFIGURACI z QOX01 - ")
                                                   : QStringLiteral("Opravdu si přejete vymazat KONFIGURACI z VONTA03 - ");
    case TNodeViewKind::GSM: return QStringLiteral("Opravdu si přejete vymazat KONFIGURACI GSM z VONTA03 - ");
    case TNodeViewKind::PLC: return QStringLiteral("Opravdu si přejete vymazat PLC z VONTA03 - ");
    // Backed-up data has no fixed start here, since EraseQuestion builds its question from the
    // selected captions. The other starts end in " - " so that a name can follow.
    case TNodeViewKind::BckData: break;
    }
    return {};
}

// ---- Archive texts ------------------------------------------------------------------------

QString ShortDateTimeToText(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1String(" - "));
    if (at < 0)
        return text;
    QString out = text;
    // Removes the first space and the dash but leaves the second space: "05.03.21 - 14:07:09"
    // becomes "05.03.21 14:07:09".
    out.remove(at, 2);
    return out;
}

QString SpaceOutText(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // No space goes before the first character, so "PLC" becomes "P L C" without one at either
        // end.
        if (i)
            out += QLatin1Char(' ');
        out += text.at(i);
    }
    return out;
}

// ---- PLC view ---------------------------------------------------------------------------------

TPlcFiles PlcFilesOf(const QString &plcFile)
{
    const QFileInfo info(plcFile);
    const QString suffix = info.suffix();
    // The cut takes the suffix and its dot: "pump.HEX" loses four characters. "pump." has an empty
    // suffix but still loses its dot, while "pump" stays whole. QFileInfo looks at the file name
    // only, so a dot in a folder name, as in "v1.2/pump", does no harm.
    const QString base = suffix.isEmpty() && !plcFile.endsWith(QLatin1Char('.'))
                             ? plcFile
                             : plcFile.left(plcFile.size() - suffix.size() - 1);
    TPlcFiles f;
    f.listing = base + QStringLiteral(".LST");
    f.debugCopy = f.listing + QStringLiteral(".DBG");
    f.sourceProject = base + QStringLiteral(".PPR");
    return f;
}

bool PlcStopsBeforeStart(bool restart, bool kernelRunning, bool plcRunning)
{
    // A stop makes sense only for a PLC that runs and is to be restarted; writing on the fly
    // leaves it running.
    return kernelRunning && restart && plcRunning;
}

bool PlcStartsAfterWrite(bool restart, bool kernelRunning, bool plcRunningNow)
{
    // plcRunningNow is the state after the write, not the one given to PlcStopsBeforeStart. With
    // restart, a stopped PLC is started and one still running gets no start; without restart the
    // start is given in both cases. With the kernel not running, both rules answer false.
    return kernelRunning && (!plcRunningNow || !restart);
}

QString OnTheFlyQuestion()
{
    return QStringLiteral("Přejete si PLC zapsat \"za letu\" ?\r\nPři zápisu tímto způsobem nebude PLC restartováno.\r\n"
                          "PLC bude plynule pokračovat bez vynulování nezálohovaných proměnných!\r\n"
                          "Tento způsob můžete použít v případě, že v novém PLC není zásadní změna.\r\n"
                          "(Ano=Za letu ; Ne=PLC bude restartováno)");
}

QString SourceProjectMissingText(const QString &path)
{
    return QStringLiteral("Projekt: \"") + path + QStringLiteral("\" nebyl nalezen. PLC nelze editovat.");
}

QString ListingMissingText(const QString &path)
{
    return QStringLiteral("Nenalezen soubor: \"") + path + QStringLiteral("\", ladění nemůže být spuštěno.");
}

QString DebugCopyMissingText(const QString &path)
{
    return QStringLiteral("Soubor: \"") + path + QStringLiteral("\" nebyl nalezen. PLC nelze ladit.");
}

QString DebuggerNotStartedText(const QString &program, const QString &reason)
{
    return QStringLiteral("Program ladění PLC \"") + program + QStringLiteral("\" nelze spustit: ") + reason;
}

QString DebuggerSilentText(const QString &program, int timeoutMs)
{
    // Seconds are rounded up, so 1500 ms shows as 2 and 3000 ms as 3. The arg call belongs to the
    // last literal alone, so a "%1" in the program's path is not replaced.
    return QStringLiteral("Program ladění PLC \"") + program + QStringLiteral("\" se do %1 s nepřihlásil, ladění nebylo spuštěno.")
                                                                   .arg((timeoutMs + 999) / 1000);
}

QString DebuggerArgument() { return QStringLiteral("MrOrvald"); }

QString DebuggerProgramKey() { return QStringLiteral("Norvik.exe"); }

} // namespace zambor
