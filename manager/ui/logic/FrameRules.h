#pragma once
// The rules of the main window's frame and of its small dialogs that need no
// screen: the parts of a program version, the rows of the about box, the
// problem report's mail, the device/project jump of the project tree and
// the addresses of the help commands.
#include <QList>
#include <QString>

namespace zambor {

// ---- About box ----------------------------------------------------------------------

// One row of the about box's list of parts.
struct TAboutRow {
    enum Folder { Program, Data, Help, Components };
    QString caption;  // the row's text
    Folder folder = Program;
    QString fileName; // the file's Windows name in that folder
    // The communication server's row: version and company under "000004b0",
    // the file's modification time as the date.
    bool server = false;
    bool operator==(const TAboutRow &) const = default;
};
// The rows in their order.
QList<TAboutRow> AboutRows();
inline const QString ServerVersionLanguage = QStringLiteral("000004b0");

// ---- Problem report -------------------------------------------------------------

// The report types of "Typ hlášení:", the first one shown at the start.
QList<QString> ReportTypes();
QString ReportSubject(const QString &programTitle);
// The mail's body, every line ending in CR LF; line breaks of the user's
// text become CR LF too.
QString ReportBody(const QString &programTitle, const QString &type, const QString &system,
                   const QString &processor, const QString &memory, const QString &text);

// ---- "Přepnout výběr mezi projektem a zařízením" ------------------------------------

enum class TSelectionJump { None, ToDevice, ToProject };
// Where the jump goes: nothing without a connected device in the tree; to
// the device while the selection is outside its branch; back to the project
// shown last when that project is still in the group.
TSelectionJump SelectionJump(bool deviceHasChildren, bool selectionInDeviceBranch, bool lastProjectInGroup);

// ---- Web addresses ------------------------------------------------------------------

// "WWW stránky programu Zambor": the maker's site with "/software/Zambor.htm".
QString ProgramWebPage(const QString &webServer);

} // namespace zambor
