// What the slideshow costs in the real host on a 1920 x 1080 screen rendered in software:
// frame rate during each transition (measured inside the page), CPU of all host processes while
// a picture stands, and memory over 200 picture changes.
//
//   slideshow_bench [--effects 0,6,24] [--idle-seconds 60] [--changes 200] [--skip-memory]
//                   [--memory-effect 23] [--pictures 6] [--shot FILE.png]
//                   [--host-env NAME=VALUE ...] [--icons N [--icon-program fake|pcmanfm]]
//
// --icons N puts N files (folders, texts, pictures, launchers) into the desktop folder and a
// desktop program's window under the host (a desktop-type window of class pcmanfm, or the real
// pcmanfm --desktop), so the host draws N icons over the slideshow; the memory of the host and
// of pcmanfm drawing the same icons is printed at the end.
//
// Needs Xvfb and openbox; run it through bench/desktophost/slideshow-bench, which sets the
// environment the tests use.

#include "hostsession.h"

#include "core/appstate.h"
#include "tests/support/scriptedprompter.h"
#include "wallpaper/activepagewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{

// Frame times of every transition, from requestAnimationFrame inside the page.
const char *const FrameMeter = R"(
(function () {
    var on = false, last = 0, times = [];
    function tick(now) {
        if (!on)
            return;
        if (last)
            times.push(now - last);
        last = now;
        requestAnimationFrame(tick);
    }
    document.addEventListener("lumarotransitionstart", function (e) {
        console.info("slideshow start " + e.detail.effect + " " + e.detail.index);
        on = true;
        last = 0;
        times = [];
        requestAnimationFrame(tick);
    });
    document.addEventListener("lumarotransitionend", function (e) {
        on = false;
        times.sort(function (a, b) { return a - b; });
        var sum = times.reduce(function (a, b) { return a + b; }, 0);
        var at = function (q) { return times.length ? times[Math.min(times.length - 1, Math.floor(times.length * q))] : 0; };
        console.info("slideshow end " + e.detail.effect + " " + e.detail.index + " frames " +
                     times.length + " fps " + (times.length ? 1000 * times.length / sum : 0).toFixed(1) +
                     " p50 " + at(0.5).toFixed(1) + " p90 " + at(0.9).toFixed(1) +
                     " max " + at(1).toFixed(1));
    });
})();
)";

struct Options {
    QList<int> effects;
    int idleSeconds = 60;
    int changes = 200;
    bool memory = true;
    int memoryEffect = 23; // every kind of transition, canvas ones included
    QStringList hostEnv;
    int pictures = 6; // a long list shows whether memory follows the pictures seen
    QString shot;     // the screen at the end, to look at
    int icons = -1;   // desktop icons over the slideshow; -1: no desktop program at all
    QString iconProgram = QStringLiteral("fake");
};

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// A desktop program's desktop window, as pcmanfm's: desktop type, its class, the whole screen.
void makeDesktopWindow(xcb_connection_t *c, QSize size)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {0x202020};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, uint16_t(size.width()),
                      uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t desktop = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &desktop);
    const QByteArray wmClass("pcmanfm\0Pcmanfm\0", 16);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClass.size()), wmClass.constData());
    xcb_map_window(c, w);
    xcb_flush(c);
}

// count files of the kinds a desktop holds, in the desktop folder that user-dirs.dirs names.
void fillDesktop(const HostSession &session, int count)
{
    const QString desk = session.root() + QStringLiteral("/Desktop");
    QDir().mkpath(desk);
    session.writeFile(QStringLiteral("config/user-dirs.dirs"),
                      "XDG_DESKTOP_DIR=\"" + QFile::encodeName(desk) + "\"\n");
    QImage small(256, 192, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        const QString name = desk + QStringLiteral("/item %1").arg(i, 3, 10, QLatin1Char('0'));
        switch (i % 4) {
        case 0:
            QDir().mkpath(name);
            break;
        case 1:
            PrivateHome::write(name + QStringLiteral(".txt"), "text\n");
            break;
        case 2:
            small.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
            small.save(name + QStringLiteral(".jpg"), "JPG", 85);
            break;
        default:
            PrivateHome::write(name + QStringLiteral(".desktop"),
                               "[Desktop Entry]\nType=Application\nName=Launcher " +
                                   QByteArray::number(i) +
                                   "\nIcon=utilities-terminal\nExec=true\n");
        }
    }
}

