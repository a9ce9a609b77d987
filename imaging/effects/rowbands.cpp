#include "rowbands.h"

#include "progressmeter.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace velisto
{

namespace
{

// About 128 K pixels a band: big enough that handing out bands costs nothing, small enough that
// a 24-megapixel picture gives the bar some two hundred steps.
constexpr qint64 bandPixels = 128 * 1024;

} // namespace

int RowBands::threadsFor(qint64 pixels)
{
    const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return int(std::clamp<qint64>(pixels / (2 * bandPixels), 1, cores));
}

void RowBands::run(int rows, int rowPixels, ProgressMeter *meter, const Work &work)
{
    if (rows <= 0)
        return;
    const int bandRows = int(std::clamp<qint64>(bandPixels / std::max(rowPixels, 1), 1, rows));
    const int bands = (rows + bandRows - 1) / bandRows;
    std::atomic<int> nextBand{0};
    std::atomic<qint64> rowsDone{0};

    // Returns false when no band is left.
    const auto workOne = [&] {
        const int band = nextBand.fetch_add(1, std::memory_order_relaxed);
        if (band >= bands)
            return false;
        const int first = band * bandRows;
        const int end = std::min(rows, first + bandRows);
        work(first, end);
        rowsDone.fetch_add(end - first, std::memory_order_relaxed);
        return true;
    };

    const int threads = std::min(threadsFor(qint64(rows) * rowPixels), bands);
    std::vector<std::jthread> helpers;
    helpers.reserve(size_t(threads - 1));
    try {
        for (int i = 1; i < threads; ++i)
            helpers.emplace_back([&] {
                while (workOne()) {
                }
            });
    } catch (const std::system_error &) {
        // No more threads to be had: the ones running and this one do the work.
    }
    while (workOne()) {
        if (meter)
            meter->advance(rowsDone.load(std::memory_order_relaxed), rows);
    }
    for (auto &helper : helpers)
        helper.join();
    if (meter)
        meter->advance(rows, rows);
}

} // namespace velisto
