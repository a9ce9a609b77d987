// The real Kelrun on a desktop of its own (openbox managing the windows) while another client
// does to its window what X lets any client do.
#include "lockstore.h"
#include "tests/support/desktopsession.h"
#include "xclient.h"

#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The fixture writes the password "pw", starts a desktop session from the store's environment, and
// connects its own XClient to that session's DISPLAY. It then starts Kelrun with the session's
// environment and waits until the lock holds the screen. TearDown kills a Kelrun that is still
// running.
class KelrunHoldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_store.writeWord(R"("word"="pw")");
        m_session = std::make_unique<DesktopSession>(m_store.environment());
        ASSERT_TRUE(m_session->isReady()) << m_session->problem().toStdString();
        m_x = std::make_unique<XClient>(m_session->environment().value(QStringLiteral("DISPLAY")));
        ASSERT_TRUE(m_x->connected());
        m_kelrun.setProcessEnvironment(m_session->environment());
        m_kelrun.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_kelrun.start(QStringLiteral(VELISTO_APPDIR "Kelrun"), {});
        ASSERT_TRUE(m_kelrun.waitForStarted(30000));
        // Every test starts from a lock that already holds the screen, so each attack is made
        // against a lock in its full state.
        ASSERT_TRUE(m_x->waitUntil([this] { return holdsTheScreen(); })) << "Kelrun did not lock";
    }

    void TearDown() override
    {
        if (m_kelrun.state() != QProcess::NotRunning) {
            m_kelrun.kill();
            m_kelrun.waitForFinished(30000);
        }
    }

    // Returns nullopt once the process has ended, so the pid of a finished Kelrun is never used to
    // look up a window.
    std::optional<xcb_window_t> lockWindow()
    {
        return m_kelrun.state() == QProcess::Running ? m_x->windowOfProcess(m_kelrun.processId())
                                                     : std::nullopt;
    }

    // The lock as it must be: its window viewable over the whole screen with its whole shape,
    // above every other window, and both grabs its own.
    bool holdsTheScreen()
    {
        const std::optional<xcb_window_t> window = lockWindow();
        return window && m_x->topmostWindow() == window &&
               m_x->geometry(*window) == m_x->screen() && !m_x->isShaped(*window) &&
               m_x->lockHeld();
    }

    // Types the password written in SetUp and expects a normal exit with code 0 and both grabs let
    // go.
    void unlock()
    {
        m_x->type(QStringLiteral("pw"));
        m_x->enter();
        ASSERT_TRUE(m_kelrun.waitForFinished(30000)) << "Kelrun is still locked";
        EXPECT_EQ(m_kelrun.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_kelrun.exitCode(), 0);
        EXPECT_FALSE(m_x->lockHeld());
    }

    LockStore m_store;
    std::unique_ptr<DesktopSession> m_session;
    std::unique_ptr<XClient> m_x;
    QProcess m_kelrun;
};

TEST_F(KelrunHoldTest, StaysMappedOnTopAndGrabbedWhateverAnotherClientDoes)
{
    // The grabbing attacks set grabbed through the lambdas' reference capture. It is reset before
    // each round so that only this round's grab gets checked.
    bool grabbed = false;
    const struct {
        const char *name;
        std::function<void(xcb_window_t)> attack;
    } attacks[] = {
        {"unmap", [&](xcb_window_t w) { m_x->unmap(w); }},
        {"destroy", [&](xcb_window_t w) { m_x->destroy(w); }},
        {"cover", [&](xcb_window_t) { m_x->raiseOwnCover(); }},
        {"input-only cover", [&](xcb_window_t) { m_x->raiseInputOnlyCover(); }},
        {"grab", [&](xcb_window_t) { grabbed = m_x->grabKeyboard(); }},
        {"raise a managed window", [&](xcb_window_t) { m_x->raiseManagedWindow(); }},
        {"lower", [&](xcb_window_t w) { m_x->lower(w); }},
        {"move", [&](xcb_window_t w) { m_x->place(w, QRect(100, 100, 200, 150)); }},
        {"shape away", [&](xcb_window_t w) { m_x->shapeAway(w); }},
        {"reparent", [&](xcb_window_t w) { m_x->reparentIntoOwn(w); }},
        {"hand to the window manager", [&](xcb_window_t w) { m_x->handToWindowManager(w); }},
        // The grab taken in the moment the window is unmapped is the attacker's: the lock
        // keeps the screen covered meanwhile and takes the grab once it is let go.
        {"unmap and grab",
         [&](xcb_window_t w) {
             m_x->unmap(w);
             grabbed = m_x->grabKeyboard();
         }},
    };
    constexpr int Rounds = 100;
    for (int round = 0; round < Rounds; ++round) {
        // With 12 attacks and 100 rounds, round % 12 walks them in order: round 13 runs "destroy".
        // The first four attacks run 9 times and the rest 8.
        const auto &a = attacks[round % std::size(attacks)];
        SCOPED_TRACE(std::string(a.name) + ", round " + std::to_string(round));
        // The window is looked up again each round, so an attack never targets a window found in
        // an earlier round.
        const std::optional<xcb_window_t> window = lockWindow();
        ASSERT_TRUE(window);
        grabbed = false;
        a.attack(*window);
        // When this client got the keyboard, the lock's window must still be on top 300 ms later.
        // The grab is then let go so the lock can take it back.
        if (grabbed) {
            m_x->waitUntil([] { return false; }, 300);
            const std::optional<xcb_window_t> covering = lockWindow();
            EXPECT_TRUE(covering && m_x->topmostWindow() == covering)
                << "the screen lay open while another client held the keyboard";
            m_x->ungrabKeyboard();
        }
        ASSERT_TRUE(m_x->waitUntil([this] { return holdsTheScreen(); }, 10000))
            << "the lock did not come back";
        // Once the lock has come back, a grab by this client must fail, because the lock holds the
        // keyboard.
        EXPECT_FALSE(m_x->grabKeyboard()) << "another client took the keyboard";
    }
    // No attack in any round ended the process.
    EXPECT_EQ(m_kelrun.state(), QProcess::Running);
    unlock();
}

TEST_F(KelrunHoldTest, LocksAgainWhenItsConnectionIsKilled)
{
    const qint64 pid = m_kelrun.processId();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::optional<xcb_window_t> window = lockWindow();
        ASSERT_TRUE(window);
        // Kills Kelrun's X connection through its window. The unchanged pid then shows that the
        // same process came back rather than a new one.
        m_x->killClientOf(*window);
        // Waiting for the old window to stop being viewable first keeps holdsTheScreen from
        // passing on the old window before the kill has taken effect.
        ASSERT_TRUE(m_x->waitUntil([&] { return !m_x->isViewable(*window); }, 10000));
        ASSERT_TRUE(m_x->waitUntil([this] { return holdsTheScreen(); }, 30000))
            << "the lock did not come back";
        EXPECT_EQ(m_kelrun.processId(), pid);
    }
    unlock();
}

} // namespace