// PSS and RSS of one process, in MB.
std::pair<double, double> processMemory(qint64 pid)
{
    double pss = 0, rss = 0;
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.simplified().split(' ');
            if (w.size() >= 2 && w.at(0) == "Pss:")
                pss = w.at(1).toDouble() / 1024;
            if (w.size() >= 2 && w.at(0) == "Rss:")
                rss = w.at(1).toDouble() / 1024;
        }
    return {pss, rss};
}

// Photographs stand-ins: smooth gradients with detail, as JPEG, so decoding costs what it does.
QStringList makePictures(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList out;
    QRandomGenerator random(7);
    for (int i = 0; i < count; ++i) {
        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 1920, 1080);
        g.setColorAt(0, QColor::fromHsv((i * 67) % 360, 200, 230));
        g.setColorAt(1, QColor::fromHsv((i * 67 + 140) % 360, 160, 90));
        p.fillRect(image.rect(), g);
        for (int k = 0; k < 400; ++k) {
            p.setBrush(QColor::fromHsv(random.bounded(360), 180, random.bounded(80, 255)));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPoint(random.bounded(1920), random.bounded(1080)), random.bounded(4, 60),
                          random.bounded(4, 60));
        }
        p.end();
        const QString path = folder + QStringLiteral("/picture%1.jpg").arg(i);
        image.save(path, "JPG", 90);
        out << path;
    }
    return out;
}

class Bench
{
public:
    Bench() : session(QSize(1920, 1080))
    {
        state.appDir = HostSession::appDir();
        state.windowsDir = session.windowsDir();
        state.movieBackColor = 0;
        settings.scheme = Scheme::Slideshow;
        settings.randomBegin = 0;
        settings.stretchPic = 1;
        settings.screen = session.screenSize();
        session.setHostEnvironment(QStringLiteral("VELISTO_DESKTOP_INJECT"),
                                   session.writeFile(QStringLiteral("meter.js"), FrameMeter));
    }

    bool apply()
    {
        ActivePageWriter writer(state, prompter);
        if (writer.write(settings) != ActivePageWriter::Result::Written)
            return false;
        const QString target = session.systemDir() + QStringLiteral("/Files.js");
        QFile::remove(target);
        QFile::copy(HostSession::appDir() + QStringLiteral("Files.js"), target);
        session.clearConsole();
        return session.activeDeskTop(writer.pagePath()) == 1;
    }

    // The "slideshow end" lines so far, each split into words after "slideshow end ".
    QList<QStringList> ends() const
    {
        QList<QStringList> out;
        for (const QString &line : session.consoleLines()) {
            const QString message = line.section(QLatin1Char('\t'), 3);
            if (message.startsWith(QLatin1String("slideshow end ")))
                out << message.mid(14).split(QLatin1Char(' '));
        }
        return out;
    }

