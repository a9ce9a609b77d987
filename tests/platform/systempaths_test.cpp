// Where the program writes: its own folder while that is the user's, else the user's private
// folder.
#include "platform/systempaths.h"
#include "tests/support/privatehome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns the permission bits, including setuid, setgid and sticky, with the file type masked off;
// a failed stat is recorded as a test failure, and the zeroed struct then yields 0.
mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
    return st.st_mode & 07777;
}

} // namespace

// The folder is first made open to others (0755); asking for dataDir must narrow it to 0700 and
// return the path with a trailing slash.
TEST(SystemPaths, TheUsersFolderIsPrivateEvenWhenItWasOpenBefore)
{
    PrivateHome home;
    const QString velisto = home.dataHome() + QStringLiteral("/velisto");
    ASSERT_EQ(::chmod(QFile::encodeName(velisto).constData(), 0755), 0);
    EXPECT_EQ(SystemPaths::dataDir(), velisto + QLatin1Char('/'));
    EXPECT_EQ(modeOf(velisto), 0700u);

    // Made fresh, it is private from the start.
    ASSERT_TRUE(QDir(velisto).removeRecursively());
    // After the folder is removed, asking for windowsDir alone must recreate the user folder,
    // private, along with windows/System inside it.
    SystemPaths::windowsDir();
    EXPECT_EQ(modeOf(velisto), 0700u);
    EXPECT_TRUE(QFileInfo::exists(velisto + QStringLiteral("/windows/System")));
}

// userDir(appDir) must return appDir itself only when the case marks it as the user's own, and the
// user's data folder otherwise.
TEST(SystemPaths, TheProgramWritesBesideItselfOnlyIntoAFolderOfTheUsersOwn)
{
    PrivateHome home;
    const QString userDir = home.dataHome() + QStringLiteral("/velisto/");
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        bool own;
    };
    const Case cases[] = {
        {"the user's, writable", [](const QString &) {}, true},
        {"marked as installed",
         [](const QString &dir) { PrivateHome::write(dir + SystemPaths::installedMarker(), {}); },
         false},
        {"another account's",
         [](const QString &dir) {
             // Root may write anywhere: ownership, not write access alone, decides.
             ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
         },
         false},
        {"read-only",
         [](const QString &dir) {
             ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0555), 0);
         },
         ::geteuid() == 0}, // root writes it all the same
    };
    // Each case gets a fresh folder named after it under the private home, so one case's marker,
    // owner or mode never reaches the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString appDir = home.path() + QLatin1Char('/') + QLatin1String(c.name) + '/';
        ASSERT_TRUE(QDir().mkpath(appDir));
        c.make(appDir);
        // Compared as std::string so that a failure prints both paths as text.
        EXPECT_EQ(SystemPaths::userDir(appDir).toStdString(),
                  (c.own ? appDir : userDir).toStdString());
    }
}
