// Runs the real main program on the test display (with its tray host) and checks what a user
// would see and what it leaves on disk.
#include "core/registry/registry.h"
#include "desktophost/icons/desktopfileactions.h"
#include "tests/support/programrun.h"
#include "tests/support/xvfbdisplay.h"

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace
{

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(const QString &title)
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<QByteArray> iniLines(const ProgramRun &r)
{
    QFile f(r.iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeLast();
    return lines;
}

// Answers the message box a program shows with Return. The key goes only once the box is up
// and has the focus, so it cannot reach the screen before the box does.
bool answerMessageBox(qint64 pid)
{
    QString box;
    const bool shown = ProgramRun::waitFor(
        [&] {
            box = run(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--all"),
                       QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                       QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Velisto$")})
                      .section(QLatin1Char('\n'), 0, 0);
            return !box.isEmpty();
        },
        10000);
    if (shown)
        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), box, QStringLiteral("key"), QStringLiteral("Return")});
    return shown;
}

struct Program {
    std::unique_ptr<QProcess> process;
    ~Program()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
};

// The tray icon's window: a small window of the program's process docked by the tray host.
QString trayIconWindow(qint64 pid)
{
    const QStringList windows =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &w : windows) {
        const QString geometry =
            run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), w});
        if (geometry.contains(QLatin1String("Geometry: 22x22")) ||
            geometry.contains(QLatin1String("Geometry: 24x24")))
            return w;
    }
    return {};
}

} // namespace

TEST(Brenvik, FirstStartWritesSettingsTurnsOnAutostartAndWaitsInTheTray)
{
    ProgramRun r;
    Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
    ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
    EXPECT_EQ(iniLines(r).at(0), "6990\r");
    EXPECT_EQ(iniLines(r).at(11), "\"/\"\r");
    EXPECT_EQ(iniLines(r).at(60), "\"" + r.appDir.toUtf8() + "1.swf\"\r");

    // No window after start; the tray icon is there, and a double click on it shows the window.
    QString icon;
    ASSERT_TRUE(ProgramRun::waitFor(
        [&] { return !(icon = trayIconWindow(brenvik.process->processId())).isEmpty(); }));
    // Start-up is over once the icon is up. The test reads the same private store.
    EXPECT_EQ(velisto::registry::GetMachineString(
                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "DUD", "none"),
              (r.appDir + QStringLiteral("Brenvik")).toStdString());
    // The first-run file's "平铺" reaches the desktop style of the current user.
    for (const auto &[name, value] :
         {std::pair{"TileWallpaper", "1"}, std::pair{"WallpaperStyle", "0"}}) {
        auto key = velisto::registry::Key::open(velisto::registry::Root::CurrentUser,
                                                "Control Panel\\desktop");
        const auto read = velisto::registry::ReadRegistryValue(key, name);
        ASSERT_EQ(read.status, 0) << name;
        EXPECT_EQ(std::get<std::string>(read.value), value) << name;
    }
    QFile autostart(r.home.autostartFile());
    ASSERT_TRUE(autostart.open(QIODevice::ReadOnly));
    EXPECT_TRUE(autostart.readAll().contains(r.appDir.toUtf8() + "Brenvik"));

    EXPECT_TRUE(visibleWindows(QStringLiteral("Velistov4.0")).isEmpty());
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("10"),
         QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("--repeat"),
         QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("60"),
         QStringLiteral("1")});
    EXPECT_TRUE(ProgramRun::waitFor(
        [&] { return !visibleWindows(QStringLiteral("Velistov4.0")).isEmpty(); }, 10000));

    // The system's close request saves the settings in the program's own line forms.
    ::kill(pid_t(brenvik.process->processId()), SIGTERM);
    ASSERT_TRUE(brenvik.process->waitForFinished(15000));
    EXPECT_EQ(brenvik.process->exitCode(), 0);
    const QList<QByteArray> saved = iniLines(r);
    ASSERT_EQ(saved.size(), 61);
    EXPECT_EQ(saved.at(34), "\"80\"\r") << "quality is saved as the text of its box";
    EXPECT_EQ(saved.at(15), "1\r");
    EXPECT_TRUE(r.messages().isEmpty());
}

