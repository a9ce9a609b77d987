#pragma once

#include <functional>

// Runs a piece of work on a thread of its own while the calling thread keeps painting its
// windows. User input waits until the work is done, as it would for work done in place.
class BackgroundTask
{
public:
    static void run(const std::function<void()> &work);
};
