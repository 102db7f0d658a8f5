#pragma once
// The project tree's commands by what is selected or dragged: which entries
// its pop-up menu shows, and where a node dropped onto another one leads
// (the move of a project, or the read or write of one part's view).
//
// The nodes are described by plain facts, so that the rules run without a
// tree or a window; the main window reads the facts off its items.
#include "manager/ui/logic/TreeRoutes.h"

#include <QList>
#include <QString>

namespace zambor {

// ---- The pop-up menu ---------------------------------------------------------

// What the selection is, as the pop-up menu tells it apart.
enum class TPopupSelection {
    DeviceNode,   // a node of the connected device's branch
    NoProject,    // no current project (the group node)
    OtherFolder,  // "Ostatní složky" or a folder under it
    ProjectNode,  // a project's own node
    ProjectPart,  // any other node of a project: its folder node or a part
};

// The facts the selection is told from.
struct TPopupSelectionFacts {
    bool inDeviceBranch = false;
    bool currentProject = false; // the group has a current project
    bool projectNode = false;    // the node is a project node (a child of the group node)
    bool otherFolders = false;   // "Ostatní složky" of a project, or a folder under it
};
TPopupSelection ClassifyPopupSelection(const TPopupSelectionFacts &facts);

// One entry of the pop-up menu in its order: an item (by the object name of
// the item) or a separator (empty name).
struct TPopupEntry {
    QString item;
    bool enabled = true;
    bool separator() const { return item.isEmpty(); }
    bool operator==(const TPopupEntry &) const = default;
};

// The items of ProjectGroup_PopupMenu, in order. The first six and the last
// trigger the main window's commands of the same object name; "Zapsat" and
// "Vycist" have no command; "Porovnat" is the project-device comparison.
namespace PopupItem {
inline const QString PridatNovyProjekt = QStringLiteral("Menu_Soubor_PridatNovyProjekt");
inline const QString PridatProjekt = QStringLiteral("Menu_Soubor_PridatProjekt");
inline const QString OdebratProjekt = QStringLiteral("Menu_Soubor_OdebratProjekt");
inline const QString NovaSkupina = QStringLiteral("Menu_Soubor_NovaSkupinaProjektu");
inline const QString OtevritSkupinu = QStringLiteral("Menu_Soubor_OtevritSkupinuProjektu");
inline const QString Zapsat = QStringLiteral("Popup_ZapsatDoZarizeni");
inline const QString Vycist = QStringLiteral("Popup_VycistZeZarizeni");
inline const QString Porovnat = QStringLiteral("Popup_PorovnatSPripojenymZarizenim");
inline const QString ZobrazitObjekt = QStringLiteral("Menu_PrjManager_ZobrazitObjekt");
} // namespace PopupItem

// Every item of the menu in order, separators included.
QList<TPopupEntry> PopupLayout();
// The entries shown for a selection; "Porovnat" is enabled only while a
// Vonta3 is present.
QList<TPopupEntry> PopupEntries(TPopupSelection selection, bool vonta3Present);

// ---- Drag and drop ------------------------------------------------------------

// A node of the project tree as the drag rules see it.
struct TTreeNodeFacts {
    enum Branch { Other, Device, Group };
    Branch branch = Other;
    bool projectNode = false;          // a child of the group node
    bool currentProjectFolder = false; // the folder node of the current project
    bool deviceProjectNode = false;    // the node of the connected device's temporary project
    bool part = false;                 // a part node (kernel, PLC, configuration, GSM, backed-up data)
    QString text;                      // the node's caption
    int projectIndex = -1;             // the position of the project it belongs to (group branch)
    // The same node (the facts of one item compare equal only with this).
    const void *identity = nullptr;
};

struct TDropRoute {
    enum Kind { Nothing, MoveProject, ReadIntoView, WriteFromView };
    Kind kind = Nothing;
    int from = -1; // MoveProject: the positions in the group
    int to = -1;
    // ReadIntoView, WriteFromView: the view of that part, or the project view.
    TTreePart part = TTreePart::Other;
    bool wholeProject = false;
    bool operator==(const TDropRoute &) const = default;
};

// Whether the tree accepts the dragged node over the target. deviceProject:
// the connected Vonta3 has its temporary project in the tree.
bool DragAccept(const TTreeNodeFacts &dragged, const TTreeNodeFacts &target, bool deviceProject);
// What the drop does (nothing for a drop the tree does not accept, and for
// a node dropped onto itself).
TDropRoute DropRoute(const TTreeNodeFacts &dragged, const TTreeNodeFacts &target, bool deviceProject);
} // namespace zambor
