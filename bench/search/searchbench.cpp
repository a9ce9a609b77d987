// The search walk against find(1) on the same tree, and the size filter over JPEG results.
//
// The tree: 50,000 files in 2,000 folders (40 folders of 49 subfolders each, 25 files in every
// folder), two in five of them matching "*.jpg" in either case, some with Chinese names. It is
// made once per run in $VELISTO_BENCH_DIR (default: the temporary folder) and walked once by find
// before anything is timed, so both sides meet a warm cache.
#include "search/filterprogress.h"
#include "search/picturesearch.h"
#include "search/resultlist.h"
#include "search/sizefilter.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp hands this to the child, so find runs with this process's environment.
extern char **environ;

namespace
{

constexpr int TopFolders = 40;
constexpr int SubFolders = 49; // 40 + 40 × 49 = 2,000 folders
constexpr int FilesPerFolder = 25;
// The number of JPEG copies pictures() makes from its twelve samples.
constexpr int Pictures = 2000;

QString benchParent()
{
    // An unset or empty VELISTO_BENCH_DIR falls back to the system's temporary folder.
    const QString dir = qEnvironmentVariable("VELISTO_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

// Runs a program with its output thrown away; false when it did not end well.
bool runQuietly(const std::vector<std::string> &args)
{
    // argv points into the strings of args, so args must outlive the spawn; the const_cast exists
    // only because posix_spawnp takes non-const pointers, and the list ends with the null it
    // requires.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is redirected, so error output still reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A nonzero rc means no child was started, so there is nothing to wait for.
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // Success needs a normal exit with status 0; a child ended by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void touch(const QByteArray &path)
{
    // Creates an empty file, or empties an existing one; a file that cannot be opened is passed
    // over without notice.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0)
        ::close(fd);
}

const QString &tree()
{
    // Being static, the folder is made once per process and removed when the QTemporaryDir is
    // destroyed at exit.
    static QTemporaryDir dir(benchParent() + QStringLiteral("/velisto-search-tree.XXXXXX"));
    static const bool made = [] {
        // n % 5 cycles through the kinds, so "jpg" and "JPG" make up two files in every five, and
        // -iname matches both.
        static const char *const kinds[] = {"jpg", "png", "JPG", "txt", "bmp"};
        int n = 0;
        const auto fill = [&n](const QString &folder) {
            QDir().mkpath(folder);
            const QByteArray base = QFile::encodeName(folder) + '/';
            // n keeps counting across folders, so every file name in the tree is distinct: album0
            // holds 0 to 24, set0 25 to 49, and set1 starts at 50.
            for (int i = 0; i < FilesPerFolder; ++i, ++n) {
                // Every seventh file (n = 0, 7, 14, …) gets the non-ASCII stem, appended as raw
                // bytes to the folder name that QFile::encodeName converted.
                const QByteArray stem = (n % 7 == 0) ? QByteArray("风景_") : QByteArray("photo_");
                touch(base + stem + QByteArray::number(n) + '.' + kinds[n % 5]);
            }
        };
        for (int t = 0; t < TopFolders; ++t) {
            const QString top = dir.path() + QStringLiteral("/album%1").arg(t);
            fill(top);
            for (int s = 0; s < SubFolders; ++s)
                fill(top + QStringLiteral("/set%1").arg(s));
        }
        // This find run is also the check: its exit status becomes made.
        return runQuietly({"find", dir.path().toStdString(), "-iname", "*.jpg"});
    }();
    // Aborting stops every benchmark rather than timing a tree that could not be walked.
    if (!made)
        std::abort();
    static const QString path = dir.path();
    return path;
}

void BM_SearchJpg(benchmark::State &bench)
{
    // tree() runs before the loop, so building the tree is never part of a timed iteration.
    const QString root = tree();
    ResultList results;
    ScriptedPrompter prompter;
    PictureSearch search(results, prompter);
    bool ended = false, completed = false;
    // The flags are captured by reference and reset at the top of each iteration; done says
    // whether the walk completed.
    QObject::connect(&search, &PictureSearch::finished, [&](bool done) {
        ended = true;
        completed = done;
    });
    for (auto _ : bench) {
        ended = completed = false;
        // When start refuses, nothing is waited for, completed stays false and the iteration is
        // marked as an error.
        if (search.start(QStringLiteral("*.jpg"), root))
            waitFor([&] { return ended; }, 600000);
        if (!completed)
            bench.SkipWithError("the search did not finish");
        benchmark::DoNotOptimize(results.count());
    }
    // Reports the result count as it stands after the last iteration.
    bench.counters["results"] = results.count();
}
BENCHMARK(BM_SearchJpg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindJpg(benchmark::State &bench)
{
    const std::string root = tree().toStdString();
    for (auto _ : bench)
        if (!runQuietly({"find", root, "-iname", "*.jpg"}))
            bench.SkipWithError("find failed");
}
BENCHMARK(BM_FindJpg)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2,000 JPEG files of twelve sizes, half of them below 800 × 600.
const QStringList &pictures()
{
    // This is a temporary folder separate from the tree's, filled once on the first call.
    static QTemporaryDir dir(benchParent() + QStringLiteral("/velisto-search-pictures.XXXXXX"));
    static const QStringList paths = [] {
        // Twelve sizes; 799×600, 800×599 and 800×600 differ by one pixel in a single dimension,
        // and 600×800 is the portrait form of the last.
        const QSize sizes[] = {{320, 240},  {640, 480},   {799, 600},   {800, 599},
                               {1024, 768}, {1280, 720},  {1600, 1200}, {1920, 1080},
                               {600, 800},  {2048, 1536}, {400, 300},   {800, 600}};
        QStringList samples;
        for (const QSize &s : sizes) {
            QImage image(s, QImage::Format_RGB32);
            image.fill(QColor(60, 140, 200));
            const QString path =
                dir.filePath(QStringLiteral("sample_%1x%2.jpg").arg(s.width()).arg(s.height()));
            // Each sample is saved as JPEG at quality 85, under a name that carries its size.
            image.save(path, "JPEG", 85);
            samples << path;
        }
        QStringList out;
        for (int i = 0; i < Pictures; ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            // i % 12 picks the sample, so p0, p12, p24 … share one size; 2,000 = 166 × 12 + 8, so
            // the first eight sizes get 167 copies and the last four get 166.
            QFile::copy(samples.at(i % samples.size()), path);
            out << path;
        }
        return out;
    }();
    return paths;
}

// Every hook is empty, so progress reporting adds nothing to the filter's timing.
class NoProgress : public FilterProgress
{
public:
    void setCaption(const QString &) override {}
    void showWindow() override {}
    void setPercent(double) override {}
    void hideEffectControls() override {}
    void repaintNow() override {}
    void closeWindow() override {}
};

void BM_SizeFilter2000Jpeg(benchmark::State &bench)
{
    const QStringList &paths = pictures();
    ResultList results;
    SizeFilter::Limits limits{600, 800};
    ScriptedPrompter prompter;
    SizeFilter filter(results, limits, prompter);
    NoProgress progress;
    bool ended = false;
    QObject::connect(&filter, &SizeFilter::walkEnded, [&] { ended = true; });
    int left = 0;
    for (auto _ : bench) {
        // The list is refilled with the 2,000 paths outside the timing, so each iteration starts
        // from the full list.
        bench.PauseTiming();
        results.clear();
        results.append(paths);
        bench.ResumeTiming();
        ended = false;
        // When start refuses there is no wait, and left records the list as it stands.
        if (filter.start(SizeFilter::Scope::All, progress))
            waitFor([&] { return ended; }, 600000);
        left = results.count();
    }
    // Reports the count left after the last iteration.
    bench.counters["kept"] = left;
}
BENCHMARK(BM_SizeFilter2000Jpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same measure by decoding every picture whole, to show what reading headers saves.
void BM_DecodeWhole2000Jpeg(benchmark::State &bench)
{
    const QStringList &paths = pictures();
    for (auto _ : bench)
        for (const QString &path : paths)
            benchmark::DoNotOptimize(QImageReader(path).read().size());
}
BENCHMARK(BM_DecodeWhole2000Jpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The QCoreApplication is made before benchmark::Initialize, which removes the flags it knows from
// argc and argv; any left over end the run with status 1.
int main(int argc, char **argv)
{
    // The walk and the filter go in slices on an event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
