/*
 * Checks the way from a definition file to what the user sees: parsing its records, comparing each
 * component's installed version with the offered one, and reducing the rows to one image and a
 * tray hint. The first two tests share the bytes from fixture(), so a change there moves
 * expectations in both. The last test covers the registry list of applications that leads to such
 * definition files. Tests that touch files or the registry create a TempProgramDir first, so that
 * they work on an empty tree of their own.
 */
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"
#include "tests/support/TempProgramDir.h"
#include "updater/core/ComponentRows.h"
#include "updater/core/DefinitionFile.h"
#include "updater/core/InstalledApps.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using kavor::test::TempProgramDir;

// Holds two full records plus lines that test the numbering: a key without a number, a number
// after a gap and a repeated key in other letter case. No line starts with "3_", which the checks
// on the third record depend on.
QByteArray fixture()
{
    const QString text = QStringLiteral(
        "[UpdatedAppInfo]\r\n"
        "WWWRoot=http://127.0.0.1/software/\r\n"
        "AppTitle=Zambor\r\n"
        "ExecutableFile=Zambor\r\n"
        "[Components]\r\n"
        "1_Name=Zeta součást\r\n"
        "1_VerInfo=czech.bin\r\n"
        "1_CurrVer=2.1.0.58\r\n"
        "1_Download=zeta.zip\r\n"
        "1_Dest=..\\Zeta\\\r\n"
        "1_SHA256=%1\r\n"
        "2_Name=Alfa\r\n"
        "2_VerInfo=bin\\neutral.bin\r\n"
        "2_CurrVer=1.5\r\n"
        "2_Download=alfa.zip\r\n"
        "2_Dest=.\r\n"
        "2_RunAfterUnpack=setup.sh\r\n"
        "Name=stray\r\n"
        "4_name=after a gap\r\n"
        "1_NAME=duplicate of 1\r\n")
                             .arg(QString(64, QLatin1Char('a')));
    // The text has letters outside ASCII, so it is stored in code page 1250; "Zeta součást"
    // compares equal later only if fromBytes decodes that same code page.
    return platform::cp1250::encode(text);
}

TEST(QvtDefinitionFile, RecordsDefaultsAndNumbering)
{
    const DefinitionFile def = DefinitionFile::fromBytes(fixture());
    EXPECT_EQ(def.WWWRoot(), QStringLiteral("http://127.0.0.1/software/"));
    // The fixture has no line for this value, so the default is expected; WWWInfoPage is missing
    // as well but reads as empty.
    EXPECT_EQ(def.NetUpdateDir(), QStringLiteral("..\\DownloadedNetUpdates\\"));
    EXPECT_EQ(def.WWWInfoPage(), QString());
    EXPECT_EQ(def.AppTitle(), QStringLiteral("Zambor"));
    // 1_Name, 2_Name, 4_name count; "Name" and the second spelling of 1_Name do not.
    ASSERT_EQ(def.Components().size(), 3);
    const TComponentDef &c1 = def.Components()[0];
    EXPECT_EQ(c1.name, QStringLiteral("Zeta součást"));
    // The 64 digits "a" that replaced %1 are read as hexadecimal pairs, which gives 32 bytes of
    // 0xaa.
    EXPECT_EQ(c1.sha256, QByteArray(32, char(0xaa)));
    EXPECT_EQ(def.DownloadAddress(c1), QStringLiteral("http://127.0.0.1/software/zeta.zip"));
    // Three name lines make three records, and these are numbered 1 to 3 by position, not by the
    // number in the key. The third record therefore looks for "3_" keys, finds none and gets the
    // default in each field; the text "after a gap" under 4_name is not used. VerInfo has a
    // placeholder that differs from the other fields, so the two must not be merged.
    const TComponentDef &c3 = def.Components()[2];
    EXPECT_EQ(c3.number, 3);
    EXPECT_EQ(c3.name, QStringLiteral("2_??"));
    EXPECT_EQ(c3.verInfo, QStringLiteral("3_??"));
    EXPECT_EQ(c3.currVer, QStringLiteral("2_??"));
    EXPECT_EQ(c3.download, QStringLiteral("2_??"));
    EXPECT_EQ(c3.dest, QStringLiteral("2_??"));
    EXPECT_TRUE(c3.runAfterUnpack.isEmpty());
    EXPECT_TRUE(c3.sha256.isEmpty());
    EXPECT_EQ(def.Component(2)->runAfterUnpack, QStringLiteral("setup.sh"));
}

