/*
 * Gives a picture file a fresh numbered sibling name and clears out older ones. handOut() scans
 * the directory for names shaped "<base>-<n>.<suffix>", takes one past the highest n and links or
 * copies the file there; removeOthers() deletes those siblings except the one still shown.
 */
#include "desktoppicturefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace
{

// Matches "<base>-<n>.<suffix>" for path's own base name and suffix; n is captured.
QRegularExpression handedOutName(const QFileInfo &file)
{
    const QString suffix = file.suffix().isEmpty()
                               ? QString()
                               : QLatin1Char('.') + QRegularExpression::escape(file.suffix());
    // Base name and suffix are escaped, so dots or brackets in them match literally:
    // "Wallpaper.bmp" matches "Wallpaper-7.bmp" but not "Wallpaper-x.bmp".
    return QRegularExpression(QLatin1Char('^') +
                              QRegularExpression::escape(file.completeBaseName()) +
                              QStringLiteral("-(\\d{1,18})") + suffix + QLatin1Char('$'));
}

QStringList handedOut(const QFileInfo &file)
{
    const QRegularExpression name = handedOutName(file);
    QStringList names;
    // Hidden and system entries are listed too, so such a sibling still counts toward the highest
    // n and is removed by removeOthers().
    for (const QString &entry : file.dir().entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.match(entry).hasMatch())
            names << entry;
    return names;
}

bool hardLink(const QString &from, const QString &to)
{
#ifdef _WIN32
    Q_UNUSED(from);
    Q_UNUSED(to);
    return false;
#else
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

QString DesktopPictureFile::handOut(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return QString();
    const QRegularExpression name = handedOutName(file);
    qint64 highest = 0;
    for (const QString &entry : handedOut(file))
        highest = qMax(highest, name.match(entry).captured(1).toLongLong());

    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString next = file.dir().filePath(file.completeBaseName() + QLatin1Char('-') +
                                             QString::number(highest + 1) + suffix);
    // A name that is there already (made by someone else, not matched above) is not ours to
    // replace.
    if (QFileInfo::exists(next))
        return QString();
    // A link shares the picture's data without a second copy; when neither works, anything left
    // under the new name is removed.
    if (hardLink(path, next) || QFile::copy(path, next))
        return next;
    QFile::remove(next);
    return QString();
}

void DesktopPictureFile::removeOthers(const QString &path, const QString &keep)
{
    const QFileInfo file(path);
    // Only keep's file name is compared; when keep is path itself, which is never a numbered
    // sibling, every sibling goes.
    const QString kept = QFileInfo(keep).fileName();
    for (const QString &entry : handedOut(file))
        if (entry != kept)
            QFile::remove(file.dir().filePath(entry));
}
