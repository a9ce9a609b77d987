// What a whole-screen movie costs in the desktop host against GStreamer's own player, side by
// side in one run on the same X server: a 1080p H.264 movie (made once in /dev/shm) on the whole
// screen of the host (a scheme 4 page as the main program writes it), then the same file through
// `gst-launch-1.0 playbin ... video-sink=ximagesink`, in turns. CPU is utime + stime of every
// process of each (the host and its web engine helpers; gst-launch), and of the X server, which
// draws what both send it. Memory is the PSS of the same processes at the end of each measure.
//
//   movie_bench [--width 1920] [--height 1080] [--seconds 15] [--rounds 2] [--tracker]
//               [--window-manager] [--shot file.png] [--host-env NAME=VALUE ...]
//
// Run it through bench/desktophost/movie-bench.

#include "hostsession.h"
#include "mediatestfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace
{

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

// Our own children named so (the session's X server).
QList<qint64> childrenNamed(const QByteArray &name)
{
    QList<qint64> out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open > 0 && close > open && line.mid(open + 1, close - open - 1) == name &&
            fields.size() > 1 && fields.at(1).toLongLong() == getpid())
            out << pid;
    }
    return out;
}

// Proportional set size (shared pages split between the processes) of each process, in MB, and
// their names, to tell which part holds the memory.
std::pair<double, QString> pss(const QList<qint64> &pids)
{
    double total = 0;
    QStringList parts;
    for (qint64 pid : pids) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || !f.open(QIODevice::ReadOnly))
            continue;
        double mb = 0, shmem = 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.simplified().split(' ');
            if (w.size() >= 2 && w.at(0) == "Pss:")
                mb = w.at(1).toDouble() / 1024;
            if (w.size() >= 2 && w.at(0) == "Pss_Shmem:")
                shmem = w.at(1).toDouble() / 1024;
        }
        total += mb;
        parts << QStringLiteral("%1 %2/%3")
                     .arg(QString::fromLatin1(comm.readAll().trimmed()))
                     .arg(mb, 0, 'f', 0)
                     .arg(shmem, 0, 'f', 0);
    }
    return {total, parts.join(QStringLiteral(", "))};
}

struct Cost {
    double player = 0; // % of one core
    double server = 0;
};

Cost measure(const std::function<QList<qint64>()> &processes, const QList<qint64> &server,
             int seconds)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    const qint64 p0 = cpuTicks(processes()), x0 = cpuTicks(server);
    QElapsedTimer t;
    t.start();
    QThread::sleep(seconds);
    const double elapsed = t.elapsed() / 1000.0;
    const qint64 p1 = cpuTicks(processes()), x1 = cpuTicks(server);
    return {100.0 * (p1 - p0) / tick / elapsed, 100.0 * (x1 - x0) / tick / elapsed};
}

int argument(const QStringList &args, const char *name, int fallback)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

bool hasExtension(xcb_connection_t *c, const char *name)
{
    auto *r = xcb_query_extension_reply(
        c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr);
    const bool present = r && r->present;
    free(r);
    return present;
}