TEST(QvtComponentRows, RealVersionBlocksUnderBothLanguageKeys)
{
    TempProgramDir dir;
    const QString app = dir.root() + QStringLiteral("/app");
    QDir().mkpath(app + QStringLiteral("/Bin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VERINFO_CZECH), app + QStringLiteral("/czech.bin")));
    // Stored as "bin\neutral.bin": found without case.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VERINFO_NEUTRAL), app + QStringLiteral("/Bin/Neutral.BIN")));
    const QString cwd = QDir::currentPath();

    const DefinitionFile def = DefinitionFile::fromBytes(fixture());
    const QList<TComponentRow> rows = BuildComponentRows(def, app, DefaultVersionReader());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].installed, QStringLiteral("2.1.0.57"));
    EXPECT_EQ(rows[0].state, QStringLiteral("Starší"));
    EXPECT_EQ(rows[0].image, int(ImageUpdate));
    // "..\Zeta\" is resolved against the application folder: root/app/../Zeta becomes root/Zeta/.
    // The "." of the second record gives the application folder itself, also with a closing slash.
    EXPECT_EQ(rows[0].destination, dir.root() + QStringLiteral("/Zeta/"));
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[1].installed, QStringLiteral("1.5.0.0")); // "000004b0" only
    EXPECT_EQ(rows[1].state, QStringLiteral("Starší"));      // 1.5.0.0 against 1.5: part counts differ
    EXPECT_EQ(rows[1].destination, app + QStringLiteral("/"));
    // The third record names a version file that does not exist. "Not found" counts as older, so a
    // component that is missing is offered like an outdated one.
    EXPECT_EQ(rows[2].installed, QStringLiteral("Nenalezena"));
    EXPECT_EQ(rows[2].state, QStringLiteral("Starší"));
    EXPECT_TRUE(AnyUpdateAvailable(rows));
    EXPECT_EQ(ApplicationImage(rows, true), int(ImageUpdate));
    EXPECT_EQ(QDir::currentPath(), cwd); // resolved explicitly, never by changing folder
}

TEST(QvtComponentRows, QvtRowFromVersionFile)
{
    // Stands in for the real version reader: it answers for a single language key and returns
    // empty text for others, so the row is filled only if that key is asked for.
    const auto reader = [](const QString &, const QString &lang) {
        return lang == QLatin1String("040504E2") ? QStringLiteral("3.0.1.57") : QString();
    };
    struct Case {
        QByteArray file;
        const char *web;
        const char *state;
        int image;
    };
    const Case cases[] = {
        {"3.0.1.58\r\nhttp://h/QVTSetup.sh\r\nQVT\r\n", "3.0.1.58", "Starší", ImageUpdate},
        {"3.0.1.57\nhttp://h/QVTSetup.sh\nQVT", "3.0.1.57", "OK", ImageCurrent},
        {"3.0.1.58\r\nhttp://h/QVTSetup.sh\r\n", "???", "Neznámé", ImageUnknown}, // two lines
        {"3.0.1.58\r\nhttp://h/QVTSetup.sh\r\nXYZ\r\n", "???", "Neznámé", ImageUnknown},
        {"", "???", "Neznámé", ImageUnknown},
    };
    for (const Case &c : cases) {
        const TComponentRow row = BuildQvtRow(VersionFile::fromBytes(c.file), "/qvt", "/data/DownloadedNetUpdates", reader);
        EXPECT_EQ(row.caption, QStringLiteral("Felmora"));
        EXPECT_EQ(row.installed, QStringLiteral("3.0.1.57"));
        EXPECT_EQ(row.web, QString::fromUtf8(c.web)) << c.file.constData();
        EXPECT_EQ(row.state, QString::fromUtf8(c.state)) << c.file.constData();
        EXPECT_EQ(row.image, c.image);
        // With a single row the application image has to repeat that row's image.
        EXPECT_EQ(ApplicationImage({row}, VersionFile::fromBytes(c.file).usable()),
                  c.image == ImageUpdate ? int(ImageUpdate) : c.image == ImageCurrent ? int(ImageCurrent) : int(ImageUnknown));
    }
}

TEST(QvtComponentRows, TrayHintFollowsTheImages)
{
    // A single 1 among the images is enough for the warning text; 0 and 3 leave the reassuring
    // one.
    EXPECT_EQ(TrayHint({0, 0, 3}), QStringLiteral("Felmora\r\nVeškeré aplikace firmy Kavor jsou aktuální."));
    EXPECT_EQ(TrayHint({0, 1, 0}), QStringLiteral("Felmora\r\nNejméně jedna aplikace firmy Kavor není aktuální!"));
}

TEST(QvtInstalledApps, RegistryListInFileOrderAndEntries)
{
    TempProgramDir dir;
    EXPECT_TRUE(ReadUpdatedApplications().isEmpty());
    {
        // The inner scope ends reg before the list is read, so the functions under test open the
        // key themselves.
        TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kUpdatedApplicationsKey), true));
        reg.WriteString("Zambor", "/opt/kavor/zambor\\|http://h/software/QVTDefFiles/Zambor2.QVT");
        reg.WriteString("PSPad editor", "/opt/pspad|http://h/software/QVTDefFiles/PSPad.QVT");
        reg.WriteString("Broken", "/opt/broken");
    }
    // The names come back in the order they were written, not sorted, and "Broken" is listed
    // although its value cannot be parsed.
    EXPECT_EQ(ReadUpdatedApplications(), (QStringList{"Zambor", "PSPad editor", "Broken"}));
    // The value was written as "Zambor", so this lookup also shows that letter case is ignored.
    // The part before "|" is the folder, the part after it the address; without a "|" there is no
    // result.
    const auto z = ParseUpdatedApplication(ReadUpdatedApplication("ZAMBOR"));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->folder, QStringLiteral("/opt/kavor/zambor/")); // never "/opt/kavor/zambor/\"
    EXPECT_EQ(z->address, QStringLiteral("http://h/software/QVTDefFiles/Zambor2.QVT"));
    EXPECT_FALSE(ParseUpdatedApplication(ReadUpdatedApplication("Broken")));

    ASSERT_TRUE(RegisterQvtPath("/opt/kavor/QVT"));
    TRegistry reg(RootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\KAVOR\\QVT")); // one tree with "\SOFTWARE\Kavor\QVT"
    EXPECT_EQ(reg.ReadString("PathToExe"), QStringLiteral("/opt/kavor/QVT"));
}

} // namespace
