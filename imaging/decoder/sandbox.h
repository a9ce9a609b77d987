#pragma once

#include <cstdint>

// The decoder process's bounds. limit() sets the hard bounds once, at start; forbid() then
// closes the network and every way of changing a file for good; allow() sets what one request
// may use within the hard bounds.
class Sandbox
{
public:
    // Address space in bytes and processor seconds, for the whole life of the process.
    static bool limit(std::int64_t addressSpace, int seconds);
    // From now on no socket is made or reached, no file is opened for writing, made, removed or
    // renamed, and no program is started. Those calls fail with EACCES.
    static bool forbid();
    // The soft bounds of the next request: its address space may grow by growth bytes beyond
    // what the process holds now, and it may take seconds of processor time from now.
    static void allow(std::int64_t growth, int seconds);
};
