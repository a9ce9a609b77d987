#include "lifecycle.h"

#include "imaging/decoderclient.h"

#include "maincommands.h"
#include "mainwindow.h"
#include "sessionkeeper.h"
#include "trayicon.h"

#include "browse/browsepanel.h"
#include "browse/previewpane.h"
#include "chrome/frontwindow.h"
#include "core/appstate.h"
#include "core/base/prompter.h"
#include "core/registry/registry.h"
#include "core/settingsfile.h"
#include "lists/wallpaperlists.h"
#include "platform/systempaths.h"
#include "wallpaper/movietimer.h"

#include <QApplication>
#include <QDialog>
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

    m_phase = Phase::Starting;
    MainWindow &window = m_parts.window;
    window.status()->setText(startupStatus());
    m_state.viewerFromFileList = true;
    loadSettings();
    if (endIfAsked())
        return;
    m_parts.commands.applyOptions();
    if (endIfAsked())
        return;
    window.showPanel(MainWindow::Panel::Browse);
    m_parts.commands.dispatch(QStringLiteral("TimeChange"));
    if (endIfAsked())
        return;

    m_parts.movieTimer.start();
    m_phase = Phase::Running;
    // Written again a moment after each change, not only at exit.
    m_keeper = new SessionKeeper(
        m_state.userDir, [this] { return sessionSettings(); }, std::chrono::milliseconds(500),
        std::chrono::milliseconds(2000), this);
    m_keeper->start();
    // Nowhere to sit: the window is the only way in.
    if (!m_parts.tray.putUp(m_state.appDir))
        FrontWindow::bringBack(&window);
    // The web engine's first start blocks for most of a second; it happens while nobody waits.
    QTimer::singleShot(0, &window,
                       [&window] { window.browsePanel()->preview()->prepareBrowser(); });
}

bool Lifecycle::endIfAsked()
{
    if (!m_closeAsked)
        return false;
    // Every step so far has finished: the window and the state hold the whole settings.
    delete m_dismisser;
    m_dismisser = nullptr;
    m_phase = Phase::Running;
    shutDown();
    return true;
}

void Lifecycle::dismissMessages()
{
    // A message open now, or one the current step still shows, would keep start-up (and the
    // program) waiting for an answer that the close request has made moot.
    QWidget *box = QApplication::activeModalWidget();
    if (auto *dialog = qobject_cast<QDialog *>(box))
        dialog->reject();
    else if (box)
        box->close();
}

void Lifecycle::keepDismissingMessages()
{
    if (!m_dismisser) {
        m_dismisser = new QTimer(this);
        connect(m_dismisser, &QTimer::timeout, this, &Lifecycle::dismissMessages);
        m_dismisser->start(100);
    }
    dismissMessages();
}

void Lifecycle::loadSettings()
{
    const SettingsData s = SettingsFile::load(m_state.userDir, m_state.appDir,
                                              SystemPaths::firstRunFolder(), m_prompter, [this] {
                                                  m_firstStart = true;
                                                  m_parts.commands.setAutostart(true);
                                              });
    m_parts.window.applySettings(s);
    if (m_firstStart)
        m_parts.window.takeFirstStartLayout();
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
    if (!SettingsFile::save(m_state.userDir, s))
        qWarning("set.ini could not be written in %s", qPrintable(m_state.userDir));
}

std::optional<SettingsData> Lifecycle::sessionSettings() const
{
    if (m_parts.lists.hasPendingRefusals())
        return std::nullopt;
    SettingsData s;
    m_parts.window.collectSettings(s);
    m_state.giveSettings(s);
    return s;
}

void Lifecycle::shutDown()
{
    if (m_phase == Phase::Starting) {
        // Start-up sits in a message's own loop; leaving that loop would leave the program
        // running with nothing to end it. The step finishes, then start() ends the program.
        m_closeAsked = true;
        keepDismissingMessages();
        return;
    }
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    // A message the last apply shows (a picture that cannot be read) waits for nobody now.
    keepDismissingMessages();
    // What is being decoded, and the last static picture read below, end within a second: a
    // picture that takes long to decode does not hold the program's end.
    DecoderClient::hurry(1000);
    if (m_keeper)
        m_keeper->stop();
    if (m_state.appliedMode == ListKind::Static)
        m_parts.commands.applyWallpaper(ListKind::Static);
    saveSettings();
    m_parts.tray.takeDown();
    // Decodes still under way are no longer wanted: their threads return at once.
    DecoderClient::endAll();
    QCoreApplication::exit(0);
}
