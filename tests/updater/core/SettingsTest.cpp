/*
 * Checks how the updater keeps its settings: the scrambled connection file with its protected
 * password, the move of old data into it, the limits on values read from QVT.INI, the choice of a
 * proxy and the autostart entries. Most tests write a file or registry value in a TempProgramDir,
 * run one operation, then read the stored bytes back to see what really reached the disk. The
 * object must come first in such a test, because files, secret key and registry are all found
 * through the paths it sets.
 */
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"
#include "shared/util/Scrambler.h"
#include "tests/support/TempProgramDir.h"
#include "updater/core/Autostart.h"
#include "updater/core/ProxySettings.h"
#include "updater/core/SecretStore.h"
#include "updater/core/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using kavor::test::TempProgramDir;

// A complete and valid set of values; the tests change one field at a time from here. The password
// has a space and letters outside ASCII, so a round trip also proves that its encoding survives.
TConnectionSettings sample()
{
    TConnectionSettings s;
    s.useBrowserSettings = false;
    s.useProxy = true;
    s.proxyServer = QStringLiteral("proxy.firma.cz");
    s.proxyPort = 3128;
    s.useAuth = true;
    s.userName = QStringLiteral("technik");
    s.password = QStringLiteral("Heslo-čž 1");
    return s;
}