TEST(Brenvik, SecondStartReportsAndLeavesTheFirstRunning)
{
    ProgramRun r;
    Program first{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
    ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
    Program second{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
    ASSERT_TRUE(ProgramRun::waitFor([&] { return !r.messages().isEmpty(); }));
    EXPECT_EQ(r.messages(),
              QStringList{QStringLiteral("程序已经启动，请注意屏幕右下角的系统托盘！")});
    // Answering the message ends the second; the first goes on.
    EXPECT_TRUE(answerMessageBox(second.process->processId()));
    if (!second.process->waitForFinished(5000))
        second.process->kill();
    EXPECT_EQ(first.process->state(), QProcess::Running);
    ::kill(pid_t(first.process->processId()), SIGTERM);
    EXPECT_TRUE(first.process->waitForFinished(15000));
}

// The desktop's "更改桌面背景" asks the running program instead of starting a second one.
TEST(Brenvik, TheDesktopsRequestBringsUpTheRunningProgramsWindow)
{
    ProgramRun r;
    Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
    ASSERT_TRUE(ProgramRun::waitFor(
        [&] { return !trayIconWindow(brenvik.process->processId()).isEmpty(); }));
    EXPECT_TRUE(visibleWindows(QStringLiteral("Velistov4.0")).isEmpty());

    velisto::desktophost::DesktopFileActions desktop;
    ASSERT_TRUE(desktop.showWallpaperOptions(r.appDir + QStringLiteral("Brenvik")));
    EXPECT_TRUE(ProgramRun::waitFor(
        [&] { return !visibleWindows(QStringLiteral("Velistov4.0")).isEmpty(); }, 10000));
    EXPECT_TRUE(r.messages().isEmpty()) << "no second start reported";
    EXPECT_EQ(brenvik.process->state(), QProcess::Running);
    ::kill(pid_t(brenvik.process->processId()), SIGTERM);
    EXPECT_TRUE(brenvik.process->waitForFinished(15000));
}

TEST(Brenvik, DamagedSettingsAreReportedKeptAndReplaced)
{
    ProgramRun r;
    {
        QFile f(r.iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("7000\r\n\"not a number\"\r\n");
    }
    Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
    ASSERT_TRUE(ProgramRun::waitFor([&] { return !r.messages().isEmpty(); }));
    EXPECT_EQ(r.messages(),
              QStringList{QStringLiteral("程序发生异常错误！即将恢复到程序初始设置！")});
    QFile kept(r.iniPath() + QStringLiteral(".damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("7000\r\n\"not a number\"\r\n"));
    ASSERT_TRUE(answerMessageBox(brenvik.process->processId()));
    ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
    ::kill(pid_t(brenvik.process->processId()), SIGTERM);
    EXPECT_TRUE(brenvik.process->waitForFinished(15000));
}

TEST(Brenvik, CloseRequestDuringTheStartUpMessageEndsTheProgram)
{
    ProgramRun r;
    {
        QFile f(r.iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("7000\r\n\"not a number\"\r\n");
    }
    Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
    const qint64 pid = brenvik.process->processId();
    // The message is up and waiting for an answer that never comes.
    ASSERT_TRUE(ProgramRun::waitFor([&] {
        return !run(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--all"),
                     QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                     QStringLiteral("--name"), QStringLiteral("^Velisto$")})
                    .isEmpty();
    }));
    ::kill(pid_t(pid), SIGTERM);
    const bool ended = brenvik.process->waitForFinished(15000);
    if (!ended) {
        // What the program left behind: a second request must still end it.
        ::kill(pid_t(pid), SIGTERM);
        EXPECT_TRUE(brenvik.process->waitForFinished(5000)) << "later requests are ignored too";
    }
    ASSERT_TRUE(ended) << "the close request did not end the program";
    EXPECT_EQ(brenvik.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brenvik.process->exitCode(), 0);
    // What is saved is the whole first-run file that replaced the damaged one.
    const QList<QByteArray> saved = iniLines(r);
    ASSERT_EQ(saved.size(), 61);
    EXPECT_EQ(saved.at(0), "6990\r");
    EXPECT_EQ(saved.at(60), "\"" + r.appDir.toUtf8() + "1.swf\"\r");
    QFile kept(r.iniPath() + QStringLiteral(".damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("7000\r\n\"not a number\"\r\n"));
}

TEST(Brenvik, ProgramFolderWithALineBreakStartsEveryTime)
{
    ProgramRun r;
    const QString moved = r.home.path() + QStringLiteral("/two\nlines/");
    ASSERT_TRUE(QDir().mkpath(moved));
    for (const QFileInfo &f : QDir(r.appDir).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), moved + f.fileName()));
    r.appDir = moved;
    // The first start writes the first-run file, the second reads it back.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
        ASSERT_TRUE(ProgramRun::waitFor(
            [&] { return !trayIconWindow(brenvik.process->processId()).isEmpty(); }));
        EXPECT_TRUE(QFile::exists(r.iniPath()));
        ::kill(pid_t(brenvik.process->processId()), SIGTERM);
        ASSERT_TRUE(brenvik.process->waitForFinished(15000));
        EXPECT_EQ(brenvik.process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(brenvik.process->exitCode(), 0);
        EXPECT_TRUE(r.messages().isEmpty()) << "no damage reported";
        EXPECT_FALSE(QFile::exists(r.iniPath() + QStringLiteral(".damaged")));
    }
}

TEST(Brenvik, WithoutATrayTheWindowShowsAtStart)
{
    ProgramRun r;
    // A display of its own, with no tray host on it.
    XvfbDisplay display(QSize(1024, 768));
    ASSERT_FALSE(display.name().isEmpty());
    QProcessEnvironment env = r.env;
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.name()));
    QProcess brenvik;
    brenvik.setProcessEnvironment(env);
    brenvik.start(r.appDir + QStringLiteral("Brenvik"), {});
    ASSERT_TRUE(brenvik.waitForStarted());
    const auto shown = [&] {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("^Velistov4.0$")});
        search.waitForFinished(30000);
        return !search.readAllStandardOutput().trimmed().isEmpty();
    };
    EXPECT_TRUE(ProgramRun::waitFor(shown, 45000)) << "the main window was not shown";
    ::kill(pid_t(brenvik.processId()), SIGTERM);
    EXPECT_TRUE(brenvik.waitForFinished(30000));
    EXPECT_EQ(iniLines(r).size(), 61);
}

