/*
 * Checks where the runtime folder is placed, which mode it gets, when a folder counts as private,
 * and how object names become tokens. The folder tests start from a TempProgramDir, change its XDG
 * folder or the variable naming it, and compare the answer with either the folder below it or
 * kFallback. The fallback is a real path in /tmp, outside the temporary folder and the same for
 * all tests of one user.
 */
#include "platform/runtime/RuntimeDir.h"
#include "tests/support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat() does not follow links, so a link to a folder fails S_ISDIR in the caller. When the call
// fails, the zeroed structure gives mode 0, which fails the mode checks too.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

// The user id in the name gives each user a folder of their own in the shared /tmp.
const QString kFallback = QStringLiteral("/tmp/kavor-%1").arg(::geteuid());

TEST(RuntimeDir, CreatedPrivateBelowXdgRuntimeDir)
{
    kavor::test::TempProgramDir tmp;
    QString error;
    const QString dir = platform::runtimeDir(&error);
    EXPECT_EQ(dir, tmp.runtimeDir() + "/kavor") << error.toStdString();
    EXPECT_TRUE(S_ISDIR(modeOf(dir)));
    // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so the mode
    // has to be exactly 0700.
    EXPECT_EQ(modeOf(dir) & 07777, 0700u);
    // A second call finds the same folder.
    EXPECT_EQ(platform::runtimeDir(), dir);
}

// Each case spoils the XDG folder in one way; the layer must not use it and
// must fall back to the private folder in /tmp.
TEST(RuntimeDir, UnsafeXdgFolderIsNotUsed)
{
    struct Case {
        const char *what;
        void (*spoil)(const QString &run);
    };
    const Case cases[] = {
        {"kavor is a symbolic link",
         [](const QString &run) {
             // The link target exists, so a check that followed links would find a folder here.
             QDir().mkpath(run + "/elsewhere");
             QFile::link(run + "/elsewhere", run + "/kavor");
         }},
        {"kavor is a plain file",
         [](const QString &run) {
             QFile f(run + "/kavor");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"kavor is open to others", [](const QString &run) {
             // The mode is set by chmod() because the one given by mkpath() depends on the umask.
             QDir().mkpath(run + "/kavor");
             ::chmod(QFile::encodeName(run + "/kavor").constData(), 0755);
         }},
        {"the XDG folder itself is open to others",
         [](const QString &run) { ::chmod(QFile::encodeName(run).constData(), 0777); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that one case does not spoil the next. It has to be
        // spoiled before runtimeDir() is asked.
        kavor::test::TempProgramDir tmp;
        c.spoil(tmp.runtimeDir());
        const QString dir = platform::runtimeDir();
        EXPECT_EQ(dir, kFallback);
        EXPECT_EQ(modeOf(dir) & 07777, 0700u);
    }
}

TEST(RuntimeDir, RelativeOrMissingXdgFallsBack)
{
    kavor::test::TempProgramDir tmp;
    // XDG_RUNTIME_DIR has to be an absolute path, and an empty value counts as none. The second
    // round also shows that the variable is read again at each call.
    for (const char *value : {"relative/run", ""}) {
        qputenv("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(platform::runtimeDir(), kFallback) << value;
    }
}

TEST(RuntimeDir, IsPrivateDirExplainsRefusal)
{
    kavor::test::TempProgramDir tmp;
    QString error;
    EXPECT_TRUE(platform::isPrivateDir(tmp.runtimeDir(), &error)) << error.toStdString();
    EXPECT_FALSE(platform::isPrivateDir(tmp.runtimeDir() + "/missing", &error));
    EXPECT_FALSE(error.isEmpty());
    ::chmod(QFile::encodeName(tmp.runtimeDir()).constData(), 0750);
    EXPECT_FALSE(platform::isPrivateDir(tmp.runtimeDir(), &error));
    // Read and search rights for the group alone are enough for a refusal, and the message gives
    // the mode in octal.
    EXPECT_TRUE(error.contains("0750")) << error.toStdString();
}

TEST(ObjectToken, NamesBecomeDistinctSafeTokens)
{
    struct Case {
        QString name;
        QByteArray token;
    };
    // The percent sign is encoded as well, which keeps names apart: a/b gives a%2Fb, while the
    // name a%2Fb gives a%252Fb. Dots are encoded in ".." because that token would otherwise mean
    // the parent folder. The empty name gets a lone %, which no encoded name yields, as there two
    // hex digits follow each %.
    const Case cases[] = {
        {"Zambor_Handle", "Zambor_Handle"},
        {"QVT", "QVT"},
        {"a/b", "a%2Fb"},
        {"..", "%2E%2E"},
        {"a%2Fb", "a%252Fb"},
        {"x y", "x%20y"},
        {QString::fromUtf8("Žluť"), "%C5%BDlu%C5%A5"},
        {"", "%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::objectToken(c.name), c.token) << c.name.toStdString();
    // Tokens keep the case, so these are two different objects.
    EXPECT_NE(platform::objectToken("Zambor"), platform::objectToken("zambor"));
}

} // namespace
