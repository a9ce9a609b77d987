#pragma once

#include "wallpaper/movietimer.h"

struct AppState;
class ActiveWallpaperPanel;
class MainCommands;

// What the movie timer reads at each tick: the interval and scheme of the active-wallpaper
// page, the mode applied last; and the apply it runs.
class MovieTimerSources : public MovieTimer::Sources
{
public:
    MovieTimerSources(const ActiveWallpaperPanel &page, const AppState &state,
                      MainCommands &commands);

    QString changeTime() const override;
    Scheme scheme() const override;
    ListKind appliedMode() const override;
    void apply(ListKind list) override;

private:
    const ActiveWallpaperPanel &m_page;
    const AppState &m_state;
    MainCommands &m_commands;
};
