// What the desktop host costs, measured on the real host on a private X server with openbox:
//
// - apply: from ActiveDeskTop (the main program's call into libQuillon.so) to the new page's
//   colour on screen, with the host running (wake-up) and with none running (start), in ms;
// - memory: proportional set size (PSS) of the host and all its web engine processes together,
//   with a page on one monitor, on two monitors, and with a picture wallpaper;
// - idle: CPU time of all host processes over a while with a page that runs no timers.
//
//   host_bench [--width 1920] [--height 1080] [--rounds 20] [--idle-seconds 20]
//
// Run it through bench/desktophost/host-bench.

#include "hostsession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{

QByteArray page(int colourNumber)
{
    return "<html>\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\"content=\"text/html; charset=gb2312\">\r\n"
           "<script language=\"JScript.Encode\" src=\"lumset.js\"></script>\r\n</head>\r\n"
           "<body scroll=\"no\" leftMargin=\"0\" topMargin=\"0\" bgColor=\"" +
           QByteArray::number(colourNumber) + "\">\r\n</body>\r\n</HTML>\r\n";
}

QColor colourOf(int colourNumber)
{
    return QColor(colourNumber & 0xff, (colourNumber >> 8) & 0xff, (colourNumber >> 16) & 0xff);
}

// Polls the screen as fast as it can read it; the time until the colour shows.
double applyMs(HostSession &s, int colourNumber, const QString &name)
{
    const QString path = s.writeSystemFile(name, page(colourNumber));
    const QPoint centre(s.screenSize().width() / 2, s.screenSize().height() / 2);
    QElapsedTimer timer;
    timer.start();
    s.activeDeskTop(path);
    while (timer.elapsed() < 20000) {
        if (HostSession::near(s.colourAt(centre), colourOf(colourNumber)))
            return double(timer.nsecsElapsed()) / 1e6;
        QThread::usleep(2000);
    }
    return -1;
}

qint64 pssKiB(const QList<qint64> &pids)
{
    qint64 total = 0;
    for (qint64 pid : pids) {
        QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return total;
}

// utime + stime of every process, in clock ticks.
qint64 cpuTicks(const QList<qint64> &pids)
{
    qint64 total = 0;
    for (qint64 pid : pids) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            total += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    return total;
}

void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty() || ms.front() < 0) {
        std::printf("%-28s failed\n", what);
        return;
    }
    std::printf("%-28s median %7.1f ms   max %7.1f ms   (%zu rounds)\n", what, ms[ms.size() / 2],
                ms.back(), ms.size());
}

int argument(const QStringList &args, const char *name, int fallback)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QSize screen(argument(args, "--width", 1920), argument(args, "--height", 1080));
    const int rounds = argument(args, "--rounds", 20);
    const int idleSeconds = argument(args, "--idle-seconds", 20);

    HostSession s(screen);
    if (!s.ready()) {
        std::fprintf(stderr, "host_bench: Xvfb or openbox did not start\n");
        return 1;
    }
    s.writeSystemFile(QStringLiteral("lumset.js"), "var x=1;\r\n");
    std::printf("screen %dx%d, software rendering\n", screen.width(), screen.height());

    // Start: no host runs; the call starts one.
    std::vector<double> starts;
    for (int i = 0; i < std::max(1, rounds / 5); ++i) {
        s.stopHost();
        starts.push_back(applyMs(s, i % 2 ? 255 : 255 * 256, QStringLiteral("wallpaper2.htm")));
    }
    report("apply, host started", starts);

    // Wake-up: the host runs and loads the new page.
    std::vector<double> wakes;
    for (int i = 0; i < rounds; ++i)
        wakes.push_back(
            applyMs(s, i % 2 ? 255 * 65536 : 255 * 256, QStringLiteral("wallpaper2.htm")));
    report("apply, host running", wakes);

    QThread::sleep(3);
    std::printf("%-28s %7.1f MiB (%lld processes)\n", "memory, page, 1 monitor",
                pssKiB(s.hostProcessTree()) / 1024.0, (long long)s.hostProcessTree().size());

    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const qint64 before = cpuTicks(s.hostProcessTree());
    QThread::sleep(idleSeconds);
    const qint64 after = cpuTicks(s.hostProcessTree());
    std::printf("%-28s %7.2f %% of one core over %d s\n", "idle CPU, static page",
                100.0 * double(after - before) / double(ticksPerSecond) / idleSeconds, idleSeconds);

    s.setMonitors(
        {QRect(0, 0, screen.width() / 2, screen.height()),
         QRect(screen.width() / 2, 0, screen.width() - screen.width() / 2, screen.height())});
    QThread::sleep(5);
    std::printf("%-28s %7.1f MiB (%lld processes)\n", "memory, page, 2 monitors",
                pssKiB(s.hostProcessTree()) / 1024.0, (long long)s.hostProcessTree().size());
    s.setMonitors({QRect(QPoint(0, 0), screen)});

    QImage picture(screen, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString picturePath = s.root() + QStringLiteral("/picture.png");
    picture.save(picturePath, "png");
    s.activeDeskTop(picturePath);
    s.waitForColour(QPoint(screen.width() / 2, screen.height() / 2), Qt::blue);
    QThread::sleep(3);
    std::printf("%-28s %7.1f MiB (%lld processes)\n", "memory, picture wallpaper",
                pssKiB(s.hostProcessTree()) / 1024.0, (long long)s.hostProcessTree().size());

    s.activeDeskTop(QString());
    QThread::sleep(3);
    std::printf("%-28s %7.1f MiB (%lld processes)\n", "memory, nothing shown",
                pssKiB(s.hostProcessTree()) / 1024.0, (long long)s.hostProcessTree().size());
    return 0;
}
