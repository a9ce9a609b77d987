#include "lock/locklayout.h"
#include "lock/lockpassword.h"
#include "lockstore.h"
#include "tests/support/xvfbdisplay.h"
#include "xclient.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>

// The real Kelrun on a private X server, driven by keys and clicks sent through XTEST.
namespace
{

constexpr std::uint32_t KeyEscape = 0xff1b;
constexpr std::uint32_t KeyBackSpace = 0xff08;
constexpr std::uint32_t KeyF4 = 0xffc1;
constexpr std::uint32_t KeyAltL = 0xffe9;
constexpr std::uint32_t KeyControlL = 0xffe3;

class KelrunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_server.name().isEmpty()) << "Xvfb did not start";
        m_x = std::make_unique<XClient>(QString::fromLatin1(m_server.name()));
        ASSERT_TRUE(m_x->connected());
    }

    void TearDown() override
    {
        if (m_kelrun.state() != QProcess::NotRunning) {
            m_kelrun.kill();
            m_kelrun.waitForFinished(30000);
        }
    }

    void start()
    {
        QProcessEnvironment env = m_store.environment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_server.name()));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_kelrun.setProcessEnvironment(env);
        m_kelrun.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_kelrun.start(QStringLiteral(VELISTO_APPDIR "Kelrun"), {});
        ASSERT_TRUE(m_kelrun.waitForStarted(30000));
    }

    // Locked: the window is up and both grabs hold.
    bool locked()
    {
        return m_kelrun.state() == QProcess::Running && m_x->lockHeld() &&
               m_x->windowOfProcess(m_kelrun.processId()).has_value();
    }

    void startLocked()
    {
        start();
        ASSERT_TRUE(m_x->waitUntil([this] { return locked(); })) << "Kelrun did not lock";
    }

    // Pastes text into the box. Once Kelrun has fetched it, every key sent before has been
    // handled too, so what follows sees the lock's state after them.
    void pasteAndSettle(const QString &text)
    {
        m_x->offerClipboard(text);
        // Now and then the lock drops a paste that arrives while it takes its grab again; one
        // that goes unanswered for seconds is sent once more.
        bool served = false;
        for (int attempt = 0; attempt < 8 && !served; ++attempt) {
            m_x->paste();
            served = m_x->waitUntil([this] { return m_x->servedCount() > 0; }, 8000);
        }
        ASSERT_TRUE(served) << "Kelrun never asked for the clipboard";
    }

    void expectUnlocked()
    {
        ASSERT_TRUE(m_kelrun.waitForFinished(30000)) << "Kelrun is still locked";
        EXPECT_EQ(m_kelrun.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_kelrun.exitCode(), 0);
        EXPECT_FALSE(m_x->lockHeld());
    }

    XvfbDisplay m_server{QSize(1280, 1024)};
    LockStore m_store;
    std::unique_ptr<XClient> m_x;
    QProcess m_kelrun;
};

QPoint buttonCentre(const QRect &screen)
{
    return velisto::lock::LockLayout(screen.size(), 15, 15).button().center();
}

QPoint passwordBoxCentre(const QRect &screen)
{
    return velisto::lock::LockLayout(screen.size(), 15, 15).passwordBox().center();
}

// No password in any of its forms: an empty entry unlocks.
struct OpenCase {
    const char *name;
    std::function<void(LockStore &)> prepare;
    bool click;
    friend void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.name; }
};

class WithoutPassword : public KelrunTest, public testing::WithParamInterface<OpenCase>
{
};

TEST_P(WithoutPassword, EmptyEntryUnlocks)
{
    GetParam().prepare(m_store);
    startLocked();
    if (GetParam().click) {
        const QPoint at = buttonCentre(m_x->screen());
        m_x->click(at.x(), at.y());
    } else {
        m_x->enter();
    }
    expectUnlocked();
}

INSTANTIATE_TEST_SUITE_P(
    Kelrun, WithoutPassword,
    testing::Values(
        OpenCase{"NoStoreEnter", [](LockStore &) {}, false},
        OpenCase{"NoStoreButton", [](LockStore &) {}, true},
        OpenCase{"DefaultText", [](LockStore &s) { s.writeWord(R"("word"="Vrex")"); }, false},
        OpenCase{"EmptyValue", [](LockStore &s) { s.writeWord(R"("word"="")"); }, false},
        OpenCase{"UnreadableStore", [](LockStore &s) { s.makeUnreadable(); }, false}),
    [](const testing::TestParamInfo<OpenCase> &info) { return std::string(info.param.name); });

