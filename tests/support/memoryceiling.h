#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Whether a piece of work keeps within a memory budget, judged in a child process so that what
// it reserves neither stays in the test nor takes the machine down.
namespace MemoryCeiling
{

// The bytes of address space the process has now.
inline qint64 addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Runs the check in a child whose address space is capped capMegabytes above the parent's:
// true when the check held there and the child's peak memory grew by less than megabytes. A
// reader that reserves what a hostile header claims fails there or shows in the peak.
inline bool holdsWithin(qint64 megabytes, const std::function<bool()> &check,
                        qint64 capMegabytes = 1024)
{
    const qint64 now = addressSpace();
    if (now < 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t cap = rlim_t(now + (capMegabytes << 20));
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const bool held = check();
        getrusage(RUSAGE_SELF, &after);
        const bool small = (after.ru_maxrss - before.ru_maxrss) / 1024 < megabytes;
        _exit(held && small ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace MemoryCeiling
