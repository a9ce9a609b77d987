/*
 * Builds and parses the host's URLs. make joins scheme, host, route and an already encoded path,
 * and encodePath encodes each path segment. parse reverses this: it checks the origin, decodes the
 * path, matches a route prefix and, for pictures, reads a capped box from the query.
 */
#include "hosturl.h"

#include <QByteArrayList>
#include <QUrlQuery>

namespace velisto::desktophost
{

namespace
{

QUrl make(const char *route, const QByteArray &encodedPath)
{
    return QUrl::fromEncoded(HostUrl::scheme() + "://" + HostUrl::host().toLatin1() + '/' + route +
                                 encodedPath,
                             QUrl::StrictMode);
}

// The largest area a picture is ever decoded for.
constexpr int MaxBoxSide = 8192;

} // namespace

QByteArray HostUrl::encodePath(const QString &path)
{
    // Splitting on "/" and joining again keeps empty segments, so the leading "/" and any "//"
    // survive unchanged.
    QByteArrayList out;
    for (const QString &segment : path.split(QLatin1Char('/')))
        // Leaves what encodeURIComponent leaves, so both sides write the same URL.
        out << QUrl::toPercentEncoding(segment, QByteArrayLiteral("!*'()"));
    return out.join('/');
}

QUrl HostUrl::page(const QString &path)
{
    return make("page", encodePath(path));
}

QUrl HostUrl::picture(const QString &path, QSize box)
{
    QUrl url = make("picture", encodePath(path));
    // A box with a negative side is left out of the query; QSize(0, 0) is written as w=0&h=0,
    // which parse then ignores.
    if (box.isValid())
        url.setQuery(QStringLiteral("w=%1&h=%2").arg(box.width()).arg(box.height()));
    return url;
}

QUrl HostUrl::file(const QString &path)
{
    return make("file", encodePath(path));
}

QUrl HostUrl::app(const QString &relativePath)
{
    return make("app/", encodePath(relativePath));
}

HostUrl::Request HostUrl::parse(const QUrl &url)
{
    Request r;
    // Any other scheme or host, any user info or an explicit port gives Route::None.
    if (url.scheme().toLatin1() != scheme() || url.host() != host() || !url.userInfo().isEmpty() ||
        url.port() != -1)
        return r;
    // Fully decoded, so "%23" is "#" again before the prefix is matched and the path is returned.
    const QString path = url.path(QUrl::FullyDecoded);
    static const struct {
        const char *prefix;
        Route route;
    } routes[] = {{"/page/", Route::Page},
                  {"/picture/", Route::Picture},
                  {"/file/", Route::File},
                  {"/app/", Route::App}};
    // A path matching no prefix leaves route None and path empty.
    for (const auto &candidate : routes) {
        const QLatin1String prefix(candidate.prefix);
        if (!path.startsWith(prefix))
            continue;
        // Page, picture and file keep the leading "/" of the absolute path.
        r.path =
            candidate.route == Route::App ? path.mid(prefix.size()) : path.mid(prefix.size() - 1);
        // An empty path ("/app/") or one holding a NUL character rejects the whole request.
        if (r.path.isEmpty() || r.path.contains(QChar(0)))
            return Request();
        r.route = candidate.route;
        break;
    }
    if (r.route == Route::Picture) {
        const QUrlQuery query(url);
        // A missing or non-numeric value reads as 0 and leaves the box invalid; each side is
        // capped: w=10000, h=600 gives 8192×600.
        const int w = query.queryItemValue(QStringLiteral("w")).toInt();
        const int h = query.queryItemValue(QStringLiteral("h")).toInt();
        if (w > 0 && h > 0)
            r.box = QSize(std::min(w, MaxBoxSide), std::min(h, MaxBoxSide));
    }
    return r;
}

} // namespace velisto::desktophost
