// The real main program, ended by the system's close request while it reads a hostile picture,
// ends within two seconds and still saves its settings.
#include "tests/imaging/decoder/hostilefiles.h"
#include "tests/support/programrun.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace
{

struct Hostile {
    const char *name;
    std::function<QString(const QString &folder)> write;
};

QString written(const QString &folder, const char *name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    PrivateHome::write(path, bytes);
    return path;
}

const Hostile hostileFiles[] = {
    {"ellipses.wmf",
     [](const QString &f) {
         return written(f, "ellipses.wmf", HostileFiles::wmfEllipses(200000));
     }},
    {"gigabyte.jpg",
     [](const QString &f) { return HostileFiles::sparse(f, "gigabyte.jpg", 1000); }},
    {"pipe.jpg", [](const QString &f) { return HostileFiles::fifo(f, "pipe.jpg"); }},
    {"limit.gem",
     [](const QString &f) {
         return written(f, "limit.gem", HostileFiles::gemClaiming(QSize(10000, 12000)));
     }},
};

QList<QByteArray> iniLines(const ProgramRun &r)
{
    QFile f(r.iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeLast();
    return lines;
}

// The peak resident memory of a running process in kB, 0 once it is gone.
qint64 peakKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

class BrenvikHostile : public testing::TestWithParam<Hostile>
{
};

} // namespace

// The static list holds only the hostile file and was applied last, so the close request sets
// it again: the program is reading it when it is asked to end.
TEST_P(BrenvikHostile, CloseRequestDuringTheStaticApplyEndsWithinTwoSeconds)
{
    ProgramRun r;
    {
        std::unique_ptr<QProcess> first(r.start(QStringLiteral("Brenvik")));
        ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
        ::kill(pid_t(first->processId()), SIGTERM);
        ASSERT_TRUE(first->waitForFinished(15000));
    }
    const QString folder = r.home.path() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    const QString file = GetParam().write(folder);
    ASSERT_FALSE(file.isEmpty());
    QList<QByteArray> lines = iniLines(r);
    lines[12] = "1\r";
    lines[16] = "0\r";
    lines.erase(lines.begin() + 54, lines.begin() + 57);
    lines.insert(54, "\"" + file.toUtf8() + "\"\r");
    PrivateHome::write(r.iniPath(), lines.join('\n') + '\n');
    ASSERT_EQ(iniLines(r).size(), 59);

    std::unique_ptr<QProcess> brenvik(r.start(QStringLiteral("Brenvik")));
    const qint64 pid = brenvik->processId();
    // Started once the settings are read and written back whole.
    ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 59 && peakKb(pid) > 0; }));
    QThread::msleep(3000);
    const QDateTime before = QFileInfo(r.iniPath()).lastModified();
    QThread::msleep(20);
    QElapsedTimer clock;
    ::kill(pid_t(pid), SIGTERM);
    clock.start();
    qint64 peak = peakKb(pid);
    while (brenvik->state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        peak = std::max(peak, peakKb(pid));
        brenvik->waitForFinished(10);
    }
    const qint64 took = clock.elapsed();
    std::printf("%s static apply: ended %lld ms after the close request, peak %lld kB\n",
                GetParam().name, took, peak);
    if (brenvik->state() != QProcess::NotRunning) {
        brenvik->kill();
        brenvik->waitForFinished(5000);
    }
    HostileFiles::release(file);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(brenvik->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brenvik->exitCode(), 0);
    EXPECT_GT(QFileInfo(r.iniPath()).lastModified(), before) << "set.ini was not written";
    EXPECT_EQ(iniLines(r).size(), 59);
    // The picture was read at the end, and the program told it could not be.
    EXPECT_EQ(r.messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, BrenvikHostile, testing::ValuesIn(hostileFiles),
                         [](const auto &info) {
                             return QString::fromLatin1(info.param.name)
                                 .replace(QLatin1Char('.'), QLatin1Char('_'))
                                 .toStdString();
                         });
