#pragma once

#include "activepagesettings.h"
#include "clockrandom.h"

#include <QString>

struct AppState;
class Prompter;

// Writes the active wallpaper page, WindowsDir/System/wallpaper2.htm, for the chosen scheme,
// with the slideshow's settings script beside it when the scheme has a slideshow.
class ActivePageWriter
{
public:
    enum class Result {
        Written,   // the whole page (and script) is on disk
        EmptyList, // a list the scheme needs is empty: the head alone was written, a message shown
        Failed,    // nothing could be written; a message was shown and the old files stand
    };

    ActivePageWriter(const AppState &state, Prompter &prompter);

    Result write(const ActivePageSettings &settings);

    QString pagePath() const;
    QString scriptPath() const;
    // The slideshow package beside the page, copied from the program folder at every write.
    QString packagePath() const;

    // Draws x in [0, 1) for the movie pick from this source, which outlives the writer;
    // seeded from the clock unless it is set.
    void setRandom(RandomDraw &random) { m_random = &random; }

    // The message shown for an empty needed list, empty for schemes that need none.
    static QString emptyListMessage(Scheme scheme, bool slidesEmpty, bool moviesEmpty);
    static QString missingSlideBodyMessage();
    static QString missingPackageMessage();
    static QString writeFailedMessage(const QString &path);

private:
    const AppState &m_state;
    Prompter &m_prompter;
    ClockRandom m_clockRandom;
    RandomDraw *m_random = &m_clockRandom;
};
