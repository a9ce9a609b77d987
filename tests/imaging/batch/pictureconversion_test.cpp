// The conversion engine on real files: names, sizes, order, and where a bad file stops it.
#include "testfiles.h"

#include "imaging/batch/batchtarget.h"
#include "imaging/batch/pictureconversion.h"
#include "imaging/batch/picturedecoder.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testfiles;

namespace
{

// Runs PictureConversion in a fresh temporary folder and records what its callbacks report, for
// the tests to compare.
class ConversionTest : public ::testing::Test
{
protected:
    // A new folder per test. It is removed with the fixture, so no test sees another's files.
    QTemporaryDir dir;
    // Target paths in the order addToList reported them.
    QStringList added;
    // Each value passed to progress, in the order it came.
    std::vector<double> progress;
    // The own size last passed to showPicture, not the size written.
    QSize lastShownSize;

    QString path(const QString &name) const { return dir.filePath(name); }

    // JPG goes through JpegWriter and GIF through a one-colour GIF built by hand, taken from the
    // pixel at (0,0) only. Any other format goes through QImage::save. The name, and with it the
    // extension, is the caller's, so a file can carry a misleading extension or none.
    QString picture(const QString &name, const QImage &img, const char *format)
    {
        const QString p = path(name);
        if (QByteArray(format) == "JPG")
            EXPECT_TRUE(writeBytes(p, jpegOf(img)));
        else if (QByteArray(format) == "GIF")
            EXPECT_TRUE(writeBytes(p, gifOf(img.pixel(0, 0), img.width(), img.height())));
        else
            EXPECT_TRUE(img.save(p, format));
        return p;
    }

    // Builds a new PictureConversion each call, so one run's state never reaches the next. With no
    // resize given, pictures keep their own size.
    PictureConversion::Outcome run(const QStringList &paths, const QString &tag,
                                   std::optional<ConversionRules::Resize> resize = {},
                                   const JpegOptions &options = {})
    {
        PictureConversion c;
        c.addToList = [this](const QString &t) { added << t; };
        c.progress = [this](double p) { progress.push_back(p); };
        c.showPicture = [this](const QImage &, QSize own) { lastShownSize = own; };
        return c.run(paths, tag, options, resize);
    }
};

} // namespace

TEST_F(ConversionTest, EachPictureBecomesAJpegOfItsOwnSizeNextToIt)
{
    // Covers BMP, PNG, GIF, a file with no extension, one with a two-letter extension, and a JPEG
    // stored as .jpeg.
    const QStringList sources = {
        picture("a.bmp", solid(qRgb(200, 0, 0), 40, 30), "BMP"),
        picture("b.png", solid(qRgb(0, 200, 0), 1, 1), "PNG"),
        picture("c.gif", solid(qRgb(0, 0, 200), 20, 10), "GIF"),
        picture("noext", solid(qRgb(9, 9, 9), 16, 8), "PNG"),
        picture("d.ab", solid(qRgb(90, 9, 9), 5, 5), "BMP"),
        picture("e.jpeg", solid(qRgb(9, 90, 9), 33, 17), "JPG"),
    };
    // The names follow the target rule: d.ab keeps ab, and e.jpeg loses peg to become e.jNEW3.jpg.
    const QStringList targets = {path("a.NEW3.jpg"),    path("b.NEW3.jpg"),
                                 path("c.NEW3.jpg"),    path("noext.NEW3.jpg"),
                                 path("d.ab.NEW3.jpg"), path("e.jNEW3.jpg")};
    const QList<QSize> sizes = {{40, 30}, {1, 1}, {20, 10}, {16, 8}, {5, 5}, {33, 17}};
    const auto outcome = run(sources, QStringLiteral("NEW3"));
    EXPECT_EQ(outcome.failure, PictureConversion::Failure::None);
    EXPECT_EQ(outcome.written, 6);
    EXPECT_EQ(added, targets);
    for (int i = 0; i < targets.size(); ++i) {
        EXPECT_TRUE(isJpeg(targets[i])) << targets[i].toStdString();
        EXPECT_EQ(sizeOf(targets[i]), sizes[i]) << targets[i].toStdString();
    }
    // The centre of a.NEW3.jpg keeps the source red within JPEG loss.
    EXPECT_NEAR(QImage(targets[0]).pixelColor(20, 15).red(), 200, 3);
    ASSERT_EQ(progress.size(), 6u);
    // Progress is the percentage of files done after each one: 1/6*100, about 16.67, then 33.33
    // and so on up to 100.
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(float(progress[i]), float(i + 1) / 6.0f * 100.0f);
    // The last picture shown is e.jpeg at its own 33x17.
    EXPECT_EQ(lastShownSize, QSize(33, 17));
}

