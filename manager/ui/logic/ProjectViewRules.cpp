/*
 * Decides which actions of the project view are enabled and assembles the Czech messages, captions
 * and log lines of a whole-project write or read. Nothing here shows a window, touches a device or
 * keeps state: results depend on the arguments alone, so the caller checks the conditions, picks
 * the text and acts on the answer. Names and versions go into the sentences as passed.
 */
#include "manager/ui/logic/ProjectViewRules.h"

namespace zambor {

namespace {

QString quoted(const QString &text) { return u'"' + text + u'"'; }

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Starts with everything disabled and turns actions on, so a family whose case sets neither the
// write nor the read leaves both off. With a Vonta3 present, its live row selected and the channel
// not serial, the result allows reading, archiving and comment editing but not writing.
TProjectActionState ProjectActionState(const TProjectActionInput &in)
{
    TProjectActionState s;
    s.EditComment = in.row;
    s.MakeArchive = in.row && in.live;
    switch (in.family) {
    case TDeviceType::Vonta3:
        s.Vycist = in.row && in.live && in.present;
        // Unlike the read, the write does not ask for the live row, so another selected row can be
        // written too.
        s.Zapsat = in.row && in.present && in.serial;
        break;
    case TDeviceType::Mobr3: break;
    // QOX01 gets no read here, and its write does not depend on the serial channel.
    case TDeviceType::QOX01: s.Zapsat = in.row && in.present; break;
    }
    return s;
}

QString KernelFileMissingText()
{
    return QStringLiteral("Nebyl nalezen soubor s JÁDREM. Pro nahrávání projektu je tato část nezbytná! \r\n"
                          "Nahrávání nemůže začít.");
}

QString CfgFileMissingForProjectText()
{
    return QStringLiteral("Nebyl nalezen soubor s KONFIGURACÍ. Pro nahrávání projektu je tato část nezbytná! \r\n"
                          "Nahrávání nemůže začít.");
}

QString SystemFileMissingText(const QString &kernelVersion, const QString &file)
{
    // An empty file name means there is no file to point at, so the version is named instead:
    // "2.10" ends the sentence with "verze 2.10.". With a file name the version is left out.
    const QString what = file.isEmpty()
                             ? QStringLiteral("Seznam verzí jader neuvádí soubor se SYSTÉMEM (FAT) pro JÁDRO verze ")
                                   + kernelVersion + QStringLiteral(".")
                             : QStringLiteral("Nebyl nalezen soubor se SYSTÉMEM (FAT): ") + quoted(file)
                                   + QStringLiteral(".");
    return what + QStringLiteral(" Pro nahrávání projektu je tato část nezbytná! \r\nNahrávání nemůže začít.");
}

// The limits are reported, not compared, so the caller has to establish the mismatch first. Limits
// "1.00" and "1.50" read "od: 1.00 do verze: 1.50".
QString ProjectCfgIncompatibleText(const QString &lower, const QString &upper, const QString &kernelVersion)
{
    return QStringLiteral("Verze KONFIGURACE a JÁDRA v tomto projektu nejsou kompatibilní.\r\n"
                          "Není možné pokračovat v nahrávání projektu.\r\n"
                          "KONFIGURACE v tomto projektu je kompatibilní s verzí JÁDRA od: ")
           + lower + QStringLiteral(" do verze: ") + upper + kCrLf + QStringLiteral("Verze JÁDRA v tomto projektu: ")
           + kernelVersion;
}

QString SameKernelQuestion(const QString &familyText)
{
    return QStringLiteral("Verze Jádra v ") + familyText
           + QStringLiteral(" a v projektu je stejná.\r\nPravděpodobně není potřeba zapisovat celý projekt včetně "
                            "Jádra.\r\n\r\nPřejete si přesto zapsat celý projekt včetně Jádra ?");
}

QString WriteWarningText(bool withKernel, const QString &projectName, const QString &device)
{
    // The parentheses are needed because + binds tighter than ?:. Without them the names and the
    // closing question would be joined to the second text alone, and a write with the kernel would
    // show a cut-off question.
    return (withKernel ? QStringLiteral("Opravdu si přejete zapsat celý projekt: ")
                       : QStringLiteral("Opravdu si přejete zapsat celý projekt (mimo Jádra): "))
           + quoted(projectName) + QStringLiteral(" do ") + quoted(device) + QStringLiteral(" ?") + kCrLf
           + QStringLiteral("Tímto se přepíší veškerá data v ") + device + kCrLf + QStringLiteral("Pokračovat ?");
}

QString ServiceCableQuestion()
{
    return QStringLiteral("Pro nahrávání projektu do VONTA03 musí být:\r\n"
                          " 1. Servisní kabel zapojen do COM1 (v VONTA03).\r\n"
                          " 2. Přepínač SW1 v poloze ON. Přepínač se nachází v levé horní části VONTA03 "
                          "(Z dvojice ten spodní).\r\nJsou tyto podmínky splněny ?");
}

QString ServiceCableRefusal()
{
    return QStringLiteral("Nahrávání projektu nemůže začít, dokud není servisní kabel zapojen do COM1 (v VONTA03) "
                          "a přepínač SW1 v poloze ON.");
}

QString JumperJ1Text()
{
    return QStringLiteral("Nahrávání projektu nemůže začít. Zasuňte propojku na jumper J1.\r\n"
                          "Poté můžete znovu zkusit nahrát projekt do VONTA03.");
}

QString WriteStartedLog(const QString &projectName, const QString &deviceName)
{
    return QStringLiteral("Nahrávání projektu ") + quoted(projectName) + QStringLiteral(" do ") + deviceName
           + QStringLiteral(" bylo zahájeno.");
}

QString WriteCaption(const QString &deviceName)
{
    return QStringLiteral("Probíhá zápis projektu do ") + deviceName + QStringLiteral(" ...");
}

QString WriteDoneLog(const QString &projectName, const QString &deviceName, const QString &elapsed)
{
    return QStringLiteral("Nahrávání projektu ") + quoted(projectName) + QStringLiteral(" do ") + deviceName
           + QStringLiteral(" bylo úspěšně ukončeno. ") + elapsed;
}

QString WriteAbortedLog() { return QStringLiteral("Nahrávání projektu bylo přerušeno !"); }

QString SequenceRunningText()
{
    return QStringLiteral("Zápis nebo vyčítání projektu již probíhá, další nelze zahájit.");
}

QString ReadTasksCaption() { return QStringLiteral("Vyčtení projektu z VONTA03 ..."); }

// Puts "VONTA03 - " before the device name itself, in both places, whereas WriteWarningText takes
// the name with its prefix. An already prefixed name would show the prefix twice.
QString ReadWarningText(const QString &deviceName, const QString &projectName)
{
    return QStringLiteral("Opravdu si přejete vyčíst vybrané části ") + quoted(QStringLiteral("VONTA03 - ") + deviceName)
           + QStringLiteral(" do projektu: ") + quoted(projectName) + QStringLiteral(" ?") + kCrLf
           + QStringLiteral("Tímto se přepíší všchny vybrané části v projektu: ") + quoted(projectName)
           + QStringLiteral(" daty z VONTA03 - ") + deviceName + kCrLf + QStringLiteral("Pokračovat ?");
}

QString ReadStartedLog(const QString &projectName)
{
    return QStringLiteral("Vyčítání VONTA03 do projektu:") + quoted(projectName) + QStringLiteral(" bylo zahájeno.");
}

QString ReadCaption() { return QStringLiteral("Probíhá vyčítání projektu z VONTA03 ..."); }

QString ReadDoneLog(const QString &projectName)
{
    return QStringLiteral("Vyčtení VONTA03 do projektu ") + quoted(projectName)
           + QStringLiteral(" bylo úspěšně ukončeno.");
}

QString ReadAbortedLog() { return QStringLiteral("Vyčítání projektu bylo přerušeno !"); }

// Seconds are not split into minutes: 125 gives "Uplynulý čas: 125 sec".
QString ElapsedTimeText(qint64 seconds)
{
    return QStringLiteral("Uplynulý čas: ") + QString::number(seconds) + QStringLiteral(" sec");
}

QString MakeAllArchivesQuestion()
{
    return QStringLiteral("Opravdu si přejete zaarchivovat všechny části projektu ?");
}

// Line breaks are dropped, not replaced by spaces: "Pump\r\nEast" becomes "PumpEast", and a name
// of breaks alone becomes empty.
QString OneLineName(const QString &text)
{
    QString out = text;
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

} // namespace zambor
