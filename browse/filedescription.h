#pragma once

#include <QDateTime>
#include <QString>

// The one-line description of a previewed file in the status line.
namespace FileDescription
{

// The text after the last "."; a path without "." is its own extension.
QString extension(const QString &path);

// "2026/12/12" or "2026/12/12 9:05:07": the short date, and the time when it is not midnight.
QString dateText(const QDateTime &when);

QString picture(const QString &path, qint64 bytes, int width, int height, const QDateTime &written,
                const QDate &today);
QString other(const QString &path, qint64 bytes, const QDateTime &written, const QDate &today);

// A picture larger than the program reads: the picture form with the size its file claims (the
// form of other files when the size is not known), and that it is not shown.
QString refusedPicture(const QString &path, qint64 bytes, int width, int height,
                       const QDateTime &written, const QDate &today);

// "选中：N个项目" with the count the list reports plus one, as the status shows while selecting.
// A movie that did not start within the player's time: the non-picture form, and that.
QString movieNotStarted(const QString &path, qint64 bytes, const QDateTime &written,
                        const QDate &today);

QString selection(int selectedCount);

} // namespace FileDescription
