/*
 * Times two list operations: opening a list file that holds the most rows a list can hold, and
 * refilling the folder list from a folder of 20000 files. Each benchmark builds its models,
 * selection and ScriptedPrompter once, repeats the call in the timed loop, then checks the final
 * rows and skips the result with an error when they are not all there. The large folder is created
 * on the first call of largeFolder and shared for the rest of the process.
 */
#include "core/appstate.h"
#include "lists/folderlist.h"
#include "lists/listfile.h"
#include "lists/wallpaperlists.h"
#include "tests/support/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// A full list: as many paths as the stored count allows, with Chinese folder names so the code
// page conversion is part of the measure.
void BM_OpenFullListFile(benchmark::State &bench)
{
    QTemporaryDir dir;
    QStringList paths;
    // Paths are grouped a hundred to a folder number, i / 100, so rows 0 to 99 share one folder.
    for (int i = 0; i < WallpaperLists::MaxRows; ++i)
        paths << QStringLiteral("/home/user/图片/壁纸收藏/第%1辑/风景 %2.jpg").arg(i / 100).arg(i);
    const QString fileName = dir.filePath(QStringLiteral("full.LST"));
    if (!ListFile::writeFile(fileName, paths)) {
        bench.SkipWithError("cannot write the list file");
        return;
    }

    AppState state;
    state.listMode = ListKind::Slideshow;
    QStringListModel list1;
    QItemSelectionModel selection(&list1);
    ScriptedPrompter prompter;
    WallpaperLists lists(state, list1, selection, prompter);
    for (auto _ : bench) {
        // Each openListFile call takes a file name from the prompter, so one name is queued for
        // every iteration.
        prompter.inputs.push_back(fileName);
        lists.openListFile();
        benchmark::DoNotOptimize(list1.rowCount());
    }
    // Any message given to the prompter counts as a failed open, even when the row count is right.
    if (list1.rowCount() != WallpaperLists::MaxRows || !prompter.messages().isEmpty())
        bench.SkipWithError("the list file did not open whole");
    bench.counters["rows"] = list1.rowCount();
}
BENCHMARK(BM_OpenFullListFile)->Unit(benchmark::kMillisecond);

constexpr int FolderSize = 20000;

QTemporaryDir &largeFolder()
{
    // Both statics live until the process ends, and the lambda runs only on the first call, so
    // every run lists the same folder.
    static QTemporaryDir dir;
    static const bool filled = [] {
        for (int i = 0; i < FolderSize; ++i) {
            // Numbers are padded to five digits, so name order is number order: 00000 up to 19999.
            QFile f(dir.filePath(QStringLiteral("照片_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
            // A file that cannot be created stops the filling, leaving a short folder that the row
            // check in BM_RefillFolderList reports.
            if (!f.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }();
    Q_UNUSED(filled);
    return dir;
}

// The folder change as the main window does it: the folder's items in the file list's order,
// then List2 refilled with their full paths.
void BM_RefillFolderList(benchmark::State &bench)
{
    const QString folder = largeFolder().path();
    QStringListModel model;
    QItemSelectionModel selection(&model);
    ScriptedPrompter prompter;
    FolderList list2(model, selection, prompter);
    for (auto _ : bench) {
        // The listing is inside the loop because reading the folder is part of the folder change
        // being timed.
        const QFileInfoList items =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                       QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
        QStringList paths;
        paths.reserve(items.size());
        for (const QFileInfo &item : items)
            paths << item.absoluteFilePath();
        list2.refill(paths);
        benchmark::DoNotOptimize(list2.selectedRow());
    }
    // After a refill the first row is expected to be selected.
    if (list2.count() != FolderSize || list2.selectedRow() != 0)
        bench.SkipWithError("the folder list is not filled");
    bench.counters["rows"] = list2.count();
}
BENCHMARK(BM_RefillFolderList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