// A password in one of its stored forms. The right entry is partly pasted and partly typed.
struct PasswordCase {
    const char *name;
    std::function<void(LockStore &)> prepare;
    QString wrong;
    QString pasted;
    QString typed;
    friend void PrintTo(const PasswordCase &c, std::ostream *os) { *os << c.name; }
};

class WithPassword : public KelrunTest, public testing::WithParamInterface<PasswordCase>
{
};

TEST_P(WithPassword, WrongEntryClearsAndKeepsLockedRightOneUnlocks)
{
    GetParam().prepare(m_store);
    startLocked();
    m_x->type(GetParam().wrong);
    m_x->enter();
    // The paste lands in an empty box only if the wrong entry was cleared.
    pasteAndSettle(GetParam().pasted);
    EXPECT_TRUE(locked());
    m_x->type(GetParam().typed);
    m_x->enter();
    expectUnlocked();
}

INSTANTIATE_TEST_SUITE_P(
    Kelrun, WithPassword,
    testing::Values(
        PasswordCase{"PlainLegacy", [](LockStore &s) { s.writeWord(R"("word"="Abc 1")"); },
                     QStringLiteral("abc 1"), QStringLiteral("A"), QStringLiteral("bc 1")},
        PasswordCase{"Dword", [](LockStore &s) { s.writeWord(R"("word"=dword:00003039)"); },
                     QStringLiteral("3039"), QStringLiteral("1"), QStringLiteral("2345")},
        PasswordCase{"NulInside",
                     [](LockStore &s) { s.writeWord(R"("word"=hex(1):61,62,00,63,64,00)"); },
                     QStringLiteral("abcd"), QStringLiteral("a"), QStringLiteral("b")},
        PasswordCase{"Error", [](LockStore &s) { s.writeWord(R"("word"="Error")"); }, QString(),
                     QStringLiteral("E"), QStringLiteral("rror")},
        PasswordCase{
            "HashedDefaultText",
            [](LockStore &) { velisto::lock::LockPassword::store(QStringLiteral("Vrex")); },
            QString(), QStringLiteral("V"), QStringLiteral("rex")},
        PasswordCase{
            "HashedChinese",
            [](LockStore &) { velisto::lock::LockPassword::store(QStringLiteral("电脑 卫士 Pw")); },
            QStringLiteral("Pw"), QStringLiteral("电脑 卫士 P"), QStringLiteral("w")}),
    [](const testing::TestParamInfo<PasswordCase> &info) { return std::string(info.param.name); });

TEST_F(KelrunTest, DamagedHashStaysLocked)
{
    const QString damaged = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$broken");
    m_store.writeWord("\"word\"=\"" + damaged.toLatin1() + "\"");
    startLocked();
    m_x->enter();
    pasteAndSettle(damaged);
    m_x->enter();
    pasteAndSettle(QStringLiteral("broken"));
    m_x->enter();
    pasteAndSettle(QStringLiteral("x"));
    EXPECT_TRUE(locked());
}

TEST_F(KelrunTest, KeysDoNotReachOtherClientsWhileLocked)
{
    m_store.writeWord(R"("word"="pw")");
    startLocked();
    // Even with the input focus on another client's window, its keys go to the lock.
    m_x->focusOwnWindow();
    m_x->type(QStringLiteral("k"));
    m_x->enter();
    pasteAndSettle(QStringLiteral("pw"));
    m_x->enter();
    expectUnlocked();
    EXPECT_TRUE(m_x->keysReceived().empty());

    // Once unlocked, the same window gets what is typed.
    m_x->focusOwnWindow();
    m_x->type(QStringLiteral("z"));
    ASSERT_TRUE(m_x->waitUntil([this] { return !m_x->keysReceived().empty(); }));
    EXPECT_EQ(m_x->keysReceived(), std::vector<std::uint8_t>{m_x->keycodeOf('z')});
}

TEST_F(KelrunTest, CoversTheScreenAndComesBackOnTop)
{
    startLocked();
    const auto window = m_x->windowOfProcess(m_kelrun.processId());
    ASSERT_TRUE(window);
    EXPECT_EQ(m_x->geometry(*window), m_x->screen());

    m_x->raiseOwnCover();
    ASSERT_NE(m_x->topmostWindow(), window);
    EXPECT_TRUE(m_x->waitUntil([&] { return m_x->topmostWindow() == window; }));
    EXPECT_TRUE(locked());
    m_x->enter();
    expectUnlocked();
}

