/*
 * Gives the movie timer its interval, scheme and applied mode from the active wallpaper page and
 * the app state, and passes its apply requests on to the main commands. It keeps only references,
 * so all three must outlive it.
 */
#include "movietimersources.h"

#include "maincommands.h"

#include "core/appstate.h"
#include "wallpaper/activewallpaperpanel.h"

MovieTimerSources::MovieTimerSources(const ActiveWallpaperPanel &page, const AppState &state,
                                     MainCommands &commands)
    : m_page(page), m_state(state), m_commands(commands)
{
}

QString MovieTimerSources::changeTime() const
{
    return m_page.movieIntervalInForce();
}

Scheme MovieTimerSources::scheme() const
{
    return m_page.scheme();
}

ListKind MovieTimerSources::appliedMode() const
{
    return m_state.appliedMode;
}

void MovieTimerSources::apply(ListKind list)
{
    m_commands.applyWallpaper(list);
}
