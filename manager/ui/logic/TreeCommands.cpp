/*
 * Turns facts about tree nodes into pop-up menu entries and drop results. For the menu, the
 * selection is first classified and the class then picks the entries. For dragging, DragAccept is
 * the gate and DropRoute asks it again before choosing a route, so hovering and dropping follow
 * the same rules. Nothing is stored and no command is run here.
 */
#include "manager/ui/logic/TreeCommands.h"

namespace zambor {

TPopupSelection ClassifyPopupSelection(const TPopupSelectionFacts &f)
{
    // The order of the tests decides when several facts hold: a device node stays a device node
    // even without a current project, and the project tests come after it is known that there is
    // one.
    if (f.inDeviceBranch)
        return TPopupSelection::DeviceNode;
    if (!f.currentProject)
        return TPopupSelection::NoProject;
    if (f.otherFolders)
        return TPopupSelection::OtherFolder;
    if (f.projectNode)
        return TPopupSelection::ProjectNode;
    return TPopupSelection::ProjectPart;
}

namespace {

const TPopupEntry kSeparator{};

} // namespace

QList<TPopupEntry> PopupLayout()
{
    using namespace PopupItem;
    return {{PridatNovyProjekt}, {PridatProjekt}, {OdebratProjekt}, kSeparator, {NovaSkupina}, {OtevritSkupinu},
            kSeparator,          {Zapsat},        {Vycist},         kSeparator, {Porovnat},    kSeparator,
            {ZobrazitObjekt}};
}

QList<TPopupEntry> PopupEntries(TPopupSelection selection, bool vonta3Present)
{
    using namespace PopupItem;
    switch (selection) {
    case TPopupSelection::DeviceNode:
    case TPopupSelection::OtherFolder:
        return {};
    case TPopupSelection::NoProject:
        return {{PridatNovyProjekt}, {PridatProjekt}, kSeparator, {NovaSkupina}, {OtevritSkupinu}};
    case TPopupSelection::ProjectNode:
        return {{PridatNovyProjekt}, {PridatProjekt}, {OdebratProjekt}, kSeparator, kSeparator, {ZobrazitObjekt}};
    case TPopupSelection::ProjectPart:
        return {{Zapsat}, {Vycist}, kSeparator, {Porovnat, vonta3Present}};
    }
    return {};
}

namespace {

bool sameNode(const TTreeNodeFacts &a, const TTreeNodeFacts &b)
{
    // Two null identities do not count as the same node, so nodes described without one are still
    // judged by their other facts.
    return a.identity && a.identity == b.identity;
}

// A part of one branch over the part of the other branch with its caption.
bool partOverPart(const TTreeNodeFacts &dragged, const TTreeNodeFacts &target)
{
    // Equal captions are not enough: two nodes with the same unknown text both map to Other and
    // have no part view to lead to.
    return dragged.part && target.part && dragged.text == target.text && TreePartOfText(dragged.text) != TTreePart::Other;
}

bool moveAccepted(const TTreeNodeFacts &dragged, const TTreeNodeFacts &target)
{
    return dragged.branch == TTreeNodeFacts::Group && dragged.currentProjectFolder
           && target.branch == TTreeNodeFacts::Group && target.projectNode;
}

} // namespace

bool DragAccept(const TTreeNodeFacts &dragged, const TTreeNodeFacts &target, bool deviceProject)
{
    if (sameNode(dragged, target))
        return false;
    // Tested before deviceProject because moving a project within the group needs no connected
    // device.
    if (moveAccepted(dragged, target))
        return true;
    if (!deviceProject)
        return false;
    if (dragged.branch == TTreeNodeFacts::Device) {
        if (target.branch != TTreeNodeFacts::Group)
            return false;
        return partOverPart(dragged, target) || (dragged.deviceProjectNode && target.projectNode);
    }
    if (dragged.branch == TTreeNodeFacts::Group) {
        if (target.branch != TTreeNodeFacts::Device)
            return false;
        return partOverPart(dragged, target) || (dragged.currentProjectFolder && target.deviceProjectNode);
    }
    return false;
}

TDropRoute DropRoute(const TTreeNodeFacts &dragged, const TTreeNodeFacts &target, bool deviceProject)
{
    if (!DragAccept(dragged, target, deviceProject))
        return {};
    if (moveAccepted(dragged, target)) {
        // DragAccept does not look at positions, so a project's folder over its own project node
        // is accepted, yet indices 2 and 2 give no move. Negative positions are dropped here as
        // well.
        if (dragged.projectIndex < 0 || target.projectIndex < 0 || dragged.projectIndex == target.projectIndex)
            return {};
        return {TDropRoute::MoveProject, dragged.projectIndex, target.projectIndex};
    }
    TDropRoute route;
    route.kind = dragged.branch == TTreeNodeFacts::Device ? TDropRoute::ReadIntoView : TDropRoute::WriteFromView;
    // An accepted drag that is not a part is the folder or project node, which stands for the
    // whole project.
    if (dragged.part)
        route.part = TreePartOfText(dragged.text);
    else
        route.wholeProject = true;
    return route;
}

} // namespace zambor
