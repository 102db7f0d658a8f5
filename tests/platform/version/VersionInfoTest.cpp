/*
 * Follows a version block along its way from a file, through the sections of an ELF image, down to
 * the parsed text. fromFile() is tried on real files, fromElf() on images put together in memory
 * by elfImage(), and fromBlock() on bare text, so a failure points to one of these steps. Where a
 * refused input is given an error string, that string must be filled. The truncation and damage
 * tests walk over an image byte by byte and depend on it being small.
 */
#include "platform/version/VersionInfo.h"
#include "tests/platform/version/ElfImage.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using kavor::test::elfImage;
using platform::VersionInfo;

const QByteArray kBlock = "KAVOR-VERSION 1\n"
                          "FileVersion=2.3.0.15\n"
                          "ProductVersion=2.3\n"
                          "[040504E2]\n"
                          "CompanyName=Kavor\n"
                          "Note=line\\none\\\\two\n";

// The link names the running program whatever the working directory is.
QString selfPath() { return QString::fromLocal8Bit(QFile::symLinkTarget("/proc/self/exe").toLocal8Bit()); }

TEST(VersionInfo, OwnBinaryCarriesTheBlockWrittenByCMake)
{
    QString error;
    const auto info = VersionInfo::fromFile(selfPath(), &error);
    ASSERT_TRUE(info) << error.toStdString();
    // These numbers and the texts below have to agree with the block built into this test program;
    // a change on one side alone fails the test.
    EXPECT_EQ(info->fileVersion(), (VersionInfo::Numbers{2, 1, 0, 57}));
    EXPECT_EQ(info->productVersion(), (VersionInfo::Numbers{2, 1, 0, 0}));
    EXPECT_EQ(info->fileVersionText(), "2.1.0.57");
    EXPECT_EQ(info->languages(), (QStringList{"040504E2", "040904E4"}));
    struct Case {
        const char *lang, *name, *value;
    };
    // A name or a language that the block lacks gives an empty string, as the last two rows show;
    // it is not an error.
    const Case cases[] = {
        {"040504E2", "CompanyName", "Kavor s.r.o."},
        {"040504E2", "FileDescription", "Správce zařízení"},
        {"040504E2", "Datum", "12.03.2024"},
        {"040504E2", "Adresa firmy", "Dlouhá 1, Praha"},
        {"040504E2", "Comments", "a=b\\c"},
        {"040504E2", "Multi", "první\ndruhá"},
        {"040504E2", "FileVersion", "2.1.0.57"}, // defaults from the numbers
        {"040504E2", "ProductVersion", "2.1.0.0"},
        {"040904e4", "companyname", "Kavor s.r.o."}, // keys without letter case
        {"040504E2", "SpecialBuild", ""},
        {"000004B0", "CompanyName", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(info->value(c.lang, c.name), QString::fromUtf8(c.value)) << c.lang << " " << c.name;
    // The path has the form used by the Windows version functions: \StringFileInfo\language\name.
    EXPECT_EQ(info->query("\\StringFileInfo\\040504E2\\Datum"), "12.03.2024");
    EXPECT_EQ(info->query("\\VarFileInfo\\Translation"), "");
}

TEST(VersionInfo, FilesWithoutABlockHaveNoVersionInformation)
{
    kavor::test::TempProgramDir tmp;
    tmp.writeFile("readme.txt", "just text\n");
    tmp.writeFile("empty", "");
    tmp.writeFile("fake.elf", "\x7F" "ELF");
    // fake.elf consists of the four magic bytes, so it looks like ELF but ends before its header
    // does. The file "missing" is not created at all.
    const QString cases[] = {VERSION_PLAIN, tmp.programFile("readme.txt"), tmp.programFile("empty"),
                             tmp.programFile("fake.elf"), tmp.programFile("missing")};
    for (const QString &path : cases) {
        QString error;
        EXPECT_FALSE(VersionInfo::fromFile(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
}

TEST(VersionInfo, EveryClassAndByteOrderIsRead)
{
    for (bool is64 : {false, true})
        for (bool be : {false, true}) {
            SCOPED_TRACE(testing::Message() << "64=" << is64 << " be=" << be);
            // A zero and the word "padding" follow the text. If the parser read on past the zero,
            // it would meet a line without "=" and refuse the block.
            const QByteArray image =
                elfImage(is64, be, {{".text", "code"}, {".kavor_version", kBlock + '\0' + "padding"}});
            QString error;
            const auto info = VersionInfo::fromElf(image, &error);
            ASSERT_TRUE(info) << error.toStdString();
            EXPECT_EQ(info->fileVersionText(), "2.3.0.15");
            EXPECT_EQ(info->productVersion(), (VersionInfo::Numbers{2, 3, 0, 0}));
            EXPECT_EQ(info->value("040504E2", "Note"), "line\none\\two");
        }
}

TEST(VersionInfo, TruncatedImagesGiveNothingAndNeverCrash)
{
    const QByteArray image = elfImage(true, false, {{".kavor_version", kBlock}});
    // The whole image must be readable, or the refusals below would prove nothing.
    ASSERT_TRUE(VersionInfo::fromElf(image));
    // The section table sits at the end, so every shorter prefix loses it.
    for (qsizetype n = 0; n < image.size(); ++n)
        EXPECT_FALSE(VersionInfo::fromElf(image.first(n))) << n;

    // The same through a file on disk.
    kavor::test::TempProgramDir tmp;
    // Three bytes less cut into the last entry of the section table, the one for the name table.
    tmp.writeFile("cut", image.first(image.size() - 3));
    EXPECT_FALSE(VersionInfo::fromFile(tmp.programFile("cut")));
}

TEST(VersionInfo, DamagedImagesNeverCrash)
{
    for (bool is64 : {false, true}) {
        const QByteArray image = elfImage(is64, false, {{".kavor_version", kBlock}});
        // Every byte set to extreme values in turn: offsets and counts point anywhere.
        for (qsizetype i = 0; i < image.size(); ++i)
            for (char v : {'\xFF', '\x00', '\x7F'}) {
                // A fresh copy for each value, so that the image differs from the good one in at
                // most one byte.
                QByteArray bad = image;
                bad[i] = v;
                (void)VersionInfo::fromElf(bad);
            }
    }
    // The results are dropped on purpose of the loop: some changes leave a readable image, for
    // instance a zero written over a zero. Reaching this point is the check.
    SUCCEED();
}

TEST(VersionInfo, BadSectionsAndBlocksAreRefused)
{
    struct Case {
        const char *what;
        std::vector<kavor::test::ElfSection> sections;
    };
    // The third member of a section is its type; 8 is SHT_NOBITS, whose content takes no room in
    // the file. A version number has 16 bits, so 65535 is the largest and 1.65536 is refused.
    const Case cases[] = {
        {"no section of that name", {{".kavor_versionX", kBlock}, {".kavor_versio", kBlock}}},
        {"section without bytes in the file", {{".kavor_version", kBlock, 8}}},
        {"empty section", {{".kavor_version", ""}}},
        {"not a block", {{".kavor_version", "KAVOR-VERSION 2\nFileVersion=1\n"}}},
        {"no file version", {{".kavor_version", "KAVOR-VERSION 1\n[040504E2]\nA=b\n"}}},
        {"number too large", {{".kavor_version", "KAVOR-VERSION 1\nFileVersion=1.65536\n"}}},
        {"five numbers", {{".kavor_version", "KAVOR-VERSION 1\nFileVersion=1.2.3.4.5\n"}}},
        {"line without =", {{".kavor_version", "KAVOR-VERSION 1\nFileVersion=1\n[0405]\nnonsense\n"}}},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(VersionInfo::fromElf(elfImage(true, false, c.sections), &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // The text ends at its first zero: what follows is not read.
    const auto info = VersionInfo::fromBlock(QByteArray("KAVOR-VERSION 1\nFileVersion=1\0\n[X]\nA=b\n", 40));
    // The explicit length carries the array past the inner zero; built from the literal alone it
    // would end there and the check below would show nothing.
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->languages().isEmpty());
    // Of duplicate names the first wins; CR LF line ends are accepted.
    const auto dup = VersionInfo::fromBlock("KAVOR-VERSION 1\r\nFileVersion=1.2\r\n[0405]\r\nA=1\r\nA=2\r\n");
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->value("0405", "A"), "1");
    EXPECT_EQ(dup->fileVersionText(), "1.2.0.0");
}

} // namespace

namespace {

// An object file is not linked and normally has no program headers, so the block has to be found
// through the section table.
TEST(VersionInfo, RelocatableObjectWithAGeneratedBlockIsRead)
{
    // The fuzz seed: an object file compiled from a block written by kavor_version_block.
    const QString seed = QStringLiteral(VERSION_SEED_DIR "/block-object.o");
    QString error;
    const auto info = platform::VersionInfo::fromFile(seed, &error);
    ASSERT_TRUE(info) << error.toStdString();
    EXPECT_EQ(info->fileVersionText(), "2.1.0.57");
    EXPECT_EQ(info->value("040504E2", "CompanyName"), "Kavor s.r.o.");
}

} // namespace
