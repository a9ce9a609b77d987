// The decoder's bounds, applied in a child process: what it may no longer do fails, reading
// still works.
#include "sandbox.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Runs check in a child behind the filter: the child's exit status is check's answer.
bool behindFilter(const std::function<bool()> &check)
{
    // The filter is applied only in the forked child, so the test process keeps its rights; check
    // runs only when forbid succeeds, and the child exits 1 if either fails.
    const pid_t child = fork();
    if (child == 0)
        _exit(Sandbox::forbid() && check() ? 0 : 1);
    int status = 0;
    // A child ended by a signal counts as failure, since WIFEXITED is then false.
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool refused(int result)
{
    // Only EACCES counts as refused; a call that succeeds or fails for another reason does not.
    return result < 0 && errno == EACCES;
}

std::string folder()
{
    // An empty TMPDIR falls back to /tmp, like an unset one.
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

struct Forbidden {
    const char *what;
    std::function<bool()> tried; // true when the call was refused
};

// Each entry runs in its own child, so a call that gets through cannot affect the next; removing
// an absent file would otherwise fail with ENOENT, which refused does not accept.
const std::vector<Forbidden> forbidden = {
    {"socket", [] { return refused(::socket(AF_INET, SOCK_STREAM, 0)); }},
    {"local socket", [] { return refused(::socket(AF_UNIX, SOCK_STREAM, 0)); }},
    {"open to write",
     [] {
         return refused(
             ::open((folder() + "/velisto-sandbox-made").c_str(), O_WRONLY | O_CREAT, 0600));
     }},
    {"open an existing file to append",
     [] { return refused(::open("/dev/null", O_WRONLY | O_APPEND)); }},
    {"open read-write", [] { return refused(::open("/dev/null", O_RDWR)); }},
    {"make a folder",
     [] {
         return refused(::mkdirat(AT_FDCWD, (folder() + "/velisto-sandbox-dir").c_str(), 0700));
     }},
    {"remove a file",
     [] { return refused(::unlinkat(AT_FDCWD, (folder() + "/velisto-absent").c_str(), 0)); }},
    {"start a program",
     [] {
         // execv returns only when it fails, so reaching refused means the program did not start.
         char *argv[] = {const_cast<char *>("/bin/true"), nullptr};
         return refused(::execv("/bin/true", argv));
     }},
};

TEST(SandboxTest, RefusesTheNetworkWritingAndStartingPrograms)
{
    for (const Forbidden &f : forbidden)
        EXPECT_TRUE(behindFilter(f.tried)) << f.what;
}

TEST(SandboxTest, StillReadsFiles)
{
    EXPECT_TRUE(behindFilter([] {
        // Opening read-only and reading a few bytes must still pass the filter.
        const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        char buffer[16];
        const bool read = fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0;
        return read && ::close(fd) == 0;
    }));
}

TEST(SandboxTest, BoundsTheAddressSpace)
{
    const pid_t child = fork();
    if (child == 0) {
        // allow narrows the bound to 64 MiB, so the 256 MiB malloc must return null rather than
        // succeed.
        Sandbox::limit(std::int64_t(4) << 30, 60);
        Sandbox::allow(std::int64_t(64) << 20, 10);
        // Beyond the bound the memory is refused, not taken.
        void *big = std::malloc(size_t(256) << 20);
        _exit(big == nullptr ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SandboxTest, BoundsTheProcessorTime)
{
    const pid_t child = fork();
    if (child == 0) {
        Sandbox::limit(std::int64_t(4) << 30, 60);
        Sandbox::allow(std::int64_t(64) << 20, 1);
        // The atomic add gives the endless loop a side effect, so it keeps using processor time
        // until the bound ends the child.
        std::atomic<unsigned long> spins = 0;
        for (;;)
            spins.fetch_add(1, std::memory_order_relaxed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only ending by SIGXCPU passes; a normal exit or any other signal fails.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU);
}

} // namespace
