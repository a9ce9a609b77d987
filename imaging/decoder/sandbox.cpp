#include "sandbox.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{

#if defined(__x86_64__)
constexpr std::uint32_t Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t Arch = AUDIT_ARCH_AARCH64;
#else
#error "the decoder's system call filter knows x86-64 and AArch64"
#endif

constexpr std::uint32_t Refuse = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
// Flags of open() that write, make or truncate (O_TMPFILE's own bit included).
constexpr std::uint32_t WritingFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | 020000000;

// Calls refused outright: the network, changing the file system, starting programs, reaching
// into other processes.
const std::vector<long> &refused()
{
    static const std::vector<long> calls = {
        SYS_socket,    SYS_socketpair,
        SYS_connect,   SYS_bind,
        SYS_listen,    SYS_accept,
        SYS_accept4,   SYS_sendto,
        SYS_sendmsg,   SYS_sendmmsg,
        SYS_execve,    SYS_execveat,
        SYS_ptrace,    SYS_unlinkat,
        SYS_renameat,  SYS_renameat2,
        SYS_mkdirat,   SYS_linkat,
        SYS_symlinkat, SYS_truncate,
        SYS_fchmod,    SYS_fchmodat,
        SYS_fchownat,  SYS_fchown,
        SYS_mknodat,   SYS_process_vm_writev,
        SYS_openat2,
#ifdef SYS_unlink
        SYS_unlink,    SYS_rename,
        SYS_mkdir,     SYS_rmdir,
        SYS_link,      SYS_symlink,
        SYS_chmod,     SYS_chown,
        SYS_lchown,    SYS_mknod,
        SYS_creat,
#endif
    };
    return calls;
}

sock_filter statement(std::uint16_t code, std::uint32_t k)
{
    return BPF_STMT(code, k);
}

sock_filter jump(std::uint16_t code, std::uint32_t k, std::uint8_t yes, std::uint8_t no)
{
    return BPF_JUMP(code, k, yes, no);
}

// open-like calls: refused when the flags argument (the low word of argument index) writes.
void checkFlags(std::vector<sock_filter> &f, long call, int index)
{
    f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(call), 0, 4));
    f.push_back(statement(BPF_LD | BPF_W | BPF_ABS,
                          std::uint32_t(offsetof(seccomp_data, args) + 8 * index)));
    f.push_back(jump(BPF_JMP | BPF_JSET | BPF_K, WritingFlags, 0, 1));
    f.push_back(statement(BPF_RET | BPF_K, Refuse));
    f.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
}

} // namespace

namespace
{

// Lowers a bound to at most value; one already lower (from the parent) stays.
bool lower(int resource, rlim_t value)
{
    rlimit now{};
    if (getrlimit(resource, &now) != 0)
        return false;
    const rlim_t hard = now.rlim_max == RLIM_INFINITY ? value : std::min(now.rlim_max, value);
    const rlimit bound{hard, hard};
    return setrlimit(resource, &bound) == 0;
}

} // namespace

bool Sandbox::limit(std::int64_t addressSpace, int seconds)
{
    // No core files: a decoder that ends on a bound leaves nothing behind.
    return lower(RLIMIT_AS, rlim_t(addressSpace)) && lower(RLIMIT_CPU, rlim_t(seconds)) &&
           lower(RLIMIT_CORE, 0) && lower(RLIMIT_FSIZE, 0);
}

bool Sandbox::forbid()
{
    std::vector<sock_filter> f;
    f.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0));
    f.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    f.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#if defined(__x86_64__)
    // The x32 calls share the architecture and differ by a bit of the number.
    f.push_back(jump(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1));
    f.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
#endif
    for (const long call : refused()) {
        f.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(call), 0, 1));
        f.push_back(statement(BPF_RET | BPF_K, Refuse));
    }
    checkFlags(f, SYS_openat, 2);
#ifdef SYS_open
    checkFlags(f, SYS_open, 1);
#endif
    f.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

    const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

void Sandbox::allow(std::int64_t growth, int seconds)
{
    // What the process holds now, in pages: the first number of statm.
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    rlimit space{};
    getrlimit(RLIMIT_AS, &space);
    const rlim_t wanted = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(growth);
    space.rlim_cur = space.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, space.rlim_max);
    setrlimit(RLIMIT_AS, &space);

    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    rlimit time{};
    getrlimit(RLIMIT_CPU, &time);
    const rlim_t now = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec);
    const rlim_t until = now + rlim_t(seconds) + 1;
    time.rlim_cur = time.rlim_max == RLIM_INFINITY ? until : std::min(until, time.rlim_max);
    setrlimit(RLIMIT_CPU, &time);
}
