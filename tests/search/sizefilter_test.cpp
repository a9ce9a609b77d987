// The size filter on real pictures of known sizes: both variants, both limits, exactly at,
// below and above them; the progress it reports; the limits as typed.
#include "fixturetree.h"

#include "imaging/pictureloader.h"
#include "search/filterprogress.h"
#include "search/resultlist.h"
#include "search/sizefilter.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

// Records what the filter did with its progress window.
class RecordingProgress : public FilterProgress
{
public:
    // Every callback appends a tag in call order, so tests compare the whole sequence of window
    // calls; each percent value is also kept separately in percents.
    QStringList events;
    QList<double> percents;

    void setCaption(const QString &caption) override
    {
        events << QStringLiteral("caption ") + caption;
    }
    void showWindow() override { events << QStringLiteral("show"); }
    void setPercent(double percent) override
    {
        percents << percent;
        events << QStringLiteral("percent");
    }
    void hideEffectControls() override { events << QStringLiteral("hide controls"); }
    void repaintNow() override { events << QStringLiteral("repaint"); }
    void closeWindow() override { events << QStringLiteral("close"); }
};

// The filter's walk to its end; nothing when it did not begin.
std::optional<SizeFilter::Outcome> runFilter(SizeFilter &filter, SizeFilter::Scope scope,
                                             FilterProgress &progress)
{
    std::optional<SizeFilter::Outcome> outcome;
    // Connected before start so that an end signalled during start itself is still caught, and
    // disconnected afterwards because the lambda refers to this local outcome.
    const QMetaObject::Connection c = QObject::connect(
        &filter, &SizeFilter::walkEnded, [&](const SizeFilter::Outcome &o) { outcome = o; });
    // When start refuses, nothing is waited for and the result stays empty; otherwise walkEnded is
    // polled for up to 60 s.
    if (filter.start(scope, progress)) {
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, 60000));
    }
    QObject::disconnect(c);
    return outcome;
}

// Each test gets a fresh tree with the six listed rows of SetUp and its own filter.
class SizeFilterTest : public ::testing::Test
{
protected:
    FixtureTree tree;
    ResultList results;
    SizeFilter::Limits limits;
    ScriptedPrompter prompter;
    // Members are declared in this order because the filter is built from results, limits and
    // prompter, which must already exist; tests assign limits after construction and the run
    // follows the new values.
    SizeFilter filter{results, limits, prompter};
    RecordingProgress progress;

    // Around the height limit 600 and the width limit 800, one picture on each side of each.
    void SetUp() override
    {
        // Sizes are width by height, one pixel to each side of width 800 and height 600, with
        // exact.jpg sitting on both.
        tree.picture(QStringLiteral("narrow.png"), {799, 601});
        tree.picture(QStringLiteral("exact.jpg"), {800, 600});
        tree.picture(QStringLiteral("low.bmp"), {801, 599});
        tree.picture(QStringLiteral("big.png"), {801, 601});
        // notes.txt has no picture size and gone.jpg will not exist; every case below keeps both
        // rows, so rows that cannot be measured survive any limits.
        tree.file(QStringLiteral("notes.txt"), "not a picture\n");
        tree.picture(QStringLiteral("gone.jpg"), {10, 10});
        results.append(
            paths({"narrow.png", "exact.jpg", "notes.txt", "low.bmp", "gone.jpg", "big.png"}));
        // Removed after appending, so its row points at a missing file.
        tree.remove(QStringLiteral("gone.jpg")); // deleted before the filter runs
    }

    // Turns fixture names into their full paths, keeping the given order.
    QStringList paths(std::initializer_list<const char *> names) const
    {
        QStringList out;
        for (const char *n : names)
            out << tree.path(QString::fromUtf8(n));
        return out;
    }

    void selectAllRows() { results.selectAll(); }
};

// survivors are file names in the order the list keeps after the filter.
struct LimitCase {
    qint16 minHeight;
    qint16 minWidth;
    std::vector<const char *> survivors;
};

// Every case is run with both scopes through the bool parameter.
class SizeFilterLimits : public SizeFilterTest,
                         public ::testing::WithParamInterface<std::tuple<LimitCase, bool>>
{
};

