// The configuration checks over a fixture version list, the version
// arithmetic in exact decimal steps, the refusal texts, and the rules of the
// kernel update, as tables.
#include "manager/core/project/KernelVersions.h"
#include "manager/ui/logic/CfgViewRules.h"
#include "manager/ui/logic/KernelUpdateRules.h"
#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

namespace {

using namespace zambor;

// Sections in this order: Starsi (0/0), 2.00 (1/1), 2.10 (1/2), Poznamka
// (no version), 2.20 (2/1), 3,00 (3/1); the GSM structure versions are
// 0, 1, 1, -, 1, 2.
const TIniFile &fixture()
{
    static const TIniFile list(QStringLiteral(KAVOR_SOURCE_ROOT_DIR "/tests/manager/ui/logic/data/KrnlVersions.INI"));
    return list;
}

TEST(VersionNumbers, StrictAndExact)
{
    struct Case {
        const char *text;
        const char *below; // nullptr: no version
    } cases[] = {
        {"2.30", "2.29"}, {"3", "2.99"},     {"2,10", "2.09"}, {"2.5", "2.49"},  {"1.01", "1.00"},
        {"2.105", "2.095"}, {"10.00", "9.99"}, {"0.01", "0.00"}, {"0.00", nullptr}, {"abc", nullptr},
        {"1e1", nullptr}, {" 2.10", nullptr}, {"2.", nullptr},   {".5", nullptr},  {"2.1.0", nullptr},
        {"-1", nullptr},  {"", nullptr},      {"2,1,0", nullptr}, {"1234567890", nullptr},
    };
    for (const Case &c : cases) {
        const auto below = VersionBelow(QString::fromUtf8(c.text));
        if (c.below)
            EXPECT_EQ(below.value_or("-"), QString::fromUtf8(c.below)) << c.text;
        else
            EXPECT_FALSE(below) << c.text;
    }
    const auto v = [](const char *t) { return *ParseVersionNumber(QString::fromUtf8(t)); };
    EXPECT_EQ(CompareVersionNumbers(v("2.1"), v("2.10")), 0);
    EXPECT_EQ(CompareVersionNumbers(v("2.9"), v("2.10")), 1);
    EXPECT_EQ(CompareVersionNumbers(v("9.99"), v("10.05")), -1);
    EXPECT_EQ(CompareVersionNumbers(v("2,05"), v("2.050")), 0);
}

// The checks of the three files against the kernels of the fixture list.
TEST(CfgChecks, RangeTable)
{
    enum Kind { Cfg, Gsm, Qox };
    struct Case {
        Kind kind;
        const char *kernel;
        int fileStruct, fileData; // Qox: the data's first byte in fileStruct
        bool compatible;
        const char *lower, *upper;
    } cases[] = {
        {Cfg, "2.05", 1, 1, true, "", ""},
        {Cfg, "2.10", 1, 2, true, "", ""},
        // Same structure, other data: the newest section of that structure,
        // up to a hundredth below the next section with a version.
        {Cfg, "2.05", 1, 2, false, "2.10", "2.19"},
        {Cfg, "2.10", 1, 1, false, "2.10", "2.19"},
        {Cfg, "2.10", 2, 1, false, "2.20", "2.99"},
        {Cfg, "2.20", 3, 1, false, "3,00", "nejnovější"},
        {Cfg, "9.99", 3, 1, true, "", ""},
        {Cfg, "1.00", 0, 0, true, "", ""},
        // "Poznamka" is no kernel, though its missing keys read as 0.
        {Cfg, "2.20", 0, 0, false, "Starsi", "1.99"},
        // A kernel that is no version number takes the oldest section.
        {Cfg, "abc", 0, 0, true, "", ""},
        // No section has the file's structure: false, bounds unknown.
        {Cfg, "2.10", 7, 1, false, "?", "?"},
        // The GSM file compares its structure version only.
        {Gsm, "2.05", 1, 9, true, "", ""},
        {Gsm, "2.20", 1, 0, true, "", ""},
        {Gsm, "2.20", 2, 1, false, "3,00", "nejnovější"},
        {Gsm, "3.00", 1, 1, false, "2.20", "2.99"},
        // The QOX01 data's first byte against CFG_DataVersion.
        {Qox, "2.10", 2, 0, true, "", ""},
        {Qox, "2.10", 1, 0, false, "3,00", "nejnovější"},
        {Qox, "2.00", 2, 0, false, "2.10", "2.19"},
    };
    const QList<TVersionSection> cfg = ReadVersionSections(fixture(), "CFG_StructVersion", "CFG_DataVersion");
    const QList<TVersionSection> gsm = ReadVersionSections(fixture(), "GSM_StructVersion", QString());
    const QList<TVersionSection> qox = ReadVersionSections(fixture(), "CFG_DataVersion", QString());
    ASSERT_EQ(cfg.size(), 6);
    for (const Case &c : cases) {
        const QString section = FindKernelVersionSection(QString::fromUtf8(c.kernel), fixture());
        TVersionCheck r;
        switch (c.kind) {
        case Cfg: r = CheckVonta3CfgVersion(cfg, section, c.fileStruct, c.fileData); break;
        case Gsm: r = CheckGsmCfgVersion(gsm, section, c.fileStruct); break;
        case Qox: r = CheckQox01CfgVersion(qox, section, QByteArray(1, char(c.fileStruct)) + "dalsi"); break;
        }
        const TVersionCheck expected{c.compatible, QString::fromUtf8(c.lower), QString::fromUtf8(c.upper)};
        EXPECT_EQ(r, expected) << c.kind << " " << c.kernel << " " << c.fileStruct << "/" << c.fileData << " -> "
                               << r.lower.toStdString() << ".." << r.upper.toStdString();
    }
    // Empty QOX01 data fits no kernel and has no range; a missing list fits
    // only a file of the keys' defaults.
    EXPECT_EQ(CheckQox01CfgVersion(qox, "2.10", QByteArray()), (TVersionCheck{false, {}, {}}));
    EXPECT_EQ(CheckVonta3CfgVersion({}, "Starsi", 0, 0), (TVersionCheck{true, {}, {}}));
    EXPECT_EQ(CheckVonta3CfgVersion({}, "Starsi", 1, 1), (TVersionCheck{false, "?", "?"}));
}

TEST(CfgChecks, RefusalTexts)
{
    const TVersionCheck range{false, "2.10", "2.19"};
    EXPECT_EQ(CfgIncompatibleText(TCfgPart::Cfg, FamilyUpperText(false), "2.05", range),
              "Tato KONFIGURACE není kompatibilní s JÁDREM verze: 2.05, které je nahrané v VONTA03 !\r\n"
              "Není možné pokračovat v nahrávání KONFIGURACE.\r\n"
              "Tuto KONFIGURACI lze nahrát do VONTA03 s verzí JÁDRA od: 2.10 do verze: 2.19");
    EXPECT_EQ(CfgIncompatibleText(TCfgPart::Cfg, FamilyUpperText(true), "1.07", {false, "3,00", "nejnovější"}),
              "Tato KONFIGURACE není kompatibilní s JÁDREM verze: 1.07, které je nahrané v QOX01 !\r\n"
              "Není možné pokračovat v nahrávání KONFIGURACE.\r\n"
              "Tuto KONFIGURACI lze nahrát do QOX01 s verzí JÁDRA od: 3,00 do verze: nejnovější");
    EXPECT_EQ(CfgIncompatibleText(TCfgPart::GSM, "VONTA03", "2.20", range),
              "Tato KONFIGURACE GSM není kompatibilní s JÁDREM verze: 2.20, které je nahrané v VONTA03 !\r\n"
              "Není možné pokračovat v nahrávání KONFIGURACE GSM.\r\n"
              "Tuto KONFIGURACI GSM lze nahrát do VONTA03 s verzí JÁDRA od: 2.10 do verze: 2.19");
    EXPECT_EQ(CfgFileMissingText("/p/K.S19", "Konfiguraci GSM nelze editovat."),
              "Soubor: /p/K.S19 nebyl nalezen. Konfiguraci GSM nelze editovat.");
}

TEST(KernelUpdate, Candidates)
{
    const QStringList carried = {"2.05", "2.10", "2.20"};
    struct Case {
        const char *current;
        QStringList offered;
    } cases[] = {
        {"2.10", {"2.10", "2.20"}},
        {"2.1", {"2.10", "2.20"}},
        {"2.06", {"2.10", "2.20"}},
        {"2.30", {}},
        // No kernel in the project: every carried one.
        {"Není", {"2.05", "2.10", "2.20"}},
        {"", {"2.05", "2.10", "2.20"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KernelCandidates(carried, QString::fromUtf8(c.current)), c.offered) << c.current;
    // Longer versions by value: 10.05 is newer than 9.99.
    EXPECT_EQ(KernelCandidates({"2.9", "9.99", "10.05"}, "2.10"), (QStringList{"2.9", "9.99", "10.05"}));
    EXPECT_EQ(KernelCandidates({"2.9", "9.99", "10.05"}, "9.99"), (QStringList{"9.99", "10.05"}));

    EXPECT_EQ(CarriedKernelFileName("2.10"), "Jadro_2_10.S19");
    EXPECT_TRUE(SameKernelVersion("2.1", "2.10"));
    EXPECT_FALSE(SameKernelVersion("2.10", "2.20"));
    EXPECT_TRUE(SameKernelVersion("Není", "Není"));

    const QDateTime t(QDate(2012, 3, 15), QTime(10, 20, 30, 400));
    EXPECT_TRUE(SameFileTime(t, t.addMSecs(500)));
    EXPECT_FALSE(SameFileTime(t, t.addSecs(1)));
    EXPECT_FALSE(SameFileTime(t, QDateTime()));
}

TEST(KernelUpdate, PlanFromTheSections)
{
    struct Case {
        const char *from, *to;
        bool gsmFile;
        TKernelUpdatePlan plan;
    } cases[] = {
        {"2.00", "2.00", true, {false, false, false}},
        // Data versions of both formats differ, the system stays.
        {"2.00", "2.10", true, {true, true, false}},
        {"2.00", "2.10", false, {true, false, false}},
        // Another configuration structure, GSM data version and system.
        {"2.10", "2.20", true, {true, true, true}},
        {"2.20", "3.00", false, {true, false, false}},
    };
    for (const Case &c : cases) {
        const TKernelFormats from = ReadKernelFormats(fixture(), FindKernelVersionSection(c.from, fixture()));
        const TKernelFormats to = ReadKernelFormats(fixture(), FindKernelVersionSection(c.to, fixture()));
        EXPECT_EQ(KernelUpdatePlan(from, to, c.gsmFile), c.plan) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(ReadKernelFormats(fixture(), "2.20").system, "FAT_2.S19");
}

TEST(KernelUpdate, Texts)
{
    EXPECT_EQ(UpdateKernelQuestion("2.10", "2.20"),
              "Opravdu si přejete aktualizovat stávající Jádro verze: \r\n    2.10\r\nnovou verzí: \r\n    2.20");
    EXPECT_EQ(UpdateKernelStartedText("2.10", "2.20"), "Zahájena aktualizace Jádra z verze: 2.10 na verzi: 2.20");
    EXPECT_EQ(UpdateNotAvailableText("Mobr03"), "Pro zařízení: \"Mobr03\" není tato funkce k dispozici.");
    EXPECT_TRUE(ConversionTexts(TCfgPart::GSM).question.startsWith("Pro nové Jádro byla také inovována konfigurace GSM.\r\n"));
    EXPECT_EQ(ConversionTexts(TCfgPart::Cfg).refusal, "Aktualizace Jádra nemůže pokračovat bez inovace konfigurace !");
    EXPECT_EQ(ConversionTexts(TCfgPart::GSM).refusal, "Aktualizace Jádra nemůže pokračovat bez inovace konfigurace GSM!");
}

} // namespace
