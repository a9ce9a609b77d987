#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace velisto::media
{

// A thread of one pipeline's own that makes its GStreamer calls one after another: state
// changes, seeks, the end. The thread owning the pipeline hands them over and never waits on
// GStreamer, whose calls can block for long or, inside a faulty element, for ever; a pipeline
// stuck that way holds only its own worker. Each task keeps alive what it uses.
class PipelineWorker
{
public:
    // The thread runs until finish() and its tasks are done; nobody joins it.
    static std::shared_ptr<PipelineWorker> start();

    // False once finishing: the task is dropped.
    bool post(std::function<void()> task);
    // The last task; the thread ends after it.
    void finish(std::function<void()> last);

    // At the program's end: waits up to `milliseconds` for the workers still running (pipelines
    // being stopped). True when none is left.
    static bool waitForAll(int milliseconds);

private:
    PipelineWorker() = default;
    void run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_finishing = false;
};

} // namespace velisto::media
