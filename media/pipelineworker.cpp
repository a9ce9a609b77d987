/*
 * Runs each worker's tasks in order on a detached thread of its own, and counts the workers whose
 * threads have not ended so the program can wait for them at its end. post() and finish() queue
 * under the worker's lock, and run() drains the queue until the finishing task and everything
 * before it are done.
 */
#include "pipelineworker.h"

#include <chrono>
#include <thread>

namespace velisto::media
{

namespace
{

// The workers still running, for the wait at the program's end.
std::mutex g_runningLock;
std::condition_variable g_runningChanged;
int g_running = 0;

} // namespace

std::shared_ptr<PipelineWorker> PipelineWorker::start()
{
    std::shared_ptr<PipelineWorker> worker(new PipelineWorker);
    {
        std::lock_guard lock(g_runningLock);
        // Counted before the thread exists, so a waitForAll() right after start() cannot miss this
        // worker.
        ++g_running;
    }
    // The lambda holds a reference, so the worker lives until run() returns even after every
    // caller drops its handle.
    std::thread([worker] { worker->run(); }).detach();
    return worker;
}

bool PipelineWorker::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_lock);
        if (m_finishing)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void PipelineWorker::finish(std::function<void()> last)
{
    {
        std::lock_guard lock(m_lock);
        if (m_finishing)
            return;
        m_tasks.push_back(std::move(last));
        m_finishing = true;
    }
    m_wake.notify_one();
}

void PipelineWorker::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return !m_tasks.empty(); });
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        // What the task held goes here, on this thread, not with the worker.
        task = nullptr;
        std::lock_guard lock(m_lock);
        // Checked only after a task has run, so finish()'s last task and any queued before it
        // still run.
        if (m_finishing && m_tasks.empty())
            break;
    }
    std::lock_guard lock(g_runningLock);
    --g_running;
    g_runningChanged.notify_all();
}

bool PipelineWorker::waitForAll(int milliseconds)
{
    std::unique_lock lock(g_runningLock);
    return g_runningChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [] { return g_running == 0; });
}

} // namespace velisto::media
