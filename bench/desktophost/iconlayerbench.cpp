// What the desktop icons cost the host: the time one frame of the page takes to reach the window
// with and without 100 icons over it (the whole 1920 x 1080 screen dirty, as in a transition),
// and the memory the icons add to the process.
//
//   iconlayer_bench [--icons 100] [benchmark flags]
//
// Runs on Qt's offscreen platform in a folder of its own under /dev/shm.

#include "desktophost/icons/desktopfoldermodel.h"
#include "desktophost/icons/iconlayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace
{

using velisto::desktophost::DesktopFolderModel;
using velisto::desktophost::IconLayer;
using velisto::desktophost::IconProgram;

const QSize Screen(1920, 1080);
QImage *g_page = nullptr;
IconLayer *g_layer = nullptr;

// Private (unshared) memory of this process in MB: what it alone holds.
double privateMegabytes()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    double kb = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.simplified().split(' ');
            if (w.size() >= 2 && (w.at(0) == "Private_Clean:" || w.at(0) == "Private_Dirty:"))
                kb += w.at(1).toDouble();
        }
    return kb / 1024;
}

void fill(const QString &desk, int count)
{
    QDir().mkpath(desk);
    QImage small(256, 192, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        const QString name = desk + QStringLiteral("/item %1").arg(i, 3, 10, QLatin1Char('0'));
        QFile file;
        switch (i % 4) {
        case 0:
            QDir().mkpath(name);
            break;
        case 1:
            file.setFileName(name + QStringLiteral(".txt"));
            if (file.open(QIODevice::WriteOnly))
                file.write("text\n");
            break;
        case 2:
            small.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
            small.save(name + QStringLiteral(".jpg"), "JPG", 85);
            break;
        default:
            file.setFileName(name + QStringLiteral(".desktop"));
            if (file.open(QIODevice::WriteOnly))
                file.write("[Desktop Entry]\nType=Application\nName=Launcher " +
                           QByteArray::number(i) + "\nIcon=utilities-terminal\nExec=true\n");
        }
    }
}

// One frame of the page reaching the window: its picture drawn into the backing store.
void PageFrame(benchmark::State &state)
{
    QImage backing(Screen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&backing);
        p.drawImage(0, 0, *g_page);
        benchmark::DoNotOptimize(backing.bits());
    }
}

// The same frame with the icon layer painted over it, as the backing store does for a widget
// above the page.
void PageFrameWithIcons(benchmark::State &state)
{
    QImage backing(Screen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            QPainter p(&backing);
            p.drawImage(0, 0, *g_page);
        }
        g_layer->render(&backing, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(backing.bits());
    }
}

// The least any drawing of the icons costs: 100 finished cells blended onto the frame.
void PageFrameWithCells(benchmark::State &state)
{
    QImage backing(Screen, QImage::Format_ARGB32_Premultiplied);
    QPixmap cell(IconLayer::cellSize());
    cell.fill(QColor(0, 0, 0, 60));
    for (auto _ : state) {
        QPainter p(&backing);
        p.drawImage(0, 0, *g_page);
        // In bands of 50 rows, as the layer draws them, below Qt's threshold for its thread pool.
        for (int i = 0; i < 100; ++i)
            for (int top = 0; top < cell.height(); top += 50)
                p.drawPixmap(QPoint((i / 10) * cell.width(), (i % 10) * cell.height() + top), cell,
                             QRect(0, top, cell.width(), 50));
        benchmark::DoNotOptimize(backing.bits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    int icons = 100;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--icons" && i + 1 < argc)
            icons = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    QTemporaryDir dir(QStringLiteral("/dev/shm/velisto-icons-XXXXXX"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    const QString desk = dir.filePath(QStringLiteral("Desktop"));
    fill(desk, icons);
    int restCount = int(rest.size());
    QApplication app(restCount, rest.data());

    QImage page(Screen, QImage::Format_RGB32);
    {
        QPainter p(&page);
        QLinearGradient g(0, 0, Screen.width(), Screen.height());
        g.setColorAt(0, QColor(30, 90, 160));
        g.setColorAt(1, QColor(200, 120, 40));
        p.fillRect(page.rect(), g);
    }
    g_page = &page;
    QWidget window;
    window.resize(Screen);
    window.show();
    QCoreApplication::processEvents();

    const double before = privateMegabytes();
    auto model = std::make_unique<DesktopFolderModel>(desk);
    auto *layer =
        new IconLayer(model.get(), IconProgram(IconProgram::Kind::Pcmanfm), QString(), &window);
    layer->setGeometry(window.rect());
    layer->show();
    g_layer = layer;
    // Every file listed, its icon resolved and the thumbnails made, and painted once.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QImage once(Screen, QImage::Format_ARGB32_Premultiplied);
    layer->render(&once, QPoint(), QRegion(), QWidget::DrawChildren);
    const double after = privateMegabytes();
    std::printf("%d icons listed (%d asked for); private memory of the process %.1f MB before the "
                "icons, %.1f MB with them: %+.1f MB\n",
                model->rowCount(model->folderIndex()), icons, before, after, after - before);
    std::fflush(stdout);

    benchmark::RegisterBenchmark("PageFrame/1920x1080", PageFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageFrameWithCells/1920x1080", PageFrameWithCells)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PageFrameWithIcons/1920x1080", PageFrameWithIcons)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    delete layer;
    return 0;
}
