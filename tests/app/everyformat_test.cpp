// Every picture extension the program accepts, through every part that shows or takes a
// picture: the main window's preview, the viewer, the search's size filter and the static
// wallpaper, and the batch jobs. One small real file of each format; the readers come from the
// program folder's picture plugin, as the programs find it.
#include "browse/previewpane.h"
#include "core/appstate.h"
#include "imaging/batch/picturedecoder.h"
#include "imaging/imagebox.h"
#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "search/sizefilter.h"
#include "tests/support/picturefixtures.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"
#include "wallpaper/quillonlibrary.h"
#include "wallpaper/wallpaperapplier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>
#include <zlib.h>

// Test names and messages show the extension as text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace
{

// The desktop is the same for every format; what it is handed is what matters here.
class RecordingDesktop : public DesktopWallpaper
{
public:
    RecordingDesktop(CommandRunner &runner, Prompter &prompter) : DesktopWallpaper(runner, prompter)
    {
    }
    bool set(const QString &path, const QImage &picture) override
    {
        paths << path;
        last = picture;
        return true;
    }
    QStringList paths;
    QImage last;
};

class EveryFormatTest : public testing::TestWithParam<QString>
{
protected:
    PictureFixtures::Fixture fixture() const
    {
        return PictureFixtures::write(GetParam(), m_folder.path());
    }

    // Opens the file in a pane of that kind and waits until its outcome is on show.
    QString preview(PreviewPane::Kind kind, const QString &path, QImage *shown)
    {
        PreviewPane pane(kind);
        QString status;
        pane.setStatus = [&status](const QString &t) { status = t; };
        pane.boundingBox = [] { return QSizeF(9000, 9000); };
        pane.resize(640, 480);
        pane.show();
        pane.open(path);
        const bool done =
            waitFor([&] { return !status.isEmpty() && pane.imageBox()->isVisible(); }, 30000);
        EXPECT_TRUE(done) << "no picture on show; status: " << status.toStdString();
        *shown = pane.imageBox()->picture();
        return status;
    }

    QTemporaryDir m_folder;
};

TEST_P(EveryFormatTest, PreviewShowsThePictureAndItsSize)
{
    const PictureFixtures::Fixture f = fixture();
    ASSERT_FALSE(f.path.isEmpty());
    QImage shown;
    const QString status = preview(PreviewPane::Kind::Main, f.path, &shown);
    const QString size =
        QStringLiteral("KB     %1*%2      图片类型：%3,").arg(f.size.width()).arg(f.size.height());
    EXPECT_TRUE(status.startsWith(QStringLiteral("文件：") + f.path)) << status.toStdString();
    EXPECT_TRUE(status.contains(size.arg(GetParam()))) << status.toStdString();
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(shown, f, &why)) << why.toStdString();
}

TEST_P(EveryFormatTest, ViewerShowsThePictureAtItsOwnSize)
{
    const PictureFixtures::Fixture f = fixture();
    ASSERT_FALSE(f.path.isEmpty());
    QImage shown;
    const QString status = preview(PreviewPane::Kind::Viewer, f.path, &shown);
    EXPECT_TRUE(status.contains(QStringLiteral("%1*%2").arg(f.size.width()).arg(f.size.height())))
        << status.toStdString();
    EXPECT_EQ(shown.size(), f.size);
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(shown, f, &why)) << why.toStdString();
}

TEST_P(EveryFormatTest, SizeFilterMeasuresIt)
{
    const PictureFixtures::Fixture f = fixture();
    ASSERT_FALSE(f.path.isEmpty());
    const std::optional<QSize> size = SizeFilter::measure(f.path);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, f.size);
}