// A picture stays only if it meets both limits: with 600 and 800, narrow fails on width and low on
// height, leaving four rows.
const LimitCase LimitCases[] = {
    // Width 800: 799 goes, 800 and 801 stay, whatever their heights.
    {0, 800, {"exact.jpg", "notes.txt", "low.bmp", "gone.jpg", "big.png"}},
    // Height 600: 599 goes, 600 and 601 stay.
    {600, 0, {"narrow.png", "exact.jpg", "notes.txt", "gone.jpg", "big.png"}},
    {600, 800, {"exact.jpg", "notes.txt", "gone.jpg", "big.png"}},
    {601, 801, {"notes.txt", "gone.jpg", "big.png"}},
    // A negative limit removes nothing, yet the filter runs.
    {-5, 0, {"narrow.png", "exact.jpg", "notes.txt", "low.bmp", "gone.jpg", "big.png"}},
    {0, -1, {"narrow.png", "exact.jpg", "notes.txt", "low.bmp", "gone.jpg", "big.png"}},
};

} // namespace

TEST_P(SizeFilterLimits, RemovesPicturesBelowALimitAndKeepsTheRestInOrder)
{
    const auto &[c, selectedVariant] = GetParam();
    limits = {c.minHeight, c.minWidth};
    // The Selected scope gets every row selected, so both scopes must give the same list.
    if (selectedVariant)
        selectAllRows();
    const auto outcome = runFilter(
        filter, selectedVariant ? SizeFilter::Scope::Selected : SizeFilter::Scope::All, progress);
    ASSERT_TRUE(outcome);
    QStringList expected;
    for (const char *s : c.survivors)
        expected << tree.path(QString::fromUtf8(s));
    EXPECT_EQ(results.paths(), expected);
    // All six rows count as examined, including unmeasurable ones and runs with negative limits.
    EXPECT_EQ(outcome->examined, 6);
    // With limits 600 and 800, four rows survive, so removed is 2.
    EXPECT_EQ(outcome->removed, 6 - int(c.survivors.size()));
    // Walking from the last row, the picture measured last is the first one in the list.
    EXPECT_EQ(outcome->lastLoaded, tree.path(QStringLiteral("narrow.png")));
    // A run with limits set shows no prompt.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothVariants, SizeFilterLimits,
                         ::testing::Combine(::testing::ValuesIn(LimitCases), ::testing::Bool()));

TEST_F(SizeFilterTest, SelectedVariantExaminesOnlySelectedRows)
{
    limits = {600, 800};
    // narrow (row 0) and low (row 3) are both too small; only narrow is selected.
    results.selection().select(results.model().index(0, 0), QItemSelectionModel::Select);
    // Row 5 is big.png, which passes both limits and so is kept.
    results.selection().select(results.model().index(5, 0), QItemSelectionModel::Select);
    const auto outcome = runFilter(filter, SizeFilter::Scope::Selected, progress);
    ASSERT_TRUE(outcome);
    // Only the two selected rows are measured.
    EXPECT_EQ(outcome->examined, 2);
    EXPECT_EQ(results.paths(), paths({"exact.jpg", "notes.txt", "low.bmp", "gone.jpg", "big.png"}));
    // The kept selected row stays selected.
    EXPECT_EQ(results.selectedPaths(), paths({"big.png"}));
}

TEST_F(SizeFilterTest, SelectedVariantWithoutSelectionChangesNothing)
{
    limits = {600, 800};
    const QStringList before = results.paths();
    const auto outcome = runFilter(filter, SizeFilter::Scope::Selected, progress);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->examined, 0);
    EXPECT_TRUE(outcome->lastLoaded.isEmpty());
    EXPECT_EQ(results.paths(), before);
    // With nothing to walk, the window still opens, reports one percent and closes, with no
    // per-row events.
    EXPECT_EQ(progress.events, (QStringList{"caption 筛选中", "show", "percent", "close"}));
}

