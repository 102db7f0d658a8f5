// Formatting of the computer facts, the log switch, object descriptions, the
// version text and the small routines of the debug library.
#include "shared/debug/Exceptions.h"
#include "shared/debug/FileVersion.h"
#include "shared/debug/Global.h"
#include "shared/debug/System.h"
#include "tests/shared/debug/QtPrint.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Facts, MemoryTexts)
{
    // Thousands are grouped with a no-break space, so 2048 MB is compared with "2", this character
    // and "048 MB".
    const QString nb(QChar(0x00A0));
    EXPECT_EQ(MemoryText(512ull << 20), QStringLiteral("512 MB"));
    EXPECT_EQ(MemoryText(2048ull << 20), QStringLiteral("2") + nb + QStringLiteral("048 MB"));
    EXPECT_EQ(MemoryText(6ull << 30), QStringLiteral("6") + nb + QStringLiteral("144 MB")); // past 32 bits
    // One byte short of 513 MB: the size is cut down, not rounded.
    EXPECT_EQ(MemoryText((512ull << 20) + 1048575), QStringLiteral("512 MB")); // whole megabytes
    // 2^47 bytes divided by 2^20 are 2^27 = 134217728 megabytes, which needs two separators.
    EXPECT_EQ(MemoryText(1ull << 47), QStringLiteral("134") + nb + QStringLiteral("217") + nb + QStringLiteral("728 MB"));
    EXPECT_EQ(MemoryLoadText(37), QStringLiteral("37 %"));

    // The text has the layout of /proc/meminfo, in kilobytes. Free memory must come from
    // MemAvailable: 1048576 kB give 1024 MB, while MemFree would give 0 MB.
    const TJUXMemory m = MemoryFrom("MemTotal:        2097152 kB\nMemFree:          100 kB\nMemAvailable:    1048576 kB\n"
                                    "SwapTotal:       6291456 kB\nSwapFree:        6291456 kB\n",
        1ull << 30);
    EXPECT_EQ(MemoryText(m.totalPhys), QStringLiteral("2") + nb + QStringLiteral("048 MB"));
    EXPECT_EQ(MemoryText(m.freePhys), QStringLiteral("1") + nb + QStringLiteral("024 MB"));
    EXPECT_EQ(MemoryText(m.totalPageFile), QStringLiteral("6") + nb + QStringLiteral("144 MB"));
    // Half of the 2097152 kB is available, so the load is 50 percent.
    EXPECT_EQ(m.load, 50);
    // The second argument is the address space in use, taken off a total of 2^47 bytes.
    EXPECT_EQ(m.freeVirtual, (1ull << 47) - (1ull << 30));
}

