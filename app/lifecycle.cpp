#include "lifecycle.h"

#include "maincommands.h"
#include "mainwindow.h"
#include "trayicon.h"

#include "browse/browsepanel.h"
#include "browse/previewpane.h"
#include "core/appstate.h"
#include "core/base/prompter.h"
#include "core/registry/registry.h"
#include "core/settingsfile.h"
#include "lists/wallpaperlists.h"
#include "platform/systempaths.h"
#include "wallpaper/movietimer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

Lifecycle::Lifecycle(AppState &state, Prompter &prompter, Parts parts, QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter), m_parts(parts)
{
}

void Lifecycle::start()
{
    using namespace velisto::registry;
    // Windows always has these keys; the values the program writes go only into existing keys.
    CreateRegistryKey(Root::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    CreateRegistryKey(Root::CurrentUser, "Control Panel\\desktop");

    MainWindow &window = m_parts.window;
    window.status()->setText(startupStatus());
    m_state.viewerFromFileList = true;
    loadSettings();
    m_parts.commands.applyOptions();
    window.showPanel(MainWindow::Panel::Browse);
    m_parts.commands.dispatch(QStringLiteral("TimeChange"));

    m_parts.movieTimer.start();
    // Nowhere to sit: the window is the only way in.
    if (!m_parts.tray.putUp(m_state.appDir))
        window.show();
    // The web engine's first start blocks for most of a second; it happens while nobody waits.
    QTimer::singleShot(0, &window,
                       [&window] { window.browsePanel()->preview()->prepareBrowser(); });
}

void Lifecycle::loadSettings()
{
    const SettingsData s =
        SettingsFile::load(m_state.appDir, SystemPaths::firstRunFolder(), m_prompter,
                           [this] { m_parts.commands.setAutostart(true); });
    m_parts.window.applySettings(s);
    m_state.takeSettings(s);
}

void Lifecycle::confirmExit()
{
    if (m_prompter.message(exitQuestion(), Prompter::Buttons::YesNo, Prompter::Icon::Critical) ==
        Prompter::Answer::Yes)
        shutDown();
}

void Lifecycle::saveSettings()
{
    WallpaperLists &lists = m_parts.lists;
    MainWindow &window = m_parts.window;
    // A refusal row is never a path to keep.
    if (lists.hasPendingRefusals())
        lists.purgeRejected();
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    SettingsData s;
    window.collectSettings(s);
    m_state.giveSettings(s);
    if (!SettingsFile::save(m_state.appDir, s))
        qWarning("set.ini could not be written in %s", qPrintable(m_state.appDir));
}

void Lifecycle::shutDown()
{
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    if (m_state.appliedMode == ListKind::Static)
        m_parts.commands.applyWallpaper(ListKind::Static);
    saveSettings();
    m_parts.tray.takeDown();
    QCoreApplication::exit(0);
}
