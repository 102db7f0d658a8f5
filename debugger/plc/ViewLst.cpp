/*
 * Loads a listing with its symbol and array files into the tables the windows show, and keeps the
 * window layout in a desktop file. NactiLstExecute drives the load: readListing fills rows,
 * addresses and modules and sizes the memory image, readSymbols must succeed as well, then
 * restoreWindows builds the windows for a new path or reloadWindows refreshes them for a changed
 * file. SaveDesktop writes the sections that restoreWindows reads, so their names must stay in
 * step. ShowProgramCounter and CollectWordIndexes serve the debug session, and both pass their
 * work on to the host's windows.
 */
#include "debugger/plc/ViewLst.h"

#include "debugger/listing/ListingPaths.h"
#include "debugger/listing/ShownRows.h"
#include "debugger/listing/TextLines.h"
#include "debugger/plc/DebugSession.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/dialogs/Msgdlg.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace norvik {

namespace {

const QString MdiChild = QStringLiteral("MDIChild");
const QString General = QStringLiteral("General");
const QString LogPanel = QStringLiteral("LogPanel");
const QString RealLimits = QStringLiteral("RealLimits");
const QStringList ToolWindows = {QStringLiteral("WatchWin"), QStringLiteral("StackWin")};

} // namespace

TFrm_ViewLst::TFrm_ViewLst(TDebugSession &debug, const TLinkState &state, QObject *parent)
    : QObject(parent), debug_(debug), state_(state)
{
    listing_.rows.resize(1);
}

TFrm_ViewLst::~TFrm_ViewLst() = default;

void TFrm_ViewLst::log(const QString &text, int kind)
{
    if (log_)
        log_->AddMessage(text, kind);
}

void TFrm_ViewLst::reportLine(const QString &file, int line, const QString &why)
{
    log(QStringLiteral("Soubor %1, řádek %2: %3.").arg(file).arg(line).arg(why), 0);
}

// Time and size together tell whether the file has changed. A file that cannot be examined gets -1
// for both.
TFrm_ViewLst::TAge TFrm_ViewLst::ageOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Seconds and nanoseconds are joined into one number: 5 s and 20 ns give 5000000020.
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

// Nothing comes back without a desktop file, without a name or when no limits are stored;
// ChangeVariable then offers the plain word range.
std::optional<TRealLimits> TFrm_ViewLst::RealLimitsFor(const QString &name) const
{
    if (!desktop_ || name.isEmpty())
        return std::nullopt;
    const QString value = desktop_->ReadString(RealLimits, platform::UpperCaseCzText(name));
    if (value.isEmpty())
        return std::nullopt;
    return ParseRealLimits(value);
}

// False only when the file cannot be read. A decoding error is reported, but the rows decoded so
// far stay in use and the load goes on.
bool TFrm_ViewLst::readListing(const QString &path)
{
    const TTextFile file = ReadTextFile(path);
    if (!file.read) {
        CzMessageDlg(QStringLiteral("Soubor: %1 nelze přečíst (%2).").arg(path, file.error), CzError, CzOk);
        return false;
    }
    listing_ = ReadListing(file.lines);
    addresses_.clear();
    for (const TListingRow &row : listing_.rows)
        if (row.HasInstruction())
            addresses_.append(row.address);
    // The image is emptied and sized to the new listing, so no word read under the old one is
    // shown as a current value.
    TMemoryImage &memory = debug_.Memory();
    memory.Clear();
    memory.Resize(listing_.imageWords);
    moduleNames_ = {ListingSiblingName(path, QStringLiteral(".AWL"))};
    // Names and ranges run in parallel, the whole program first: 500 rows with an include at 120
    // to 180 give "1-500" and "120-180".
    moduleRanges_ = {QStringLiteral("1-%1").arg(listing_.RowCount())};
    for (const TListingModule &m : std::as_const(listing_.includes)) {
        moduleNames_.append(m.name);
        moduleRanges_.append(QStringLiteral("%1-%2").arg(m.first).arg(m.last));
    }
    if (listing_.errorLine > 0) {
        reportLine(path, listing_.errorLine, listing_.errorText);
        CzMessageDlg(QStringLiteral("Při dekódování ladících informací vznikla neočekávaná chyba na řádku: %1\r\n"
                                    "Pošlete prosím na adresu %2 soubor:\r\n%3\r\n"
                                    "Do emailu připište prosím toto číslo řádku. Pomůžete tím vyřešit vzniklý "
                                    "problém.\r\nDěkuji - autor programu.")
                         .arg(listing_.errorLine)
                         .arg(SupportAddress, path),
                     CzError, CzOk);
    }
    return true;
}

// The symbol file is required: false makes NactiLstExecute end the program. A faulty line in it is
// only logged.
bool TFrm_ViewLst::readSymbols(const QString &path)
{
    const QString map = ListingSibling(path, QStringLiteral(".MAP"));
    const TTextFile file = ReadTextFile(map);
    if (!file.read) {
        CzMessageDlg(QStringLiteral("Soubor: %1 nebyl nalezen, zkuste znovu zkompilovat PLC.").arg(map), CzError,
                     CzOk);
        return false;
    }
    symbols_ = ReadSymbols(file.lines);
    if (symbols_.errorLine > 0)
        reportLine(map, symbols_.errorLine, symbols_.errorText);
    return true;
}