double mean(const std::vector<double> &v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QSize screen(argument(args, "--width", 1920), argument(args, "--height", 1080));
    const int seconds = argument(args, "--seconds", 15);
    const int rounds = argument(args, "--rounds", 2);
    const bool tracker = args.contains(QStringLiteral("--tracker"));

    // The movie: 1080p H.264 at 30 frames a second, long enough for a round of gst-launch,
    // which plays it once. Kept in memory (/dev/shm), made once.
    const QString folder = QStringLiteral("/dev/shm/velisto-movie-bench");
    QDir().mkpath(folder);
    const int frames = 30 * (seconds + 10);
    std::printf("making the movie (%d frames of %dx%d H.264) ...\n", frames, screen.width(),
                screen.height());
    std::fflush(stdout);
    const QString movie = MediaTestFiles::makeWith(
        folder,
        QStringLiteral("movie-%1x%2-%3.mp4").arg(screen.width()).arg(screen.height()).arg(frames),
        QStringLiteral("videotestsrc num-buffers=%1 pattern=smpte horizontal-speed=6 ! "
                       "video/x-raw,format=I420,width=%2,height=%3,framerate=30/1 ! "
                       "x264enc speed-preset=veryfast bitrate=8000 key-int-max=60 ! "
                       "video/x-h264,profile=high ! h264parse ! mp4mux ! filesink location=FILE")
            .arg(frames)
            .arg(screen.width())
            .arg(screen.height()));
    if (movie.isEmpty()) {
        std::fprintf(stderr, "movie_bench: could not make the movie\n");
        return 1;
    }

    // No window manager by default: under one, gst-launch's own window gets a frame and is
    // pushed to fit the screen, which costs it a good third more; the host's desktop window
    // is the same either way.
    const bool windowManager = args.contains(QStringLiteral("--window-manager"));
    HostSession s(screen, windowManager);
    if (!s.ready()) {
        std::fprintf(stderr, "movie_bench: Xvfb or openbox did not start\n");
        return 1;
    }
    const QList<qint64> server = childrenNamed("Xvfb");
    std::printf("screen %dx%d, X server with%s XVideo, %s window manager, %d s a measure, %d "
                "rounds, tracker %s\n",
                screen.width(), screen.height(), hasExtension(s.x(), "XVideo") ? "" : "out",
                windowManager ? "a" : "no", seconds, rounds, tracker ? "on" : "off");

    // The page: the whole-screen movie object as the main program writes it (scheme 4).
    QFile golden(QStringLiteral(VELISTO_GOLDEN) + QStringLiteral("/scheme0_music.htm"));
    if (!golden.open(QIODevice::ReadOnly))
        return 1;
    QByteArray page = golden.readAll();
    page.truncate(page.indexOf("<body"));
    page += "</BODY>\r\n</HTML>\r\n";
    page.replace("C:/Movies/b.avi", QFile::encodeName(movie));
    page.replace("WIDTH: 1024px; HEIGHT: 768px", QStringLiteral("WIDTH: %1px; HEIGHT: %2px")
                                                     .arg(screen.width())
                                                     .arg(screen.height())
                                                     .toLatin1());
    if (!tracker)
        page.replace("<PARAM NAME=\"ShowTracker\" VALUE=\"-1\">",
                     "<PARAM NAME=\"ShowTracker\" VALUE=\"0\">");
    s.writeSystemFile(
        QStringLiteral("lumset.js"),
        QStringLiteral("cx=%1;\r\ncy=%2;\r\n").arg(screen.width()).arg(screen.height()).toLatin1());
    const QString pagePath = s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
    for (qsizetype i = args.indexOf(QStringLiteral("--host-env")); i >= 0 && i + 1 < args.size();
         i = args.indexOf(QStringLiteral("--host-env"), i + 2)) {
        const QString pair = args.at(i + 1);
        s.setHostEnvironment(pair.section(QLatin1Char('='), 0, 0),
                             pair.section(QLatin1Char('='), 1));
    }
    // The host writes what its movies dropped when the page goes.
    const QString stats = s.root() + QStringLiteral("/media-stats");
    s.setHostEnvironment(QStringLiteral("VELISTO_MEDIA_STATS"), stats);

    std::vector<double> host, hostServer, gst, gstServer, hostPss, gstPss;
    for (int round = 0; round < rounds; ++round) {
        // The host.
        s.clearConsole();
        s.activeDeskTop(pagePath);
        if (!s.waitForConsole(QStringLiteral("media 0 playing"), 30000)) {
            std::fprintf(stderr, "movie_bench: the host does not play the movie\n");
            for (const QString &line : s.consoleLines())
                std::fprintf(stderr, "  %s\n", qPrintable(line));
            return 1;
        }
        QThread::sleep(3);
        const QImage a = s.screenshot();
        const Cost h = measure([&] { return s.hostProcessTree(); }, server, seconds);
        const QImage b = s.screenshot();
        if (a == b)
            std::fprintf(stderr, "movie_bench: the host's screen did not change\n");
        const qsizetype shot = args.indexOf(QStringLiteral("--shot"));
        if (shot >= 0 && shot + 1 < args.size())
            b.save(args.at(shot + 1));
        const auto hostMemory = pss(s.hostProcessTree());
        hostPss.push_back(hostMemory.first);
        std::printf("round %d  host        PSS %6.1f MB  (%s; MB PSS/shared memory)\n", round + 1,
                    hostMemory.first, qPrintable(hostMemory.second));
        host.push_back(h.player);
        hostServer.push_back(h.server);
        std::printf("round %d  host        %6.1f %%  (+ X server %5.1f %%)\n", round + 1, h.player,
                    h.server);
        std::fflush(stdout);
        QFile::remove(stats);
        s.activeDeskTop(QString());
        HostSession::waitUntil([&] { return QFile::exists(stats); }, 10000);
        QThread::sleep(2);
        QFile statsFile(stats);
        const QByteArray dropped = statsFile.open(QIODevice::ReadOnly)
                                       ? statsFile.readAll().split('\t').value(1).trimmed()
                                       : QByteArray("?");
        std::printf("round %d  host        pictures dropped as late: %s\n", round + 1,
                    dropped.constData());

        // GStreamer's own player, the same file, the same X server.
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(s.display()));
        player.setProcessEnvironment(env);
        player.setProgram(QStringLiteral("gst-launch-1.0"));
        // -m: its messages, the sink's quality reports (pictures dropped) among them.
        player.setArguments({QStringLiteral("-m"), QStringLiteral("playbin"),
                             QStringLiteral("uri=file://") + movie,
                             QStringLiteral("video-sink=ximagesink")});
        const QString messages = s.root() + QStringLiteral("/gst-messages");
        player.setStandardOutputFile(messages);
        player.start();
        if (!player.waitForStarted(10000))
            return 1;
        QThread::sleep(3);
        const qint64 pid = player.processId();
        const Cost g = measure([pid] { return QList<qint64>{pid}; }, server, seconds);
        const double gstMemory = pss({pid}).first;
        gstPss.push_back(gstMemory);
        std::printf("round %d  gst-launch  PSS %6.1f MB\n", round + 1, gstMemory);
        if (player.state() != QProcess::Running)
            std::fprintf(stderr, "movie_bench: gst-launch ended early\n");
        player.kill();
        player.waitForFinished(5000);
        QFile messageFile(messages);
        QByteArray gstDropped = "0";
        if (messageFile.open(QIODevice::ReadOnly)) {
            const QByteArray all = messageFile.readAll();
            const qsizetype at = all.lastIndexOf("dropped=(guint64)");
            if (at >= 0)
                gstDropped = all.mid(at + 17).split(',').first().split(';').first().trimmed();
        }
        std::printf("round %d  gst-launch  pictures dropped as late: %s\n", round + 1,
                    gstDropped.constData());
        gst.push_back(g.player);
        gstServer.push_back(g.server);
        std::printf("round %d  gst-launch  %6.1f %%  (+ X server %5.1f %%)\n", round + 1, g.player,
                    g.server);
        std::fflush(stdout);
    }

    std::printf("\nCPU, %% of one core, mean of %d rounds of %d s\n", rounds, seconds);
    std::printf("  host processes      %6.1f   with the X server %6.1f\n", mean(host),
                mean(host) + mean(hostServer));
    std::printf("  gst-launch playbin  %6.1f   with the X server %6.1f\n", mean(gst),
                mean(gst) + mean(gstServer));
    std::printf("  ratio host / gst    %6.2f   with the X server %6.2f   (target <= 1.30)\n",
                mean(host) / mean(gst),
                (mean(host) + mean(hostServer)) / (mean(gst) + mean(gstServer)));
    std::printf("\nPSS, MB, mean of %d rounds, at the end of each measure\n", rounds);
    std::printf("  host processes %6.1f   gst-launch playbin %6.1f   ratio %5.2f\n", mean(hostPss),
                mean(gstPss), mean(hostPss) / mean(gstPss));
    return 0;
}
