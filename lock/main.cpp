#include "lock/lockpassword.h"
#include "lock/lockwindow.h"

#include <QApplication>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{

// Read by the exit handler, which can reach nothing else.
bool unlockedForGood = false;
char **startArguments = nullptr;

// Only the password opens the lock: no signal another program of the same user can send ends
// it. That is every signal whose default action ends a process, but SIGKILL (which cannot be
// caught) and those that report a fault of the lock itself (a crashed lock cannot go on).
void ignoreEndingSignals()
{
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                       SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
        std::signal(signal, SIG_IGN);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        std::signal(signal, SIG_IGN);
    // The C library keeps the first real-time signals for itself and refuses to set them, yet
    // until it needs one its action is the default: ending the program. Those it has not taken
    // are ignored through the kernel; the library installs its own handler when it needs one.
    struct KernelAction {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        std::uint64_t mask;
    };
    for (int signal = 32; signal < SIGRTMIN; ++signal) {
        KernelAction now{};
        if (::syscall(SYS_rt_sigaction, signal, nullptr, &now, sizeof now.mask) == 0 &&
            now.handler == SIG_DFL) {
            const KernelAction ignore{SIG_IGN, 0, nullptr, 0};
            ::syscall(SYS_rt_sigaction, signal, &ignore, nullptr, sizeof ignore.mask);
        }
    }
}

// Any end but the password while the X server is still there (another client killed our
// connection, and Qt ends the program when it breaks): a fresh lock takes the screen again.
// Without a server there is no session left to guard, and the new lock ends at once.
void lockAgain()
{
    if (unlockedForGood || !startArguments)
        return;
    std::fflush(nullptr);
    // The broken connection and every other descriptor must not reach the new lock.
    for (int fd = 3; fd < 1024; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::execv("/proc/self/exe", startArguments);
}

bool displayReachable()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // The lock's grab is an X11 grab, so the program always talks to the X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    ignoreEndingSignals();
    if (!displayReachable()) {
        std::fputs("Kelrun: 无法连接 X 显示服务器。\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Hiding the window to make it anew must not end the program; the password does.
    QApplication::setQuitOnLastWindowClosed(false);
    velisto::lock::LockWindow window(velisto::lock::LockPassword::load());
    QObject::connect(&window, &velisto::lock::LockWindow::unlocked, &app, &QApplication::quit);
    window.show();
    // Registered late, so that it runs before the exit handlers of what was made before it.
    startArguments = argv;
    std::atexit(lockAgain);
    const int result = app.exec();
    unlockedForGood = window.isUnlocked();
    return result;
}
