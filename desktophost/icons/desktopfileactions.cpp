/*
 * Carries out the desktop's file operations. open sorts launchers, links and plain files:
 * applications start detached through launch and run, and everything else goes to the
 * DesktopOpener, whose failures come back out as failed with a local path. A launcher that is not
 * executable only emits untrustedLauncher; launchTrusted marks it executable and starts it.
 * moveToTrash, makeFolder and bringIn change files, and showWallpaperOptions reaches a separate
 * program through its instance socket.
 */
#include "desktopfileactions.h"

#include "platform/desktopopener.h"
#include "platform/instancerequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace velisto::desktophost
{

namespace
{

// Searched on PATH by hasTerminal and run; launch puts it and "-e" before the command of a
// Terminal=true launcher.
const QString Terminal = QStringLiteral("x-terminal-emulator");

} // namespace

DesktopFileActions::DesktopFileActions(QObject *parent)
    : QObject(parent), m_opener(new DesktopOpener(this))
{
    connect(m_opener, &DesktopOpener::failed, this,
            [this](const QUrl &url) { Q_EMIT failed(url.toLocalFile()); });
}

void DesktopFileActions::open(const QString &path)
{
    const QFileInfo info(path);
    // The suffix is compared case-sensitively, so "x.DESKTOP" is opened as a plain file.
    if (info.isFile() && info.suffix() == QLatin1String("desktop")) {
        const DesktopEntry entry = DesktopEntry::read(path, DesktopEntry::userLocale());
        if (entry.type() == DesktopEntry::Type::Application) {
            // The signal carries the path and the name; nothing runs unless launchTrusted is
            // called afterwards.
            if (!DesktopEntry::trusted(path)) {
                Q_EMIT untrustedLauncher(path, entry.name());
                return;
            }
            if (!launch(entry, path))
                Q_EMIT failed(path);
            return;
        }
        if (entry.type() == DesktopEntry::Type::Link && !entry.url().isEmpty()) {
            // fromUserInput also takes a URL written without a scheme.
            m_opener->open(QUrl::fromUserInput(entry.url()));
            return;
        }
    }
    // Directory entries, invalid launchers, links without a URL and every other file go to the
    // opener as a file URL.
    m_opener->open(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool DesktopFileActions::launchTrusted(const QString &path)
{
    QFile file(path);
    // Adds the owner's execute bit; if that fails nothing runs. The launcher is then read again,
    // so it runs as it now stands on disk.
    if (!file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser))
        return false;
    const DesktopEntry entry = DesktopEntry::read(path, DesktopEntry::userLocale());
    return entry.type() == DesktopEntry::Type::Application && launch(entry, path);
}

bool DesktopFileActions::launch(const DesktopEntry &entry, const QString &path)
{
    QStringList command = entry.command();
    // An empty command means Exec was missing or rejected by splitExec.
    if (command.isEmpty())
        return false;
    if (entry.terminal())
        command = QStringList{Terminal, QStringLiteral("-e")} + command;
    QString folder = entry.workingDirectory();
    // With no Path key, the command runs in the launcher's own folder.
    if (folder.isEmpty())
        folder = QFileInfo(path).absolutePath();
    return run(command, folder);
}

QStringList DesktopFileActions::moveToTrash(const QStringList &paths)
{
    QStringList left;
    for (const QString &path : paths)
        if (!QFile::moveToTrash(path))
            left << path;
    return left;
}

QString DesktopFileActions::makeFolder(const QString &parent)
{
    const QString base = QStringLiteral("新建文件夹");
    QDir dir(parent);
    // Tries the base name, then "base 2" up to "base 999", and takes the first free one. A failed
    // mkdir returns empty without trying further names, as does a full range.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + QLatin1Char(' ') + QString::number(n);
        if (dir.exists(name))
            continue;
        return dir.mkdir(name) ? dir.filePath(name) : QString();
    }
    return {};
}

namespace
{

bool copyTree(const QString &from, const QString &to)
{
    const QFileInfo info(from);
    // A symbolic link is recreated pointing at the same target, never followed, for files and
    // folders alike.
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), to);
    if (!info.isDir())
        return QFile::copy(from, to);
    // mkdir fails when the target exists, so a folder is only ever copied into a new folder.
    if (!QDir().mkdir(to))
        return false;
    const QDir source(from);
    // Hidden and system entries are included. The first failure stops the copy and returns false,
    // leaving the part already copied in place.
    for (const QString &name :
         source.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!copyTree(source.filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

} // namespace

QStringList DesktopFileActions::bringIn(const QStringList &paths, const QString &folder, bool move)
{
    QStringList names;
    const QDir target(folder);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        // Moving /home/u/a into /home/u/a/b is skipped, because "/home/u/a/b" starts with
        // "/home/u/a/". A dangling symbolic link still counts as a source through isSymLink.
        const QString to = target.filePath(name);
        // Onto itself, into itself, or onto another file of the same name: nothing.
        if (name.isEmpty() || (!info.exists() && !info.isSymLink()) || QFileInfo::exists(to) ||
            QDir(folder).absolutePath().startsWith(info.absoluteFilePath() + QLatin1Char('/')))
            continue;
        bool done = false;
        if (move) {
            // rename keeps links and folders whole within one file system.
            done = QFile::rename(path, to);
            // Another file system: a copy, and the original goes once the copy is whole.
            if (!done && copyTree(path, to))
                done = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively()
                                                         : QFile::remove(path);
        } else {
            done = copyTree(path, to);
        }
        // Only the names that arrived are returned, in input order; skipped and failed entries are
        // left out.
        if (done)
            names << name;
    }
    return names;
}

bool DesktopFileActions::hasTerminal()
{
    return !QStandardPaths::findExecutable(Terminal).isEmpty();
}

bool DesktopFileActions::openTerminal(const QString &folder)
{
    return run({Terminal}, folder);
}

bool DesktopFileActions::runnable(const QStringList &command)
{
    // An absolute path must be executable; a bare name must be found on PATH.
    return !command.isEmpty() && (QFileInfo(command.first()).isAbsolute()
                                      ? QFileInfo(command.first()).isExecutable()
                                      : !QStandardPaths::findExecutable(command.first()).isEmpty());
}

bool DesktopFileActions::run(const QStringList &command, const QString &folder)
{
    if (!runnable(command))
        return false;
    const QString program = QFileInfo(command.first()).isAbsolute()
                                ? command.first()
                                : QStandardPaths::findExecutable(command.first());
    // Resolves the program the same way and starts it detached in the folder; true means it
    // started, not that it succeeded.
    return QProcess::startDetached(program, command.mid(1), folder);
}

bool DesktopFileActions::showWallpaperOptions(const QString &brenvik)
{
    // Asked through its socket, not started again: a second start only says it already runs.
    const QString socket = InstanceRequests::defaultPath(InstanceRequests::brenvikName());
    // When a running instance takes the request, nothing is started.
    if (InstanceRequests::send(socket, InstanceRequests::showOptionsLine()))
        return true;
    if (!run({brenvik}))
        return false;
    // The program takes no arguments; once started it listens, and is asked then.
    auto *timer = new QTimer(this);
    // Polls every 250 ms for at most 80 tries, about 20 seconds of waiting. It stops at the first
    // accepted request, and the timer, parented to this object, deletes itself. The true returned
    // below means only that the program started.
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, [timer, socket, tries = 80]() mutable {
        if (InstanceRequests::send(socket, InstanceRequests::showOptionsLine(), 500) ||
            --tries == 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return true;
}

} // namespace velisto::desktophost
