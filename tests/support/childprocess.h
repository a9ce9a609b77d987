#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// Servers a test starts (Xvfb, openbox, a tray host) end with the test however it ends: killed
// at its time limit or by a user, the kernel sends them SIGTERM. The signal follows the thread
// that starts the process, so start it from one that lives as long as the test.
namespace ChildProcess
{

inline void endWithThisProcess(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The test may have ended between the fork and here.
        if (::getppid() != parent)
            ::_exit(1);
    });
}

} // namespace ChildProcess
