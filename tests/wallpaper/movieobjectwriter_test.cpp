/*
 * Checks the markup MovieObjectWriter builds for movies and background music: which paths count as
 * Flash, how many lines each kind of object has, and where the screen size, colour, volume and
 * path land in those lines. A case-mixed ".Swf" is not Flash and gets the media player object,
 * while an ".swf" or ".SWF" path gets the shorter Flash object.
 */
#include "wallpaper/movieobjectwriter.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{

// Splits the markup at CRLF and returns its lines.
QStringList lines(const QByteArray &markup)
{
    QStringList out = QString::fromUtf8(markup).split(QStringLiteral("\r\n"));
    // The markup ends in CRLF, so the split leaves an empty last piece, which is dropped here so
    // the count is of real lines.
    out.removeLast();
    return out;
}

TEST(MovieObjectWriterTest, FlashOnlyForAnExactExtension)
{
    // The ending must be "swf" all lower or all upper case, and no dot is needed: "aswf" counts
    // while "a.Swf" and "sw" do not.
    const struct {
        const char *path;
        bool flash;
    } cases[] = {{"C:\\Movies\\a.SWF", true},  {"C:\\Movies\\a.swf", true},
                 {"C:\\Movies\\a.Swf", false}, {"C:\\Movies\\a.avi", false},
                 {"C:\\Movies\\aswf", true},   {"sw", false}};
    for (const auto &c : cases)
        EXPECT_EQ(MovieObjectWriter::isFlash(QString::fromLatin1(c.path)), c.flash) << c.path;
}

TEST(MovieObjectWriterTest, ObjectsHaveTheirLineCounts)
{
    ActivePageSettings s;
    // A Flash path gives 21 lines and an AVI gives 61. Music, once a file is set, gives 63.
    EXPECT_EQ(lines(MovieObjectWriter::movieObject(s, QStringLiteral("a.swf"), 0, -600, 0)).size(),
              21);
    EXPECT_EQ(lines(MovieObjectWriter::movieObject(s, QStringLiteral("a.avi"), 0, -600, 1)).size(),
              61);
    s.movieBackMusic = QStringLiteral("m.mp3");
    EXPECT_EQ(lines(MovieObjectWriter::musicObject(s)).size(), 63);
}

TEST(MovieObjectWriterTest, WholeScreenMediaPlayer)
{
    ActivePageSettings s;
    s.screen = QSize(1024, 768);
    s.movieTrack = 2; // grey counts as not ticked
    const QStringList l = lines(
        MovieObjectWriter::movieObject(s, QStringLiteral("C:\\Movies\\a.Swf"), 255, -9640, 0));
    EXPECT_EQ(l.at(0), QStringLiteral("<OBJECT id=MediaPlayer21"));
    EXPECT_EQ(l.at(1), QStringLiteral("Style = \"MARGIN-TOP: 0px; MARGIN-LEFT: 0px; WIDTH: 1024px; "
                                      "HEIGHT: 768px\""));
    // Backslashes in the path are written as forward slashes.
    EXPECT_TRUE(l.contains(QStringLiteral("<PARAM NAME=\"Filename\" VALUE=\"C:/Movies/a.Swf\">")));
    EXPECT_TRUE(l.contains(QStringLiteral("<PARAM NAME=\"ShowTracker\" VALUE=\"0\">")));
    EXPECT_TRUE(l.contains(QStringLiteral("<PARAM NAME=\"DisplayBackColor\" VALUE=\"255\">")));
    EXPECT_TRUE(l.contains(QStringLiteral("<PARAM NAME=\"Volume\" VALUE=\"-9640\">")));
    // Index 59 is the next-to-last of the 61 media player lines.
    EXPECT_EQ(l.at(59), QStringLiteral("<PARAM NAME=\"WindowlessVideo\" VALUE=\"-1\">"));
}

TEST(MovieObjectWriterTest, FlashMoviePath)
{
    ActivePageSettings s;
    const QStringList l =
        lines(MovieObjectWriter::movieObject(s, QStringLiteral("C:\\Movies\\a.SWF"), 0, -600, 0));
    // In the 21-line Flash object the path is at index 5 and the Stacking parameter at index 19,
    // the next-to-last line.
    EXPECT_EQ(l.at(5), QStringLiteral("<PARAM NAME=\"Movie\" VALUE=\"C:/Movies/a.SWF\">"));
    EXPECT_EQ(l.at(19), QStringLiteral("<PARAM NAME=\"Stacking\" VALUE=\"below\">"));
}

} // namespace
