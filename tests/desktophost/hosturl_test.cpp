#include "desktophost/hosturl.h"

#include <gtest/gtest.h>

using velisto::desktophost::HostUrl;

namespace
{

// File names that are no URLs: each character must come back as part of the path.
TEST(HostUrl, PathsSurviveTheRoundTrip)
{
    // Each case gives the exact bytes encodePath must produce. Space, '#', '?', '%', '"', '&',
    // '<', '>', ';', '+', '=', ',', '@' and '$' are escaped, while ''', '(', ')', '!', '*', '~',
    // '_', '-' and '/' stay as they are. "x%41" becoming "x%2541" shows that an existing escape is
    // not decoded.
    const struct {
        const char *path;
        const char *encoded;
    } cases[] = {
        {"/a b/c#d?.jpg", "/a%20b/c%23d%3F.jpg"},
        {"/100%/x%41.jpg", "/100%25/x%2541.jpg"},
        {"/壁纸/图 1.jpg", "/%E5%A3%81%E7%BA%B8/%E5%9B%BE%201.jpg"},
        {"/q\"'&<>;.jpg", "/q%22'%26%3C%3E%3B.jpg"},
        {"/a+b=c,d@e$f.jpg", "/a%2Bb%3Dc%2Cd%40e%24f.jpg"},
        {"/(1)!*~_-.jpg", "/(1)!*~_-.jpg"},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(HostUrl::encodePath(path), QByteArray(c.encoded)) << c.path;
        // A '#' or '?' in the name must not split off a fragment or query, or the path would come
        // back cut short.
        for (const QUrl &url : {HostUrl::page(path), HostUrl::file(path)}) {
            const HostUrl::Request r = HostUrl::parse(url);
            EXPECT_EQ(r.path, path) << url.toString().toStdString();
            EXPECT_TRUE(url.fragment().isEmpty());
            EXPECT_FALSE(url.hasQuery());
        }
        // Picture URLs carry the box beside the path, and both must come back.
        const HostUrl::Request picture = HostUrl::parse(HostUrl::picture(path, QSize(640, 480)));
        EXPECT_EQ(picture.route, HostUrl::Route::Picture);
        EXPECT_EQ(picture.path, path);
        EXPECT_EQ(picture.box, QSize(640, 480));
    }
}

// What the page's scripts write (encodeURIComponent per segment) reads back the same.
TEST(HostUrl, ParsesWhatScriptsWrite)
{
    // The box comes from the w and h query items: w=1920&h=1080 gives 1920x1080.
    const HostUrl::Request r = HostUrl::parse(QUrl(
        QStringLiteral("velisto://desktop/picture/d/%E5%A3%81%20%23%3F%25.jpg?w=1920&h=1080")));
    EXPECT_EQ(r.route, HostUrl::Route::Picture);
    EXPECT_EQ(r.path, QStringLiteral("/d/壁 #?%.jpg"));
    EXPECT_EQ(r.box, QSize(1920, 1080));
}

TEST(HostUrl, RoutesAndRefusals)
{
    const struct {
        const char *url;
        HostUrl::Route route;
        const char *path;
    } cases[] = {
        {"velisto://desktop/page/s/wallpaper2.htm", HostUrl::Route::Page, "/s/wallpaper2.htm"},
        {"velisto://desktop/file/m/1.swf", HostUrl::Route::File, "/m/1.swf"},
        {"velisto://desktop/app/ruffle/ruffle.js", HostUrl::Route::App, "ruffle/ruffle.js"},
        {"velisto://desktop/picture/p.jpg", HostUrl::Route::Picture, "/p.jpg"},
        {"velisto://other/page/s/a.htm", HostUrl::Route::None, ""},
        {"http://desktop/page/s/a.htm", HostUrl::Route::None, ""},
        {"velisto://desktop:81/page/s/a.htm", HostUrl::Route::None, ""},
        {"velisto://u@desktop/page/s/a.htm", HostUrl::Route::None, ""},
        {"velisto://desktop/etc/passwd", HostUrl::Route::None, ""},
        {"velisto://desktop/page", HostUrl::Route::None, ""},
        {"velisto://desktop/page/a%00b", HostUrl::Route::None, ""},
    };
    // The app route's path is relative, with no leading slash, unlike the other routes. Every
    // refused URL must give Route::None and an empty path.
    for (const auto &c : cases) {
        const HostUrl::Request r = HostUrl::parse(QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(r.route, c.route) << c.url;
        EXPECT_EQ(r.path, QString::fromUtf8(c.path)) << c.url;
    }
}

TEST(HostUrl, PictureBoxIsBounded)
{
    // A zero or non-numeric dimension makes the box invalid. Oversized values are each clamped, so
    // 99999999 and 20000 both become 8192.
    EXPECT_FALSE(HostUrl::parse(QUrl(QStringLiteral("velisto://desktop/picture/p.jpg?w=0&h=5")))
                     .box.isValid());
    EXPECT_FALSE(HostUrl::parse(QUrl(QStringLiteral("velisto://desktop/picture/p.jpg?w=x&h=5")))
                     .box.isValid());
    EXPECT_EQ(
        HostUrl::parse(QUrl(QStringLiteral("velisto://desktop/picture/p.jpg?w=99999999&h=20000")))
            .box,
        QSize(8192, 8192));
}

} // namespace
