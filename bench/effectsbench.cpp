// Every effect on a 6000 x 4000 picture in process, in megapixels per second, beside a plain
// copy of the picture: the floor that memory traffic sets. The effects' CPU column is the
// time of all their threads together, which a busy machine does not inflate.

#include "imaging/effects/pictureallocator.h"
#include "imaging/effects/pictureeffects.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <random>

namespace
{

constexpr int width = 6000;
constexpr int height = 4000;

// Noise, so no effect gains from a picture that predicts its branches.
const QImage &picture()
{
    static const QImage p = [] {
        QImage image(width, height, QImage::Format_RGB32);
        std::mt19937 generator(1);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = 0xff000000u | (generator() & 0xffffffu);
        }
        return image;
    }();
    return p;
}

void count(benchmark::State &state)
{
    state.counters["MP/s"] = benchmark::Counter(
        double(width) * height * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void copyFloor(benchmark::State &state)
{
    for (auto _ : state) {
        QImage copy = picture().copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
    count(state);
}

// The same copy into memory made the way the effects make their results.
void copyToEffectMemory(benchmark::State &state)
{
    for (auto _ : state) {
        QImage copy = velisto::PictureAllocator::rgb32(width, height);
        std::memcpy(copy.bits(), picture().constBits(), size_t(picture().sizeInBytes()));
        benchmark::DoNotOptimize(copy.constBits());
    }
    count(state);
}

void effect(benchmark::State &state)
{
    const int n = int(state.range(0));
    velisto::effects::Options options;
    options.seed = 7;
    // The negative's file goes to a folder of its own.
    QTemporaryDir appDir;
    if (n == 14 && state.range(1))
        options.appDir = appDir.path();
    for (auto _ : state) {
        QImage result = velisto::effects::apply(n, picture(), options);
        benchmark::DoNotOptimize(result.constBits());
    }
    count(state);
    state.SetLabel(velisto::effects::names()[n - 1].toStdString() +
                   (n == 14 ? (state.range(1) ? " via Invert.bmp" : " in memory") : ""));
}

void allEffects(benchmark::internal::Benchmark *b)
{
    for (int n = 1; n <= velisto::effects::count; ++n)
        b->Args({n, 1});
    b->Args({14, 0});
}

} // namespace

BENCHMARK(copyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(copyToEffectMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(effect)
    ->Apply(allEffects)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK_MAIN();
