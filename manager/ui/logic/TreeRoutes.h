#pragma once
// Where a selection in the project tree leads: the view that comes to the
// front, the tree's context menu, and whether the views load the project.
//
// The views are named by their form names. The router of the main window
// holds the views that exist; a name of this table without a view brings
// nothing to the front, so a view that is added later needs only its row
// here and its registration with the router.
#include "manager/core/link/CommTypes.h"

#include <QString>

namespace zambor {

// The part nodes, recognised by their exact texts ("Jádro", "PLC",
// "Konfigurace", "GSM", "Zálohováná data").
enum class TTreePart { Other, Jadro, Cfg, GSM, PLC, BckData };
TTreePart TreePartOfText(const QString &text);

namespace ViewNames {
inline const QString ProjectGroupInfo = QStringLiteral("TMDI_ProjectGroupInfo");
inline const QString ProjectInfo = QStringLiteral("TMDI_ProjectInfo");
inline const QString ViewFiles = QStringLiteral("TMDI_ViewFiles");
inline const QString Jadro = QStringLiteral("TMDI_Jadro");
inline const QString Cfg = QStringLiteral("TMDI_Cfg");
inline const QString GSM = QStringLiteral("TMDI_GSM");
inline const QString PLC = QStringLiteral("TMDI_PLC");
inline const QString BckData = QStringLiteral("TMDI_BckData");
} // namespace ViewNames

// The view of a project's part node; empty for other nodes.
QString ProjectPartViewName(TTreePart part);
// The views of the connected device's branch by the channel's family: the
// device's information view (its project's folder node or the root), and
// the view of a part node (empty where the family has none).
QString DeviceInfoViewName(TDeviceType family);
QString DevicePartViewName(TDeviceType family, TTreePart part);

// Clicking the empty "Připojené zařízení" while a group is open sends the
// selection back.
enum class TTreeBounce { None, ToCurrentProject, ToGroupRoot };
TTreeBounce TreeBounce(bool groupOpen, bool deviceRootHasChildren, bool topIsDeviceRoot, bool hasCurrentProject);

// The selected node N and its top node T (after the group's current project
// was set from T).
struct TTreeSelection {
    bool deviceRootHasChildren = false;
    bool topIsDeviceRoot = false;
    bool nodeIsGroupRoot = false;
    bool nodeIsDeviceRoot = false;
    bool nodeIsDeviceFolder = false;    // the folder node of the device's project
    bool nodeIsProjectOrFolder = false; // T's project node or that project's folder node
    bool nodeIsOtherFolders = false;    // the current project's "Ostatní složky"
    int nodeImage = -1;
    QString nodeText;
    TDeviceType channelFamily = TDeviceType::Vonta3;
    bool hasCurrentProject = false;
    bool currentIsLoaded = false; // the current project is the one the views show
};

enum class TTreeMenu { Group, ViewArchive };

struct TTreeTarget {
    bool deviceBranch = false;
    QString view; // empty: no view comes to the front
    TTreeMenu menu = TTreeMenu::Group;
    bool bindProjectItems = false; // the group menu's write and read go to the project view
    bool load = false;             // the views load the current project
    bool operator==(const TTreeTarget &) const = default;
};
TTreeTarget TreeTarget(const TTreeSelection &s);

} // namespace zambor
