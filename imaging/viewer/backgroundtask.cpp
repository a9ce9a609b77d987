#include "backgroundtask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>

void BackgroundTask::run(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an event loop to keep alive there is nothing to gain from a thread.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The finished signal is queued to this thread, so it cannot be missed even when the work
    // ends before the loop starts.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}
