#include "manager/ui/logic/TreeCommands.h"

namespace zambor {

TTreeSelection ClassifyTreeSelection(const TTreeSelectionFacts &f)
{
    if (f.inDeviceBranch)
        return TTreeSelection::DeviceNode;
    if (!f.currentProject)
        return TTreeSelection::NoProject;
    if (f.otherFolders)
        return TTreeSelection::OtherFolder;
    if (f.projectNode)
        return TTreeSelection::ProjectNode;
    return TTreeSelection::ProjectPart;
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

QList<TPopupEntry> PopupEntries(TTreeSelection selection, bool vonta3Present)
{
    using namespace PopupItem;
    switch (selection) {
    case TTreeSelection::DeviceNode:
    case TTreeSelection::OtherFolder:
        return {};
    case TTreeSelection::NoProject:
        return {{PridatNovyProjekt}, {PridatProjekt}, kSeparator, {NovaSkupina}, {OtevritSkupinu}};
    case TTreeSelection::ProjectNode:
        return {{PridatNovyProjekt}, {PridatProjekt}, {OdebratProjekt}, kSeparator, kSeparator, {ZobrazitObjekt}};
    case TTreeSelection::ProjectPart:
        return {{Zapsat}, {Vycist}, kSeparator, {Porovnat, vonta3Present}};
    }
    return {};
}

TNodeView ViewOfPart(const QString &caption)
{
    if (caption == QLatin1String("PLC"))
        return TNodeView::Plc;
    if (caption == QStringLiteral("Jádro"))
        return TNodeView::Kernel;
    if (caption == QLatin1String("Konfigurace"))
        return TNodeView::Cfg;
    if (caption == QLatin1String("GSM"))
        return TNodeView::Gsm;
    if (caption == QStringLiteral("Zálohováná data"))
        return TNodeView::BckData;
    return TNodeView::None;
}

namespace {

bool sameNode(const TTreeNodeFacts &a, const TTreeNodeFacts &b)
{
    return a.identity && a.identity == b.identity;
}

// A part of one branch over the part of the other branch with its caption.
bool partOverPart(const TTreeNodeFacts &dragged, const TTreeNodeFacts &target)
{
    return dragged.part && target.part && dragged.text == target.text && ViewOfPart(dragged.text) != TNodeView::None;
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
        if (dragged.projectIndex < 0 || target.projectIndex < 0 || dragged.projectIndex == target.projectIndex)
            return {};
        return {TDropRoute::MoveProject, dragged.projectIndex, target.projectIndex, TNodeView::None};
    }
    const TNodeView view = dragged.part ? ViewOfPart(dragged.text) : TNodeView::Project;
    if (dragged.branch == TTreeNodeFacts::Device)
        return {TDropRoute::ReadIntoView, -1, -1, view};
    return {TDropRoute::WriteFromView, -1, -1, view};
}

} // namespace zambor
