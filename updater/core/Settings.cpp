/*
 * Loads and stores the updater's settings in two forms: plain INI keys, and a scrambled INI text
 * for the proxy connection. The SettingsFile methods open a TIniFile on the path for each call and
 * keep no values between calls. ConnectionFile works in layers: Write turns the settings into INI
 * text, encodes it as code page 1250, scrambles it and hands the bytes to the writer, and Read
 * undoes these steps in reverse. Both directions need the same scramble key, which the constructor
 * receives.
 */
#include "updater/core/Settings.h"

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"
#include "shared/util/Scrambler.h"
#include "updater/core/SecretStore.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kAuto = QStringLiteral("AutoUpdate");
const QString kGeneral = QStringLiteral("General");
const QString kConnection = QStringLiteral("Connection");

// A value outside lo..hi is replaced by the default, not moved to the nearest bound; lo steps in
// when the default is itself out of range. With default 120 and range 1 to 1440, a stored 2000
// gives 120.
int readClamped(const TIniFile &ini, const QString &section, const QString &key, int def, int lo, int hi)
{
    const int v = ini.ReadInteger(section, key, def);
    return v < lo || v > hi ? (def < lo || def > hi ? lo : def) : v;
}
} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

// Moves a value to the nearest bound: 0 gives 1 and 2000 gives 1440. ReadAuto and WriteAuto both
// go through here, so the limits hold in both directions.
int SettingsFile::ClampInterval(int minutes) { return std::clamp(minutes, 1, 1440); }

TAutoSettings SettingsFile::ReadAuto() const
{
    const TIniFile ini(path_);
    TAutoSettings s;
    s.autoStart = ini.ReadBool(kAuto, QStringLiteral("CB_AutoStart"), false);
    s.autoCheck = ini.ReadBool(kAuto, QStringLiteral("CB_AutoCheck"), false);
    s.notifyUser = ini.ReadBool(kAuto, QStringLiteral("CB_UpozornitUzivatele"), false);
    s.askDownload = ini.ReadBool(kAuto, QStringLiteral("CB_ZeptatSeNaStahnutiNoveVerze"), false);
    s.intervalMinutes = ClampInterval(ini.ReadInteger(kAuto, QStringLiteral("Edit_Interval"), 10));
    return s;
}

bool SettingsFile::WriteAuto(const TAutoSettings &s)
{
    TIniFile ini(path_);
    // The chain stops at the first write that fails; the keys after it are not attempted.
    return ini.WriteBool(kAuto, QStringLiteral("CB_AutoStart"), s.autoStart)
           && ini.WriteBool(kAuto, QStringLiteral("CB_AutoCheck"), s.autoCheck)
           && ini.WriteBool(kAuto, QStringLiteral("CB_UpozornitUzivatele"), s.notifyUser)
           && ini.WriteBool(kAuto, QStringLiteral("CB_ZeptatSeNaStahnutiNoveVerze"), s.askDownload)
           && ini.WriteInteger(kAuto, QStringLiteral("Edit_Interval"), ClampInterval(s.intervalMinutes));
}

bool SettingsFile::SetupIsComplete() const
{
    return TIniFile(path_).ReadBool(kGeneral, QStringLiteral("SetupIsComplete"), false);
}

bool SettingsFile::SetSetupIsComplete()
{
    TIniFile ini(path_);
    return ini.WriteBool(kGeneral, QStringLiteral("SetupIsComplete"), true);
}

QString SettingsFile::ScrambleKeyText() const
{
    // The anchors demand that the whole text fits: "abcde123" has three digits instead of four and
    // gives the default.
    static const QRegularExpression form(QStringLiteral("^[a-z]{5}[0-9]{4}$"));
    const QString key = TIniFile(path_).ReadString(kGeneral, QStringLiteral("ScrambleKey"));
    return form.match(key).hasMatch() ? key : QString::fromLatin1(kDefaultScrambleKey);
}