TEST(Brenvik, CloseRequestReappliesTheStaticWallpaperOnlyWhenThatWasAppliedLast)
{
    for (const char *applied : {"0", "1", "2"}) {
        SCOPED_TRACE(applied);
        ProgramRun r;
        // A first run writes the first-run file; then the applied mode is set by hand.
        {
            Program first{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
            ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
            ::kill(pid_t(first.process->processId()), SIGTERM);
            ASSERT_TRUE(first.process->waitForFinished(15000));
        }
        QList<QByteArray> lines = iniLines(r);
        lines[16] = QByteArray(applied) + "\r";
        {
            QFile f(r.iniPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(lines.join('\n') + '\n');
        }
        const QString bitmap = r.home.windowsDir() + QStringLiteral("/Wallpaper.bmp");
        QFile::remove(bitmap);
        Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
        ASSERT_TRUE(ProgramRun::waitFor(
            [&] { return !trayIconWindow(brenvik.process->processId()).isEmpty(); }));
        ::kill(pid_t(brenvik.process->processId()), SIGTERM);
        ASSERT_TRUE(brenvik.process->waitForFinished(15000));
        EXPECT_EQ(QFile::exists(bitmap), QByteArray(applied) == "0");
        EXPECT_EQ(iniLines(r).size(), 61) << "the settings are written either way";
    }
}

namespace
{

// Every file and folder under a folder with its size, for telling whether anything changed.
QStringList tree(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << f.filePath() + QLatin1Char(' ') + QString::number(f.size());
    }
    out.sort();
    return out;
}

// The files the dynamic loader opened, from its LD_DEBUG=files logs in a folder.
QStringList loadedFiles(const QString &logFolder)
{
    QStringList out;
    for (const QFileInfo &log : QDir(logFolder).entryInfoList(QDir::Files)) {
        const QByteArray text = PrivateHome::read(log.absoluteFilePath());
        static const QRegularExpression opened(QStringLiteral("file=(\\S+) +\\[\\d+\\]"));
        for (auto m = opened.globalMatch(QString::fromUtf8(text)); m.hasNext();)
            out << m.next().captured(1);
    }
    return out;
}

} // namespace

// An installed program folder is shared by every account: the program writes nothing there,
// keeps its files in the user's own private folder, reads its sample pictures from the program
// folder and loads nothing from the user's folder.
TEST(Brenvik, InstalledProgramWritesOnlyIntoTheUsersOwnFolder)
{
    for (const auto how :
         {ProgramRun::Installed::ByAnotherAccount, ProgramRun::Installed::WithMarker}) {
        SCOPED_TRACE(how == ProgramRun::Installed::WithMarker ? "marked" : "another account's");
        ProgramRun r;
        r.install(how);
        const QStringList installed = tree(r.appDir);
        ASSERT_TRUE(QFile::exists(r.appDir + QStringLiteral("imageformats")));
        // Copies of everything loadable or runnable lie in the user's folder; none may be used.
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                    {QStringLiteral("-r"), r.appDir + QStringLiteral("Kelrun"),
                                     r.appDir + QStringLiteral("libQuillon.so"),
                                     r.appDir + QStringLiteral("velisto-desktop"),
                                     r.appDir + QStringLiteral("imageformats"), r.userDir()}),
                  0);

        {
            Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
            ASSERT_TRUE(ProgramRun::waitFor(
                [&] { return !trayIconWindow(brenvik.process->processId()).isEmpty(); }));
            ::kill(pid_t(brenvik.process->processId()), SIGTERM);
            ASSERT_TRUE(brenvik.process->waitForFinished(15000));
            EXPECT_EQ(brenvik.process->exitCode(), 0);
        }
        EXPECT_EQ(QFile::permissions(r.userDir()), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadUser |
                                                       QFile::WriteUser | QFile::ExeUser)
            << "another account must not read the settings";
        QList<QByteArray> lines = iniLines(r);
        ASSERT_EQ(lines.size(), 61);
        // The first-run lists name the sample pictures where they are: in the program folder.
        EXPECT_EQ(lines.at(43), "\"" + r.appDir.toUtf8() + "3.jpg\"\r");
        EXPECT_EQ(lines.at(54), "\"" + r.appDir.toUtf8() + "1.jpg\"\r");
        EXPECT_EQ(lines.at(60), "\"" + r.appDir.toUtf8() + "1.swf\"\r");
        QFile autostart(r.home.autostartFile());
        ASSERT_TRUE(autostart.open(QIODevice::ReadOnly));
        EXPECT_TRUE(autostart.readAll().contains("Exec=\"" + r.appDir.toUtf8() + "Brenvik\""));

        // A second start that ends with the static list applied opens a sample picture from
        // the list; the dynamic loader tells what was loaded.
        lines[16] = "0\r";
        PrivateHome::write(r.iniPath(), lines.join('\n') + '\n');
        const QString loaderLog = r.home.path() + QStringLiteral("/loader");
        QDir().mkpath(loaderLog);
        r.env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        r.env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), loaderLog + QStringLiteral("/ld"));
        {
            Program brenvik{std::unique_ptr<QProcess>(r.start(QStringLiteral("Brenvik")))};
            ASSERT_TRUE(ProgramRun::waitFor(
                [&] { return !trayIconWindow(brenvik.process->processId()).isEmpty(); }));
            ::kill(pid_t(brenvik.process->processId()), SIGTERM);
            ASSERT_TRUE(brenvik.process->waitForFinished(15000));
        }
        const QImage wallpaper(r.home.windowsDir() + QStringLiteral("/Wallpaper.bmp"));
        ASSERT_FALSE(wallpaper.isNull()) << "no sample picture was opened";
        QList<QSize> samples;
        for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
            samples << QImage(r.appDir + QLatin1String(name)).size();
        EXPECT_TRUE(samples.contains(wallpaper.size()));

        const QStringList loaded = loadedFiles(loaderLog);
        ASSERT_FALSE(loaded.isEmpty()) << "the loader wrote no log";
        for (const QString &file : loaded)
            EXPECT_FALSE(file.startsWith(r.userDir())) << qPrintable(file);
        EXPECT_EQ(tree(r.appDir), installed) << "the program folder changed";
        EXPECT_TRUE(r.messages().isEmpty());
    }
}
