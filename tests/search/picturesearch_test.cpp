// The search command over real folder trees: order, hidden entries, links, the status line and
// every way a walk can go wrong.
#include "searchfixture.h"
#include "unprivileged.h"

#include "search/foldersearch.h"
#include "search/namepattern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace
{

// The order the file system lists a folder in, read through Qt's own directory iterator: the
// walk must keep it, files of a folder first, then each subfolder's whole tree.
QStringList listedOrder(const QString &folder, const QStringList &filters)
{
    QStringList out;
    QDir dir(folder);
    // Files of the folder first, in the unsorted order the directory gives. Links are left out,
    // hidden names too because QDir::Hidden is not passed, and the name filters ignore case
    // because QDir::CaseSensitive is not passed.
    for (const QString &name :
         dir.entryList(filters, QDir::Files | QDir::NoSymLinks, QDir::Unsorted))
        out << folder + QLatin1Char('/') + name;
    // Then each visible subfolder that is not a link, listed whole before the next one is started.
    for (const QString &name :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted))
        out << listedOrder(folder + QLatin1Char('/') + name, filters);
    return out;
}

} // namespace

class OrderTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        // notes.jpg.txt does not match *.jpg, while .hidden.jpg, y/.y.jpg and everything under
        // .cache are hidden, which leaves six matches.
        for (const char *f : {"a.jpg", "b.JPG", "c.txt", "notes.jpg.txt", ".hidden.jpg", "x/x1.jpg",
                              "x/x2.jpg", "x/deep/d.jpg", "x/deep/e.png", "y/y1.jpg", "y/.y.jpg",
                              ".cache/h.jpg", ".cache/inner/i.jpg"})
            tree.file(QString::fromUtf8(f));
        // An empty folder, still noted in the status before the walk enters it.
        tree.folder(QStringLiteral("z"));
    }
};

TEST_F(OrderTest, FilesOfAFolderComeFirstThenEachSubfolderWholeInListedOrder)
{
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    // The walk is compared with the listing rather than with a fixed list, so the test holds
    // whatever order the file system returns.
    EXPECT_EQ(rows(), listedOrder(root(), {QStringLiteral("*.jpg")}));
    // Hidden files are not listed and hidden folders not entered.
    EXPECT_EQ(sorted(rows()), sorted({at("a.jpg"), at("b.JPG"), at("x/x1.jpg"), at("x/x2.jpg"),
                                      at("x/deep/d.jpg"), at("y/y1.jpg")}));
    // x's own files before anything under x/deep.
    EXPECT_LT(rows().indexOf(at("x/x1.jpg")), rows().indexOf(at("x/deep/d.jpg")));
    EXPECT_LT(rows().indexOf(at("x/x2.jpg")), rows().indexOf(at("x/deep/d.jpg")));
}

TEST_F(OrderTest, StatusShowsEverySubfolderBeforeAnyIsEnteredThenTheCount)
{
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    ASSERT_FALSE(statuses.isEmpty());
    // Six: a.jpg, b.JPG, x/x1.jpg, x/x2.jpg, x/deep/d.jpg and y/y1.jpg.
    EXPECT_EQ(statuses.last(), QStringLiteral("完成，共搜索到文件6个"));
    const QStringList shown = statuses.mid(0, statuses.size() - 1);
    EXPECT_EQ(sorted(shown),
              sorted({at("x"), at("y"), at("z"), at("x/deep")})); // no ".cache", no "/" at the end
    // The root's folders are all noted before x/deep is.
    for (const char *top : {"x", "y", "z"})
        EXPECT_LT(shown.indexOf(at(QString::fromUtf8(top))), shown.indexOf(at("x/deep")));
    // runningChanged is emitted twice in a successful run: true at the start and false at the end.
    EXPECT_EQ(running, (QList<bool>{true, false}));
}

