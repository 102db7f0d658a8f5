#pragma once
// The definition file of an application: an INI file in code page 1250 that
// names the application's components with their versions on the web and
// where their packages come from and go to. The file arrives from the web
// (after its signature was checked), so it is read from memory with a size
// limit and every value is only data.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct TComponentDef {
    int number = 0;          // n, from 1
    QString name;            // n_Name
    QString verInfo;         // n_VerInfo: stored path relative to the application's folder
    QString currVer;         // n_CurrVer
    QString download;        // n_Download: appended to WWWRoot
    QString dest;            // n_Dest: stored folder relative to the application's folder
    QString runAfterUnpack;  // n_RunAfterUnpack: empty for none
    QByteArray sha256;       // n_SHA256: the package's digest (32 bytes), empty when absent or malformed
};

class DefinitionFile {
public:
    static constexpr qint64 kMaxSize = 1024 * 1024;

    DefinitionFile() = default;
    // Parses the bytes of a definition file (code page 1250).
    static DefinitionFile fromBytes(const QByteArray &bytes);
    // Reads the file; nothing (and *error) when it cannot be read or is too large.
    static std::optional<DefinitionFile> fromFile(const QString &path, QString *error = nullptr);

    QString WWWRoot() const { return wwwRoot_; }
    QString NetUpdateDir() const { return netUpdateDir_; }
    QString ExecutableFile() const { return executableFile_; }
    QString WWWInfoPage() const { return wwwInfoPage_; }
    QString AppTitle() const { return appTitle_; }

    // One record per component, n = 1 .. N, N being the number of distinct
    // keys of "Components" whose name contains "_Name" (without case).
    const QList<TComponentDef> &Components() const { return components_; }
    const TComponentDef *Component(int number) const;
    // The full download address of a component: WWWRoot + n_Download.
    QString DownloadAddress(const TComponentDef &c) const { return wwwRoot_ + c.download; }

private:
    QString wwwRoot_;
    QString netUpdateDir_ = QStringLiteral("..\\DownloadedNetUpdates\\");
    QString executableFile_;
    QString wwwInfoPage_;
    QString appTitle_;
    QList<TComponentDef> components_;
};

// The 32 bytes of a SHA-256 written as 64 hex digits; empty for anything else.
QByteArray ParseSha256Hex(const QString &text);

// QVT's own version file: line 1 the version of QVT on the web, line 2 the
// address of the new installer, line 3 the word "QVT", line 4 (ours) the
// installer's SHA-256 in hex. Lines may end in CR LF or LF; a trailing empty
// line is no line.
struct VersionFile {
    static constexpr qint64 kMaxSize = 64 * 1024;

    QStringList lines;
    static VersionFile fromBytes(const QByteArray &bytes);
    static std::optional<VersionFile> fromFile(const QString &path, QString *error = nullptr);

    // Three lines or more with "QVT" as the third.
    bool usable() const;
    QString webVersion() const { return lines.value(0); }
    QString installerAddress() const { return lines.value(1); }
    QByteArray installerSha256() const { return ParseSha256Hex(lines.value(3)); }
};
