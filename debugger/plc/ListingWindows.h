#pragma once
// The listing windows as the listing model drives them, and the windows of
// the main form whose layout the desktop file keeps. The windows of the
// user interface implement these; the model stays without widgets.
#include "debugger/listing/DesktopLayout.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

namespace norvik {

// A listing window.
class IDbgWindow {
public:
    virtual ~IDbgWindow() = default;
    virtual int Slot() const = 0;
    // What the desktop file keeps of it.
    virtual TMdiChildLayout Layout() const = 0;
    // The model's modules; selects the named one (the first when it is
    // gone) and rebuilds the rows.
    virtual void SetModules(const QStringList &names, const QStringList &ranges, const QString &select) = 0;
    virtual QString SelectedModule() const = 0;
    // Maximised, or the bounds of the layout; then column widths, fold
    // buttons, the rows rebuilt and the current row of the layout.
    virtual void RestoreLayout(const TMdiChildLayout &layout, bool maximise) = 0;
    virtual void ClearHistory() = 0;
    // Rebuilds the shown rows for the selected module.
    virtual void IncludesChange() = 0;
    virtual void ShowActAddr(const QString &pc) = 0;
    // Refreshes the shown values, adding the word indexes they need.
    virtual void GetVisibleVariables(std::set<int> &indexes) = 0;
    virtual void RepaintCode() = 0;
};

// The main form's side: the table of listing windows and the panes whose
// layout the desktop file keeps.
class IListingWindowHost {
public:
    virtual ~IListingWindowHost() = default;
    virtual void SetBusy(bool busy) = 0;
    // Frees every listing window and empties its slot.
    virtual void FreeListingWindows() = 0;
    // Menu_Okno_NewWin: a window in the first free slot, or the error box
    // and nothing when all are taken.
    virtual IDbgWindow *NewWindow() = 0;
    // A window in that slot (nothing when it is taken or out of range).
    virtual IDbgWindow *CreateWindowInSlot(int slot) = 0;
    // The existing windows in slot order.
    virtual QList<IDbgWindow *> Windows() const = 0;
    virtual IDbgWindow *ActiveWindow() const = 0;
    virtual void BringToFront(IDbgWindow *window) = 0;
    // The log panel: visibility and height.
    virtual bool LogPanelVisible() const = 0;
    virtual int LogPanelHeight() const = 0;
    virtual void SetLogPanel(bool visible, int height) = 0;
    // The watch and stack windows, when the program has them.
    virtual std::optional<std::pair<bool, TWindowBounds>> ToolWindow(const QString &section) const
    {
        (void)section;
        return std::nullopt;
    }
    virtual void RestoreToolWindow(const QString &section, bool visible, const TWindowBounds &bounds)
    {
        (void)section, (void)visible, (void)bounds;
    }
    // The size of the screen the tool windows are brought onto.
    virtual QSize ScreenSize() const { return {}; }
    // The watch lists of a new desktop file, and the one to show.
    virtual void RestoreWatchLists(const QStringList &lists, const QString &selected)
    {
        (void)lists, (void)selected;
    }
    // The same listing was read again: the selected watch list is shown anew.
    virtual void ShowWatchListAgain() {}
    // The listing cannot be debugged: the program ends.
    virtual void EndProgram() = 0;
};

} // namespace norvik
