#include "tests/sim/pvi/PviServerThread.h"

namespace sim {

PviServerThread::PviServerThread()
{
    thread_.start();
    context_ = new QObject;
    context_->moveToThread(&thread_);
    run([this] {
        server_ = new PviServer;
        vonta_ = new Vonta3Device;
        server_->SetDevice(5, vonta_);
        listening_ = server_->Listen();
        port_ = server_->Port();
    });
}

PviServerThread::~PviServerThread()
{
    run([this] {
        delete server_;
        delete vonta_;
        server_ = nullptr;
        vonta_ = nullptr;
    });
    QMetaObject::invokeMethod(context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void PviServerThread::run(const std::function<void()> &work)
{
    QMetaObject::invokeMethod(context_, work, Qt::BlockingQueuedConnection);
}

} // namespace sim