QString SettingsFile::WebServer() const
{
    QString s = TIniFile(path_).ReadString(kGeneral, QStringLiteral("WebServer"), QStringLiteral("http://www.kavor.cz"));
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

int SettingsFile::TransferTimeoutSeconds() const
{
    return readClamped(TIniFile(path_), kGeneral, QStringLiteral("TransferTimeout"), 30, 1, 3600);
}

int SettingsFile::DownloadLimitMinutes() const
{
    return readClamped(TIniFile(path_), kGeneral, QStringLiteral("DownloadLimit"), 120, 1, 1440);
}

bool IsUsablePort(int port) { return port >= 1 && port <= 65535; }

// SetWriter can exchange the initial writer; an empty function there would make Write throw
// std::bad_function_call.
ConnectionFile::ConnectionFile(QString path, QString scrambleKey)
    : path_(std::move(path)), key_(std::move(scrambleKey)), writer_(&ReplaceFileContent)
{
}

bool ConnectionFile::Exists() const { return QFileInfo(path_).isFile(); }

TConnectionSettings ConnectionFile::FromIniText(const QString &text, bool *earlierForm)
{
    const platform::IniDocument doc(text);
    auto str = [&](const char *key, const QString &def = {}) {
        return doc.value(kConnection, QString::fromLatin1(key)).value_or(def);
    };
    auto num = [&](const char *key, int def) {
        int v = def;
        const auto s = doc.value(kConnection, QString::fromLatin1(key));
        // A missing or unreadable number gives def itself, so the result does not depend on what a
        // failed ParseInteger leaves in v.
        if (!s || !TIniFile::ParseInteger(*s, &v))
            return def;
        return v;
    };
    TConnectionSettings s;
    s.useBrowserSettings = num("UseSettingsFromWebBrowser", 1) != 0;
    s.useProxy = num("UseProxy", 0) != 0;
    s.proxyServer = str("ProxyServer");
    s.proxyPort = num("ProxyPort", 0);
    s.useAuth = num("UseAuth", 0) != 0;
    s.userName = str("UserName");
    bool plain = false;
    s.password = UnprotectSecret(str("UserPassword"), &plain);
    if (earlierForm)
        *earlierForm = plain;
    return s;
}

QString ConnectionFile::ToIniText(const TConnectionSettings &s)
{
    platform::IniDocument doc;
    auto put = [&](const char *key, const QString &value) {
        doc.setValue(kConnection, QString::fromLatin1(key), value);
    };
    put("UseSettingsFromWebBrowser", s.useBrowserSettings ? QStringLiteral("1") : QStringLiteral("0"));
    put("UseProxy", s.useProxy ? QStringLiteral("1") : QStringLiteral("0"));
    put("ProxyServer", s.proxyServer);
    put("ProxyPort", QString::number(s.proxyPort));
    put("UseAuth", s.useAuth ? QStringLiteral("1") : QStringLiteral("0"));
    put("UserName", s.userName);
    // When ProtectSecret gives an empty text, the password is stored empty and the other settings
    // are still written.
    put("UserPassword", ProtectSecret(s.password));
    return doc.toText();
}

TConnectionSettings ConnectionFile::Read(bool *earlierForm) const
{
    // Set before the file is opened, so that the caller's flag is defined on the early return too.
    if (earlierForm)
        *earlierForm = false;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray scrambled = f.read(1024 * 1024);
    const QByteArray plain = UnscrambleBytes(scrambled, ScrambleKey(key_));
    return FromIniText(platform::cp1250::decode(plain), earlierForm);
}

bool ConnectionFile::Write(const TConnectionSettings &s) const
{
    // A value with a line break would add keys: refuse it rather than write it.
    for (const QString &v : {s.proxyServer, s.userName}) {
        // The key name here is a dummy, as the value is what matters. Characters that code page
        // 1250 lacks are refused too, since they would not survive the encoding. The password is
        // not in the list because it is written as a prefix and base64.
        if (!platform::IniDocument::checkWrite(kConnection, QStringLiteral("X"), v).isEmpty()
            || !platform::cp1250::representable(v))
            return false;
    }
    const QByteArray plain = platform::cp1250::encode(ToIniText(s));
    return writer_(path_, ScrambleBytes(plain, ScrambleKey(key_)));
}

TConnectionSettings ConnectionFile::ReadAndUpgrade() const
{
    bool earlier = false;
    const TConnectionSettings s = Read(&earlier);
    // The result of Write is not passed on: the caller gets the settings either way, and a file
    // still in the earlier form is tried again on the next call.
    if (earlier)
        Write(s);
    return s;
}

bool ConnectionFile::MigrateFrom(const QString &settingsPath) const
{
    if (Exists())
        return true;
    QFile f(settingsPath);
    QString text;
    if (f.open(QIODevice::ReadOnly))
        text = platform::cp1250::decode(f.read(1024 * 1024));
    f.close();
    const TConnectionSettings s = FromIniText(text);
    // Leaving here keeps the section in the settings file, so a later start can repeat the move.
    if (!Write(s))
        return false;
    TIniFile ini(settingsPath);
    if (ini.SectionExists(kConnection))
        ini.EraseSection(kConnection);
    return true;
}
