// A test killed from outside (a time limit, a user's kill) leaves no X server behind.
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace
{

// A process that has ended but is not reaped yet counts as gone.
bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

} // namespace

TEST(XvfbDisplay, ServerEndsWhenTheTestProcessIsKilled)
{
    QProcess holder;
    holder.start(QStringLiteral(VELISTO_XVFB_HOLDER), {});
    ASSERT_TRUE(holder.waitForStarted(30000));
    QByteArray out;
    while (!out.contains('\n') && holder.waitForReadyRead(30000))
        out += holder.readAllStandardOutput();
    const qint64 server = out.trimmed().toLongLong();
    ASSERT_GT(server, 0) << "the holder's X server did not start";
    ASSERT_TRUE(alive(server));

    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(10000));
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = !alive(server);
        if (!gone)
            QThread::msleep(50);
    }
    EXPECT_TRUE(gone) << "Xvfb " << server << " outlived the test process";
    if (!gone)
        ::kill(pid_t(server), SIGKILL);
}