    // CPU time of the host and all its helper processes, in clock ticks.
    qint64 cpuTicks() const
    {
        qint64 total = 0;
        for (qint64 pid : session.hostProcessTree()) {
            QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray stat = f.readAll();
            // Fields after the command name, which may hold blanks, closed by the last ")".
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 12)
                total += fields.at(11).toLongLong() + fields.at(12).toLongLong();
        }
        return total;
    }

    // Proportional (shared pages split between the processes) and resident memory, in MB.
    std::pair<double, double> memory() const
    {
        double pss = 0, rss = 0;
        for (qint64 pid : session.hostProcessTree()) {
            QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : f.readAll().split('\n')) {
                const QList<QByteArray> w = line.simplified().split(' ');
                if (w.size() >= 2 && w.at(0) == "Pss:")
                    pss += w.at(1).toDouble() / 1024;
                if (w.size() >= 2 && w.at(0) == "Rss:")
                    rss += w.at(1).toDouble() / 1024;
            }
        }
        return {pss, rss};
    }

    // Each process's name, PSS and the shared memory within it in MB, to tell which one holds
    // the memory.
    QString processes() const
    {
        QStringList out;
        for (qint64 pid : session.hostProcessTree()) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
            if (!comm.open(QIODevice::ReadOnly) || !f.open(QIODevice::ReadOnly))
                continue;
            double pss = 0, shmem = 0;
            for (const QByteArray &line : f.readAll().split('\n')) {
                const QList<QByteArray> w = line.simplified().split(' ');
                if (w.size() >= 2 && w.at(0) == "Pss:")
                    pss += w.at(1).toDouble() / 1024;
                if (w.size() >= 2 && w.at(0) == "Pss_Shmem:")
                    shmem += w.at(1).toDouble() / 1024;
            }
            // Shared memory is mostly decoded pictures and canvas pixels handed between
            // Chromium's processes.
            out << QStringLiteral("%1 %2/%3")
                       .arg(QString::fromUtf8(comm.readAll().trimmed()))
                       .arg(pss, 0, 'f', 0)
                       .arg(shmem, 0, 'f', 0);
        }
        return out.join(QStringLiteral(", "));
    }

    HostSession session;
    AppState state;
    ActivePageSettings settings;
    ScriptedPrompter prompter;
};

bool waitForEnds(const Bench &b, int count, int ms)
{
    return HostSession::waitUntil([&] { return b.ends().size() >= count; }, ms);
}

int frameRates(Bench &b, const Options &o)
{
    std::printf("\nTransition frame rate, 1920x1080, software rendering (3 s transitions)\n");
    std::printf("%-8s %8s %8s %8s %8s %8s\n", "effect", "frames", "fps", "p50 ms", "p90 ms",
                "max ms");
    double worst = 1e9;
    // The host's process itself (its widgets, the icons over the page, Chromium's in-process
    // compositing), apart from the page renderers.
    const auto hostTicks = [&b] {
        QFile f(QStringLiteral("/proc/%1/stat").arg(b.session.hostPid()));
        if (!f.open(QIODevice::ReadOnly))
            return qint64(0);
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
    };
    qint64 hostUsed = 0;
    QElapsedTimer spent;
    qint64 spentMs = 0;
    for (int effect : o.effects) {
        b.settings.tranMethod = effect;
        b.settings.filterTime = QStringLiteral("3");
        b.settings.delayTime = QStringLiteral("1");
        const bool applied = b.apply();
        const qint64 before = hostTicks();
        spent.start();
        if (!applied || !waitForEnds(b, 3, 40000)) {
            std::printf("%-8d no transition seen\n", effect);
            continue;
        }
        // The second change's numbers: the first transition also pays for warming up.
        const QStringList w = b.ends().at(2);
        const auto value = [&](const char *name) {
            const qsizetype i = w.indexOf(QLatin1String(name));
            return i >= 0 ? w.value(i + 1) : QString();
        };
        std::printf("%-8s %8s %8s %8s %8s %8s\n", qPrintable(w.value(0)),
                    qPrintable(value("frames")), qPrintable(value("fps")), qPrintable(value("p50")),
                    qPrintable(value("p90")), qPrintable(value("max")));
        worst = std::min(worst, value("fps").toDouble());
        hostUsed += hostTicks() - before;
        spentMs += spent.elapsed();
        std::fflush(stdout);
    }
    std::printf("lowest: %.1f fps (target >= 30)\n", worst);
    std::printf("velisto-desktop's process (not the renderers): %.1f %% of one core during the "
                "transitions\n",
                spentMs > 0 ? 100.0 * double(hostUsed) / double(sysconf(_SC_CLK_TCK)) /
                                  (double(spentMs) / 1000)
                            : 0.0);
    return 0;
}