// make creates a bad source in the given folder, or nothing at all, and returns its path.
struct BadCase {
    const char *name;
    std::function<QString(const QString &dir)> make;
};

class ConversionBadFileTest : public ConversionTest, public ::testing::WithParamInterface<BadCase>
{
};

// The file before the bad one is written and reported. The bad one ends the run with Unreadable
// and its path, and the file after it is never written.
TEST_P(ConversionBadFileTest, StopsThereKeepingWhatItWrote)
{
    const QString first = picture("first.png", solid(qRgb(1, 2, 3), 8, 8), "PNG");
    const QString bad = GetParam().make(dir.path());
    const QString last = picture("last.png", solid(qRgb(1, 2, 3), 8, 8), "PNG");
    const auto outcome = run({first, bad, last}, QStringLiteral("NEW3"));
    EXPECT_EQ(outcome.failure, PictureConversion::Failure::Unreadable);
    EXPECT_EQ(outcome.failedPath, bad);
    EXPECT_EQ(outcome.written, 1);
    EXPECT_EQ(added, QStringList{path("first.NEW3.jpg")});
    EXPECT_TRUE(isJpeg(path("first.NEW3.jpg")));
    EXPECT_FALSE(QFile::exists(path("last.NEW3.jpg")));
    // A single progress value means the failing file reports no progress of its own.
    EXPECT_EQ(progress.size(), 1u);
}

// Bad sources: movie bytes, a folder with a picture name, an empty file, a JPEG cut to its first
// 20 bytes, and a path that does not exist. Each must come back as Unreadable.
INSTANTIATE_TEST_SUITE_P(
    Files, ConversionBadFileTest,
    ::testing::Values(BadCase{"Movie",
                              [](const QString &d) {
                                  writeBytes(d + "/clip.avi", movieBytes());
                                  return d + "/clip.avi";
                              }},
                      BadCase{"Folder",
                              [](const QString &d) {
                                  QDir(d).mkdir("album.jpg");
                                  return d + "/album.jpg";
                              }},
                      BadCase{"ZeroBytes",
                              [](const QString &d) {
                                  writeBytes(d + "/empty.jpg", {});
                                  return d + "/empty.jpg";
                              }},
                      BadCase{"DamagedJpeg",
                              [](const QString &d) {
                                  writeBytes(d + "/broken.jpg",
                                             jpegOf(solid(qRgb(5, 5, 5), 64, 64)).left(20));
                                  return d + "/broken.jpg";
                              }},
                      BadCase{"Missing", [](const QString &d) { return d + "/gone.jpg"; }}),
    [](const ::testing::TestParamInfo<BadCase> &info) { return std::string(info.param.name); });

