#pragma once
// QVT's settings: "QVT.INI" (automatic checks and first run) and the
// scrambled connection file "Connection.DEF" (proxy). Values are clamped on
// reading, so that a hand-edited file cannot give a zero or overflowing
// timer or an impossible port.
#include <QByteArray>
#include <QString>
#include <functional>

inline constexpr char kSettingsFileName[] = "QVT.INI";
inline constexpr char kConnectionFileName[] = "Connection.DEF";
inline constexpr char kVersionFileName[] = "QVT.VER";
inline constexpr char kDefaultScrambleKey[] = "molta3140";

struct TAutoSettings {
    bool autoStart = false;
    bool autoCheck = false;
    bool notifyUser = false;   // CB_UpozornitUzivatele
    bool askDownload = false;  // CB_ZeptatSeNaStahnutiNoveVerze
    int intervalMinutes = 10;  // 1 .. 1440
};

// Names the settings dialog and the window use; the paths are in the data folder.
class SettingsFile {
public:
    explicit SettingsFile(QString path);
    const QString &path() const { return path_; }

    TAutoSettings ReadAuto() const;
    bool WriteAuto(const TAutoSettings &s);
    bool SetupIsComplete() const;
    bool SetSetupIsComplete();

    // [General] "ScrambleKey": the connection file's key text (five lower-case
    // letters and four digits); anything else gives the default.
    QString ScrambleKeyText() const;
    // [General] "WebServer": the maker's web site, default "http://www.kavor.cz".
    QString WebServer() const;
    // [General] "TransferTimeout" seconds without data before a download fails (5 .. 3600, default 30).
    int TransferTimeoutSeconds() const;
    // [General] "DownloadLimit" minutes that a whole download may take (1 .. 1440, default 120).
    int DownloadLimitMinutes() const;

    static int ClampInterval(int minutes);

private:
    QString path_;
};

struct TConnectionSettings {
    bool useBrowserSettings = true;
    bool useProxy = false;
    QString proxyServer;
    int proxyPort = 0;
    bool useAuth = false;
    QString userName;
    QString password; // plain, in memory only
    bool operator==(const TConnectionSettings &) const = default;
};

// A port is usable when it lies in 1 .. 65535.
bool IsUsablePort(int port);

class ConnectionFile {
public:
    // Replaces the file's content atomically; tests inject failures.
    using Writer = std::function<bool(const QString &path, const QByteArray &bytes)>;

    ConnectionFile(QString path, QString scrambleKey);
    const QString &path() const { return path_; }
    void SetWriter(Writer writer) { writer_ = std::move(writer); }

    bool Exists() const;
    // Reads and unscrambles in memory; a missing or unreadable file gives the
    // defaults. *earlierForm is set when the password was stored unprotected.
    TConnectionSettings Read(bool *earlierForm = nullptr) const;
    // Serialises (CR LF, code page 1250), protects the password, scrambles
    // the whole and replaces the file. The file on disk never holds the text
    // or the password in clear.
    bool Write(const TConnectionSettings &s) const;

    // Reads the settings from an INI text ([Connection]) as the earlier
    // versions kept them in QVT.INI.
    static TConnectionSettings FromIniText(const QString &text, bool *earlierForm = nullptr);
    static QString ToIniText(const TConnectionSettings &s);

    // First start of this version: when the connection file is missing, the
    // [Connection] section of QVT.INI moves into it. The section leaves
    // QVT.INI only after the connection file has been written. Answers
    // whether the connection file exists afterwards.
    bool MigrateFrom(const QString &settingsPath) const;

    // Reads and, when the password was still in the earlier form, writes it
    // back protected at once.
    TConnectionSettings ReadAndUpgrade() const;

private:
    QString path_;
    QString key_;
    Writer writer_;
};
