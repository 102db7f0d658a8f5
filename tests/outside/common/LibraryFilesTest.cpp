// Every outside library is a shared library in the bin folder with its
// version block, which the programs' about boxes read.
#include "outside/common/ZamborCommon.h"
#include "platform/version/VersionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(OutsideLibraries, SharedFilesWithVersionBlocks)
{
    // The folder of the Zambor_Common this test has loaded.
    Dl_info dl{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&BCD2Byte), &dl), 0);
    const QString bin = QFileInfo(QString::fromLocal8Bit(dl.dli_fname)).absolutePath();
    for (const char *name : {"Zambor_Common", "Zambor_ByteEditor", "Vonta3_EditCfg", "Vonta3_EditGSM", "Zalbeck",
                             "Zambor_PrjManager", "MobrPlc"}) {
        SCOPED_TRACE(name);
        const QString file = QDir(bin).filePath(QStringLiteral("lib%1.so").arg(QLatin1String(name)));
        QString error;
        const auto info = platform::VersionInfo::fromFile(file, &error);
        ASSERT_TRUE(info.has_value()) << error.toStdString();
        EXPECT_EQ(info->value("040504E2", "InternalName"), QLatin1String(name));
        EXPECT_EQ(info->fileVersionText(), "1.0.0.0");
        EXPECT_EQ(info->value("040504E2", "OriginalFilename"), QLatin1String(name) + ".dll");
    }
}
