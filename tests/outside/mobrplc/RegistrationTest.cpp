// Registration of the server in the registry store, and creating objects
// through it.
#include "outside/mobrplc/MobrPlcRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/version/VersionInfo.h"
#include "tests/support/TempProgramDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(MobrPlcRegistration, RegisterCreateUnregister)
{
    kavor::test::TempProgramDir dir;
    EXPECT_FALSE(MobrPlcIsRegistered(MobrPlcServiceCommProgId));
    EXPECT_THROW(MobrPlc_CreateServiceComm(), EMobrPlc);
    EXPECT_THROW(MobrPlc_CreateQueueExt("127.0.0.1", 1, 100), EMobrPlc);

    QString error;
    ASSERT_TRUE(DllRegisterServer(&error)) << error.toStdString();
    ASSERT_TRUE(DllRegisterServer(&error)) << "registering twice"; // RegSvr32 runs at every change
    EXPECT_TRUE(MobrPlcIsRegistered(MobrPlcQueueExtProgId));
    EXPECT_TRUE(MobrPlcIsRegistered(MobrPlcServiceCommProgId));
    TRegistry reg(RootKey::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\CLSID\\%1\\InprocServer32").arg(MobrPlcServiceCommClsid)));
    const QString file = reg.ReadString({});
    EXPECT_EQ(file, MobrPlcLibraryFile());
    EXPECT_TRUE(QFileInfo(file).fileName().contains("MobrPlc"));
    EXPECT_NE(MobrPlc_CreateServiceComm(), nullptr);

    // The library carries its version block.
    const auto version = platform::VersionInfo::fromFile(file);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->value("040504E2", "InternalName"), "MobrPlc");

    ASSERT_TRUE(DllUnregisterServer(&error)) << error.toStdString();
    EXPECT_FALSE(MobrPlcIsRegistered(MobrPlcQueueExtProgId));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\CLSID\\%1").arg(MobrPlcQueueExtClsid)));
    EXPECT_THROW(MobrPlc_CreateServiceComm(), EMobrPlc);
}