// The array file is optional. When it cannot be read, the table is emptied and ArraysPresent turns
// false, with no message.
void TFrm_ViewLst::readArrays(const QString &path)
{
    const QString mem = ListingSibling(path, QStringLiteral(".MEM"));
    const TTextFile file = ReadTextFile(mem);
    arraysPresent_ = file.read;
    arrays_ = file.read ? ReadArrays(file.lines) : TArrays();
    if (arrays_.errorLine > 0)
        reportLine(mem, arrays_.errorLine, arrays_.errorText);
}

void TFrm_ViewLst::NactiLstExecute()
{
    const QString path = state_.listingPath;
    if (path.isEmpty())
        return;
    // 1.
    if (host_)
        host_->SetBusy(true);
    // Clears the busy state on every way out of the load, including the early returns below.
    struct Busy {
        IListingWindowHost *host;
        ~Busy()
        {
            if (host)
                host->SetBusy(false);
        }
    } busy{host_};
    const bool newPath = path != loadedPath_;
    // 2. The layout of the windows was saved before the load; the desktop
    // file of the previous listing is closed with them, so that nothing
    // can write the now empty table over it.
    if (newPath) {
        if (host_)
            host_->FreeListingWindows();
        desktop_.reset();
    }
    // 3.
    const TAge age = ageOf(path);
    // The age was taken before reading, so a file rewritten during the load differs from the
    // recorded age and is loaded again next time.
    if (!newPath && age == loadedAge_)
        return;
    // 4.
    debug_.ListingChanged(newPath);
    // 5.-6.
    if (!readListing(path))
        return;
    // 7.
    if (!readSymbols(path)) {
        if (host_)
            host_->EndProgram();
        return;
    }
    if (newPath) {
        // 8.1
        if (log_) {
            log_->ClearMessages();
            log(QStringLiteral("Zahájeno ladění PLC - ") + state_.projectName, 0);
        }
        // 8.2
        desktop_ = std::make_unique<TIniFile>(DesktopFilePath(path));
        // Forgets the PC text of the previous listing, so that an equal one in the new listing
        // counts as a change.
        lastPc_.clear();
        // 8.3-8.10
        restoreWindows();
        // 8.11
        readArrays(path);
    } else {
        // 9.
        reloadWindows();
    }
    // 10.-11.
    debug_.StartAfterLoad();
    // Recorded only at the end: a load that returned early does not pass for the loaded listing.
    loadedPath_ = path;
    loadedAge_ = age;
    emit Loaded(newPath);
}

void TFrm_ViewLst::restoreWindows()
{
    if (!host_ || !desktop_)
        return;
    const QStringList keys = desktop_->ReadSection(MdiChild);
    if (keys.isEmpty()) {
        if (IDbgWindow *w = host_->NewWindow()) {
            // No window was saved: one new window opens, keeps its own layout and is maximised.
            TMdiChildLayout layout = w->Layout();
            w->RestoreLayout(layout, true);
        }
    }
    QList<QPair<int, TMdiChildLayout>> layouts;
    bool maximise = false;
    // Every layout is parsed before any window is made, because one maximised entry maximises them
    // all: states 0 and 2 restore both windows maximised. Keys that name no slot are skipped.
    for (const QString &key : keys) {
        const auto slot = SlotOfKey(key);
        if (!slot)
            continue;
        layouts.append({*slot, ParseMdiChildValue(desktop_->ReadString(MdiChild, key))});
        maximise |= layouts.back().second.state == 2;
    }
    for (const auto &[slot, layout] : std::as_const(layouts)) {
        IDbgWindow *w = host_->CreateWindowInSlot(slot);
        if (!w)
            continue; // a slot named twice
        w->SetModules(moduleNames_, moduleRanges_, layout.module);
        w->RestoreLayout(layout, maximise);
    }
    // When no window has the stored slot, the order of the windows stays as created.
    const int active = desktop_->ReadInteger(General, QStringLiteral("ActiveMDIWindow"), 0);
    for (IDbgWindow *w : host_->Windows())
        if (w->Slot() == active)
            host_->BringToFront(w);
    host_->SetLogPanel(desktop_->ReadBool(LogPanel, QStringLiteral("Visible"), true),
                       desktop_->ReadInteger(LogPanel, QStringLiteral("Height"), host_->LogPanelHeight()));
    // The watch window, its lists, then the stack window; each brought onto
    // the screen (only the watch window is made to fit its height).
    const QSize screen = host_->ScreenSize();
    // The window's present bounds and visibility are the defaults, so each missing key leaves that
    // one value alone. A tool window the host does not have is skipped.
    const auto restoreTool = [&](const QString &section, bool fitHeight) {
        const auto present = host_->ToolWindow(section);
        if (!present)
            return;
        TWindowBounds b = present->second;
        b.left = desktop_->ReadInteger(section, QStringLiteral("Left"), b.left);
        b.top = desktop_->ReadInteger(section, QStringLiteral("Top"), b.top);
        b.height = desktop_->ReadInteger(section, QStringLiteral("Height"), b.height);
        b.width = desktop_->ReadInteger(section, QStringLiteral("Width"), b.width);
        if (screen.isValid())
            b = BoundsOnScreen(b, screen.width(), screen.height(), fitHeight);
        host_->RestoreToolWindow(section, desktop_->ReadBool(section, QStringLiteral("Visible"), present->first), b);
    };
    restoreTool(ToolWindows[0], true);
    const QStringList lists = WatchLists(desktop_->ReadSections());
    // The last list may have been removed from the file since; the unnamed list is then shown
    // instead.
    const QString last = desktop_->ReadString(ToolWindows[0], QStringLiteral("LastListName"), UnnamedWatchList);
    host_->RestoreWatchLists(lists, lists.contains(last) ? last : UnnamedWatchList);
    restoreTool(ToolWindows[1], false);
}

