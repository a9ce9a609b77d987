#include "systempaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace SystemPaths
{

QString appDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString windowsDir()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = QDir::cleanPath(data + QStringLiteral("/velisto/windows"));
    QDir().mkpath(dir + QStringLiteral("/System"));
    return dir;
}

QString firstRunFolder()
{
    return QStringLiteral("/");
}

} // namespace SystemPaths
