#include "movietimer.h"

#include "core/base/numbertext.h"

#include <cmath>

MovieTimer::MovieTimer(Sources &sources, QObject *parent) : QObject(parent), m_sources(sources)
{
    connect(&m_timer, &QTimer::timeout, this, &MovieTimer::tick);
}

void MovieTimer::start(std::chrono::milliseconds interval)
{
    m_timer.start(interval);
}

void MovieTimer::tick()
{
    if (m_seconds == 59) {
        m_seconds = 0;
        // The count stops at the top of its range rather than wrapping round.
        if (m_minutes < 32767)
            ++m_minutes;
    } else {
        ++m_seconds;
    }
    // A failing apply must not leave the timer through the event loop; the counters keep what
    // they have reached.
    try {
        applyWhenDue();
    } catch (...) {
    }
}

void MovieTimer::applyWhenDue()
{
    const std::optional<double> minutes = NumberText::parse(m_sources.changeTime());
    if (!minutes || *minutes <= 0)
        return;
    // An interval lowered below the minutes already counted would never be met again; such a
    // count is due at once. A fraction never meets a whole minute count and so never fires.
    const double m = *minutes;
    const bool due = m_minutes == m || (m_minutes > m && m == std::floor(m));
    if (!due)
        return;
    m_minutes = 0;
    const ListKind list = m_sources.appliedMode();
    const Scheme scheme = m_sources.scheme();
    // Two schemes hold no movie: with them only an applied slideshow list is put on again.
    const bool movieless =
        scheme == Scheme::PictureWithSlideshowRegion || scheme == Scheme::Slideshow;
    if (list == ListKind::Slideshow || !movieless)
        m_sources.apply(list);
}
