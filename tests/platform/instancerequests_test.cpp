// The running program's request socket: the same user's line reaches it, another user's
// connection is refused by its credentials even when the socket's file lets everyone in.
#include "platform/instancerequests.h"
#include "tests/support/waitfor.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace
{

// Connects from a child process running as uid and sends line; the child's exit code is 0 when
// the line was written.
int sendAs(uid_t uid, const QString &path, const QByteArray &line)
{
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, file.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
        ::close(fd);
        ::_exit(written ? 0 : 4);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Server {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("requests.socket"));
    InstanceRequests requests;
    QSignalSpy shown{&requests, &InstanceRequests::showOptionsRequested};
    QSignalSpy refused{&requests, &InstanceRequests::refused};

    // Everyone may open the socket's file: only the credentials check stands in the way.
    bool listenForEveryone()
    {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ExeGroup |
                                                 QFile::ExeOther);
        return requests.listen(path, QLocalServer::WorldAccessOption);
    }
};

} // namespace

TEST(InstanceRequests, TheSameUsersLineShowsTheOptionsAndOtherLinesDoNothing)
{
    Server s;
    ASSERT_TRUE(s.requests.listen(s.path));
    EXPECT_FALSE(InstanceRequests::send(s.folder.filePath(QStringLiteral("none")),
                                        InstanceRequests::showOptionsLine()));

    ASSERT_TRUE(InstanceRequests::send(s.path, "quit\n"));
    ASSERT_TRUE(InstanceRequests::send(s.path, InstanceRequests::showOptionsLine()));
    EXPECT_TRUE(waitFor([&] { return s.shown.count() == 1; }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(s.shown.count(), 1);
    EXPECT_EQ(s.refused.count(), 0);
}

TEST(InstanceRequests, AnotherUsersLineIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";
    Server s;
    ASSERT_TRUE(s.listenForEveryone());
    const uid_t nobody = 65534;
    ASSERT_EQ(sendAs(nobody, s.path, InstanceRequests::showOptionsLine()), 0);
    ASSERT_TRUE(waitFor([&] { return s.refused.count() == 1; }));
    EXPECT_EQ(s.refused.at(0).at(0).value<uid_t>(), nobody);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(s.shown.count(), 0);

    // The same socket takes the owner's own request.
    ASSERT_EQ(sendAs(::geteuid(), s.path, InstanceRequests::showOptionsLine()), 0);
    EXPECT_TRUE(waitFor([&] { return s.shown.count() == 1; }));
}