void idleCpu(Bench &b, const Options &o)
{
    b.settings.tranMethod = 24;
    b.settings.filterTime = QStringLiteral("3");
    b.settings.delayTime = QString::number(o.idleSeconds + 60);
    if (!b.apply() || !waitForEnds(b, 1, 40000)) {
        std::printf("\nidle CPU: the page did not start\n");
        return;
    }
    QThread::sleep(5); // settle after the first picture
    const long hz = sysconf(_SC_CLK_TCK);
    const qint64 before = b.cpuTicks();
    QElapsedTimer clock;
    clock.start();
    QThread::sleep(o.idleSeconds);
    const qint64 used = b.cpuTicks() - before;
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("\nCPU of the host's processes between transitions: %.2f %% of one core over "
                "%.0f s (target <= 2 %%); %d processes\n",
                100.0 * double(used) / double(hz) / seconds, seconds,
                int(b.session.hostProcessTree().size()));
}

void memoryGrowth(Bench &b, const Options &o)
{
    constexpr int MemorySamples = 10;
    b.settings.tranMethod = o.memoryEffect;
    b.settings.filterTime = QStringLiteral("0.3");
    b.settings.delayTime = QStringLiteral("1");
    if (!b.apply()) {
        std::printf("\nmemory: the page did not start\n");
        return;
    }
    std::printf("\nMemory of the host's processes (PSS / RSS sum, MB, mean of %d readings over the "
                "next %d s) over picture changes (%d pictures, 1 s delay, 0.3 s transitions, "
                "effect %d)\n",
                MemorySamples, MemorySamples, int(b.state.slideList.size()), o.memoryEffect);
    std::pair<double, double> at50{0, 0}, last{0, 0};
    for (int mark : {1, 10, 50, 100, 150, 200, 300, 400}) {
        if (mark > o.changes)
            break;
        // The first "end" is the first picture; change n ends with line n + 1.
        if (!waitForEnds(b, mark + 1, (mark + 5) * 5000)) {
            std::printf("  stopped before change %d (%d seen)\n", mark, int(b.ends().size()) - 1);
            return;
        }
        // The collector's saw-tooth swings a single reading by tens of MB: a mean of ten
        // readings a second apart (about eight more changes) tells growth from noise.
        last = {0, 0};
        for (int i = 0; i < MemorySamples; ++i) {
            if (i > 0)
                HostSession::waitUntil([] { return false; }, 1000);
            const auto now = b.memory();
            last.first += now.first / MemorySamples;
            last.second += now.second / MemorySamples;
        }
        if (mark == 50)
            at50 = last;
        std::printf("  after change %4d: PSS %7.1f  RSS %7.1f  (%s)\n", mark, last.first,
                    last.second, qPrintable(b.processes()));
        std::fflush(stdout);
    }
    std::printf("after %d changes: %.1f MB PSS (target <= 400); growth from change 50: %+.1f MB "
                "PSS, %+.1f MB RSS\n",
                o.changes, last.first, last.first - at50.first, last.second - at50.second);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    for (int e = 0; e <= 24; ++e)
        if (e != 23)
            o.effects << e;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--effects") && i + 1 < args.size()) {
            o.effects.clear();
            for (const QString &e : args.at(++i).split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.effects << e.toInt();
        } else if (a == QLatin1String("--idle-seconds") && i + 1 < args.size()) {
            o.idleSeconds = args.at(++i).toInt();
        } else if (a == QLatin1String("--changes") && i + 1 < args.size()) {
            o.changes = args.at(++i).toInt();
        } else if (a == QLatin1String("--memory-effect") && i + 1 < args.size()) {
            o.memoryEffect = args.at(++i).toInt();
        } else if (a == QLatin1String("--pictures") && i + 1 < args.size()) {
            o.pictures = std::max(1, args.at(++i).toInt());
        } else if (a == QLatin1String("--shot") && i + 1 < args.size()) {
            o.shot = args.at(++i);
        } else if (a == QLatin1String("--icons") && i + 1 < args.size()) {
            o.icons = args.at(++i).toInt();
        } else if (a == QLatin1String("--icon-program") && i + 1 < args.size()) {
            o.iconProgram = args.at(++i);
        } else if (a == QLatin1String("--skip-memory")) {
            o.memory = false;
        } else if (a == QLatin1String("--host-env") && i + 1 < args.size()) {
            o.hostEnv << args.at(++i);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }

    Bench b;
    if (!b.session.ready()) {
        std::fprintf(stderr, "no X server or window manager\n");
        return 1;
    }
    for (const QString &kv : o.hostEnv)
        b.session.setHostEnvironment(kv.section(QLatin1Char('='), 0, 0),
                                     kv.section(QLatin1Char('='), 1));
    b.state.slideList = makePictures(b.session.root() + QStringLiteral("/pictures"), o.pictures);
    QProcess pcmanfm;
    if (o.icons >= 0) {
        fillDesktop(b.session, o.icons);
        if (o.iconProgram == QLatin1String("pcmanfm")) {
            pcmanfm.setProgram(QStringLiteral("pcmanfm"));
            pcmanfm.setArguments({QStringLiteral("--desktop")});
            pcmanfm.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            pcmanfm.setStandardOutputFile(QProcess::nullDevice());
            pcmanfm.setStandardErrorFile(QProcess::nullDevice());
            pcmanfm.start();
            HostSession::waitUntil([] { return false; }, 5000); // its icons drawn
        } else {
            makeDesktopWindow(b.session.x(), b.session.screenSize());
        }
    }
    std::printf("Slideshow in velisto-desktop, QTWEBENGINE_CHROMIUM_FLAGS=\"%s\"%s%s\n",
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").constData(),
                o.hostEnv.isEmpty() ? "" : ", host environment: ",
                qPrintable(o.hostEnv.join(QLatin1Char(' '))));
    if (!o.effects.isEmpty())
        frameRates(b, o);
    if (o.idleSeconds > 0)
        idleCpu(b, o);
    if (o.memory && o.changes > 0)
        memoryGrowth(b, o);
    if (o.icons >= 0) {
        const auto host = processMemory(b.session.hostPid());
        std::printf("\nWith %d desktop icons (%s): velisto-desktop itself PSS %.1f RSS %.1f MB; "
                    "all its processes PSS %.1f RSS %.1f MB\n",
                    o.icons, qPrintable(o.iconProgram), host.first, host.second, b.memory().first,
                    b.memory().second);
        // pcmanfm goes on in a process of its own: found by its name and this session's display.
        qint64 desktopPid = 0;
        const QByteArray mark = "DISPLAY=" + b.session.display();
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            if (o.iconProgram == QLatin1String("pcmanfm") && comm.open(QIODevice::ReadOnly) &&
                comm.readAll().trimmed() == "pcmanfm" && environ.open(QIODevice::ReadOnly) &&
                environ.readAll().split('\0').contains(mark))
                desktopPid = entry.toLongLong();
        }
        if (desktopPid > 0) {
            const auto own = processMemory(desktopPid);
            std::printf("pcmanfm --desktop drawing the same icons: PSS %.1f RSS %.1f MB\n",
                        own.first, own.second);
        }
    }
    if (!o.shot.isEmpty() && !b.session.screenshot().save(o.shot))
        std::fprintf(stderr, "could not write %s\n", qPrintable(o.shot));
    if (pcmanfm.state() != QProcess::NotRunning) {
        pcmanfm.terminate();
        pcmanfm.waitForFinished(5000);
    }
    return 0;
}
