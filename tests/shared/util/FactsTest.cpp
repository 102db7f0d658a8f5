/*
 * Checks small facts about the machine, its user and a file. Processor text is parsed from sample
 * input, while the names are compared with what the system itself reports, so these tests hold on
 * different machines.
 */
#include "shared/util/Facts.h"
#include "shared/util/FileDate.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "tests/shared/util/QtPrint.h"
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

TEST(ProcessorText, FromCpuinfo)
{
    // The two processors differ on purpose: name and speed must come from the first, without the
    // padding before the name.
    const QByteArray two = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t:   Intel(R) Core(TM) i5 CPU\n"
                           "cpu MHz\t\t: 2893.212\ncache size\t: 8192 KB\n\nprocessor\t: 1\nmodel name\t: Other\n"
                           "cpu MHz\t\t: 800.000\n";
    EXPECT_EQ(ProcessorTextFrom(two), "Intel(R) Core(TM) i5 CPU (2893 MHz)");
    EXPECT_EQ(ProcessorTextFrom("model name : X\n"), "X");
    EXPECT_EQ(ProcessorTextFrom("processor : 0\nBogoMIPS : 50.00\n"), "");
    EXPECT_EQ(ProcessorTextFrom(""), "");
}

TEST(ComputerFacts, HostAndUser)
{
    const QString host = ComputerNameText();
    EXPECT_FALSE(host.isEmpty());
    EXPECT_FALSE(host.contains('.'));

    const passwd *pw = ::getpwuid(::geteuid());
    ASSERT_TRUE(pw);
    EXPECT_EQ(CurrentUserName(CzNameSamCompatible), QString::fromLocal8Bit(pw->pw_name));
    // The full name is the part of the field before the first comma; when it is empty, the login
    // name is expected instead.
    const QString full = QString::fromLocal8Bit(pw->pw_gecos).section(',', 0, 0).trimmed();
    EXPECT_EQ(CurrentUserName(CzNameDisplay), full.isEmpty() ? QString::fromLocal8Bit(pw->pw_name) : full);
}

TEST(FileDateText, ModificationTimeInCzechFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Written out before the time is set, since a later write would replace it with the current
    // time.
    f.flush();
    const QDateTime when(QDate(2009, 3, 7), QTime(8, 5, 2));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(FileDateText(path), "07.03.2009 08:05:02");
    EXPECT_EQ(FileDateText(path).left(10), "07.03.2009");
    EXPECT_EQ(FileDateText(dir.filePath("missing")), "");
    EXPECT_EQ(FileDateText(""), "");
}