TEST_F(KelrunTest, KeysHammeredWhileStartingDoNotUnlock)
{
    ASSERT_TRUE(velisto::lock::LockPassword::store(QStringLiteral("Ok 7")));
    const QPoint button = buttonCentre(m_x->screen());
    const auto hammer = [&] {
        m_x->type(QStringLiteral("qwe Ok 7"));
        m_x->enter();
        m_x->key(KeyEscape);
        m_x->key(KeyF4, {KeyAltL});
        m_x->key('c', {KeyControlL});
        m_x->key('q', {KeyControlL});
        m_x->key('w', {KeyControlL});
        m_x->key(KeyBackSpace);
        m_x->click(button.x(), button.y());
    };
    start();
    ASSERT_TRUE(m_x->waitUntil([&] {
        hammer();
        return locked();
    }));
    for (int i = 0; i < 5; ++i)
        hammer();
    m_x->enter();
    pasteAndSettle(QStringLiteral("Ok"));
    EXPECT_TRUE(locked());
    m_x->type(QStringLiteral(" 7"));
    m_x->enter();
    expectUnlocked();
}

TEST_F(KelrunTest, RightPasswordRightAfterAWrongOneAlwaysUnlocks)
{
    ASSERT_TRUE(velisto::lock::LockPassword::store(QStringLiteral("Ok 7")));
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        startLocked();
        // As fast as keys come: the right one is typed while the wrong one is still checked.
        m_x->type(QStringLiteral("ok 7"));
        m_x->enter();
        m_x->type(QStringLiteral("Ok 7"));
        m_x->enter();
        expectUnlocked();
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

TEST_F(KelrunTest, NeitherSignalsNorCloseRequestsUnlock)
{
    m_store.writeWord(R"("word"="pw")");
    startLocked();
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(signal);
        ::kill(pid_t(m_kelrun.processId()), signal);
        ASSERT_FALSE(m_kelrun.waitForFinished(300)) << "a signal ended the lock";
    }
    const auto window = m_x->windowOfProcess(m_kelrun.processId());
    ASSERT_TRUE(window);
    m_x->askToClose(*window);
    // Once a paste is through, the close request before it has been handled.
    pasteAndSettle(QStringLiteral("p"));
    EXPECT_TRUE(locked());
    m_x->type(QStringLiteral("w"));
    m_x->enter();
    expectUnlocked();
}

TEST_F(KelrunTest, NoSignalButKillEndsIt)
{
    m_store.writeWord(R"("word"="pw")");
    startLocked();
    // Every signal whose default action ends a process, but SIGKILL and those that report a
    // crash of the program itself.
    const std::set<int> notEnding = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN,  SIGTTOU,
                                     SIGCHLD, SIGCONT, SIGURG,  SIGWINCH, SIGILL,
                                     SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,   SIGSEGV};
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (notEnding.count(signal) == 0)
            ::kill(pid_t(m_kelrun.processId()), signal);
    }
    ASSERT_FALSE(m_kelrun.waitForFinished(2000)) << "a signal ended the lock";
    EXPECT_TRUE(locked());
    m_x->type(QStringLiteral("pw"));
    m_x->enter();
    expectUnlocked();
}

TEST_F(KelrunTest, TakesNoPasswordUntilItHoldsTheKeyboard)
{
    m_store.writeWord(R"("word"="pw")");
    // Another program holds the keyboard (an open menu, say) when the lock starts.
    ASSERT_TRUE(m_x->grabKeyboard());
    start();
    ASSERT_TRUE(
        m_x->waitUntil([&] { return m_x->windowOfProcess(m_kelrun.processId()).has_value(); }));
    // The pointer is the lock's; the right password pasted with a middle click must not count.
    m_x->offerClipboard(QStringLiteral("pw"), "PRIMARY");
    const QPoint box = passwordBoxCentre(m_x->screen());
    m_x->waitUntil([] { return false; }, 500);
    m_x->click(box.x(), box.y(), 2);
    m_x->waitUntil([this] { return m_x->servedCount() > 0; }, 2000);
    EXPECT_EQ(m_x->servedCount(), 0) << "the lock took text before it held the keyboard";
    // Keys go to the holder meanwhile, as X gives them.
    m_x->type(QStringLiteral("k"));
    EXPECT_TRUE(m_x->waitUntil([this] { return !m_x->keysReceived().empty(); }));

    m_x->ungrabKeyboard();
    ASSERT_TRUE(m_x->waitUntil([this] { return locked(); }));
    m_x->enter();
    pasteAndSettle(QStringLiteral("p"));
    EXPECT_TRUE(locked()) << "the box held the password taken before the keyboard";
    m_x->type(QStringLiteral("w"));
    m_x->enter();
    expectUnlocked();
}

} // namespace