TEST(Facts, DisplayAddressAndSystem)
{
    // A mode reported twice is listed once.
    EXPECT_EQ(DisplayModeTexts({{1920, 1080, 24}, {1920, 1080, 24}, {800, 600, 16}}),
        (QStringList{QStringLiteral("1920 x 1080 (24 bits)"), QStringLiteral("800 x 600 (16 bits)")}));
    EXPECT_EQ(IpAddressText({}), QStringLiteral("<Unknown>"));
    // With several addresses the last one wins, but one from 127.x gives way to a real address and
    // is used when there is no other.
    EXPECT_EQ(IpAddressText({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.7")}), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(IpAddressText({QStringLiteral("10.0.0.1"), QStringLiteral("127.0.1.1")}), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(IpAddressText({QStringLiteral("127.0.1.1")}), QStringLiteral("127.0.1.1"));
    // The kernel release is cut to three numbers, and a missing third one is filled with 0, as the
    // next case shows. That case also keeps the space before an empty distribution name.
    EXPECT_EQ(SystemText(QStringLiteral("Linux"), QStringLiteral("6.1.0-18-amd64"), QStringLiteral("Debian GNU/Linux 12 (bookworm)")),
        QStringLiteral("Linux v6.1.0 Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(SystemText(QStringLiteral("Linux"), QStringLiteral("5.10"), QString()), QStringLiteral("Linux v5.10.0 "));
}

TEST(Facts, LogSwitch)
{
    // /LOGFILE wins over /NOLOGFILE in either order, and a switch must match as a whole:
    // /NOLOGFILEX changes nothing.
    const struct { QStringList params; bool on; } cases[] = {
        {{}, true},
        {{QStringLiteral("/NOLOGFILE")}, false},
        {{QStringLiteral("/NOLOGFILE"), QStringLiteral("/LOGFILE")}, true},
        {{QStringLiteral("/LOGFILE"), QStringLiteral("/NOLOGFILE")}, true},
        {{QStringLiteral("/NOLOGFILEX")}, true},
        {{QStringLiteral("C:\\DATA"), QStringLiteral("/NOLOGFILE")}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogSwitch(c.params), c.on) << c.params.join(u' ').toStdString();
}

TEST(Facts, ObjectInfos)
{
    // The parent is declared first, so the children on the stack are destroyed before it and leave
    // its child list. In the opposite order the parent would delete objects that live on the
    // stack.
    QObject root;
    root.setObjectName(QStringLiteral("Hlavni"));
    QTimer middle(&root); // no name
    QObject leaf(&middle);
    leaf.setObjectName(QStringLiteral("Tlacitko"));

    TJUXObjectInfos infos;
    infos.Fill(&leaf);
    EXPECT_EQ(infos.Name(), QStringLiteral("Tlacitko"));
    EXPECT_EQ(infos.ClassName(), QStringLiteral("QObject"));
    EXPECT_EQ(infos.ParentClassName(), QStringLiteral("<N/A>"));
    EXPECT_EQ(infos.Summary(), QStringLiteral("Tlacitko: QObject ( <N/A> )"));
    // The chain starts at the owner, not at the object itself. An object without a name reads
    // <Unknown>, a missing parent class <N/A>.
    EXPECT_EQ(infos.OwnerChain(), QStringLiteral("<Unknown>: QTimer ( QObject ) -> Hlavni: QObject ( <N/A> )"));

    infos.Fill(&middle);
    EXPECT_EQ(infos.Name(), QStringLiteral("<Unknown>"));
    EXPECT_EQ(infos.Ancestry(), QStringLiteral("QTimer > QObject"));

    // The same object is filled again, so nothing of the previous description may remain.
    infos.Fill(nullptr);
    EXPECT_EQ(infos.Name(), QStringLiteral("<N/A>"));
    EXPECT_EQ(infos.Summary(), QStringLiteral("<N/A>: <N/A> ( <N/A> )"));

    infos.FillChain(EAbort(QString()).ClassChain());
    EXPECT_EQ(infos.Ancestry(), QStringLiteral("EAbort > Exception > std::exception"));
    EXPECT_EQ(infos.ParentClassName(), QStringLiteral("Exception"));
}

TEST(Facts, SmallRoutines)
{
    // Two dots go before the first line and four before the line after CR LF. A lone LF does not
    // count as a line break, so "c" gets none.
    EXPECT_EQ(IndentText(QStringLiteral("a\r\nb\nc"), 2, 4, u'.'), QStringLiteral("..a\r\n....b\nc"));
    EXPECT_EQ(VarRecToText(qint64(-12)), QStringLiteral("-12"));
    EXPECT_EQ(VarRecToText(true), QStringLiteral("True"));
    // Quotes are doubled inside quotes, so a single quote character becomes four.
    EXPECT_EQ(VarRecToText(QChar(u'\'')), QStringLiteral("''''"));
    EXPECT_EQ(VarRecToText(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(VarRecToText(static_cast<const void *>(nullptr)), QStringLiteral("0x0000000000000000"));
    EXPECT_EQ(VarRecToText(TJUXClassRef{&QObject::staticMetaObject}), QStringLiteral("CLASS of QObject"));
    EXPECT_EQ(VarRecToText(QVariant(3)), QStringLiteral("VARIANT"));
    EXPECT_EQ(VarRecToText(std::monostate{}), QString());

    QObject *o = new QObject;
    // The pointer is passed by reference and set to null, which makes the second call harmless.
    FreeObjectSafely(o);
    EXPECT_EQ(o, nullptr);
    FreeObjectSafely(o); // an empty reference: nothing
}

TEST(Facts, VersionText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Zambor"));
    CreateEmptyFile(file);
    // The fourth number is left out when it is 0; with 57 there it appears below as 2.1.0.57.
    EXPECT_EQ(VersionText(file), QStringLiteral("0.0.0")) << "no version block";
    EXPECT_EQ(VersionText(dir.filePath(QStringLiteral("none"))), QStringLiteral("Invalid file : %1 !").arg(dir.filePath(QStringLiteral("none"))));

    TJUXFileVersion::SetReader([](const QString &) {
        TJUXVersionBlock b;
        // Two 16-bit numbers share one word, the major one in the upper half: here 2 and 1, and
        // below 0 and 57.
        b.fileVersionMS = (2u << 16) | 1u;
        b.fileVersionLS = (0u << 16) | 57u;
        b.productVersionMS = (2u << 16) | 1u;
        return std::optional<TJUXVersionBlock>(b);
    });
    EXPECT_EQ(VersionText(file), QStringLiteral("2.1.0.57"));
    TJUXFileVersion v;
    v.SetFileName(file);
    EXPECT_EQ(v.ProductVersionText(), QStringLiteral("2.1.0"));
    // An exception from the reader must come out as a text, not reach the caller.
    TJUXFileVersion::SetReader([](const QString &) -> std::optional<TJUXVersionBlock> { throw std::runtime_error("bad"); });
    EXPECT_EQ(VersionText(file), QStringLiteral("Error on getting file informations : %1").arg(file));
    // The reader is static, so it would stay in force for later tests if it were not reset.
    TJUXFileVersion::SetReader({});
}

TEST(Facts, MaskedEnvironment)
{
    // The value begins at the first "=", so the whole of "x=y" is hidden. Letter case does not
    // matter, and KEY inside MONKEY is enough to hide that value too.
    EXPECT_EQ(MaskedEnvironment({QStringLiteral("HOME=/home/a"), QStringLiteral("DB_PASSWORD=x=y"), QStringLiteral("api_token=t"),
                  QStringLiteral("SSH_AUTH_SOCK=/run/s"), QStringLiteral("MONKEY=1")}),
        (QStringList{QStringLiteral("HOME=/home/a"), QStringLiteral("DB_PASSWORD=***"), QStringLiteral("api_token=***"),
            QStringLiteral("SSH_AUTH_SOCK=/run/s"), QStringLiteral("MONKEY=***")}));
}