// The batch jobs (effects, conversion to JPEG, resizing) read their sources through this.
TEST_P(EveryFormatTest, BatchJobsReadIt)
{
    const PictureFixtures::Fixture f = fixture();
    ASSERT_FALSE(f.path.isEmpty());
    const PictureDecoder::Result r = PictureDecoder::decode(f.path);
    ASSERT_EQ(r.status, PictureDecoder::Status::Ok);
    EXPECT_EQ(r.pictureSize, f.size);
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(r.picture, f, &why)) << why.toStdString();
}

TEST_P(EveryFormatTest, StaticApplyMakesItTheDesktopPicture)
{
    const PictureFixtures::Fixture f = fixture();
    ASSERT_FALSE(f.path.isEmpty());
    AppState state;
    state.appDir = m_folder.path() + QStringLiteral("/app/");
    state.windowsDir = m_folder.path() + QStringLiteral("/windows");
    QDir().mkpath(state.appDir);
    state.staticList = {f.path};
    state.lastStaticIndex = -1;
    ScriptedPrompter prompter;
    ProcessCommandRunner runner;
    RecordingDesktop desktop(runner, prompter);
    QuillonLibrary quillon(state.appDir);
    WallpaperApplier applier(state, prompter, desktop, quillon);
    applier.applyWallpaper(ListKind::Static, true, {});

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(' ').toStdString();
    const QString bmp = state.windowsDir + QStringLiteral("/Wallpaper.bmp");
    EXPECT_EQ(desktop.paths, QStringList{bmp});
    const QImage written(bmp, "BMP");
    EXPECT_EQ(written.size(), f.size);
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(written, f, &why)) << why.toStdString();
    EXPECT_EQ(state.lastStaticIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Extensions, EveryFormatTest,
                         testing::ValuesIn(PictureFixtures::extensions()),
                         [](const testing::TestParamInfo<QString> &info) {
                             return info.param.toStdString();
                         });

// The peak of the process's resident memory so far, in megabytes.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QByteArray pngChunk(const char *type, const QByteArray &data, quint32 claimed)
{
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((claimed >> shift) & 0xFF);
    const QByteArray body = QByteArray(type) + data;
    const quint32 crc =
        quint32(::crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((crc >> shift) & 0xFF);
    return out;
}

// A PNG of a few hundred bytes whose text chunk claims almost two gigabytes: every part refuses
// it as no picture, and none reserves what it claims.
TEST(HostilePicture, APngClaimingMoreThanItHoldsIsRefusedEverywhere)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("claims.png"));
    {
        const QByteArray header("\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00", 13);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header, 13) +
                pngChunk("tEXt", QByteArray(200, 'x'), 0x74000000));
    }
    const long before = peakMegabytes();

    PreviewPane pane(PreviewPane::Kind::Main);
    QString status;
    pane.setStatus = [&status](const QString &t) { status = t; };
    pane.boundingBox = [] { return QSizeF(9000, 9000); };
    pane.open(path);
    ASSERT_TRUE(waitFor([&] { return !status.isEmpty(); }, 30000));
    EXPECT_TRUE(status.contains(QStringLiteral("文件类型：png,"))) << status.toStdString();
    EXPECT_FALSE(pane.imageBox()->hasPicture());

    EXPECT_FALSE(SizeFilter::measure(path).has_value());
    EXPECT_EQ(PictureDecoder::decode(path).status, PictureDecoder::Status::NotAPicture);

    AppState state;
    state.appDir = folder.path() + QStringLiteral("/app/");
    state.windowsDir = folder.path() + QStringLiteral("/windows");
    state.staticList = {path};
    state.lastStaticIndex = -1;
    ScriptedPrompter prompter;
    ProcessCommandRunner runner;
    RecordingDesktop desktop(runner, prompter);
    QuillonLibrary quillon(state.appDir);
    WallpaperApplier(state, prompter, desktop, quillon).applyWallpaper(ListKind::Static, true, {});
    EXPECT_EQ(prompter.messages(), QStringList{WallpaperApplier::openErrorMessage()});

    EXPECT_LT(peakMegabytes() - before, 200);
}

} // namespace
