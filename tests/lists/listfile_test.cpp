/*
 * Tests saving and opening list files through WallpaperLists, with the scripted prompter returning
 * the chosen paths. A saved file holds a count line and then one double-quoted path per line, all
 * ending in CR LF, and refusal rows are purged before writing. Opening replaces List1 and the
 * current mode's stored list together, keeps the old rows when the count line is unusable, and
 * otherwise keeps what it read before a fault.
 */
#include "listsfixture.h"

#include "lists/addrule.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

class ListFileTest : public ListsFixture
{
protected:
    QTemporaryDir dir;

    // An installed program: the list files' default place is the user's folder.
    ListFileTest()
    {
        state.appDir = dir.path() + QLatin1Char('/');
        state.userDir = dir.path() + QStringLiteral("/user/");
    }

    QString file(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A file that cannot be opened reads as <missing>, so an expectation of empty content still
    // fails.
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    void write(const QString &path, const QByteArray &bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(ListFileTest, SaveWritesTheCountThenEachPathQuoted)
{
    state.listMode = ListKind::Slideshow;
    lists.addToList(QStringList{"/a.jpg", "/m/x.avi", "/图片/壁纸.jpg", "/b \"q\".gif"});
    prompter.inputs.push_back(file("out.LST"));

    lists.saveListFile();

    // Three paths follow the count because the avi row was refused in slideshow mode and purged.
    // Inner quotes go out unescaped between the outer pair, and the non-ASCII path is expected as
    // the fixed bytes given here.
    EXPECT_EQ(read(file("out.LST")), "3\r\n\"/a.jpg\"\r\n\"" +
                                         QByteArray::fromHex("2fcdbcc6ac2fb1dad6bd2e6a7067") +
                                         "\"\r\n\"/b \"q\".gif\"\r\n");
    ASSERT_EQ(prompter.shown.size(), 2);
    const auto &dialog = prompter.shown.at(0);
    EXPECT_EQ(dialog.kind, ScriptedPrompter::Shown::Kind::SaveFile);
    // The save dialog starts at list1.LST in the user folder, not in the program folder.
    EXPECT_EQ(dialog.defaultText, state.userDir + "list1.LST");
    EXPECT_TRUE(dialog.filter.startsWith("背景列表文件(*.LST)"));
    const auto &done = prompter.shown.at(1);
    EXPECT_EQ(done.text, "创建成功！");
    EXPECT_EQ(done.title, "成功");
    // Success is shown with the Warning icon, not an information icon.
    EXPECT_EQ(done.icon, Prompter::Icon::Warning);
    EXPECT_EQ(state.slideList, rows()) << "the refusal row was purged from both";
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(ListFileTest, SavingAnEmptyListRefusesBeforeTheDialog)
{
    state.listMode = ListKind::Static;
    lists.addToList(QStringLiteral("/only/refused.avi")); // purged first, leaving nothing

    lists.saveListFile();

    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).text, "背景列表文件总数为0，无法生成背景列表文件！");
    EXPECT_EQ(prompter.shown.at(0).title, "错误");
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    // The temporary folder stays empty, so neither a list file nor the user folder was created.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ListFileTest, SaveCancelledOrNotWrittenReportsNoSuccess)
{
    lists.addToList(QStringLiteral("/a.jpg"));
    // A nullopt input is a cancelled dialog. The second save names a folder that does not exist,
    // so its write fails, and both saves end without any message.
    prompter.inputs.push_back(std::nullopt);
    lists.saveListFile();
    prompter.inputs.push_back(file("no/such/folder/x.LST"));
    lists.saveListFile();

    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ListFileTest, SaveRefusesAPathThatWouldBreakTheLines)
{
    // Adding refuses such a path; a list from elsewhere may still hold one.
    state.staticList = {"/a.jpg", "/two\nlines.jpg"};
    lists.showListOfMode(ListKind::Static);
    lists.saveListFile();
    // lineBreakMessage is the refusal given at save time, separate from the
    // lineBreakRefusedMessage shown when adding.
    EXPECT_EQ(prompter.messages(), QStringList{WallpaperLists::lineBreakMessage()});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ListFileTest, AWrittenListReadsBackUnchanged)
{
    // Each entry probes a way line reading could go wrong: quotes inside or at the start, commas,
    // runs of spaces, a leading space, characters outside the basic plane, and a very long line.
    const QStringList tricky{"/a.jpg",
                             "/with \"quotes\" inside.gif",
                             "\"/starts with a quote.bmp",
                             "/comma, and  spaces .htm",
                             " /leading space.jpg",
                             "/图片/长城 \U0001F600.jpg",
                             "/" + QString(5000, QLatin1Char('x')) + ".jpg"};
    state.listMode = ListKind::Slideshow;
    lists.addToList(tricky);
    prompter.inputs.push_back(file("round.LST"));
    lists.saveListFile();

    // Clearing first means the rows compared below can only have come from the file.
    lists.replaceWith({});
    prompter.inputs.push_back(file("round.LST"));
    lists.openListFile();

    EXPECT_EQ(rows(), tricky);
    EXPECT_EQ(state.slideList, tricky);
    // Only the save reports success; an open that works shows nothing.
    EXPECT_EQ(prompter.messages(), QStringList{"创建成功！"});
}

namespace
{

// One file to open in slideshow mode, and the rows that List1 and the stored list must both hold
// afterwards.
struct OpenCase {
    const char *name;
    std::optional<QByteArray> bytes; // nothing: the chosen file does not exist
    QStringList rowsAfter;           // the old rows when the file is no list file
    bool failed;
};

const QStringList OldRows{"/old/1.jpg", "/old/2.jpg"};

class OpenListFileTest : public ListFileTest, public ::testing::WithParamInterface<OpenCase>
{
};

} // namespace

TEST_P(OpenListFileTest, ReadsWhatItCanAndKeepsListBoxAndStoredListTogether)
{
    const OpenCase c = GetParam();
    state.listMode = ListKind::Slideshow;
    state.slideList = OldRows;
    lists.showListOfMode(ListKind::Slideshow);
    if (c.bytes)
        write(file("in.LST"), *c.bytes);
    prompter.inputs.push_back(file("in.LST"));

    lists.openListFile();

    EXPECT_EQ(rows(), c.rowsAfter);
    EXPECT_EQ(state.slideList, c.rowsAfter);
    EXPECT_EQ(prompter.messages(), c.failed ? QStringList{"读取失败！"} : QStringList());
    // The refusal timer must be running exactly when the opened rows include a refusal row, as in
    // wrongClass.
    EXPECT_EQ(lists.refusalTimerActive(),
              c.rowsAfter.contains(AddRule::refusal(ListKind::Slideshow)));
}

// If the count line is missing, not a number, negative or too large, the old rows stay and a
// failure is reported. A count of zero empties both lists without any failure. After that, lines
// are read up to the count or the first bad line, and whatever came before is kept; a file that
// runs short is reported. Lines past the count are ignored, bare LF endings are accepted, and a
// path of the wrong kind becomes a refusal row rather than a failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenListFileTest,
    ::testing::Values(
        OpenCase{"missingFile", std::nullopt, OldRows, true},
        OpenCase{"emptyFile", QByteArray(), OldRows, true},
        OpenCase{"binary", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), OldRows, true},
        OpenCase{"countNotANumber", "abc\r\n\"/n/1.jpg\"\r\n", OldRows, true},
        OpenCase{"negativeCount", "-1\r\n", OldRows, true},
        OpenCase{"countTooLarge", "40000\r\n\"/n/1.jpg\"\r\n", OldRows, true},
        OpenCase{"zeroEmptiesBoth", "0\r\n", {}, false},
        OpenCase{"countLargerThanLines",
                 "3\r\n\"/n/1.jpg\"\r\n\"/n/2.gif\"\r\n",
                 {"/n/1.jpg", "/n/2.gif"},
                 true},
        OpenCase{"cutInsideALine", "2\r\n\"/n/1.jpg\"\r\n\"/n/2.j", {"/n/1.jpg"}, true},
        OpenCase{"unquotedLine", "2\r\n\"/n/1.jpg\"\r\n/n/2.jpg\r\n", {"/n/1.jpg"}, true},
        OpenCase{
            "moreLinesThanCount", "1\r\n\"/n/1.jpg\"\r\n\"/n/2.jpg\"\r\n", {"/n/1.jpg"}, false},
        OpenCase{
            "bareLineFeeds", "2\n\"/n/1.jpg\"\n\"/n/2.gif\"\n", {"/n/1.jpg", "/n/2.gif"}, false},
        OpenCase{"codePage",
                 "1\r\n\"" + QByteArray::fromHex("2fcdbcc6ac2fb1dad6bd2e6a7067") + "\"\r\n",
                 {"/图片/壁纸.jpg"},
                 false},
        OpenCase{"wrongClass",
                 "2\r\n\"/n/1.jpg\"\r\n\"/n/2.avi\"\r\n",
                 {"/n/1.jpg", "只能加入图片文件"},
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListFileTest, CancellingTheOpenDialogReportsAndKeepsTheList)
{
    state.slideList = OldRows;
    lists.showListOfMode(ListKind::Slideshow);
    prompter.inputs.push_back(std::nullopt);
    lists.openListFile();

    EXPECT_EQ(prompter.messages(), QStringList{"读取失败！"});
    // Unlike a cancelled save, a cancelled open reports a read failure, and its dialog starts at
    // the same default path.
    EXPECT_EQ(prompter.shown.at(0).defaultText, state.userDir + "list1.LST");
    EXPECT_EQ(rows(), OldRows);
}

TEST_F(ListFileTest, PicturesOpenedIntoTheMovieListAllGoAfterTheDelay)
{
    write(file("pics.LST"), "2\r\n\"/p/1.jpg\"\r\n\"/p/2.gif\"\r\n");
    state.movieList = {QStringLiteral("/m/old.swf")};
    lists.showListOfMode(ListKind::Movie);
    prompter.inputs.push_back(file("pics.LST"));
    lists.openListFile();
    // Both pictures become movie refusal rows, and the old swf entry is replaced.
    ASSERT_EQ(rows(), (QStringList{"只能加入动画文件", "只能加入动画文件"}));

    // Once the short delay passes, both rows are purged, leaving List1 and the stored movie list
    // empty.
    waitForRemoval();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(state.movieList.isEmpty());
}