TEST_F(OrderTest, FolderWithOrWithoutFinalSeparatorSearchesTheSameTree)
{
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    const QStringList plain = rows();
    // The same tree searched with a final separator must give the same rows, with no doubled
    // separator in any path.
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root() + QLatin1Char('/')));
    EXPECT_EQ(rows(), plain);
    for (const QString &row : rows())
        EXPECT_FALSE(row.contains(QStringLiteral("//"))) << row.toStdString();
}

TEST_F(OrderTest, SecondSearchClearsTheFirstOnesResults)
{
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    ASSERT_TRUE(run(QStringLiteral("*.png"), root()));
    EXPECT_EQ(rows(), QStringList{at("x/deep/e.png")});
    EXPECT_EQ(statuses.last(), QStringLiteral("完成，共搜索到文件1个"));
}

TEST_F(OrderTest, CatchesUpWhileTheWalkRuns)
{
    // The window is kept painted with what was found so far, long before the end.
    QList<int> seen;
    // Records the result count at each catch-up; the fixture's zero interval makes catch-ups
    // frequent.
    QObject::connect(&search, &PictureSearch::caughtUp, [&] { seen << results.count(); });
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    ASSERT_FALSE(seen.isEmpty());
    // At least one catch-up came before the last result was added, and the counts never go down.
    EXPECT_LT(seen.first(), results.count());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(SearchFixture, EmptyPatternOrFolderIsRefusedAndChangesNothing)
{
    tree.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    const QStringList before = rows();
    statuses.clear();
    running.clear();
    // Each case leaves the pattern, the folder or both empty.
    const std::pair<QString, QString> inputs[] = {
        {QString(), root()}, {QStringLiteral("*.jpg"), QString()}, {QString(), QString()}};
    for (const auto &[pattern, folder] : inputs) {
        prompter.shown.clear();
        EXPECT_FALSE(run(pattern, folder));
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].text, QStringLiteral("请填写文件名和路径名！"));
        EXPECT_EQ(prompter.shown[0].buttons, Prompter::Buttons::Ok);
    }
    EXPECT_EQ(rows(), before);
    // A refused search emits neither a status nor a running change, and the earlier rows stay as
    // they were.
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(running.isEmpty());
}

TEST_F(SearchFixture, FolderThatIsMissingOrNoFolderEndsWithTheErrorMessage)
{
    tree.file(QStringLiteral("plain.jpg"));
    // A missing path and a path to a plain file both make the walk fail.
    for (const QString &folder : {at("no such folder"), at("plain.jpg")}) {
        prompter.shown.clear();
        running.clear();
        EXPECT_FALSE(run(QStringLiteral("*.jpg"), folder));
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].text, QStringLiteral("查找中出现错误！"));
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("错误"));
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        // Unlike refused input, the search starts here, so running goes true and then false around
        // the failure.
        EXPECT_EQ(running, (QList<bool>{true, false}));
        EXPECT_EQ(results.count(), 0);
    }
    EXPECT_TRUE(statuses.isEmpty()); // no folder was shown, so none is left standing
}

