#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

// Work done off the calling thread while the caller waits without freezing. Jobs 0..count-1 run
// on a few threads of their own, a little ahead of the caller, and their results are handed back
// strictly in order. While the program's main thread waits for a result its windows keep
// painting and its timers run; user input waits until the result is there, as it would for work
// done in place. Other threads simply block.
//
// A job that throws hands its exception to the caller in place of its result. Dropping the work
// cancels it: jobs not yet started are not started, and those in flight are waited for (they
// may use what the caller lent them) and their results thrown away.
//
// With `ahead`, that many more jobs wait in line beyond those running, so that a thread done
// with one goes straight on to the next while the caller is still busy with a result.
template <typename R> class BackgroundWork
{
public:
    BackgroundWork(int count, std::function<R(int)> job, int threads = QThread::idealThreadCount(),
                   int ahead = 0)
        : m_count(count), m_ahead(qMax(0, ahead)), m_job(std::move(job))
    {
        m_pool.setMaxThreadCount(qMax(1, threads));
    }

    ~BackgroundWork()
    {
        m_dropped = true;
        m_pool.waitForDone();
    }

    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    // The result of job i; call with i = 0, 1, 2, ... in turn. Throws what job i threw.
    R take(int i)
    {
        // Keep as many jobs running as there are threads, counting the one taken now, and the
        // jobs ahead in line.
        while (m_submitted < m_count && m_submitted < i + m_pool.maxThreadCount() + m_ahead) {
            const int n = m_submitted++;
            m_pool.start([this, n] { runJob(n); });
        }
        std::unique_lock lock(m_mutex);
        QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) {
            while (!m_done.count(i)) {
                QEventLoop loop;
                m_waiting = &loop;
                m_waitingFor = i;
                lock.unlock();
                loop.exec(QEventLoop::ExcludeUserInputEvents);
                lock.lock();
                m_waiting = nullptr;
            }
        } else {
            m_ready.wait(lock, [&] { return m_done.count(i) != 0; });
        }
        Outcome outcome = std::move(m_done.at(i));
        m_done.erase(i);
        lock.unlock();
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        return std::move(*outcome.result);
    }

    // One piece of work on a thread of its own, waited for as above.
    static R run(const std::function<R()> &work)
    {
        BackgroundWork single(
            1, [&work](int) { return work(); }, 1);
        return single.take(0);
    }

private:
    struct Outcome {
        std::optional<R> result;
        std::exception_ptr error;
    };

    void runJob(int n)
    {
        if (m_dropped)
            return;
        Outcome outcome;
        try {
            outcome.result.emplace(m_job(n));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        m_done.emplace(n, std::move(outcome));
        m_ready.notify_all();
        // Queued to the waiting thread: the loop quits even if it has not started yet.
        if (m_waiting && m_waitingFor == n)
            QMetaObject::invokeMethod(m_waiting, "quit", Qt::QueuedConnection);
    }

    const int m_count;
    const int m_ahead;
    std::function<R(int)> m_job;
    int m_submitted = 0;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::map<int, Outcome> m_done;
    QEventLoop *m_waiting = nullptr;
    int m_waitingFor = -1;
    std::atomic<bool> m_dropped{false};
    QThreadPool m_pool;
};
