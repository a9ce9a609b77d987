/*
 * Tests FileAccessPolicy, which answers whether a page may read a local file by path. forPage
 * builds a policy from a page file and a program folder, and mayRead then allows the page's
 * folder, the program folder, and files named by the page's markup or by the paperfile list in
 * lumset.js. A named file also has to exist, not be a folder and, after links are followed, have a
 * wallpaper extension. The static text helpers markupPaths, slideshowPaths and isWallpaperFile are
 * checked on text and names alone.
 */
#include "desktophost/fileaccesspolicy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velisto::desktophost::FileAccessPolicy;

namespace
{

// A page folder (WindowsDir/System), a program folder and pictures elsewhere, some named by the
// page or its lumset.js and some not.
class FileAccessPolicyTest : public testing::Test
{
protected:
    // Every file first holds "x"; lumset.js and the page are then written with their real content.
    void SetUp() override
    {
        for (const char *folder : {"System", "app/desktop", "pics/sub", "other"})
            QDir().mkpath(path(folder));
        for (const char *file :
             {"System/lumset.js", "System/Files.js", "app/desktop/host.js", "pics/a b#?%.jpg",
              "pics/壁纸.bmp", "pics/bg.gif", "pics/movie.avi", "pics/music.mp3", "pics/1.swf",
              "pics/unnamed.jpg", "pics/secret.txt", "pics/sub/deep.jpg", "other/x.jpg"})
            write(file, "x");
        // link.jpg has a picture name but points at the text file; named-link.jpg points at
        // unnamed.jpg, which no text names.
        QFile::link(path("pics/secret.txt"), path("pics/link.jpg"));
        QFile::link(path("pics/unnamed.jpg"), path("pics/named-link.jpg"));
        // Entries are CRLF-separated; the second goes through "pics/sub/.." with its name in code
        // page bytes, so mayRead has to resolve ".." and decode the name to reach pics/壁纸.bmp.
        write("System/lumset.js", "paperfile=new Array(\r\n\"" + path("pics/a b#?%.jpg").toUtf8() +
                                      "\",\r\n\"" + path("pics/sub/..").toUtf8() +
                                      "/\xB1\xDA\xD6\xBD.bmp" + // 壁纸 in the code page
                                      "\",\r\n\"" + path("pics/link.jpg").toUtf8() + "\",\r\n\"" +
                                      path("pics/named-link.jpg").toUtf8() + "\",\r\n\"" +
                                      path("pics/secret.txt").toUtf8() + "\"\r\n);\r\n");
        // The page names files through a body background and PARAM elements named Filename, Movie
        // and Src, and mentions deep.jpg only inside a script string.
        write("System/wallpaper2.htm",
              "<body background=\"" + path("pics/bg.gif").toUtf8() +
                  "\"></body><OBJECT><PARAM NAME=\"Filename\" VALUE=\"" +
                  path("pics/movie.avi").toUtf8() + "\"><PARAM NAME=\"Filename\" VALUE=\"" +
                  path("pics/music.mp3").toUtf8() + "\"><PARAM NAME=\"Movie\" VALUE=\"" +
                  path("pics/1.swf").toUtf8() +
                  "\"><PARAM NAME=\"Src\" VALUE=\"/etc/passwd\"><script>var s=\"" +
                  path("pics/sub/deep.jpg").toUtf8() + "\";</script>");
        // Made only once the slideshow file and the page hold their final text.
        m_policy = FileAccessPolicy::forPage(path("System/wallpaper2.htm"), path("app"));
    }

    QString path(const char *relative) const
    {
        return m_dir.path() + QLatin1Char('/') + QString::fromUtf8(relative);
    }