TEST_F(SearchFixture, UnreadableFolderEndsTheSearchAndKeepsWhatWasFound)
{
    tree.file(QStringLiteral("top.jpg"));
    tree.file(QStringLiteral("locked/inner.jpg"));
    tree.file(QStringLiteral("open/o.jpg"));
    // The root must be readable by an unprivileged user, and the locked folder gets mode 0 so that
    // listing it fails with EACCES.
    ASSERT_EQ(::chmod(QFile::encodeName(root()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(at("locked")).constData(), 0), 0);

    FolderSearch::Outcome outcome;
    QStringList walked;
    {
        // A superuser is not stopped by mode 0, so both runs take place while nobody is in scope
        // and reports ok.
        const Unprivileged nobody;
        ASSERT_TRUE(nobody.ok());
        EXPECT_FALSE(run(QStringLiteral("*.jpg"), root()));

        const NamePattern pattern(QStringLiteral("*.jpg"));
        // The same walk driven by hand, to read its outcome and to compare the files it yields
        // with the window's rows.
        FolderSearch walk(pattern);
        walk.start(root());
        while (const std::optional<FolderSearch::Found> found = walk.next())
            if (found->kind == FolderSearch::Found::Kind::File)
                walked << found->path;
        outcome = walk.outcome();
    }
    ::chmod(QFile::encodeName(at("locked")).constData(), 0755);

    EXPECT_FALSE(outcome.completed);
    // The failed folder is reported with a final separator, while the status lines show folders
    // without one.
    EXPECT_EQ(outcome.failedFolder, at("locked/"));
    EXPECT_EQ(outcome.error, EACCES);

    ASSERT_EQ(prompter.messages(), QStringList{QStringLiteral("查找中出现错误！")});
    EXPECT_EQ(running, (QList<bool>{true, false}));
    // The root's own file was found before the locked folder was tried, and stays.
    EXPECT_EQ(rows().value(0), at("top.jpg"));
    EXPECT_FALSE(rows().contains(at("locked/inner.jpg")));
    EXPECT_EQ(rows(), walked);
    // The status keeps the last folder shown; it never claims the search finished.
    ASSERT_FALSE(statuses.isEmpty());
    // Whether locked or open was noted last depends on the order the root is listed in.
    EXPECT_TRUE(statuses.last() == at("locked") || statuses.last() == at("open"))
        << statuses.last().toStdString();
}

TEST_F(SearchFixture, FolderRemovedWhileTheSearchRunsEndsItWithTheErrorMessage)
{
    tree.file(QStringLiteral("a.jpg"));
    tree.file(QStringLiteral("one/s.jpg"));
    tree.file(QStringLiteral("two/t.jpg"));
    // The folder goes away after it was noted and before it is entered.
    QObject::connect(&search, &PictureSearch::statusChanged, [this](const QString &s) {
        if (s == at("two"))
            tree.remove(QStringLiteral("two"));
    });
    EXPECT_FALSE(run(QStringLiteral("*.jpg"), root()));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("查找中出现错误！")});
    EXPECT_EQ(rows().value(0), at("a.jpg"));
    EXPECT_FALSE(rows().contains(at("two/t.jpg")));
    EXPECT_FALSE(statuses.last().startsWith(QStringLiteral("完成")));
}

TEST_F(SearchFixture, LinksToFoldersAreNotFollowedSoALoopEnds)
{
    tree.file(QStringLiteral("a.jpg"));
    tree.file(QStringLiteral("x/x.jpg"));
    // .. from inside x leads back to the root; following it would walk the same tree again and
    // again.
    tree.link(QStringLiteral(".."), QStringLiteral("x/back"));    // a loop
    tree.link(at("x"), QStringLiteral("again"));                  // a second way into x
    tree.link(at("a.jpg"), QStringLiteral("shortcut.jpg"));       // a link to a file
    tree.link(at("nowhere.jpg"), QStringLiteral("dangling.jpg")); // leads nowhere
    // A named pipe whose name matches the pattern.
    tree.pipe(QStringLiteral("pipe.jpg"));                        // would block on open
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    // a.jpg, the link to it and x/x.jpg. The dangling link and the pipe are left out, and neither
    // again nor x/back is entered, so x/x.jpg appears only once.
    EXPECT_EQ(sorted(rows()), sorted({at("a.jpg"), at("shortcut.jpg"), at("x/x.jpg")}));
    EXPECT_EQ(statuses.last(), QStringLiteral("完成，共搜索到文件3个"));
}

