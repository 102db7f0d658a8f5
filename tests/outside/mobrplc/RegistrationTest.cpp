// Registration of the server in the registry store, and creating objects
// through it.
#include "outside/mobrplc/MobrPlcRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/version/VersionInfo.h"
#include "tests/support/TempProgramDir.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

// Takes the library through its registration life cycle, first by direct calls and then through
// the RegSvr32 program. The direct calls show that objects can be created only between registering
// and unregistering, and that the registry entry points to the library file itself. The program
// runs as a separate process, so its effect is checked from here through MobrPlcIsRegistered. Both
// tests set up a TempProgramDir before they touch the registration.
TEST(MobrPlcRegistration, RegisterCreateUnregister)
{
    kavor::test::TempProgramDir dir;
    EXPECT_FALSE(MobrPlcIsRegistered(MobrPlcServiceCommProgId));
    EXPECT_THROW(MobrPlc_CreateServiceComm(), EMobrPlc);
    EXPECT_THROW(MobrPlc_CreateQueueExt("127.0.0.1", 1, 100), EMobrPlc);

    QString error;
    ASSERT_TRUE(MobrPlcRegister(&error)) << error.toStdString();
    // A second registration over an existing one must succeed as well and leave both classes
    // registered.
    ASSERT_TRUE(MobrPlcRegister(&error)) << "registering twice"; // RegSvr32 runs at every change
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

    ASSERT_TRUE(MobrPlcUnregister(&error)) << error.toStdString();
    EXPECT_FALSE(MobrPlcIsRegistered(MobrPlcQueueExtProgId));
    // The whole class key must be gone, not just the InprocServer32 key below it.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\CLSID\\%1").arg(MobrPlcQueueExtClsid)));
    EXPECT_THROW(MobrPlc_CreateServiceComm(), EMobrPlc);
}

TEST(MobrPlcRegistration, RegSvr32ProgramRegistersAndUnregisters)
{
    kavor::test::TempProgramDir dir;
    const QString lib = MobrPlcLibraryFile();
    const QString program = QFileInfo(lib).absolutePath() + "/RegSvr32";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    // Runs the program in the library's own folder, so a bare file name can be found there, and
    // returns the exit code. Error output is printed only when the code is not 0.
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(QFileInfo(lib).absolutePath());
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        if (p.exitCode() != 0)
            std::printf("RegSvr32 %s: %s\n", qPrintable(args.join(' ')), p.readAllStandardError().constData());
        return p.exitCode();
    };
    // Registering and unregistering alternate, so each run has a visible effect. The runs also
    // vary the position of the switches and the way the library is named: the .dll name, its real
    // file name and its full path.
    EXPECT_EQ(run({"MobrPlc.dll", "/s"}), 0); // as Zambor names it
    EXPECT_TRUE(MobrPlcIsRegistered(MobrPlcServiceCommProgId));
    EXPECT_EQ(run({"/u", "/s", "MobrPlc.dll"}), 0);
    EXPECT_FALSE(MobrPlcIsRegistered(MobrPlcServiceCommProgId));
    EXPECT_EQ(run({QFileInfo(lib).fileName(), "/s"}), 0);
    EXPECT_TRUE(MobrPlcIsRegistered(MobrPlcServiceCommProgId));
    EXPECT_EQ(run({"/u", "/s", lib}), 0);
    EXPECT_FALSE(MobrPlcIsRegistered(MobrPlcServiceCommProgId));
    // A file that doesn't exist and a call without arguments must both be reported through the
    // exit code.
    EXPECT_NE(run({"/s", dir.programFile("missing.dll")}), 0);
    EXPECT_NE(run({}), 0);
}
