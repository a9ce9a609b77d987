// The background work helper with an event loop but no display: results in order, a failing
// job, a dropped run, and the caller's timers running while it waits.
#include "core/base/backgroundwork.h"

#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// Sleeps in short steps until done holds or a few seconds have passed; whether it held.
bool sleepUntil(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

} // namespace

TEST(BackgroundWork, HandsResultsBackInOrderThoughTheyFinishInReverse)
{
    constexpr int count = 4;
    std::atomic<int> finished[count] = {};
    std::mutex orderMutex;
    std::vector<int> finishOrder;
    // Every job waits for the one after it, so the last finishes first.
    BackgroundWork<int> work(
        count,
        [&](int i) {
            if (i + 1 < count)
                sleepUntil([&] { return finished[i + 1].load() != 0; });
            {
                std::lock_guard lock(orderMutex);
                finishOrder.push_back(i);
            }
            finished[i] = 1;
            return i * 10;
        },
        count);
    std::vector<int> results;
    for (int i = 0; i < count; ++i)
        results.push_back(work.take(i));
    EXPECT_EQ(results, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(finishOrder, (std::vector<int>{3, 2, 1, 0}));
}

TEST(BackgroundWork, AFailingJobThrowsAtItsTurnAndTheOthersStillCome)
{
    BackgroundWork<QString> work(3, [](int i) {
        if (i == 1)
            throw std::runtime_error("cannot read 1.jpg");
        return QString::number(i);
    });
    EXPECT_EQ(work.take(0), QStringLiteral("0"));
    try {
        work.take(1);
        ADD_FAILURE() << "the failing job gave a result";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "cannot read 1.jpg");
    }
    EXPECT_EQ(work.take(2), QStringLiteral("2"));
}

TEST(BackgroundWork, DroppedWorkStartsNoMoreJobsAndWaitsForThoseUnderWay)
{
    std::mutex mutex;
    std::set<int> started;
    std::atomic<bool> slowJobEnded{false};
    {
        BackgroundWork<int> work(
            6,
            [&](int i) {
                {
                    std::lock_guard lock(mutex);
                    started.insert(i);
                }
                // The job ahead of the caller is under way, and still running when the caller
                // gives up.
                if (i == 0) {
                    sleepUntil([&] {
                        std::lock_guard lock(mutex);
                        return started.count(1) != 0;
                    });
                }
                if (i == 1) {
                    std::this_thread::sleep_for(200ms);
                    slowJobEnded = true;
                }
                return i;
            },
            2);
        EXPECT_EQ(work.take(0), 0);
    }
    // What the job lent from the caller is safe to go away now.
    EXPECT_TRUE(slowJobEnded);
    std::lock_guard lock(mutex);
    EXPECT_EQ(started, (std::set<int>{0, 1}));
}

TEST(BackgroundWork, TimersRunWhileTheCallerWaits)
{
    std::atomic<bool> fired{false};
    QTimer::singleShot(20, [&] { fired = true; });
    // The job can only end early if the caller's event loop fires the timer meanwhile.
    const bool seen =
        BackgroundWork<bool>::run([&] { return sleepUntil([&] { return fired.load(); }); });
    EXPECT_TRUE(seen);
}

TEST(BackgroundWork, JobsAheadInLineGoOnWhileTheCallerIsBusy)
{
    constexpr int count = 5;
    std::atomic<int> finished[count] = {};
    BackgroundWork<int> work(
        count,
        [&](int i) {
            finished[i] = 1;
            return i;
        },
        1, 2);
    EXPECT_EQ(work.take(0), 0);
    // The one thread goes on with the two jobs in line without being asked again, and no
    // further.
    EXPECT_TRUE(sleepUntil([&] { return finished[2].load() != 0; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(finished[1].load(), 1);
    EXPECT_EQ(finished[3].load(), 0);
    for (int i = 1; i < count; ++i)
        EXPECT_EQ(work.take(i), i);
}