TEST_F(ConversionTest, AnUnwritableTargetStopsTheRun)
{
    // A folder where the copy should go: no one, root included, can write the file there.
    const QString first = picture("first.png", solid(qRgb(1, 2, 3), 8, 8), "PNG");
    const QString blocked = picture("blocked.png", solid(qRgb(1, 2, 3), 8, 8), "PNG");
    const QString last = picture("last.png", solid(qRgb(1, 2, 3), 8, 8), "PNG");
    // A folder takes the target's name. QDir::Files leaves folders out, so the four files counted
    // at the end are the three sources and first.NEW3.jpg.
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.NEW3.jpg"));
    const auto outcome = run({first, blocked, last}, QStringLiteral("NEW3"));
    EXPECT_EQ(outcome.failure, PictureConversion::Failure::Unwritable);
    EXPECT_EQ(outcome.failedPath, blocked);
    EXPECT_EQ(added, QStringList{path("first.NEW3.jpg")});
    EXPECT_FALSE(QFile::exists(path("last.NEW3.jpg")));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

// The format string both picks the writer and, lowercased, gives the source's extension.
struct ResizeCase {
    const char *name;
    QSize own;
    const char *format;
    ConversionRules::Resize resize;
    QSize written;
};

class ConversionResizeTest : public ConversionTest, public ::testing::WithParamInterface<ResizeCase>
{
};

TEST_P(ConversionResizeTest, WrittenWithTheTypedSideExactly)
{
    const ResizeCase &c = GetParam();
    // Left half red, right half blue: the sides keep their colours through the scaling.
    QImage img = solid(qRgb(220, 20, 20), c.own.width(), c.own.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = img.width() / 2; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(20, 20, 220));
    const QString source =
        picture(QStringLiteral("p.") + QString::fromLatin1(c.format).toLower(), img, c.format);
    const auto outcome = run({source}, QStringLiteral("NEW1"), c.resize);
    ASSERT_EQ(outcome.failure, PictureConversion::Failure::None);
    // Cutting three characters from jpg, png or bmp leaves nothing, so the target is always
    // p.NEW1.jpg.
    const QString target =
        path(QStringLiteral("p.") + QString::fromLatin1(c.format).toLower().chopped(3) +
             QStringLiteral("NEW1.jpg"));
    EXPECT_EQ(added, QStringList{target});
    const QImage out(target);
    ASSERT_EQ(out.size(), c.written);
    // showPicture gets the source's own size even when a smaller or larger file is written.
    EXPECT_EQ(lastShownSize, c.own);
    // Colours are sampled only where both halves exist and the output is wide enough that column 1
    // and width-2 fall clearly in their halves, which skips the 1x1 case.
    if (c.own.width() >= 2 && out.width() >= 8) {
        EXPECT_NEAR(out.pixelColor(1, out.height() / 2).red(), 220, 12);
        EXPECT_NEAR(out.pixelColor(out.width() - 2, out.height() / 2).blue(), 220, 12);
    }
}

using Side = ConversionRules::Resize::Side;
// 1000x700 asked 333 high: 1000*333/700 is about 475.71, written 476. 64x48 asked 200 wide:
// 48*200/64 = 150. HalfRoundsToEven is 3x2 asked 3 high, where 4.5 becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ConversionResizeTest,
    ::testing::Values(
        ResizeCase{"JpegHalfHeight", {1024, 768}, "JPG", {Side::Height, 384}, {512, 384}},
        ResizeCase{"HdTo540", {1920, 1080}, "JPG", {Side::Height, 540}, {960, 540}},
        ResizeCase{"JpegOddScale", {1000, 700}, "JPG", {Side::Height, 333}, {476, 333}},
        ResizeCase{"PngWidth", {800, 600}, "PNG", {Side::Width, 100}, {100, 75}},
        ResizeCase{"FractionalWidth", {800, 600}, "BMP", {Side::Width, 12.7}, {13, 10}},
        ResizeCase{"HalfRoundsToEven", {3, 2}, "PNG", {Side::Height, 3}, {4, 3}},
        ResizeCase{"OnePixelUp", {1, 1}, "JPG", {Side::Height, 540}, {540, 540}},
        ResizeCase{"JpegUp", {64, 48}, "JPG", {Side::Width, 200}, {200, 150}}),
    [](const ::testing::TestParamInfo<ResizeCase> &info) { return std::string(info.param.name); });

