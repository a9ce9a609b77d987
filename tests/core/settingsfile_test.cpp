/*
 * Exercises the settings file as the program reads and writes it: a missing file becomes the
 * first-run file and triggers one autostart call, saved data loads back equal, and a damaged file
 * is reported once, kept beside the new one as set.ini.damaged and replaced with first-run values.
 * Each test gets a fresh temporary folder that serves as both settings folder and program folder.
 * The helpers check the on-disk form, lines ended by CR LF with a final break, so each test can
 * index into the file directly. Tests that edit single lines start from firstRunContent, so only
 * the edited line differs from a valid file.
 */
#include "core/settingsfile.h"
#include "tests/support/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Splits on LF, expects the piece after the last break to be empty, then strips the CR from every
// line; "a\r\nb\r\n" gives {"a", "b"}, and empty input gives an empty list.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the file ends with a line break";
    lines.removeLast();
    for (QByteArray &l : lines) {
        EXPECT_TRUE(l.endsWith('\r')) << l.constData();
        l.chop(1);
    }
    return lines;
}

// A failed open is only a non-fatal expectation; readAll then returns empty bytes, so the calling
// test goes on and fails on its own comparison.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT_TRUE inside a void helper returns from this function only, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Members initialize in declaration order, so dir exists before appDir and iniPath are built from
// its path; tests that reassign appDir must also reassign iniPath if they read the file.
class SettingsFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString appDir = dir.path() + QLatin1Char('/');
    QString iniPath = appDir + QStringLiteral("set.ini");
    ScriptedPrompter prompter;
    int autostartCalls = 0;

    // The program folder is passed as the settings folder too, and "/" as the folder the first run
    // starts in; the callback only counts how often load asks for autostart.
    SettingsData load()
    {
        return SettingsFile::load(appDir, appDir, QStringLiteral("/"), prompter,
                                  [this] { ++autostartCalls; });
    }
};

} // namespace

TEST_F(SettingsFileTest, FirstStartWritesTheSixtyOneLineFile)
{
    const SettingsData d = load();
    EXPECT_TRUE(prompter.shown.isEmpty()) << "a missing file is no error";
    EXPECT_EQ(autostartCalls, 1);

    const QList<QByteArray> lines = linesOf(readFile(iniPath));
    ASSERT_EQ(lines.size(), 61);
    EXPECT_EQ(lines.mid(0, 4), (QList<QByteArray>{"6990", "2490", "4470", "9630"}));
    EXPECT_EQ(lines[11], "\"/\"");
    EXPECT_EQ(lines[34], "80");
    EXPECT_EQ(lines[36], "\"\"");
    EXPECT_EQ(lines[43], "\"" + appDir.toUtf8() + "3.jpg\"");
    EXPECT_EQ(lines[60], "\"" + appDir.toUtf8() + "1.swf\"");

    EXPECT_EQ(d.jpegQuality, QStringLiteral("80"));
    EXPECT_EQ(d.filterTime, QStringLiteral("3"));
    EXPECT_EQ(d.slideList, (QStringList{appDir + "1.jpg", appDir + "2.jpg", appDir + "3.jpg"}));
    EXPECT_EQ(d.movieList, QStringList{appDir + "1.swf"});
    EXPECT_TRUE(d.tiledWallpaper);
    EXPECT_TRUE(d.bestQuality);
    EXPECT_EQ(d.regionWidth, 776.0f);
    EXPECT_EQ(d.scheme, 1);
}

// Comparing against a default SettingsData with only the folder and sample lists set shows that
// every other default equals its first-run line.
TEST_F(SettingsFileTest, ANewSettingsRecordHoldsTheFirstRunValues)
{
    SettingsData expected;
    expected.currentFolder = QStringLiteral("/");
    expected.screenQuietPic = appDir + "3.jpg";
    expected.staticList = {appDir + "1.jpg", appDir + "2.jpg", appDir + "3.jpg"};
    expected.slideList = expected.staticList;
    expected.movieList = {appDir + "1.swf"};
    const auto firstRun =
        SettingsFile::parse(SettingsFile::firstRunContent(appDir, QStringLiteral("/")));
    ASSERT_TRUE(firstRun);
    EXPECT_EQ(*firstRun, expected);
    EXPECT_EQ(expected.jpegQuality, QStringLiteral("80")) << "a number line read as text";
    EXPECT_EQ(expected.windowWidth, 9630.0f);
}