TEST(QvtConnectionFile, RoundTripNeverHoldsTheTextOrPasswordOnDisk)
{
    TempProgramDir dir;
    const QString path = dir.programFile("Connection.DEF");
    ConnectionFile file(path, QStringLiteral("molta3140"));
    ASSERT_TRUE(file.Write(sample()));
    // Starts as true so that the check below can tell whether Read really reported false.
    bool earlier = true;
    EXPECT_EQ(file.Read(&earlier), sample());
    EXPECT_FALSE(earlier);

    // Two layers are checked one after the other. The raw bytes must show neither the section name
    // nor the user name; once unscrambled, the INI text is readable, but the password in it is
    // still a protected value marked with "KVP1:".
    const QByteArray disk = dir.readFile("Connection.DEF");
    EXPECT_FALSE(disk.contains("[Connection]"));
    EXPECT_FALSE(disk.contains("technik"));
    const QByteArray plain = UnscrambleBytes(disk, ScrambleKey(QStringLiteral("molta3140")));
    EXPECT_TRUE(plain.startsWith("[Connection]\r\n"));
    EXPECT_FALSE(plain.contains(platform::cp1250::encode(sample().password)));
    EXPECT_TRUE(plain.contains("UserPassword=KVP1:"));

    struct stat st {};
    // The key that protects the password is in a file of its own, which only the owner may read or
    // write.
    ASSERT_EQ(::stat(QFile::encodeName(SecretKeyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// In the earlier form the file is scrambled, but the password inside is plain text. One
// ReadAndUpgrade has to return that password and also rewrite the file, so the second Read finds
// the present form and no longer reports an earlier one.
TEST(QvtConnectionFile, EarlierFormIsReadAndProtectedAtOnce)
{
    TempProgramDir dir;
    const QString path = dir.programFile("Connection.DEF");
    const QByteArray earlierText = "[Connection]\r\nUseSettingsFromWebBrowser=0\r\nUseProxy=1\r\nProxyServer=p\r\n"
                                   "ProxyPort=8080\r\nUseAuth=1\r\nUserName=u\r\nUserPassword=tajne\r\n";
    dir.writeFile("Connection.DEF", ScrambleBytes(earlierText, ScrambleKey(QStringLiteral("molta3140"))));
    ConnectionFile file(path, QStringLiteral("molta3140"));
    const TConnectionSettings s = file.ReadAndUpgrade();
    EXPECT_EQ(s.password, QStringLiteral("tajne"));
    EXPECT_EQ(s.proxyPort, 8080);
    const QByteArray plain = UnscrambleBytes(dir.readFile("Connection.DEF"), ScrambleKey(QStringLiteral("molta3140")));
    EXPECT_FALSE(plain.contains("tajne"));
    bool earlier = true;
    EXPECT_EQ(file.Read(&earlier).password, QStringLiteral("tajne"));
    EXPECT_FALSE(earlier);
}

TEST(QvtConnectionFile, UndecryptablePasswordReadsEmpty)
{
    TempProgramDir dir;
    EXPECT_EQ(UnprotectSecret(QStringLiteral("KVP1:AAAA")), QString());
    const QString p = ProtectSecret(QStringLiteral("x"));
    ASSERT_TRUE(IsProtectedSecret(p));
    QString damaged = p;
    // Puts B where an A stands and A otherwise, so the character is certain to change whatever the
    // protected text happens to be.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(UnprotectSecret(damaged), QString());
    // The undamaged text still has to work, otherwise the empty results around it would prove
    // nothing.
    EXPECT_EQ(UnprotectSecret(p), QStringLiteral("x"));
    QFile::remove(SecretKeyFile()); // key lost: never the stored text
    EXPECT_EQ(UnprotectSecret(p), QString());
}

// The old section may go only after the new file is written; in the other order a failed write
// would lose the user's settings. The first half makes the write fail and expects the section to
// stay and no file to appear, the second lets it succeed.
TEST(QvtConnectionFile, MigrationKeepsTheSectionUntilTheFileIsWritten)
{
    TempProgramDir dir;
    dir.writeFile("QVT.INI", "[AutoUpdate]\r\nCB_AutoCheck=1\r\n[Connection]\r\nUseSettingsFromWebBrowser=0\r\n"
                             "UseProxy=1\r\nProxyServer=p\r\nProxyPort=8080\r\nUserPassword=tajne\r\n");
    ConnectionFile file(dir.programFile("Connection.DEF"), QStringLiteral("molta3140"));
    file.SetWriter([](const QString &, const QByteArray &) { return false; }); // disk full
    EXPECT_FALSE(file.MigrateFrom(dir.programFile("QVT.INI")));
    EXPECT_TRUE(TIniFile(dir.programFile("QVT.INI")).SectionExists("Connection"));
    EXPECT_FALSE(file.Exists());

    // A second object is needed, since the failing writer stays set on the first.
    ConnectionFile good(dir.programFile("Connection.DEF"), QStringLiteral("molta3140"));
    EXPECT_TRUE(good.MigrateFrom(dir.programFile("QVT.INI")));
    EXPECT_FALSE(TIniFile(dir.programFile("QVT.INI")).SectionExists("Connection"));
    // Only the migrated section is removed; the other settings in the same INI file must survive.
    EXPECT_TRUE(TIniFile(dir.programFile("QVT.INI")).ReadBool("AutoUpdate", "CB_AutoCheck", false));
    const TConnectionSettings s = good.Read();
    EXPECT_EQ(s.proxyServer, QStringLiteral("p"));
    EXPECT_EQ(s.password, QStringLiteral("tajne"));
    EXPECT_FALSE(UnscrambleBytes(dir.readFile("Connection.DEF"), ScrambleKey(QStringLiteral("molta3140"))).contains("tajne"));
}

TEST(QvtConnectionFile, RefusesValuesThatWouldAddKeys)
{
    TempProgramDir dir;
    ConnectionFile file(dir.programFile("Connection.DEF"), QStringLiteral("molta3140"));
    TConnectionSettings s = sample();
    // Written as it is, this value would become two lines, and the second would be read back as a
    // setting of its own. The whole write is refused, so not even a partial file is left.
    s.proxyServer = QStringLiteral("p\r\nUseProxy=0");
    EXPECT_FALSE(file.Write(s));
    EXPECT_FALSE(file.Exists());
}

TEST(QvtSettingsFile, DefaultsAndClamps)
{
    TempProgramDir dir;
    SettingsFile settings(dir.programFile("QVT.INI"));
    // No QVT.INI exists yet, so these are the built-in defaults.
    TAutoSettings d = settings.ReadAuto();
    EXPECT_EQ(d.intervalMinutes, 10);
    EXPECT_FALSE(d.autoCheck);
    EXPECT_FALSE(settings.SetupIsComplete());
    EXPECT_EQ(settings.ScrambleKeyText(), QStringLiteral("molta3140"));
    // Numbers are brought into 1 to 1440 minutes: "-5" becomes 1 and 99999999 becomes 1440. Text
    // that is no number falls back to the default of 10 instead of a limit. The same settings
    // object is used while the file changes, so ReadAuto must take the values from disk on each
    // call.
    for (auto [text, minutes] : {std::pair{"0", 1}, {"-5", 1}, {"99999999", 1440}, {"abc", 10}, {"60", 60}}) {
        dir.writeFile("QVT.INI", QByteArray("[AutoUpdate]\r\nEdit_Interval=") + text + "\r\n"
                                 "[General]\r\nScrambleKey=Bad\r\n");
        EXPECT_EQ(settings.ReadAuto().intervalMinutes, minutes) << text;
    }
    // The key "Bad" from the last pass is not accepted, so the default applies; "abcde1234" below
    // is accepted.
    EXPECT_EQ(settings.ScrambleKeyText(), QStringLiteral("molta3140"));
    TIniFile(dir.programFile("QVT.INI")).WriteString("General", "ScrambleKey", "abcde1234");
    EXPECT_EQ(settings.ScrambleKeyText(), QStringLiteral("abcde1234"));
}

TEST(QvtProxySettings, BrowserProxyServerTable)
{
    struct Case {
        const char *text;
        const char *host;
        int port;
    };
    // With several entries only the one for http counts. A port that cannot be used becomes 0, but
    // the host is kept, so a caller has to check both.
    const Case cases[] = {
        {"proxy:8080", "proxy", 8080},
        {"ftp=f:21;http=web:3128;https=s:443", "web", 3128},
        {"ftp=f:21;socks=s:1080", "", 0},  // several entries, none for HTTP
        {"http=web", "web", 0},            // no ":"
        {"web:abc", "web", 0},             // not a number
        {"web:9999999", "web", 0},         // outside 1 .. 65535
        {"web:0", "web", 0},
        {"", "", 0},
    };
    for (const Case &c : cases) {
        const TProxyAddress a = ParseBrowserProxyServer(QString::fromLatin1(c.text));
        EXPECT_EQ(a.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
    }
    TConnectionSettings s = sample();
    // A port above 65535 switches the proxy off altogether instead of being cut to fit.
    s.proxyPort = 70000;
    EXPECT_FALSE(ChooseProxy(s).useProxy);
    s.proxyPort = 3128;
    EXPECT_EQ(ChooseProxy(s).password, sample().password);
    // Without authentication the stored password must not be handed on, even though the settings
    // still hold it.
    s.useAuth = false;
    EXPECT_TRUE(ChooseProxy(s).password.isEmpty());
    s.useProxy = false;
    EXPECT_FALSE(ChooseProxy(s).useProxy);
}

TEST(QvtProxySettings, BrowserSettingsFromRegistryElseEnvironment)
{
    TempProgramDir dir;
    // TempProgramDir does not manage this variable, so the test removes it itself at the end.
    qputenv("http_proxy", "http://envproxy:3129/");
    TConnectionSettings base = sample();
    // The registry folder is new and has no browser key yet, so the address comes from the
    // environment.
    TConnectionSettings s = ApplyBrowserSettings(base);
    EXPECT_TRUE(s.useProxy);
    EXPECT_EQ(s.proxyServer, QStringLiteral("envproxy"));
    EXPECT_EQ(s.proxyPort, 3129);
    EXPECT_EQ(s.userName, base.userName); // the rest stays
    {
        TRegistry reg(RootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", true));
        reg.WriteInteger("ProxyEnable", 0);
        reg.WriteString("ProxyServer", "http=reg:8081;ftp=x:1");
    }
    // Now the key exists and wins over the variable, even though it says the proxy is off. Its
    // server text is still parsed, giving reg and 8081 from the http entry.
    s = ApplyBrowserSettings(base);
    EXPECT_FALSE(s.useProxy);
    EXPECT_EQ(s.proxyServer, QStringLiteral("reg"));
    EXPECT_EQ(s.proxyPort, 8081);
    qunsetenv("http_proxy");
}

TEST(QvtAutostart, RunValueAndDesktopEntryComeAndGo)
{
    TempProgramDir dir;
    // The blank in the path makes the quotes around the program necessary, both in the registry
    // value and in the Exec line.
    const QString program = dir.root() + QStringLiteral("/Program Files/QVT");
    ASSERT_TRUE(SetAutostart(true, program));
    {
        TRegistry reg(RootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(kRunKey)));
        EXPECT_EQ(reg.ReadString("QVT"), QLatin1Char('"') + program + QStringLiteral("\" -minimize"));
    }
    QFile entry(AutostartEntryFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    entry.close();
    EXPECT_TRUE(text.contains("Exec=\"" + program.toUtf8() + "\" -minimize")) << text.constData();

    ASSERT_TRUE(SetAutostart(false, program));
    TRegistry reg(RootKey::HKEY_CURRENT_USER);
    // Switching off removes the value but leaves the key, which must still open here.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(kRunKey)));
    EXPECT_FALSE(reg.ValueExists("QVT"));
    EXPECT_FALSE(QFileInfo::exists(AutostartEntryFile()));
}

} // namespace
