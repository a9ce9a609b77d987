/*
 * Builds the copy's path from the source and the tag, cutting the last three characters only when
 * the final extension has at least three.
 */
#include "batchtarget.h"

QString BatchTarget::path(const QString &source, const QString &tag)
{
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    // With no slash, lastIndexOf gives -1, so the whole source is the name.
    const QStringView name = QStringView(source).mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = tag + QStringLiteral(".jpg");
    // For example, a.gz has a two-character extension, so it gives a.gz.NEW1.jpg.
    if (dot >= 0 && name.size() - dot - 1 >= 3)
        return source.chopped(3) + suffix;
    return source + QLatin1Char('.') + suffix;
}