// The values cover a negative and a fractional coordinate, non-ASCII text, a quote inside a path,
// an empty list and the top of the 16-bit index range; a valid existing file means no prompt and
// no autostart call.
TEST_F(SettingsFileTest, SaveAndLoadRoundTrip)
{
    SettingsData d;
    d.windowHeight = 7012.5f;
    d.windowLeft = -120.0f;
    d.fileListWidth = 3333.333f;
    d.viewStyle = 3;
    d.windowState = 2;
    d.currentFolder = QStringLiteral("/home/用户/图片");
    d.listMode = 2;
    d.appliedMode = 0;
    d.randomOrder = false;
    d.sequentialOrder = true;
    d.slowMethod = false;
    d.automaticMethod = true;
    d.jpegQuality = QStringLiteral("95");
    d.resizeWidth = QStringLiteral("1024");
    d.tranMethod = -1;
    d.movieBackColor = 0x00FF8040;
    d.movieChangeTime = QStringLiteral("2.5");
    d.regionTop = 12.75f;
    d.lastStaticIndex = 32767;
    d.staticList = {QStringLiteral("/p/静态 1.jpg"), QStringLiteral("/p/quote\"d.png")};
    d.slideList = {};
    d.movieList = {QStringLiteral("/m/a.swf"), QStringLiteral("/m/b.avi"),
                   QStringLiteral("/m/c.mpg")};

    ASSERT_TRUE(SettingsFile::save(appDir, d));
    EXPECT_EQ(load(), d);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(autostartCalls, 0);
}

TEST_F(SettingsFileTest, CountsOfZeroReadNoEntries)
{
    SettingsData d;
    d.staticList = {};
    d.slideList = {QStringLiteral("/s/1.jpg")};
    d.movieList = {};
    const QByteArray bytes = SettingsFile::serialize(d);
    // The file has 54 fixed lines plus one per list entry: here 0 + 1 + 0 entries give 55, while
    // the first run's 3 + 3 + 1 give 61.
    EXPECT_EQ(linesOf(bytes).size(), 55);
    const auto back = SettingsFile::parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->staticList.isEmpty());
    EXPECT_EQ(back->slideList, QStringList{QStringLiteral("/s/1.jpg")});
    EXPECT_TRUE(back->movieList.isEmpty());
}

// Entries holding LF or CR are dropped one by one, and a list is cut to its first 32767 entries,
// so of 32770 slides the last read back is number 32766.
TEST_F(SettingsFileTest, EntriesTheFileCannotHoldAreLeftOutNotTheWholeFile)
{
    SettingsData d;
    d.staticList = {QStringLiteral("/p/line\nbreak.jpg"), QStringLiteral("/p/fine.jpg"),
                    QStringLiteral("/p/cr\r.jpg")};
    for (int i = 0; i < 32770; ++i)
        d.slideList << QStringLiteral("/s/%1.jpg").arg(i);
    d.movieList = {};
    const auto back = SettingsFile::parse(SettingsFile::serialize(d));
    ASSERT_TRUE(back) << "the written file reads back";
    EXPECT_EQ(back->staticList, QStringList{QStringLiteral("/p/fine.jpg")});
    EXPECT_EQ(back->slideList.size(), 32767);
    EXPECT_EQ(back->slideList.last(), QStringLiteral("/s/32766.jpg"));
}

