#pragma once
// A thread on which simulated peers live, so that they answer while the
// test's thread is blocked, as real servers and devices do. Run executes
// work on that thread and waits for it.
#include <QThread>
#include <functional>

namespace sim {

class SimThread {
public:
    SimThread()
    {
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
    }
    ~SimThread()
    {
        QObject *context = context_;
        Run([context] { context->deleteLater(); }); // deleted when the thread ends
        thread_.quit();
        thread_.wait();
    }
    SimThread(const SimThread &) = delete;
    SimThread &operator=(const SimThread &) = delete;

    void Run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(context_, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread thread_;
    QObject *context_ = nullptr;
};

} // namespace sim
