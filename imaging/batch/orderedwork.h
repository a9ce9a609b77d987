#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

// Runs jobs 0..count-1 on a few threads, a little ahead of the caller, and hands their results
// back strictly in order. While the caller waits for a result its windows keep painting; user
// input waits. Jobs not yet taken when the work is dropped are not started, and the results of
// those in flight are thrown away.
template <typename R> class OrderedWork
{
public:
    OrderedWork(int count, std::function<R(int)> job, int threads = QThread::idealThreadCount())
        : m_count(count), m_job(std::move(job))
    {
        m_pool.setMaxThreadCount(qMax(1, threads));
    }

    ~OrderedWork()
    {
        m_dropped = true;
        m_pool.waitForDone();
    }

    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    // The result of job i; call with i = 0, 1, 2, ... in turn.
    R take(int i)
    {
        // Keep as many jobs running as there are threads, counting the one taken now.
        while (m_submitted < m_count && m_submitted < i + m_pool.maxThreadCount()) {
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
        R result = std::move(m_done.at(i));
        m_done.erase(i);
        return result;
    }

private:
    void runJob(int n)
    {
        if (m_dropped)
            return;
        R result = m_job(n);
        std::lock_guard lock(m_mutex);
        m_done.emplace(n, std::move(result));
        m_ready.notify_all();
        // Queued to the waiting thread: the loop quits even if it has not started yet.
        if (m_waiting && m_waitingFor == n)
            QMetaObject::invokeMethod(m_waiting, "quit", Qt::QueuedConnection);
    }

    const int m_count;
    std::function<R(int)> m_job;
    int m_submitted = 0;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::map<int, R> m_done;
    QEventLoop *m_waiting = nullptr;
    int m_waitingFor = -1;
    std::atomic<bool> m_dropped{false};
    QThreadPool m_pool;
};