TEST_F(ConversionTest, ATargetPastTheLargestSideIsRefusedBeforeAnythingIsWritten)
{
    // 10 wide by 1000 high, asked 400 wide, would be 40000 high.
    const QString tall = picture("tall.png", solid(qRgb(1, 2, 3), 10, 1000), "PNG");
    const QString tallJpeg = picture("tall2.jpg", solid(qRgb(1, 2, 3), 10, 1000), "JPG");
    for (const QString &source : {tall, tallJpeg}) {
        added.clear();
        const auto outcome = run({source}, QStringLiteral("NEW1"), {{Side::Width, 400}});
        EXPECT_EQ(outcome.failure, PictureConversion::Failure::TooLarge);
        EXPECT_TRUE(added.isEmpty());
    }
    // Only the two sources are in the folder, so neither refused run left a file, partial or
    // otherwise.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ConversionTest, TheCameraTurnIsHonoured)
{
    // Stored 30 x 20 with its top row red; orientation 6 turns it a quarter clockwise, so the
    // red row becomes the right-hand column.
    QImage img = solid(qRgb(20, 20, 220), 30, 20);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 4; ++y)
            img.setPixel(x, y, qRgb(220, 20, 20));
    const QString source = path("turned.jpg");
    ASSERT_TRUE(writeBytes(source, withOrientation(jpegOf(img), 6)));
    // With automatic transform on, the reader sees the turned 20x30, as a preview does.
    QImageReader reader(source);
    reader.setAutoTransform(true);
    ASSERT_EQ(reader.read().size(), QSize(20, 30)); // the file is what the preview sees

    ASSERT_EQ(run({source}, QStringLiteral("NEW3")).failure, PictureConversion::Failure::None);
    const QImage out(path("turned.NEW3.jpg"));
    ASSERT_EQ(out.size(), QSize(20, 30));
    // Column 18 near the right edge is red and column 2 is blue, so the turn was applied in the
    // written pixels and not only in a tag.
    EXPECT_NEAR(out.pixelColor(18, 15).red(), 220, 12);
    EXPECT_NEAR(out.pixelColor(2, 15).blue(), 220, 12);
    // The asked height applies to the turned 20x30: 15 high gives 20*15/30 = 10 wide.
    ASSERT_EQ(run({source}, QStringLiteral("NEW1"), {{Side::Height, 15}}).failure,
              PictureConversion::Failure::None);
    EXPECT_EQ(sizeOf(path("turned.NEW1.jpg")), QSize(10, 15));
}

TEST_F(ConversionTest, TenThousandPixelsASide)
{
    // Larger than Qt's readers take by default; JPEG data is decoded directly.
    QImage big(10000, 10000, QImage::Format_Grayscale8);
    big.fill(150);
    const QString source = path("big.jpg");
    ASSERT_TRUE(writeBytes(source, jpegOf(big, 50)));
    // Frees the source pixels before the run, so only the decoder needs memory for a picture this
    // large.
    big = QImage();
    ASSERT_EQ(run({source}, QStringLiteral("NEW1"), {{Side::Height, 100}}).failure,
              PictureConversion::Failure::None);
    EXPECT_EQ(sizeOf(path("big.NEW1.jpg")), QSize(100, 100));
    EXPECT_NEAR(QImage(path("big.NEW1.jpg")).pixelColor(50, 50).green(), 150, 3);
    // Without a resize the full 10000x10000 is decoded and written.
    ASSERT_EQ(run({source}, QStringLiteral("NEW3")).failure, PictureConversion::Failure::None);
    EXPECT_EQ(sizeOf(path("big.NEW3.jpg")), QSize(10000, 10000));
}

