#pragma once
// The outside programs that Zambor keeps in order at every start, in the
// order of the after-start timer: the copy of the COM server that must not
// lie among the text editor's components, the COM server's registration
// when its file changed, the project manager's folder command, the text
// editor PSPad with its entry for QVT and its PLC components.
//
// A step that fails is reported and stores nothing, so that it runs again at
// the next start; only a step that succeeded stores the age it went by.
#include <QString>
#include <functional>

class TIniFile;
class TLog;

namespace zambor {

// Registers (or unregisters) a COM server library; false with the reason.
using TServerRegistrar = std::function<bool(const QString &serverFile, bool unregister, QString *error)>;
// The registrar of the system: "RegSvr32" beside the server's library,
// waited for with the event loop running.
TServerRegistrar RegSvr32Registrar();

class TOutsidePrograms {
public:
    // programFolder: Linux path with a trailing "/".
    TOutsidePrograms(const QString &programFolder, TIniFile &settings, TLog &log);

    void SetRegistrar(TServerRegistrar registrar) { registrar_ = std::move(registrar); }
    // The server's library; the one this program has loaded unless set (tests).
    void SetServerFile(const QString &file) { serverFile_ = file; }
    QString ServerFile() const;

    // 1. The server's library is taken out of the editor's component folder.
    void RemoveServerFromComponents();
    // 2. When the server's file age differs from [Versions]
    // "LastAgeOfMobrPlcDll": unregister, register, and on success store the
    // age. False when it was due and failed (or the file is missing).
    bool RegisterComServer();
    // 3. HKEY_CLASSES_ROOT "Directory\Shell\Zambor-PrjManager" and the
    // desktop's folder command; false when a write was refused.
    bool RegisterFolderCommand(const QString &programFile, QString *error = nullptr);
    // 4. The editor's folder from "SOFTWARE\PSPad" "PSPadPath" (the user's,
    // then the machine's), with a trailing "/"; empty when not set.
    static QString FindEditorFolder();
    // 5. Its entry for QVT, when the editor is there and the entry is missing.
    bool WriteEditorQvtEntry(const QString &editorFolder, const QString &webServer);
    // 6. The PLC components, when the age of the delivered component set
    // differs from [Versions] "LastAgeOfPSPad_Components". False when it
    // was due and failed.
    bool UpdateEditorComponents(const QString &editorFolder);

    QString ComponentsFolder() const;

private:
    void info(const QString &text);
    void error(const QString &text);
    bool mergeHighlighter(const QString &editorFolder);

    QString program_;
    TIniFile &settings_;
    TLog &log_;
    TServerRegistrar registrar_;
    QString serverFile_;
};

// The file's age as [Versions] stores it (-1 for a missing file).
qint32 FileAgeOf(const QString &file);

} // namespace zambor