void TFrm_ViewLst::reloadWindows()
{
    if (!host_)
        return;
    for (IDbgWindow *w : host_->Windows()) {
        // Read before SetModules replaces the lists, so each window can stay on the module it was
        // showing.
        const QString module = w->SelectedModule();
        w->ClearHistory();
        w->SetModules(moduleNames_, moduleRanges_, module);
    }
    host_->ShowWatchListAgain();
}

void TFrm_ViewLst::SaveDesktop()
{
    // Before the first load there is no desktop file, so a call then does nothing.
    if (!desktop_ || !host_)
        return;
    TIniBatch batch;
    // The old entries go first, otherwise windows closed since the last save would come back. The
    // batch is handed over in one Apply at the end.
    batch.EraseSection(MdiChild);
    IDbgWindow *active = host_->ActiveWindow();
    for (IDbgWindow *w : host_->Windows()) {
        batch.WriteString(MdiChild, QString::number(w->Slot()), MdiChildValue(w->Layout()));
        if (w == active)
            batch.WriteInteger(General, QStringLiteral("ActiveMDIWindow"), w->Slot());
    }
    batch.WriteBool(LogPanel, QStringLiteral("Visible"), host_->LogPanelVisible());
    batch.WriteInteger(LogPanel, QStringLiteral("Height"), host_->LogPanelHeight());
    for (const QString &section : ToolWindows) {
        const auto window = host_->ToolWindow(section);
        if (!window)
            continue;
        batch.WriteBool(section, QStringLiteral("Visible"), window->first);
        // A fixed text: restoreWindows takes only the visibility and the bounds from this section.
        batch.WriteString(section, QStringLiteral("DockedTo"), QStringLiteral("None"));
        batch.WriteInteger(section, QStringLiteral("Left"), window->second.left);
        batch.WriteInteger(section, QStringLiteral("Top"), window->second.top);
        batch.WriteInteger(section, QStringLiteral("Height"), window->second.height);
        batch.WriteInteger(section, QStringLiteral("Width"), window->second.width);
    }
    if (!desktop_->Apply(batch))
        log(QStringLiteral("Rozložení oken nebylo uloženo: %1").arg(desktop_->lastError()), 0);
}

// With an empty text the step-over flag is dropped and the windows are given the empty text. With
// step over set and PC "120" last shown, another "120" keeps the flag, while "121" uses it up.
void TFrm_ViewLst::ShowProgramCounter(const QString &pcText)
{
    bool show = true;
    // Only the first new PC after the step is looked at. If StepOverTarget gives an address for
    // it, the PLC is told to run there, and this stop inside the macro is not shown.
    if (!pcText.isEmpty() && pcText != lastPc_ && stepOver_) {
        if (const auto target = StepOverTarget(listing_, pcText.toInt())) {
            debug_.QueueRequest(RunToAddressRequest(*target), true);
            show = false;
        }
    }
    // A status that still shows the PC from before the step leaves the step
    // to come.
    if (pcText != lastPc_ || pcText.isEmpty())
        stepOver_ = false;
    // The PC has arrived at the run-to address, so the target is cleared; -1 stands for none.
    if (!pcText.isEmpty() && pcText.toInt() == debug_.RunToTarget())
        debug_.SetRunToTarget(-1);
    // Returning here also leaves lastPc_ at the PC from before the step, which is still what the
    // windows show.
    if (!show)
        return;
    if (host_)
        for (IDbgWindow *w : host_->Windows())
            w->ShowActAddr(pcText);
    lastPc_ = pcText;
}

// Both purposes are treated alike: each window adds its visible words, and the set merges words
// that several windows share.
void TFrm_ViewLst::CollectWordIndexes(std::set<int> &indexes, TPurpose purpose)
{
    (void)purpose;
    if (host_)
        for (IDbgWindow *w : host_->Windows())
            w->GetVisibleVariables(indexes);
}

} // namespace norvik
