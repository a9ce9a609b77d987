#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

namespace velisto::desktophost
{

// The host's own URL space, velisto://desktop/<route><encoded path>. Everything a page sees lives
// in this one origin; a file path becomes a URL path segment by segment, so characters such as
// "#", "?" and "%" stay part of the name instead of starting a fragment or a query.
class HostUrl
{
public:
    enum class Route { None, Page, Picture, File, App };

    struct Request {
        Route route = Route::None;
        QString path; // absolute file path, or the path below the app folder for Route::App
        QSize box;    // picture route: the area the caller fills; invalid when not given
    };

    static QByteArray scheme() { return QByteArrayLiteral("velisto"); }
    static QString host() { return QStringLiteral("desktop"); }

    // "/a b/c#d?.jpg" gives "/a%20b/c%23d%3F.jpg" (each segment as encodeURIComponent does).
    static QByteArray encodePath(const QString &path);

    static QUrl page(const QString &path);
    static QUrl picture(const QString &path, QSize box);
    static QUrl file(const QString &path);
    static QUrl app(const QString &relativePath);

    // Route::None for anything that is not one of the routes above.
    static Request parse(const QUrl &url);
};

} // namespace velisto::desktophost