// Zero-based 18/19 and 32/33 are pairs of flags from one choice group; when both are set, parse
// keeps the later one and clears the earlier.
TEST_F(SettingsFileTest, LaterButtonOfAGroupWins)
{
    QList<QByteArray> lines = linesOf(SettingsFile::firstRunContent(appDir, QStringLiteral("/")));
    lines[18] = "#TRUE#"; // 大图标 and 详细资料 both set
    lines[19] = "#TRUE#";
    lines[32] = "#TRUE#"; // 最好 and 较好 both set
    lines[33] = "#TRUE#";
    const auto d = SettingsFile::parse(lines.join("\r\n") + "\r\n");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->iconView);
    EXPECT_TRUE(d->reportView);
    EXPECT_FALSE(d->bestQuality);
    EXPECT_TRUE(d->betterQuality);
}

TEST_F(SettingsFileTest, EmptyColourLineIsBlack)
{
    QList<QByteArray> lines = linesOf(SettingsFile::firstRunContent(appDir, QStringLiteral("/")));
    lines[45] = "\"\"";
    const auto d = SettingsFile::parse(lines.join("\r\n") + "\r\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->movieBackColor, 0);
}

TEST_F(SettingsFileTest, DamagedFilesAreReportedKeptAndReplaced)
{
    const QList<QByteArray> good =
        linesOf(SettingsFile::firstRunContent(appDir, QStringLiteral("/x")));
    // Takes a one-based line number, hence line - 1, and rebuilds the file with CR LF after every
    // line.
    auto with = [&](int line, const QByteArray &value) {
        QList<QByteArray> l = good;
        l[line - 1] = value;
        return l.join("\r\n") + "\r\n";
    };
    struct Case {
        const char *why;
        QByteArray content;
    };
    // The garbage case passes its length, 13, so the leading NUL byte stays in the content. The
    // geometry cases sit just past the limits that the range test below shows still read, 491506
    // against 491505 and -2 against -1.
    const Case cases[] = {
        {"empty", ""},
        {"ends after line 54 with lists announced", good.mid(0, 54).join("\r\n") + "\r\n"},
        {"garbage", QByteArray("\x00\xFF\xFE garbage\r\n", 13)},
        {"16-bit count overflows", with(13, "40000")},
        {"negative count", with(14, "-1")},
        {"text in a number line", with(1, "\"tall\"")},
        {"unclosed quote", with(12, "\"/home")},
        {"transition row out of range", with(43, "25")},
        {"view style out of range", with(10, "4")},
        {"list mode out of range", with(16, "3")},
        {"colour overflows 32 bits", with(46, "4294967296")},
        // UTF-8 of 图 cut by the closing quote: no text of the code page.
        {"folder in UTF-8", with(12, "\"/home/u/\xE5\x9B\xBE\"")},
        {"list entry in UTF-8", with(57, "\"/p/\xE5\x9B\xBE.jpg\"")},
        {"window top far off every screen", with(2, "-3e9")},
        {"window left at the end of float", with(3, "3.4e38")},
        {"window height beyond any screen", with(1, "491506")},
        {"region width beyond any screen", with(50, "1e9")},
        {"region left far off", with(51, "-491506")},
        {"last static index below the first row", with(54, "-5")},
        {"last static index a row before that", with(54, "-2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        writeFile(iniPath, c.content);
        // Reset per case so the single message and single autostart call are counted for this file
        // alone.
        prompter.shown.clear();
        autostartCalls = 0;
        const SettingsData d = load();
        EXPECT_EQ(prompter.messages(), QStringList{SettingsFile::damagedMessage()});
        EXPECT_EQ(autostartCalls, 1);
        EXPECT_EQ(readFile(iniPath + ".damaged"), c.content) << "the damaged file is kept";
        // Whatever was damaged, the replacement is the full 61-line first-run file, and the
        // returned data holds first-run values.
        EXPECT_EQ(linesOf(readFile(iniPath)).size(), 61);
        EXPECT_EQ(d.currentFolder, QStringLiteral("/"));
        EXPECT_EQ(d.slideList.size(), 3);
    }
}

TEST_F(SettingsFileTest, UnwritableFolderStillStartsWithFirstRunValues)
{
    // A program folder that cannot take files (here: a plain file stands where the folder
    // should be, which holds even for root).
    writeFile(dir.path() + "/blocked", "x");
    // Only appDir changes; load and save use it, so the stale iniPath is not needed here.
    appDir = dir.path() + "/blocked/";
    const SettingsData d = load();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(autostartCalls, 1);
    EXPECT_EQ(d.windowHeight, 6990.0f);
    EXPECT_EQ(d.movieList, QStringList{appDir + "1.swf"});
    EXPECT_FALSE(SettingsFile::save(appDir, d));
}

// Each value is the last one that still reads, one step inside the values the damage cases reject.
TEST_F(SettingsFileTest, GeometryAndIndexesAtTheEndsOfTheirRangesRead)
{
    QList<QByteArray> lines = linesOf(SettingsFile::firstRunContent(appDir, QStringLiteral("/")));
    lines[0] = "491505";   // window height
    lines[1] = "-491505";  // window top
    lines[49] = "0";       // region width
    lines[50] = "-491505"; // region left
    lines[53] = "-1";      // last static index: the first row comes next
    const auto d = SettingsFile::parse(lines.join("\r\n") + "\r\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowHeight, 491505.0f);
    EXPECT_EQ(d->windowTop, -491505.0f);
    EXPECT_EQ(d->regionLeft, -491505.0f);
    EXPECT_EQ(d->lastStaticIndex, -1);
}

TEST_F(SettingsFileTest, TextInTheCodePageReadsBack)
{
    // 图片 in GB18030, and a character outside GBK in its four-byte form.
    QList<QByteArray> lines = linesOf(SettingsFile::firstRunContent(appDir, QStringLiteral("/")));
    lines[11] = "\"/home/\xCD\xBC\xC6\xAC/\x95\x32\x82\x36\"";
    const QByteArray content = lines.join("\r\n") + "\r\n";
    const auto d = SettingsFile::parse(content);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentFolder, QStringLiteral("/home/图片/") + QString::fromUcs4(U"\U00020000"));
    // Serializing the parsed folder gives back the same bytes, so conversion through the code page
    // loses nothing in either direction.
    EXPECT_EQ(linesOf(SettingsFile::serialize(*d))[11], lines[11]);
}

TEST_F(SettingsFileTest, ProgramFolderWithALineBreakStartsWithFirstRunValues)
{
    const QString base = dir.path() + QStringLiteral("/two\nlines");
    ASSERT_TRUE(QDir().mkpath(base));
    appDir = base + QLatin1Char('/');
    iniPath = appDir + QStringLiteral("set.ini");

    const SettingsData first = load();
    EXPECT_TRUE(prompter.shown.isEmpty()) << "a missing file is no error";
    EXPECT_EQ(first, SettingsFile::firstRun(appDir, QStringLiteral("/")));
    EXPECT_EQ(first.movieList, QStringList{appDir + "1.swf"});
    EXPECT_EQ(first.screenQuietPic, appDir + "3.jpg");

    // What was written reads back, so the next start is no damage either.
    const SettingsData second = load();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(iniPath + ".damaged"));
    EXPECT_EQ(second.windowHeight, 6990.0f);
    EXPECT_EQ(second.currentFolder, QStringLiteral("/"));
    EXPECT_TRUE(second.screenQuietPic.isEmpty());
    EXPECT_TRUE(second.staticList.isEmpty());

    // And so does what the program saves at its end.
    ASSERT_TRUE(SettingsFile::save(appDir, first));
    // Saving data that still holds those paths yields a file that parses, because such entries are
    // left out rather than breaking lines.
    EXPECT_TRUE(SettingsFile::parse(readFile(iniPath)));
}

// A folder that a line cannot hold is written as its nearest holdable parent, while other text
// lines holding a break are written empty.
TEST_F(SettingsFileTest, TextLinesTheFileCannotHoldAreNeverWritten)
{
    SettingsData d;
    d.currentFolder = QStringLiteral("/home/u/new\nfolder/inner");
    d.screenQuietPic = QStringLiteral("/p/a\rb.jpg");
    d.movieBackMusic = QStringLiteral("/m/a\nb.mp3");
    const auto back = SettingsFile::parse(SettingsFile::serialize(d));
    ASSERT_TRUE(back) << "the written file reads back";
    EXPECT_EQ(back->currentFolder, QStringLiteral("/home/u"));
    EXPECT_TRUE(back->screenQuietPic.isEmpty());
    EXPECT_TRUE(back->movieBackMusic.isEmpty());
}

// A carriage return inside a quoted line (a file edited by hand) is text the writer would not
// keep: the reader keeps what the writer would, so the next save changes nothing it read.
TEST_F(SettingsFileTest, TextTheWriterWouldNotKeepReadsAsItWouldBeKept)
{
    QList<QByteArray> lines = linesOf(SettingsFile::firstRunContent(appDir, QStringLiteral("/")));
    lines[11] = "\"/home/u/a\rb\"";
    // Zero-based 54 is the first static list entry, so reading it drops exactly that entry and
    // keeps the rest.
    lines[54] = "\"/p/a\rb.jpg\"";
    const auto d = SettingsFile::parse(lines.join("\r\n") + "\r\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentFolder, QStringLiteral("/home/u"));
    const auto first =
        SettingsFile::parse(SettingsFile::firstRunContent(appDir, QStringLiteral("/")));
    ASSERT_TRUE(first);
    EXPECT_EQ(d->staticList, first->staticList.mid(1));
    // Parsing what serialize writes from the result gives it back unchanged.
    EXPECT_EQ(SettingsFile::parse(SettingsFile::serialize(*d)), d);
}

// The folder is cut at the last '/' before the first CR or LF: in "/home/u\r/a" the part "u\r"
// holds the CR, so "/home" remains. A break in the first part leaves the root, and a path that
// starts with or has no '/' before the break gives empty text.
TEST(SettingsFileFolders, NearestParentALineHolds)
{
    const struct {
        const char *folder;
        const char *held;
    } cases[] = {
        {"/home/u/pics", "/home/u/pics"},
        {"/home/u/a\nb", "/home/u"},
        {"/home/u/a\nb/c", "/home/u"},
        {"/home/u\r/a", "/home"},
        {"/a\n", "/"},
        {"\n/a", ""},
        {"rel\native", ""},
        {"/", "/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsFile::holdableFolder(QString::fromUtf8(c.folder)),
                  QString::fromUtf8(c.held))
            << c.folder;
}

// The file goes into the settings folder under fileName(), yet the sample paths in it still name
// the program folder.
TEST_F(SettingsFileTest, SettingsKeptInAnotherFolderNameTheSamplesOfTheProgramFolder)
{
    QTemporaryDir user;
    const QString userDir = user.path() + QLatin1Char('/');
    const SettingsData d = SettingsFile::load(userDir, appDir, QStringLiteral("/"), prompter,
                                              [this] { ++autostartCalls; });
    EXPECT_FALSE(QFile::exists(iniPath)) << "nothing is written into the program folder";
    const QList<QByteArray> lines = linesOf(readFile(userDir + SettingsFile::fileName()));
    ASSERT_EQ(lines.size(), 61);
    EXPECT_EQ(lines.at(43), '"' + appDir.toUtf8() + "3.jpg\"");
    EXPECT_EQ(lines.at(60), '"' + appDir.toUtf8() + "1.swf\"");
    EXPECT_EQ(d.movieList, QStringList{appDir + QStringLiteral("1.swf")});
    EXPECT_EQ(autostartCalls, 1);
    // The next start reads it back from there.
    ASSERT_TRUE(SettingsFile::save(userDir, d));
    // The second load finds the file, so the count stays at 1 even though no callback is given.
    EXPECT_EQ(SettingsFile::load(userDir, appDir, QStringLiteral("/"), prompter, {}), d);
    EXPECT_EQ(autostartCalls, 1);
}