TEST_F(SearchFixture, PatternsWithBracketsDotsAndChineseMatchRealNames)
{
    for (const char *f : {"[1].jpg", "1.jpg", "a.b.c.jpg", "abc.jpg", "风景01.JPG", "风景.png",
                          "x.JPEG", "sub/风景02.jpg"})
        tree.file(QString::fromUtf8(f));
    const struct {
        const char *pattern;
        QStringList expected;
    } cases[] = {
        {"[1].jpg", {"[1].jpg"}},
        {"*.b.*", {"a.b.c.jpg"}},
        {"风景*", {"风景01.JPG", "风景.png", "sub/风景02.jpg"}},
        {"*.jpg", {"[1].jpg", "1.jpg", "a.b.c.jpg", "abc.jpg", "风景01.JPG", "sub/风景02.jpg"}},
        {"?.jpg", {"1.jpg"}},
        {"*.jpg;*.png", {}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(run(QString::fromUtf8(c.pattern), root()));
        QStringList expected;
        for (const QString &e : c.expected)
            expected << at(e);
        EXPECT_EQ(sorted(rows()), sorted(expected)) << c.pattern;
    }
}

TEST_F(SearchFixture, NamesThatAreNoValidTextAreLeftOutAndCounted)
{
    tree.file(QStringLiteral("good.jpg"));
    // Bytes 0xFF and 0xFE never occur in valid UTF-8, so these names cannot be turned into text.
    tree.rawFile(QByteArray("bad\xff.jpg"));
    tree.rawFile(QByteArray("bad\xfe.txt")); // does not match: not counted
    tree.rawFolder(QByteArray("dir\xfe"));
    tree.rawFile(QByteArray("dir\xfe/inner.jpg"));
    ASSERT_TRUE(run(QStringLiteral("*.jpg"), root()));
    EXPECT_EQ(rows(), QStringList{at("good.jpg")});
    // Two skipped: bad\xff.jpg and the folder dir\xfe. bad\xfe.txt does not match the pattern, and
    // inner.jpg lies inside the skipped folder, so neither adds to the count.
    EXPECT_EQ(statuses.last(),
              QStringLiteral("完成，共搜索到文件1个（另有2个名称无法识别的文件或文件夹被跳过）"));
    // Every listed row leads to its file.
    for (const QString &row : rows())
        EXPECT_TRUE(QFile::exists(row));
}

TEST(FixtureTree, GoesAwayWithNamesThatAreNoValidTextAndLockedFolders)
{
    QString root;
    {
        FixtureTree tree;
        root = tree.root();
        tree.file(QStringLiteral("good.jpg"));
        tree.rawFile(QByteArray("bad\xff.jpg"));
        tree.rawFolder(QByteArray("dir\xfe"));
        tree.rawFile(QByteArray("dir\xfe/inner\xfd.jpg"));
        tree.folder(QStringLiteral("locked"));
        tree.file(QStringLiteral("locked/inner.jpg"));
        ASSERT_EQ(::chmod(QFile::encodeName(tree.path(QStringLiteral("locked"))).constData(), 0),
                  0);
    }
    // The destructor removed the whole root, including the mode 0 folder and the names that are no
    // valid text.
    EXPECT_FALSE(QFileInfo::exists(root)) << root.toStdString();
}

TEST_F(SearchFixture, TreeOfAHundredThousandFiles)
{
    // 100 folders of 1000 files, odd numbers .jpg and even ones .PNG: 100000 rows for * and 50000
    // for *.jpg.
    for (int f = 0; f < 100; ++f) {
        const QByteArray folder = "f" + QByteArray::number(f);
        tree.rawFolder(folder);
        for (int i = 0; i < 1000; ++i)
            tree.rawFile(folder + "/p" + QByteArray::number(i) + (i % 2 ? ".jpg" : ".PNG"));
    }
    // Caught up at the program's own pace: catching up at every file makes each catch-up copy
    // the whole list, which is the fixture's choice, not the program's.
    PictureSearch paced(results, prompter);
    QObject::connect(&paced, &PictureSearch::statusChanged,
                     [this](const QString &s) { statuses << s; });
    ASSERT_TRUE(run(paced, QStringLiteral("*"), root()));
    EXPECT_EQ(results.count(), 100000);
    EXPECT_EQ(statuses.last(), QStringLiteral("完成，共搜索到文件100000个"));
    ASSERT_TRUE(run(paced, QStringLiteral("*.jpg"), root()));
    // The second run clears the first run's rows, leaving only the 50000 .jpg files.
    EXPECT_EQ(results.count(), 50000);
}
