// Every picture extension the program accepts opens through QImageReader, with the program's
// image-format plugin beside Qt's own readers: the right size before decoding, the right size
// and colours after, by file name and by content.
#include "tests/support/picturefixtures.h"

#include "imaging/formats/pluginfolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

// Checks image reading for every extension the fixtures know. A parameterised suite writes one
// fixture per extension into a fresh temporary folder and reads it three ways: by name, by
// content, and from an in-memory buffer. A second suite writes files whose suffix names another
// format and requires both reading modes to yield what the file holds. A threaded test reads
// twelve formats at once, and a last test checks that PluginFolder::putFirst puts a folder at the
// front of the library paths only once. The tests treat an empty fixture path as a failed write,
// and PictureFixtures::matches compares decoded pixels with the fixture's expectation.
class PictureFormats : public testing::TestWithParam<QString>
{
protected:
    // Runs once before the suite; the presence of pcx is the sign that the program's plugin
    // loaded, and the message prints the plugin path so a wrong environment shows in the log.
    static void SetUpTestSuite()
    {
        // The tests get the program folder through QT_PLUGIN_PATH, as ctest runs them.
        ASSERT_TRUE(QImageReader::supportedImageFormats().contains("pcx"))
            << "the program's image-format plugin is not found: QT_PLUGIN_PATH="
            << qPrintable(qEnvironmentVariable("QT_PLUGIN_PATH"));
    }
    // Each test gets its own fixture object, hence its own temporary folder, removed with it, so
    // files of one extension never meet those of another.
    QTemporaryDir dir;
};

TEST_P(PictureFormats, ReadsSizeAndColoursByFileName)
{
    const PictureFixtures::Fixture f = PictureFixtures::write(GetParam(), dir.path());
    ASSERT_FALSE(f.path.isEmpty());
    {
        // The size is asked of a reader that is then thrown away, so it must come from the header
        // alone, and the later read starts on a reader nothing has been asked of yet.
        QImageReader reader(f.path);
        EXPECT_EQ(reader.size(), f.size) << "size before decoding: " << qPrintable(f.description);
    }
    QImageReader reader(f.path);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << qPrintable(f.description) << ": "
                                 << qPrintable(reader.errorString());
    EXPECT_EQ(image.size(), f.size);
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(image, f, &why)) << qPrintable(why);
}

TEST_P(PictureFormats, ReadsByContentAsThePreviewDoes)
{
    const PictureFixtures::Fixture f = PictureFixtures::write(GetParam(), dir.path());
    QImageReader reader(f.path);
    // With this set, Qt probes the bytes for a format and does not go by the suffix.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.size(), f.size) << qPrintable(f.description);
    const QImage image = reader.read();
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(image, f, &why)) << qPrintable(why);
}

TEST_P(PictureFormats, ReadsFromMemoryWithoutAName)
{
    // The batch jobs read a file's bytes from memory: no suffix to go by.
    const PictureFixtures::Fixture f = PictureFixtures::write(GetParam(), dir.path());
    QFile file(f.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // bytes is declared before buffer and reader, so it outlives both; the QBuffer reads it in
    // place.
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(image, f, &why)) << qPrintable(why);
}

// The generator makes each extension the test's name, so every extension must consist only of
// letters, digits and underscores for gtest to accept it.
INSTANTIATE_TEST_SUITE_P(EveryExtension, PictureFormats,
                         testing::ValuesIn(PictureFixtures::extensions().toVector()),
                         [](const testing::TestParamInfo<QString> &info) {
                             return info.param.toStdString();
                         });

// Pairs the format a fixture is written in with the file name it is saved under; the suffix in
// that name is what the reader must not trust.
struct Disguise {
    const char *format;   // what the file holds
    const char *fileName; // what it is called
};

class ContentOverName : public testing::TestWithParam<Disguise>
{
};

TEST_P(ContentOverName, ReadsWhatTheFileHolds)
{
    QTemporaryDir dir;
    const PictureFixtures::Fixture f =
        PictureFixtures::writeAs(QString::fromLatin1(GetParam().format),
                                 dir.filePath(QString::fromLatin1(GetParam().fileName)));
    ASSERT_FALSE(f.path.isEmpty());
    // By name first, then by content: both must give the picture the file holds, so a misleading
    // suffix may not decide the decoder.
    for (const bool byContent : {false, true}) {
        QImageReader reader(f.path);
        reader.setDecideFormatFromContent(byContent);
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), f.size)
            << (byContent ? "by content" : "by name") << ": " << qPrintable(reader.errorString());
        QString why;
        EXPECT_TRUE(PictureFixtures::matches(image, f, &why)) << qPrintable(why);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Disguised, ContentOverName,
    testing::Values(Disguise{"png", "png-named.pcx"}, Disguise{"pcx", "pcx-named.png"},
                    Disguise{"pict", "pict-named.pic"}, Disguise{"pic", "pcpaint-named.pic"},
                    Disguise{"bmp", "bmp-with-header.dib"}, Disguise{"cut", "cut-named.mac"},
                    Disguise{"lbm", "pbm-named.iff"}, Disguise{"gif", "gif-named.wpg"},
                    Disguise{"mac", "macpaint-named.art"}, Disguise{"hrz", "hrz-named.bmp"}),
    [](const testing::TestParamInfo<Disguise> &info) {
        // For example "png-named.pcx" becomes png_named_pcx, since gtest names allow no dots or
        // dashes.
        QString name = QString::fromLatin1(info.param.fileName);
        return name.replace('.', '_').replace('-', '_').toStdString();
    });

TEST(PictureFormatPlugin, ReadsFromManyThreadsAtOnce)
{
    // Thumbnails are read on worker threads: GraphicsMagick and the own readers side by side.
    QTemporaryDir dir;
    std::vector<PictureFixtures::Fixture> fixtures;
    for (const char *format :
         {"pcx", "ras", "rle", "pict", "wpg", "wmf", "tga", "iff", "pic", "emf", "msp", "gem"})
        fixtures.push_back(PictureFixtures::write(format, dir.path()));
    // Failures from all threads are added here, hence atomic, and reported by the single check
    // after every thread has joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Four threads each read all twelve fixtures five times, 240 reads in all, each with its own
    // QImageReader; fixtures is only read once the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&fixtures, &wrong] {
            for (int round = 0; round < 5; ++round)
                for (const PictureFixtures::Fixture &f : fixtures) {
                    QImageReader reader(f.path);
                    if (!PictureFixtures::matches(reader.read(), f))
                        ++wrong;
                }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(PluginFolder, PutsTheFolderFirstOnce)
{
    QTemporaryDir dir;
    // canonicalPath resolves the trailing "/." and any symlink in the temporary folder's path, and
    // the test expects putFirst to store this resolved form.
    const QString canonical = QDir(dir.path()).canonicalPath();
    PluginFolder::putFirst(dir.path());
    // The same folder spelled differently: a second entry would mean putFirst did not normalise
    // before looking for duplicates.
    PluginFolder::putFirst(dir.path() + QStringLiteral("/."));
    const QStringList paths = QCoreApplication::libraryPaths();
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.first(), canonical);
    EXPECT_EQ(paths.count(canonical), 1);
    // The library paths belong to the whole process, so the folder is removed again before later
    // tests run.
    QCoreApplication::removeLibraryPath(canonical);
}

} // namespace
