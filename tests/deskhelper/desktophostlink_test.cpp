#include "deskhelper/desktophostlink.h"
#include "tests/support/privatehome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// How the helper library reaches the desktop host, without a host: a listening socket stands in
// for a running one, a small script for the program that is started.
namespace
{

using quillon::DesktopHostLink;

class DesktopHostLinkTest : public testing::Test
{
protected:
    PrivateHome m_home;
};

// A listening host hears "reload"; without one, or with a stale socket file, nothing answers.
TEST_F(DesktopHostLinkTest, WakesARunningHostOnly)
{
    EXPECT_EQ(DesktopHostLink::socketPath(),
              m_home.runtimeDir().toStdString() + "/velisto-desktop");
    EXPECT_FALSE(DesktopHostLink::wake());

    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = DesktopHostLink::socketPath();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    EXPECT_TRUE(DesktopHostLink::wake());
    pollfd waiting{server, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1) << "nobody knocked";
    const int client = ::accept(server, nullptr, nullptr);
    ASSERT_GE(client, 0);
    char buffer[32] = {};
    EXPECT_EQ(::read(client, buffer, sizeof(buffer) - 1), 7);
    EXPECT_STREQ(buffer, "reload\n");
    ::close(client);
    ::close(server); // the file stays, as after a crash
    EXPECT_FALSE(DesktopHostLink::wake());
}

// The program runs in a session of its own, adopted away from the caller, which is left with no
// child to reap.
TEST_F(DesktopHostLinkTest, StartsDetachedWithoutAZombie)
{
    const QString out = m_home.path() + QStringLiteral("/stat");
    const QString script = m_home.path() + QStringLiteral("/program with space");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nread line < /proc/$$/stat\necho \"$line\" > \"" + QFile::encodeName(out) +
            ".part\"\nmv \"" + QFile::encodeName(out) + ".part\" \"" + QFile::encodeName(out) +
            "\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_TRUE(DesktopHostLink::start(QFile::encodeName(script).toStdString()));
    for (int i = 0; i < 200 && !QFile::exists(out); ++i)
        QThread::msleep(25);
    QFile stat(out);
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    ASSERT_GE(fields.size(), 4);
    const qint64 pid = line.left(line.indexOf(' ')).toLongLong();
    EXPECT_NE(fields.at(1).toLongLong(), qint64(::getpid()));        // parent: not us
    EXPECT_EQ(fields.at(3).toLongLong(), fields.at(2).toLongLong()); // session = its group
    EXPECT_NE(fields.at(3).toLongLong(), qint64(::getsid(0)));
    EXPECT_GT(pid, 0);

    // No child of ours is left, running or dead.
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    EXPECT_FALSE(DesktopHostLink::start(m_home.path().toStdString() + "/missing"));
    EXPECT_FALSE(DesktopHostLink::start(std::string()));
}

TEST_F(DesktopHostLinkTest, AutostartEntryStartsTheHostWhileItShowsSomething)
{
    const std::string program = "/opt/my \"apps\"/$HOME/100%/velisto-desktop";
    const std::string shown = DesktopHostLink::autostartContents(program, true);
    EXPECT_NE(shown.find("Exec=\"/opt/my \\\\\"apps\\\\\"/\\\\$HOME/100%%/velisto-desktop\"\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Hidden=true"), std::string::npos);
    const std::string hidden = DesktopHostLink::autostartContents(program, false);
    EXPECT_NE(hidden.find("Hidden=true\n"), std::string::npos);
    // Without the program beside the library there is nothing to start.
    EXPECT_NE(DesktopHostLink::autostartContents(std::string(), true).find("Hidden=true\n"),
              std::string::npos);

    ASSERT_EQ(DesktopHostLink::followAutostart(program, true), 0);
    QFile entry(m_home.configHome() + QStringLiteral("/autostart/velisto-desktop.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll().toStdString(), shown);
}

} // namespace
