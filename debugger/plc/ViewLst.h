#pragma once
// TFrm_ViewLst, the listing model: the rows of the loaded listing with
// their variable keys and addresses, the modules (the program and its
// includes), the symbol and array tables, and the desktop file of the
// listing's folder. Its loader (NactiLstExecute) reads the files at the
// listing path and restores the listing windows from the desktop file;
// SaveDesktop writes their layout back. It shows the program counter in
// every listing window and steps over macros.
#include "debugger/link/LinkState.h"
#include "debugger/listing/ArrayFile.h"
#include "debugger/listing/ListingFile.h"
#include "debugger/listing/SymbolFile.h"
#include "debugger/listing/VariableKey.h"
#include "debugger/plc/ListingWindows.h"
#include "debugger/plc/SessionInterfaces.h"
#include "platform/ini/IniFile.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <memory>

namespace norvik {

class TDebugSession;

class TFrm_ViewLst : public QObject, public IListingModel, public IWordIndexSource {
    Q_OBJECT
public:
    TFrm_ViewLst(TDebugSession &debug, const TLinkState &state, QObject *parent = nullptr);
    ~TFrm_ViewLst() override;

    void SetHost(IListingWindowHost *host) { host_ = host; }
    void SetLog(ILogSink *log) { log_ = log; }
    // The maker's support address named in the parse error box.
    QString SupportAddress = QStringLiteral("podpora@kavor.cz");

    // NactiLst: loads the listing at the listing path.
    void NactiLstExecute();
    // Writes the layout of the windows into the desktop file.
    void SaveDesktop();

    // --- what the windows show -------------------------------------------
    const TListing &Listing() const { return listing_; }
    const QStringList &ModuleNames() const { return moduleNames_; }
    const QStringList &ModuleRanges() const { return moduleRanges_; }
    const QStringList &SymbolNames() const { return symbols_.names; }
    const QStringList &SymbolKeys() const { return symbols_.keys; }
    const TArrays &Arrays() const { return arrays_; }
    bool ArraysPresent() const { return arraysPresent_; }
    // The desktop file of the loaded listing; null before the first load.
    TIniFile *Desktop() const { return desktop_.get(); }
    QString LoadedPath() const { return loadedPath_; }
    TDebugSession &Debug() const { return debug_; }
    const TLinkState &State() const { return state_; }
    // The limits stored for a variable's name (RealLimits, upper-cased).
    std::optional<TRealLimits> RealLimitsFor(const QString &name) const;
    // The program counter last shown in the windows.
    QString LastShownPc() const { return lastPc_; }
    bool StepOver() const { return stepOver_; }

    // --- IListingModel ---------------------------------------------------
    QList<int> InstructionAddresses() const override { return addresses_; }
    void ShowProgramCounter(const QString &pcText) override;
    void SetStepOver(bool on) override { stepOver_ = on; }

    // --- IWordIndexSource: VisibleWordIndexes ------------------------------
    void CollectWordIndexes(std::set<int> &indexes, TPurpose purpose) override;

signals:
    // A listing was loaded (newPath: another listing than before).
    void Loaded(bool newPath);

private:
    struct TAge {
        qint64 mtimeNs = -1;
        qint64 size = -1;
        bool operator==(const TAge &) const = default;
    };
    static TAge ageOf(const QString &path);
    bool readListing(const QString &path);
    bool readSymbols(const QString &path);
    void readArrays(const QString &path);
    void restoreWindows();
    void reloadWindows();
    void log(const QString &text, int kind);
    void reportLine(const QString &file, int line, const QString &why);

    TDebugSession &debug_;
    const TLinkState &state_;
    IListingWindowHost *host_ = nullptr;
    ILogSink *log_ = nullptr;
    TListing listing_;
    QList<int> addresses_;
    QStringList moduleNames_;
    QStringList moduleRanges_;
    TSymbols symbols_;
    TArrays arrays_;
    bool arraysPresent_ = false;
    std::unique_ptr<TIniFile> desktop_;
    QString loadedPath_;
    TAge loadedAge_;
    bool stepOver_ = false;
    QString lastPc_;
};

} // namespace norvik
