/*
 * Builds the status line's description strings for a previewed file. picture and other assemble
 * the same pieces: path, size in whole kilobytes, type taken from the extension, the written date
 * and today's date. refusedPicture and movieNotStarted append a note to one of those two forms.
 */
#include "filedescription.h"

#include <QLocale>

namespace FileDescription
{

namespace
{

QLocale chinese()
{
    // The Chinese locale supplies the short date form used in every description.
    return QLocale(QLocale::Chinese, QLocale::China);
}

} // namespace

QString extension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot + 1);
}

QString dateText(const QDateTime &when)
{
    QString text = chinese().toString(when.date(), QLocale::ShortFormat);
    // Only a time of exactly 0:00:00 is left out; any other time follows the date.
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + when.time().toString(QStringLiteral("H:mm:ss"));
    return text;
}

QString picture(const QString &path, qint64 bytes, int width, int height, const QDateTime &written,
                const QDate &today)
{
    // bytes / 1024 truncates: 1023 bytes shows as 0 KB, and 1535 as 1 KB.
    return QStringLiteral("文件：") + path + QStringLiteral("    大小：") +
           QString::number(bytes / 1024) + QStringLiteral("KB     ") + QString::number(width) +
           QLatin1Char('*') + QString::number(height) + QStringLiteral("      图片类型：") +
           extension(path) + QStringLiteral(",    创建日期:") + dateText(written) +
           QStringLiteral("   当前日期：") + dateText(QDateTime(today, QTime(0, 0)));
}

QString other(const QString &path, qint64 bytes, const QDateTime &written, const QDate &today)
{
    return QStringLiteral("文件：") + path + QStringLiteral("    大小：") +
           QString::number(bytes / 1024) + QStringLiteral("KB     文件类型：") + extension(path) +
           QStringLiteral(",    创建日期:") + dateText(written) + QStringLiteral("   当前日期：") +
           dateText(QDateTime(today, QTime(0, 0)));
}

QString refusedPicture(const QString &path, qint64 bytes, int width, int height,
                       const QDateTime &written, const QDate &today)
{
    // A picture refused by what decoding it took has no size to tell.
    const QString form = width > 0 && height > 0
                             ? picture(path, bytes, width, height, written, today)
                             : other(path, bytes, written, today);
    return form + QStringLiteral("    图片太大，不予显示");
}

QString movieNotStarted(const QString &path, qint64 bytes, const QDateTime &written,
                        const QDate &today)
{
    return other(path, bytes, written, today) + QStringLiteral("    影片未能开始播放");
}

QString selection(int selectedCount)
{
    // The shown count is one more than selectedCount: 0 shows 1.
    return QStringLiteral("选中：") + QString::number(selectedCount + 1) + QStringLiteral("个项目");
}

} // namespace FileDescription
