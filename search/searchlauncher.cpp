/*
 * Creates the search window on the first show() and keeps what later windows are given: the size
 * limits and the progress window. The window is held in a QPointer, so once the window deletes
 * itself on "关闭", the pointer is null and the next show() builds a new window.
 */
#include "searchlauncher.h"

#include "searchwindow.h"

#include "chrome/frontwindow.h"

#include <QGuiApplication>
#include <QScreen>

SearchLauncher::SearchLauncher(Prompter &prompter, QObject *parent)
    : QObject(parent), m_prompter(prompter)
{
}

SearchLauncher::~SearchLauncher()
{
    // The window has no parent, so the launcher deletes it; after an unload data() is null and the
    // delete does nothing.
    delete m_window.data();
}

void SearchLauncher::setProgressWindow(FilterProgress *progress)
{
    m_progress = progress;
    // A window already loaded gets the new progress window too; later windows get it when they are
    // created.
    if (m_window)
        m_window->setProgressWindow(progress);
}

void SearchLauncher::show()
{
    if (!m_window) {
        m_window = new SearchWindow(m_prompter, m_limits);
        m_window->setProgressWindow(m_progress);
        connect(m_window, &SearchWindow::addToWallpaperListRequested, this,
                &SearchLauncher::addToWallpaperListRequested);
        connect(m_window, &SearchWindow::unloaded, this, &SearchLauncher::mainWindowRequested);
        // Centring happens only at creation; a window that is already loaded keeps the place it
        // has.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    }
    FrontWindow::bringBack(m_window);
}
