#include "systempaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace SystemPaths
{

QString appDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString installedMarker()
{
    return QStringLiteral("velisto-installed");
}

QString dataDir()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = QDir::cleanPath(data + QStringLiteral("/velisto"));
    QDir().mkpath(data);
    const QByteArray path = QFile::encodeName(dir);
    // Made private at once and kept so: another account must not read the settings and lists.
    ::mkdir(path.constData(), 0700);
    struct stat st {
    };
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0077) != 0)
        ::chmod(path.constData(), 0700);
    return dir + QLatin1Char('/');
}

QString userDir(const QString &appDir)
{
    const QByteArray path = QFile::encodeName(appDir);
    struct stat st {
    };
    // Ownership rather than write access alone decides: root may write anywhere, and a folder
    // another account owns is not this user's to fill.
    const bool own = ::stat(path.constData(), &st) == 0 && st.st_uid == ::geteuid() &&
                     ::access(path.constData(), W_OK) == 0 &&
                     !QFile::exists(QDir(appDir).filePath(installedMarker()));
    return own ? appDir : dataDir();
}

QString windowsDir()
{
    const QString dir = dataDir() + QStringLiteral("windows");
    QDir().mkpath(dir + QStringLiteral("/System"));
    return dir;
}

QString firstRunFolder()
{
    return QStringLiteral("/");
}

} // namespace SystemPaths