TEST_F(ConversionTest, JpegSettingsAreThoseGiven)
{
    // Varied pixels make the file size depend on quality, which a flat colour would not.
    QImage noisy(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    const QString source = picture("n.png", noisy, "PNG");
    JpegOptions low, high;
    low.quality = QStringLiteral("20");
    high.quality = QStringLiteral("95");
    run({source}, QStringLiteral("NEW3"), {}, low);
    // Both runs write the same target name, so each size is read before the next run replaces the
    // file.
    const qint64 lowSize = QFileInfo(path("n.NEW3.jpg")).size();
    run({source}, QStringLiteral("NEW3"), {}, high);
    const qint64 highSize = QFileInfo(path("n.NEW3.jpg")).size();
    // The quality-20 file must be less than half the size of the quality-95 one.
    EXPECT_LT(lowSize * 2, highSize);
}

namespace
{

// Photo-like detail: every coefficient size, so each file differs from the next.
QImage grain(int w, int h, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A linear congruential step. quint32 arithmetic wraps modulo 2^32, so each seed gives
            // its own fixed sequence and each picture differs from the next.
            seed = seed * 1664525u + 1013904223u;
            row[x] = qRgb((x + (seed >> 24)) & 255, (y * 2 + (seed >> 16)) & 255, seed >> 8 & 255);
        }
    }
    return img;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so the comparison fails instead of stopping the
    // test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ConversionTest, FilesOfEverySizeInTurnComeOutAsIfEachWereAlone)
{
    // Large and small in turn, odd row lengths, a turned photo and a picture of another kind
    // among them: what memory one picture leaves to the next must not show in it.
    QStringList sources;
    const QList<QSize> sizes = {{640, 480}, {9, 7}, {1001, 301}, {33, 17}, {640, 480}, {3, 500}};
    for (int i = 0; i < sizes.size(); ++i)
        sources << picture(QStringLiteral("s%1.jpg").arg(i),
                           grain(sizes[i].width(), sizes[i].height(), quint32(i + 1)), "JPG");
    // Inserting at 3 and then at 1 gives the order s0, turned, s1, s2, between, s3, s4, s5: eight
    // sources.
    sources.insert(3, picture("between.png", grain(200, 100, 99), "PNG"));
    const QString turned = path("turned.jpg");
    ASSERT_TRUE(writeBytes(turned, withOrientation(jpegOf(grain(90, 50, 5)), 6)));
    sources.insert(1, turned);

    // Two passes over the same files: at their own size with tag NEW3, then 41 high with tag NEW1.
    for (const auto &resize : {std::optional<ConversionRules::Resize>{},
                               std::optional<ConversionRules::Resize>{{Side::Height, 41}}}) {
        const QString tag = resize ? QStringLiteral("NEW1") : QStringLiteral("NEW3");
        ASSERT_EQ(run(sources, tag, resize).written, sources.size());
        for (const QString &source : sources) {
            // Left empty when there is no resize, so the lone decode keeps the own size. Otherwise
            // it maps each own size through resizedSize.
            std::function<QSize(QSize)> sizeFor;
            if (resize)
                sizeFor = [&resize](QSize own) {
                    return ConversionRules::resizedSize(own, *resize);
                };
            const PictureDecoder::Result alone = PictureDecoder::decode(source, sizeFor);
            ASSERT_EQ(alone.status, PictureDecoder::Status::Ok);
            // Each target must match, byte for byte, what decoding that source alone and encoding
            // it with default options gives, so nothing from a previous picture's memory can reach
            // it.
            EXPECT_TRUE(readAll(BatchTarget::path(source, tag)) ==
                        JpegWriter::encode(alone.picture, JpegOptions()))
                << source.toStdString() << " " << tag.toStdString();
        }
    }
}

// Every picture shown is kept in a list until the run ends. Each must still equal a fresh decode
// of its source, so no later file reused its memory.
TEST_F(ConversionTest, PicturesShownKeepTheirPixelsWhileLaterFilesAreMade)
{
    // The image box holds on to the picture it was given while the run goes on.
    QStringList sources;
    for (int i = 0; i < 8; ++i)
        sources << picture(QStringLiteral("p%1.jpg").arg(i), grain(120, 80, quint32(i + 10)),
                           "JPG");
    QList<QImage> shown;
    PictureConversion c;
    c.showPicture = [&shown](const QImage &picture, QSize) { shown << picture; };
    ASSERT_EQ(c.run(sources, QStringLiteral("NEW3"), JpegOptions()).written, 8);
    ASSERT_EQ(shown.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const QImage alone = PictureDecoder::decode(sources[i]).picture;
        // Both sides are converted to RGB888 first, so only the pixels are compared, not the
        // format the decoder chose.
        EXPECT_TRUE(shown[i].convertToFormat(QImage::Format_RGB888) ==
                    alone.convertToFormat(QImage::Format_RGB888))
            << i;
    }
}

// Source order: one 1800x1400 grain JPEG, then six small PNGs.
TEST_F(ConversionTest, ResultsComeInTheirOrderWhicheverFinishesFirst)
{
    // The first file takes far longer than the others, which the second worker finishes
    // meanwhile.
    QStringList sources = {picture("slow.jpg", grain(1800, 1400, 1), "JPG")};
    for (int i = 0; i < 6; ++i)
        sources << picture(QStringLiteral("quick%1.png").arg(i), solid(qRgb(i, 2, 3), 4 + i, 3),
                           "PNG");
    QList<QSize> shownSizes;
    PictureConversion c;
    c.addToList = [this](const QString &t) { added << t; };
    c.progress = [this](double p) { progress.push_back(p); };
    c.showPicture = [&shownSizes](const QImage &, QSize own) { shownSizes << own; };
    ASSERT_EQ(c.run(sources, QStringLiteral("NEW3"), JpegOptions()).written, 7);
    QStringList targets;
    QList<QSize> sizes = {{1800, 1400}};
    for (const QString &s : sources)
        targets << BatchTarget::path(s, QStringLiteral("NEW3"));
    for (int i = 0; i < 6; ++i)
        sizes << QSize(4 + i, 3);
    // Targets, shown sizes and progress all come in source order even when later files finish
    // first.
    EXPECT_EQ(added, targets);
    EXPECT_EQ(shownSizes, sizes);
    ASSERT_EQ(progress.size(), 7u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// Two good JPEGs, then a JPEG cut to 30 bytes, then six small PNGs.
TEST_F(ConversionTest, AFailureInTheMiddleEndsTheRunThoughWorkersAreAhead)
{
    QStringList sources;
    for (int i = 0; i < 2; ++i)
        sources << picture(QStringLiteral("before%1.jpg").arg(i), grain(300, 200, quint32(i)),
                           "JPG");
    const QString bad = path("broken.jpg");
    ASSERT_TRUE(writeBytes(bad, jpegOf(grain(64, 64, 3)).left(30)));
    sources << bad;
    for (int i = 0; i < 6; ++i)
        sources << picture(QStringLiteral("after%1.png").arg(i), solid(qRgb(9, 9, 9), 5, 5), "PNG");
    const auto outcome = run(sources, QStringLiteral("NEW3"));
    EXPECT_EQ(outcome.failure, PictureConversion::Failure::Unreadable);
    EXPECT_EQ(outcome.failedPath, bad);
    // Only the two files before the bad one are written and reported, and the last shown is
    // before1 at 300x200. No PNG after it is written, even one a worker had already finished.
    EXPECT_EQ(outcome.written, 2);
    EXPECT_EQ(added, (QStringList{path("before0.NEW3.jpg"), path("before1.NEW3.jpg")}));
    EXPECT_EQ(progress.size(), 2u);
    EXPECT_EQ(lastShownSize, QSize(300, 200));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("after%1.NEW3.jpg").arg(i)))) << i;

    // The next run starts afresh.
    added.clear();
    // mid(3) holds just the six PNGs. All are written, so the failure does not carry over to the
    // next run.
    EXPECT_EQ(run(sources.mid(3), QStringLiteral("NEW3")).written, 6);
    EXPECT_EQ(added.size(), 6);
}
