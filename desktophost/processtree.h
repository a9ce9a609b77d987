#pragma once

#include <sys/types.h>
#include <vector>

namespace velisto::desktophost
{

// The host's own processes and everything they start. The web engine launches helpers that
// leave the host's direct line (its zygotes are handed to init by a launcher that exits at
// once), so a host that simply ended would leave them running. Once the host adopts its orphans,
// every process it started is below it, and its end takes them all.
class ProcessTree
{
public:
    // Orphans among the host's descendants become the host's children (a child subreaper).
    static bool adoptOrphans();

    // Every process below root, children before their own children.
    static std::vector<pid_t> descendants(pid_t root);

    // Kills every process below this one but spare and its own descendants (a fresh host taking
    // over), and reaps them. Call once nothing of the host needs them any more.
    static void endDescendants(pid_t spare = 0);
};

} // namespace velisto::desktophost