TEST_F(SizeFilterTest, WithoutLimitsItTellsTheUserAndDoesNothing)
{
    bool started = false;
    // Default-constructed limits make start refuse: runFilter returns nothing and walkStarting
    // never fires.
    QObject::connect(&filter, &SizeFilter::walkStarting, [&] { started = true; });
    const QStringList before = results.paths();
    EXPECT_FALSE(runFilter(filter, SizeFilter::Scope::All, progress));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("请先设置号图像筛选条件再开始"));
    // The notice offers a single Ok button.
    EXPECT_EQ(prompter.shown[0].buttons, Prompter::Buttons::Ok);
    EXPECT_FALSE(started);
    // The progress window is never touched.
    EXPECT_TRUE(progress.events.isEmpty());
    EXPECT_EQ(results.paths(), before);
}

TEST_F(SizeFilterTest, ProgressCountsAgainstTheRowsStillThere)
{
    // Four rows, walked from the last: low (goes), exact, narrow (goes), big.
    results.clear();
    results.append(paths({"big.png", "narrow.png", "exact.jpg", "low.bmp"}));
    limits = {600, 800};
    std::vector<std::string> order;
    // Together with walkEnded this checks one start notice followed by one end notice.
    QObject::connect(&filter, &SizeFilter::walkStarting, [&] { order.push_back("starting"); });
    QObject::connect(&filter, &SizeFilter::walkEnded,
                     [&](const SizeFilter::Outcome &) { order.push_back("ended"); });
    ASSERT_TRUE(runFilter(filter, SizeFilter::Scope::All, progress));
    // 1 of 4, 2 of 3, 3 of 3, 4 of 2 (held at 100).
    ASSERT_EQ(progress.percents.size(), 5);
    // One percent is reported before any row is walked, so there is one more value than rows.
    EXPECT_DOUBLE_EQ(progress.percents[0], 0);
    EXPECT_DOUBLE_EQ(progress.percents[1], 25);
    // low.bmp is gone by then, so three rows remain and row 2 reports 2 / 3 * 100.
    EXPECT_NEAR(progress.percents[2], 200.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(progress.percents[3], 100);
    EXPECT_DOUBLE_EQ(progress.percents[4], 100);
    // In the All scope each row brings a percent, the caption with trailing dots, hidden controls
    // and a repaint.
    const QStringList perRow{"percent", "caption 筛选中...", "hide controls", "repaint"};
    QStringList expected{"caption 筛选中", "show", "percent"};
    for (int i = 0; i < 4; ++i)
        expected << perRow;
    expected << "close";
    EXPECT_EQ(progress.events, expected);
    EXPECT_EQ(order, (std::vector<std::string>{"starting", "ended"}));
    EXPECT_EQ(results.paths(), paths({"big.png", "exact.jpg"}));

    // The selected variant leaves the caption and the controls alone.
    progress.events.clear();
    // Both remaining rows, big and exact, pass the limits, so this run removes nothing.
    results.selectAll();
    ASSERT_TRUE(runFilter(filter, SizeFilter::Scope::Selected, progress));
    // After the opening percent, each of the two rows brings only a percent and a repaint.
    EXPECT_EQ(progress.events, (QStringList{"caption 筛选中", "show", "percent", "percent",
                                            "repaint", "percent", "repaint", "close"}));
}

TEST(SizeFilterMeasure, ReadsTheHeaderWithoutDecodingThePixels)
{
    // A PNG cut short after its header: its size is known, its pixels are not there.
    FixtureTree tree;
    // A 3000 by 2000 picture is encoded to PNG in memory.
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // Only the first 64 bytes are written, enough for the header but not the pixel data.
    tree.file(QStringLiteral("cut.dat"), png.left(64));
    const QString path = tree.path(QStringLiteral("cut.dat"));
    EXPECT_EQ(SizeFilter::measure(path), QSize(3000, 2000));
    // The full loader rejects the same file that measure could size.
    EXPECT_EQ(PictureLoader::load(path).status, PictureLoader::Status::NotAPicture);
}

TEST(SizeFilterMeasure, TurnedPictureIsMeasuredAsItIsShown)
{
    // A JPEG whose EXIF orientation (6) turns it a quarter: shown 40 wide and 120 high, as the
    // preview shows it.
    FixtureTree tree;
    // Stored landscape, 120 wide and 40 high, before the orientation tag is added.
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    const QByteArray exif = QByteArray::fromHex("FFE10022"
                                                "457869660000"     // "Exif\0\0"
                                                "4D4D002A00000008" // big-endian TIFF, IFD at 8
                                                "0001"             // one entry
                                                "011200030000000100060000" // orientation 6
                                                "00000000");
    // Inserting after the 2-byte start marker puts the segment ahead of the encoded data.
    jpeg.insert(2, exif);
    tree.file(QStringLiteral("turned.jpg"), jpeg);
    const QString path = tree.path(QStringLiteral("turned.jpg"));
    EXPECT_EQ(SizeFilter::measure(path), QSize(40, 120));
    // measure and the loader agree on the turned size.
    EXPECT_EQ(PictureLoader::load(path).pictureSize, QSize(40, 120));
}

TEST(SizeFilterMeasure, NoPictureNoSize)
{
    FixtureTree tree;
    tree.file(QStringLiteral("text.jpg"), "plain text that only looks like a picture by name");
    tree.folder(QStringLiteral("folder.png"));
    // A picture suffix over text, a folder and a missing path each give an empty result.
    EXPECT_FALSE(SizeFilter::measure(tree.path(QStringLiteral("text.jpg"))));
    EXPECT_FALSE(SizeFilter::measure(tree.path(QStringLiteral("folder.png"))));
    EXPECT_FALSE(SizeFilter::measure(tree.path(QStringLiteral("missing.png"))));
}

TEST(SizeFilterLimitText, AnswerBecomesASixteenBitWholeNumber)
{
    // Answers are trimmed and rounded, halves to the even neighbour (12.5 to 12, 13.5 to 14),
    // others to the nearest (12.6 to 13). Exponent notation is read (1e3 to 1000). A result
    // outside -32768 to 32767 after rounding, such as 32767.5 becoming 32768, gives 0, as do
    // trailing units, non-ASCII digits, empty text and a cancel.
    const struct {
        std::optional<QString> answer;
        qint16 limit;
    } cases[] = {
        {QStringLiteral("800"), 800},     {QStringLiteral(" 640 "), 640},
        {QStringLiteral("12.6"), 13},     {QStringLiteral("12.5"), 12},
        {QStringLiteral("13.5"), 14},     {QStringLiteral("-3"), -3},
        {QStringLiteral("32767"), 32767}, {QStringLiteral("32767.5"), 0},
        {QStringLiteral("32768"), 0},     {QStringLiteral("-32768"), -32768},
        {QStringLiteral("-32769"), 0},    {QStringLiteral("1e3"), 1000},
        {QStringLiteral("abc"), 0},       {QStringLiteral("12px"), 0},
        {QStringLiteral("八百"), 0},      {QStringLiteral("８００"), 0},
        {QStringLiteral(""), 0},          {std::nullopt, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeFilter::limitFrom(c.answer), c.limit)
            << (c.answer ? c.answer->toStdString() : "cancelled");
}

TEST(SizeFilterLimitText, EachLimitIsAskedWithItsPromptAndTitle)
{
    ResultList results;
    // Starting at 5 shows that a cancelled answer writes 0 rather than keeping the old limit.
    SizeFilter::Limits limits{5, 5};
    ScriptedPrompter prompter;
    SizeFilter filter(results, limits, prompter);
    // Answers are handed out in order: the first question gets 600, the second a cancel.
    prompter.inputs = {QStringLiteral("600"), std::nullopt};
    filter.askMinHeight();
    filter.askMinWidth();
    EXPECT_EQ(limits.minHeight, 600);
    EXPECT_EQ(limits.minWidth, 0); // cancelled
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("图像高最小值"));
    EXPECT_EQ(prompter.shown[1].title, QStringLiteral("图像宽最小值"));
    // Only the fixed start and end of each prompt text are checked.
    EXPECT_TRUE(prompter.shown[0].text.endsWith(QStringLiteral("（即忽略图像高）")));
    EXPECT_TRUE(prompter.shown[1].text.endsWith(QStringLiteral("（即忽略图像宽）")));
    EXPECT_TRUE(
        prompter.shown[0].text.startsWith(QStringLiteral("请填写所需筛选的图像高的最小值")));
    // No answer is offered in advance.
    EXPECT_TRUE(prompter.shown[0].defaultText.isEmpty());
}
