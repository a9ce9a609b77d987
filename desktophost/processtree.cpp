#include "processtree.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velisto::desktophost
{

namespace
{

// The parent of pid from /proc/pid/stat (the field after the state, which follows the name in
// parentheses), or -1.
pid_t parentOf(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    buffer[n] = '\0';
    const char *close = std::strrchr(buffer, ')');
    if (!close || close[1] == '\0' || close[2] == '\0')
        return -1;
    char state = 0;
    int parent = -1;
    if (std::sscanf(close + 2, "%c %d", &state, &parent) != 2)
        return -1;
    return pid_t(parent);
}

std::vector<std::pair<pid_t, pid_t>> allParents()
{
    std::vector<std::pair<pid_t, pid_t>> out;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const pid_t parent = parentOf(pid_t(pid));
        if (parent > 0)
            out.emplace_back(pid_t(pid), parent);
    }
    ::closedir(proc);
    return out;
}

} // namespace

bool ProcessTree::adoptOrphans()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

std::vector<pid_t> ProcessTree::descendants(pid_t root)
{
    const auto parents = allParents();
    std::vector<pid_t> out;
    std::vector<pid_t> level{root};
    while (!level.empty()) {
        std::vector<pid_t> next;
        for (const auto &[pid, parent] : parents)
            if (std::find(level.begin(), level.end(), parent) != level.end() &&
                std::find(out.begin(), out.end(), pid) == out.end())
                next.push_back(pid);
        out.insert(out.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return out;
}

void ProcessTree::endDescendants(pid_t spare)
{
    const pid_t self = ::getpid();
    std::vector<pid_t> spared;
    if (spare > 0) {
        spared = descendants(spare);
        spared.push_back(spare);
    }
    // Killed top down, a helper's children come to this process (it adopts orphans) and are
    // caught by the next round; a round kills what it sees and reaps this process's children.
    for (int round = 0; round < 20; ++round) {
        bool any = false;
        for (pid_t pid : descendants(self)) {
            if (std::find(spared.begin(), spared.end(), pid) != spared.end())
                continue;
            ::kill(pid, SIGKILL);
            any = true;
        }
        // Reaps this process's children but the spared one (killed again: one that came up
        // meanwhile would never end by itself).
        for (const auto &[pid, parent] : allParents()) {
            if (parent != self || std::find(spared.begin(), spared.end(), pid) != spared.end())
                continue;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (!any)
            return;
    }
}

} // namespace velisto::desktophost
