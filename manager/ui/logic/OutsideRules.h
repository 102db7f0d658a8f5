#pragma once
// The rules of Zambor's upkeep of the outside programs that need no file:
// file ages as the settings store them, the highlighter slot of the text
// editor and the merge of its settings, the kernel conversion's names and
// the texts of these steps.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zambor {

// ---- File ages ------------------------------------------------------------------

// A file's age as a packed DOS date and time of its local modification time
// (2-second steps, year 1980 + 7 bits), as a signed 32-bit number; -1 for a
// time outside 1980..2107.
qint32 PackedFileAge(const QDateTime &modified);

// ---- The text editor's highlighter -------------------------------------------------

inline const QString HighlighterName = QStringLiteral("VERBA");

// The slot the highlighter goes to, from [Config] "UserHighLighterName2",
// "UserHighLighterName1" and "UserHighLighterName" of the editor's
// settings: the slot that already holds it (2, then 1, then 0), else the
// first free one of 2, 1, 0; -1 when every slot holds a highlighter of the
// user's own.
int HighlighterSlot(const QString &name2, const QString &name1, const QString &name0);

// The names a slot writes: [Config] "UserHighLighterName" + n, [Highlighters]
// "General" + n and the definition's section "General " + n ("General" for
// slot 0, no number on the keys either).
struct THighlighterNames {
    QString configKey;
    QString highlightersKey;
    QString generalSection;
    bool operator==(const THighlighterNames &) const = default;
};
THighlighterNames HighlighterNames(int slot);

// Merges "key=value" lines (as TIniFile::ReadSectionValues gives them) of a
// source section into a target section's: a key of both takes the source's
// value in the target's place and spelling, a new key goes to the end, the
// target's other keys stay. Keys compare without case.
QStringList MergeSectionLines(const QStringList &target, const QStringList &source);

// ---- Kernel conversion --------------------------------------------------------------

// The kernel version read from a converted file, as the name of the kernel
// store's file: "2.10" -> "Jadro_2_10.S19". Only digits, one dot, digits are
// accepted (the text becomes part of a path); anything else gives an empty
// name.
QString ConvertedKernelFileName(const QString &version);

// ---- Addresses on the maker's web server --------------------------------------------

// The software pages: the server with "/software/".
QString SoftwarePages(const QString &webServer);
// The text editor's entry for QVT: its folder, "|" and the address of the
// editor components' definition file ("/software/QVTDefFiles/PSPad.QVT").
QString EditorQvtEntryValue(const QString &editorFolder, const QString &webServer);
inline const QString EditorQvtValueName = QStringLiteral("PSPad editor");

// ---- Texts ---------------------------------------------------------------------------

namespace outsidetexts {
QString MissingServerFile(const QString &path);
QString MissingEditor(const QString &editorFolder);
QString MissingConverter(const QString &converter);
QString ConversionStarted(const QString &file);
QString ConversionFailed(const QString &file, const QString &target);
QString ConvertIntoProjectQuestion(const QString &projectName, const QString &version);
QString OverwriteQuestion(const QString &target, const QString &file);
QString ConversionDone(const QString &file, const QString &target);
QString QvtMissing(const QString &softwarePages);
inline const QString RegistrationStarted = QStringLiteral("Zahájena registrace modulu pro kompilaci PLC, moment prosím ...");
inline const QString RegistrationDone = QStringLiteral("Dokončena registrace modulu pro kompilaci PLC.");
inline const QString ComponentsStarted = QStringLiteral("Zahájena aktualizace komponent pro PSPad.");
inline const QString ComponentsDone = QStringLiteral("Dokončena aktualizace komponent pro PSPad.");
inline const QString BigMemoryQuestion = QStringLiteral("Je konvertované jádro určeno pro Vonta03 s velkou pamětí?");
inline const QString UpdateQuestion =
    QStringLiteral("Bude spuštěna aplikace QVT. Aplikace Zambor bude ukončena\r\nPřejete si pokračovat?");
inline const QString ConvertDialogTitle = QStringLiteral("Zvolte soubor, který si přejete konvertovat na ABS");
inline const QString FolderCommandName = QStringLiteral("Zambor - Zobrazit v seznamu objektů");
inline const QString FolderCommandArgument = QStringLiteral("FindDirInPrjManager-");
} // namespace outsidetexts

} // namespace zambor
