/*
 * Tests MovieTimer, which is fed one tick() per second. It counts seconds into minutes, and once
 * the minute count reaches the whole number read from changeTime, it calls apply with appliedMode
 * and starts counting again. Whether it applies also depends on the scheme: a slideshow list is
 * always applied, while a movie or static list is left alone under the schemes shown without a
 * movie. An interval of 0, a fraction, a negative number or text that is not a number never fires,
 * and an exception from apply is swallowed.
 */
#include "callbacksources.h"

#include "wallpaper/movietimer.h"

#include <gtest/gtest.h>

#include <QList>

#include <ostream>
#include <stdexcept>

namespace
{

// The main window as the timer sees it, and the applies it asked for.
struct Window {
    QString changeTime = QStringLiteral("0");
    Scheme scheme = Scheme::SlideshowWithMovieRegion;
    ListKind appliedMode = ListKind::Slideshow;
    QList<ListKind> applied;
    // When set, apply records the call and then throws.
    bool failing = false;

    // The lambdas capture this, so a Window must stay where it is: a copy would still read and
    // record through the original.
    CallbackSources callbacks{[this] { return changeTime; }, [this] { return scheme; },
                              [this] { return appliedMode; },
                              [this](ListKind list) {
                                  applied << list;
                                  if (failing)
                                      throw std::runtime_error("apply failed");
                              }};

    MovieTimer::Sources &sources() { return callbacks; }
};

// Sixty ticks make one minute.
void runMinutes(MovieTimer &timer, int minutes)
{
    for (int i = 0; i < minutes * 60; ++i)
        timer.tick();
}

struct Interval {
    const char *changeTime;
    ListKind appliedMode;
    Scheme scheme;
    int minutes;
    int applies;
};

void PrintTo(const Interval &v, std::ostream *os)
{
    *os << '"' << v.changeTime << "\" list " << int(v.appliedMode) << " scheme " << int(v.scheme);
}

class MovieTimerRuns : public testing::TestWithParam<Interval>
{
};

// Expects exactly r.applies calls, each with the list applied last.
TEST_P(MovieTimerRuns, ApplyTheModeAppliedLastEveryInterval)
{
    const Interval &r = GetParam();
    Window window;
    window.changeTime = QString::fromUtf8(r.changeTime);
    window.appliedMode = r.appliedMode;
    window.scheme = r.scheme;
    MovieTimer timer(window.sources());
    runMinutes(timer, r.minutes);
    EXPECT_EQ(window.applied, QList<ListKind>(r.applies, r.appliedMode))
        << r.changeTime << " list " << int(r.appliedMode) << " scheme " << int(r.scheme);
}

constexpr ListKind Pictures = ListKind::Static;
constexpr ListKind Slides = ListKind::Slideshow;
constexpr ListKind Movies = ListKind::Movie;
constexpr Scheme SlidesAndMovie = Scheme::SlideshowWithMovieRegion;
constexpr Scheme PictureAndSlides = Scheme::PictureWithSlideshowRegion;

// With "2" over 7 minutes it fires at minutes 2, 4 and 6, giving 3 applies. " 1 " over 5 minutes
// fires 5 times.
INSTANTIATE_TEST_SUITE_P(
    MovieTimer, MovieTimerRuns,
    testing::Values(
        Interval{"0", Slides, SlidesAndMovie, 10, 0},   // 0: never
        Interval{"2", Slides, SlidesAndMovie, 7, 3},    // slideshow, every two minutes
        Interval{"2", Movies, PictureAndSlides, 7, 0},  // movie list, no movie: left alone
        Interval{"2", Movies, Scheme::Slideshow, 7, 0}, // likewise
        Interval{"2", Slides, PictureAndSlides, 7, 3},  // a slideshow is put on again whatever
        Interval{"2", Movies, Scheme::MovieWithSlideshowRegion, 7, 3}, // a movie scheme
        Interval{"2", Pictures, SlidesAndMovie, 7, 3},    // the static wallpaper changes
        Interval{"2", Pictures, Scheme::Slideshow, 7, 0}, //   but not without a movie
        Interval{"2", Movies, Scheme::None, 7, 3},        // no scheme chosen
        Interval{" 1 ", Slides, SlidesAndMovie, 5, 5},    // blanks around the number
        Interval{"2.5", Slides, SlidesAndMovie, 10, 0},   // never meets a whole minute count
        Interval{"abc", Slides, SlidesAndMovie, 5, 0},    // no number: the tick ends quietly
        Interval{"-3", Slides, SlidesAndMovie, 5, 0},     // below zero: never
        Interval{"１", Slides, SlidesAndMovie, 5, 0}));   // full-width digit: no number here

// The 60th tick completes the minute and fires, and both counts go back to 0.
TEST(MovieTimer, FiresOnTheTickThatCompletesTheMinute)
{
    Window window;
    window.changeTime = QStringLiteral("1");
    MovieTimer timer(window.sources());
    for (int i = 0; i < 59; ++i)
        timer.tick();
    EXPECT_TRUE(window.applied.isEmpty());
    EXPECT_EQ(timer.secondCount(), 59);
    timer.tick();
    EXPECT_EQ(window.applied, QList<ListKind>{ListKind::Slideshow});
    EXPECT_EQ(timer.secondCount(), 0);
    EXPECT_EQ(timer.minuteCount(), 0);
}

// The check runs on every tick, not only at a minute's end. The count of 5 is already at least the
// new 3, so the very next tick fires. Then three full minutes are counted from 0.
TEST(MovieTimer, IntervalLoweredBelowTheCountFiresAtTheNextTickAndCountsAgain)
{
    Window window;
    window.changeTime = QStringLiteral("10");
    MovieTimer timer(window.sources());
    runMinutes(timer, 5);
    EXPECT_TRUE(window.applied.isEmpty());
    EXPECT_EQ(timer.minuteCount(), 5);

    window.changeTime = QStringLiteral("3");
    timer.tick();
    EXPECT_EQ(window.applied.size(), 1);
    EXPECT_EQ(timer.minuteCount(), 0);

    runMinutes(timer, 2);
    EXPECT_EQ(window.applied.size(), 1);
    runMinutes(timer, 1);
    EXPECT_EQ(window.applied.size(), 2);
}

// After one minute the interval is raised to 4, so nothing fires at minute 2 and the first apply
// comes at minute 4.
TEST(MovieTimer, IntervalRaisedBeforeItIsReachedWaitsForTheNewOne)
{
    Window window;
    window.changeTime = QStringLiteral("2");
    MovieTimer timer(window.sources());
    runMinutes(timer, 1);
    window.changeTime = QStringLiteral("4");
    runMinutes(timer, 2);
    EXPECT_TRUE(window.applied.isEmpty());
    runMinutes(timer, 1);
    EXPECT_EQ(window.applied.size(), 1);
}

// Each minute's apply throws, yet all three minutes still call it.
TEST(MovieTimer, FailingApplyEndsTheTickQuietlyAndTheTimerGoesOn)
{
    Window window;
    window.changeTime = QStringLiteral("1");
    window.failing = true;
    MovieTimer timer(window.sources());
    EXPECT_NO_THROW(runMinutes(timer, 3));
    EXPECT_EQ(window.applied.size(), 3);
}

// With the default "0" nothing fires, and after 32768 minutes the count stays at 32767.
TEST(MovieTimer, MinuteCountStopsAtItsLargestValue)
{
    Window window;
    MovieTimer timer(window.sources());
    runMinutes(timer, 32768);
    EXPECT_EQ(timer.minuteCount(), 32767);
    EXPECT_TRUE(window.applied.isEmpty());
}

} // namespace
