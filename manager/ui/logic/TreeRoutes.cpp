/*
 * Maps a tree selection to the view to show, the context menu and the need to load the project.
 * TreeTarget first separates the connected device's branch from the group's, then reads a part
 * from the node's caption and looks up its view name, by family for a device. An empty name means
 * no view, and the functions only return decisions for the caller to carry out.
 */
#include "manager/ui/logic/TreeRoutes.h"

#include "manager/core/project/ProjectTree.h"

namespace zambor {

// The comparison is exact and case-sensitive, so a renamed or decorated caption becomes Other and
// loses its view.
TTreePart TreePartOfText(const QString &text)
{
    if (text == ProjectCaptions::Jadro)
        return TTreePart::Jadro;
    if (text == ProjectCaptions::PLC)
        return TTreePart::PLC;
    if (text == ProjectCaptions::Cfg)
        return TTreePart::Cfg;
    if (text == ProjectCaptions::GSM)
        return TTreePart::GSM;
    if (text == ProjectCaptions::BckData)
        return TTreePart::BckData;
    return TTreePart::Other;
}

QString ProjectPartViewName(TTreePart part)
{
    switch (part) {
    case TTreePart::Jadro: return ViewNames::Jadro;
    case TTreePart::Cfg: return ViewNames::Cfg;
    case TTreePart::GSM: return ViewNames::GSM;
    case TTreePart::PLC: return ViewNames::PLC;
    case TTreePart::BckData: return ViewNames::BckData;
    case TTreePart::Other: break;
    }
    return {};
}

namespace {

// The connected device's views, by family: information, kernel, PLC,
// configuration, GSM, backed-up data ("" where the family has none).
struct TDeviceViews {
    TDeviceType family;
    const char *info, *jadro, *plc, *cfg, *gsm, *bckData;
};
// A family needs a row here to get any view; without one deviceViews returns null and the lookups
// give an empty name. An empty string marks a missing part, as with GSM for Mobr3.
constexpr TDeviceViews kDeviceViews[] = {
    {TDeviceType::Vonta3, "TMDI_Vonta3Info", "TMDI_Vonta3_Jadro", "TMDI_Vonta3_PLC", "TMDI_Vonta3_Cfg",
     "TMDI_Vonta3_GSM", "TMDI_Vonta3_BckData"},
    {TDeviceType::Mobr3, "TMDI_Mobr3Info", "TMDI_Mobr3_Jadro", "TMDI_Mobr3_PLC", "TMDI_Mobr3_Cfg", "",
     "TMDI_Mobr3_BckData"},
    {TDeviceType::QOX01, "TMDI_QOX01Info", "TMDI_QOX01_Jadro", "", "TMDI_QOX01_Cfg", "", "TMDI_QOX01_BckData"},
};

const TDeviceViews *deviceViews(TDeviceType family)
{
    for (const TDeviceViews &v : kDeviceViews)
        if (v.family == family)
            return &v;
    return nullptr;
}

} // namespace

QString DeviceInfoViewName(TDeviceType family)
{
    const TDeviceViews *v = deviceViews(family);
    return v ? QString::fromLatin1(v->info) : QString();
}

QString DevicePartViewName(TDeviceType family, TTreePart part)
{
    const TDeviceViews *v = deviceViews(family);
    if (!v)
        return {};
    switch (part) {
    case TTreePart::Jadro: return QString::fromLatin1(v->jadro);
    case TTreePart::PLC: return QString::fromLatin1(v->plc);
    case TTreePart::Cfg: return QString::fromLatin1(v->cfg);
    case TTreePart::GSM: return QString::fromLatin1(v->gsm);
    case TTreePart::BckData: return QString::fromLatin1(v->bckData);
    case TTreePart::Other: break;
    }
    return {};
}

TTreeBounce TreeBounce(bool groupOpen, bool deviceRootHasChildren, bool topIsDeviceRoot, bool hasCurrentProject)
{
    // Bounces only from a device root without children while a group is open; a device root with
    // children is a valid selection and stays.
    if (!groupOpen || deviceRootHasChildren || !topIsDeviceRoot)
        return TTreeBounce::None;
    return hasCurrentProject ? TTreeBounce::ToCurrentProject : TTreeBounce::ToGroupRoot;
}

TTreeTarget TreeTarget(const TTreeSelection &s)
{
    TTreeTarget t;
    t.deviceBranch = s.deviceRootHasChildren && s.topIsDeviceRoot;
    if (t.deviceBranch) {
        t.view = s.nodeIsDeviceRoot || s.nodeIsDeviceFolder ? DeviceInfoViewName(s.channelFamily)
                                                            : DevicePartViewName(s.channelFamily, TreePartOfText(s.nodeText));
        // Leaving here keeps the defaults: the device branch has the Group menu and does not load
        // the current project.
        return t;
    }
    if (s.nodeIsGroupRoot) {
        t.view = ViewNames::ProjectGroupInfo;
    } else if (s.nodeImage == ProjectImages::Folder || s.nodeIsOtherFolders) {
        // Comes before the project test, so a node with the folder image shows the files view
        // whatever its other flags say.
        t.view = ViewNames::ViewFiles;
    } else if (!s.nodeIsProjectOrFolder) {
        t.view = ProjectPartViewName(TreePartOfText(s.nodeText));
        // An unrecognised caption gives no view and therefore keeps the Group menu instead of the
        // archive one.
        if (!t.view.isEmpty())
            t.menu = TTreeMenu::ViewArchive;
    } else {
        t.view = ViewNames::ProjectInfo;
        t.bindProjectItems = true;
    }
    // Applies to every group-branch node, even one without a view, so the views follow a change of
    // the current project.
    t.load = s.hasCurrentProject && !s.currentIsLoaded;
    return t;
}

} // namespace zambor