    // ASSERT_TRUE in a helper returns only from the helper, so a failed open fails the test
    // without stopping SetUp.
    void write(const char *relative, const QByteArray &bytes) const
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    FileAccessPolicy m_policy;
};

TEST_F(FileAccessPolicyTest, ReadsWhatThePageNamesAndItsOwnFolders)
{
    // Paths are absolute and some contain ".."; the System/../other case is refused, so the check
    // goes by the resolved path and not by its text.
    const struct {
        QString path;
        bool allowed;
    } cases[] = {
        {path("System/wallpaper2.htm"), true},
        {path("System/lumset.js"), true},
        {path("System/Files.js"), true},
        {path("app/desktop/host.js"), true},
        {path("pics/a b#?%.jpg"), true},        // named in lumset.js
        {path("pics/壁纸.bmp"), true},          // named through "..", in the code page
        {path("pics/bg.gif"), true},            // body background
        {path("pics/movie.avi"), true},         // media player object
        {path("pics/music.mp3"), true},         // music object
        {path("pics/1.swf"), true},             // Flash object
        {path("pics/named-link.jpg"), true},    // a link to a picture is that picture
        {path("pics/unnamed.jpg"), true},       // ... so the picture itself is named
        {path("pics/sub/../a b#?%.jpg"), true}, // asked for with "..": the same file
        {path("pics/secret.txt"), false},       // named, but no wallpaper file
        {path("pics/link.jpg"), false},         // a picture name over a text file
        {path("pics/sub/deep.jpg"), false},     // only in the text of a script
        {path("other/x.jpg"), false},           // not named
        {path("System/../other/x.jpg"), false}, // out of the page folder through ".."
        {path("pics/missing.jpg"), false},      // not there
        {path("pics"), false},                  // a folder
        {QStringLiteral("/etc/passwd"), false}, // named, not a wallpaper file
        {QStringLiteral("etc/passwd"), false},  // relative
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m_policy.mayRead(c.path), c.allowed) << c.path.toStdString();
}

TEST_F(FileAccessPolicyTest, AnEmptyOrMissingPageReadsNothing)
{
    // A default policy allows nothing, and one for a missing page refuses even its own folder and
    // the program folder.
    const FileAccessPolicy none;
    EXPECT_FALSE(none.mayRead(path("System/lumset.js")));
    const FileAccessPolicy missing =
        FileAccessPolicy::forPage(path("System/missing.htm"), path("app"));
    EXPECT_FALSE(missing.mayRead(path("System/lumset.js")));
    EXPECT_FALSE(missing.mayRead(path("app/desktop/host.js")));
}

TEST(FileAccessPolicyText, WhatMarkupAndScriptName)
{
    // background is taken from any element in any case, quoted or not, and VALUE from PARAM named
    // Filename, Movie or Src in either attribute order and quote style; bgColor, Base, img src and
    // script strings are not, a value cut off at the end is dropped, and duplicates stay in order.
    EXPECT_EQ(FileAccessPolicy::markupPaths(QStringLiteral(
                  "<BODY background=\"/b.jpg\" bgColor=\"/no.jpg\"><table BACKGROUND=/t.gif>"
                  "<OBJECT><PARAM NAME=\"Filename\" VALUE=\"/m.avi\"><PARAM NAME=\"Movie\" "
                  "VALUE=\"/f.swf\"><PARAM NAME=\"Src\" VALUE=\"/f.swf\"><PARAM NAME=\"Base\" "
                  "VALUE=\"/no.swf\"><param value='/a&amp;b.mp3' name=filename>"
                  "<script>var x = \"/no.jpg\";</script><img src=\"/no.jpg\"><PARAM NAME=\"Src\" "
                  "VALUE=\"/cut")),
              QStringList({QStringLiteral("/b.jpg"), QStringLiteral("/t.gif"),
                           QStringLiteral("/m.avi"), QStringLiteral("/f.swf"),
                           QStringLiteral("/f.swf"), QStringLiteral("/a&b.mp3")}));
    // Only strings in the paperfile array count; lumfile, backimage and later variables are
    // ignored.
    EXPECT_EQ(FileAccessPolicy::slideshowPaths(QStringLiteral(
                  "lumfile=\"/no.jpg\";\r\nbackimage=\"/no.jpg\";\r\npaperfile=new Array(\r\n"
                  "\"/a.jpg\",\r\n\"/b c.bmp\"\r\n);\r\nvar z=\"/no.jpg\";")),
              QStringList({QStringLiteral("/a.jpg"), QStringLiteral("/b c.bmp")}));
    // Text with no paperfile array gives no paths.
    EXPECT_TRUE(FileAccessPolicy::slideshowPaths(QStringLiteral("x=\"/a.jpg\";")).isEmpty());

    // Names the program escapes: in script, quotes, backslashes and line breaks; in markup,
    // character references.
    EXPECT_EQ(FileAccessPolicy::slideshowPaths(QStringLiteral(
                  "paperfile=new Array(\r\n\"/a \\\"q\\\" \\\\b\\n\\r\\u2028</script>.jpg\",\r\n"
                  "'/it\\'s);.jpg'\r\n);\"/after.jpg\"")),
              QStringList({QStringLiteral("/a \"q\" \\b\n\r\u2028</script>.jpg"),
                           QStringLiteral("/it's);.jpg")}));
    // Decimal, hex and the named quot, lt, gt and amp references are decoded, while &unknown;
    // stays as written.
    EXPECT_EQ(FileAccessPolicy::markupPaths(QStringLiteral(
                  "<body background=\"/x&#10;&#13;&#x41;&quot;&lt;&gt;&amp;&unknown;.jpg\">")),
              QStringList({QStringLiteral("/x\n\rA\"<>&&unknown;.jpg")}));
}

TEST(FileAccessPolicyText, WallpaperExtensionsInAnyCase)
{
    // Case is ignored and only the last suffix counts, so /a.jpg.sh and a name without a suffix
    // are refused; .htm passes while .js does not.
    for (const char *yes : {"/a.jpg", "/a.JPG", "/a.Jpeg", "/a.tga", "/a.pcx", "/a.swf", "/a.SWF",
                            "/a.mp3", "/a.mid", "/a.wmv", "/a.mp4", "/a.webm", "/a.htm"})
        EXPECT_TRUE(FileAccessPolicy::isWallpaperFile(QString::fromUtf8(yes))) << yes;
    for (const char *no :
         {"/a.txt", "/a", "/a.so", "/a.ini", "/a.reg", "/a.js", "/a.desktop", "/a.jpg.sh"})
        EXPECT_FALSE(FileAccessPolicy::isWallpaperFile(QString::fromUtf8(no))) << no;
}

} // namespace
