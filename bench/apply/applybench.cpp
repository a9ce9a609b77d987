// Applying a 6000 x 4000 JPEG as the static wallpaper, in parts and whole, against
// "convert photo.jpg Wallpaper.bmp" from ImageMagick in the same run. Runs on its own Xvfb, with
// its own configuration folder, so no real desktop is touched.

#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "tests/support/childprocess.h"
#include "tests/support/scriptedprompter.h"
#include "wallpaper/bitmapfile.h"
#include "wallpaper/wallpaperpicture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{

// Everything main builds before the benchmarks run, reached by the benchmark functions through the
// global pointer below; the temporary folder holds the photo, the bitmap, ImageMagick's output and
// the configuration folder.
struct Setup {
    QTemporaryDir dir;
    QString photo;
    QString bitmap;
    QString convert;
    QByteArray display;
    QProcess xvfb;
    std::unique_ptr<ProcessCommandRunner> runner;
    ScriptedPrompter prompter;
    std::unique_ptr<DesktopWallpaper> desktop;
};

// Set by main to its own Setup before any benchmark runs; the benchmarks dereference it without
// checking.
Setup *setup = nullptr;

// A picture with the detail of a photograph: smooth shading, edges and fine grain, so the
// decoder has real work at every scale.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed for this linear congruential step gives the same picture, and so the same JPEG
    // work, on every run.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits of the seed give 0..15, so the grain runs from -8 to 7.
            const int grain = int(seed >> 28) - 8;
            const double u = x / double(width), v = y / double(height);
            const int r = int(128 + 100 * std::sin(u * 17 + v * 3)) + grain;
            const int g = int(128 + 90 * std::cos(v * 11 - u * 5)) + grain;
            // Blue alternates between 60 and 200 in 150-pixel squares: (0, 0) falls in square 0
            // and gets 60, (150, 0) in square 1 and gets 200, giving the picture hard edges.
            const int b = ((x / 150 + y / 150) % 2 ? 200 : 60) + grain;
            row[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

bool startXvfb(Setup &s)
{
    s.xvfb.setProgram(QStringLiteral("Xvfb"));
    // With -displayfd 1 Xvfb picks a free display number itself and writes it to standard output,
    // so no fixed number can collide with a running server.
    s.xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1920x1080x24")});
    s.xvfb.setStandardErrorFile(QProcess::nullDevice());
    ChildProcess::endWithThisProcess(s.xvfb);
    s.xvfb.start();
    if (!s.xvfb.waitForStarted(30000))
        return false;
    QByteArray out;
    // Reads until the number's newline arrives; if Xvfb writes nothing within 30 s, out stays
    // empty, toInt fails and startXvfb returns false.
    while (!out.contains('\n') && s.xvfb.waitForReadyRead(30000))
        out += s.xvfb.readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    s.display = ':' + QByteArray::number(number);
    return ok;
}

// The whole apply path in one call; any failing step aborts, so no timing ever includes a run that
// did not apply.
void applyWhole()
{
    const QImage picture = WallpaperPicture::load(setup->photo);
    if (picture.isNull() || !BitmapFile::write(setup->bitmap, picture) ||
        !setup->desktop->set(setup->bitmap, picture))
        std::abort();
}

void BM_VelistoApply(benchmark::State &state)
{
    for (auto _ : state)
        applyWhole();
}

void BM_ImageMagickConvert(benchmark::State &state)
{
    // The same output file is overwritten on each iteration.
    const QString out = setup->dir.filePath(QStringLiteral("im.bmp"));
    for (auto _ : state) {
        QProcess p;
        p.start(setup->convert, {setup->photo, out});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            std::abort();
    }
}

void BM_PartLoad(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WallpaperPicture::load(setup->photo));
}

void BM_PartWriteBitmap(benchmark::State &state)
{
    // Loaded once outside the loop, so only the bitmap write is timed.
    const QImage picture = WallpaperPicture::load(setup->photo);
    for (auto _ : state)
        BitmapFile::write(setup->bitmap, picture);
}

void BM_PartSetRootWindow(benchmark::State &state)
{
    const QImage picture = WallpaperPicture::load(setup->photo);
    for (auto _ : state)
        setup->desktop->set(setup->bitmap, picture);
}

// Real time is measured because convert's work happens in a child process and would not show in
// this process's CPU time; these options also put "/iterations:5/real_time" into the names main
// looks up.
BENCHMARK(BM_VelistoApply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PartLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PartWriteBitmap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PartSetRootWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The console report, keeping each benchmark's time per run for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps the wall time of one iteration under each benchmark's full name, skipping runs with no
    // iterations to avoid a division by zero, then prints as usual.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.iterations > 0)
                seconds[QString::fromStdString(run.benchmark_name())] =
                    run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    QMap<QString, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Setup s;
    setup = &s;
    // Prefer the real ImageMagick over any wrapper earlier on the search path.
    s.convert = QStandardPaths::findExecutable(
        QStringLiteral("convert"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (s.convert.isEmpty())
        s.convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (s.convert.isEmpty() || !startXvfb(s)) {
        std::fprintf(stderr, "apply_bench needs ImageMagick's convert and Xvfb\n");
        return 1;
    }
    // Set before DesktopWallpaper is created, so any configuration it writes lands in the
    // temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(s.dir.filePath(QStringLiteral("config"))));
    s.photo = s.dir.filePath(QStringLiteral("photo.jpg"));
    s.bitmap = s.dir.filePath(QStringLiteral("Wallpaper.bmp"));
    if (!photo(6000, 4000).save(s.photo, "JPG", 90)) {
        std::fprintf(stderr, "could not write the test photo\n");
        return 1;
    }
    s.runner = std::make_unique<ProcessCommandRunner>();
    // No desktop named: the root window of the private server.
    s.desktop = std::make_unique<DesktopWallpaper>(*s.runner, s.prompter, QString(), s.display);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // value() returns 0 for a name that never ran, which leaves out the ratio line below.
    const double ours = reporter.seconds.value(QStringLiteral("BM_VelistoApply/iterations:5/"
                                                              "real_time"));
    const double theirs =
        reporter.seconds.value(QStringLiteral("BM_ImageMagickConvert/iterations:5/real_time"));
    // For example, 0.5 s against 2 s prints 0.250 (500 ms against 2000 ms).
    if (ours > 0 && theirs > 0)
        std::printf("\nVelisto apply / ImageMagick convert: %.3f (%.0f ms against %.0f ms)\n",
                    ours / theirs, ours * 1000, theirs * 1000);
    // The desktop object is released while its display still exists, before Xvfb is stopped.
    s.desktop.reset();
    s.xvfb.terminate();
    s.xvfb.waitForFinished(30000);
    return 0;
}
