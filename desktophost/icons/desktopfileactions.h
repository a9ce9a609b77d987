#pragma once

#include "desktopentry.h"

#include <QObject>
#include <QString>
#include <QStringList>

class DesktopOpener;

namespace velisto::desktophost
{

// What the desktop does with its files: open them through the desktop's own opener (xdg-open),
// run launchers as launchers (their command as an argument list, never through a shell), move
// files to the trash (the freedesktop trash), make a new folder, open a terminal there.
class DesktopFileActions : public QObject
{
    Q_OBJECT
public:
    explicit DesktopFileActions(QObject *parent = nullptr);

    // An untrusted launcher is not run: untrustedLauncher() asks, launchTrusted() runs it after.
    void open(const QString &path);
    // Marks the launcher executable (as the desktops' "trust" does) and runs it.
    bool launchTrusted(const QString &path);
    // Paths that could not be moved to the trash.
    static QStringList moveToTrash(const QStringList &paths);
    // "新建文件夹", or "新建文件夹 2", ... when taken; the new folder's path, empty on failure.
    static QString makeFolder(const QString &parent);
    // Files and folders dropped from a file manager: moved (renamed, or copied and removed across
    // file systems) or copied into folder, under their own names; a name that is taken is left
    // alone. The names brought in.
    static QStringList bringIn(const QStringList &paths, const QString &folder, bool move);
    static bool hasTerminal();
    bool openTerminal(const QString &folder);
    // Runs an argument list when its program is on PATH.
    static bool runnable(const QStringList &command);
    bool run(const QStringList &command, const QString &folder = QString());
    // Brings the running Brenvik up on its options page; starts it (the program at this path)
    // first when none runs. False when it is neither running nor startable.
    bool showWallpaperOptions(const QString &brenvik);

Q_SIGNALS:
    void untrustedLauncher(const QString &path, const QString &name);
    void failed(const QString &path);

private:
    bool launch(const DesktopEntry &entry, const QString &path);

    DesktopOpener *m_opener;
};

} // namespace velisto::desktophost
