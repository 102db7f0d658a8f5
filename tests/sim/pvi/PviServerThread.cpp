/*
 * Creates and deletes the server and its device on the simulation thread, because a QObject
 * belongs to the thread that creates it.
 */
#include "tests/sim/pvi/PviServerThread.h"

namespace sim {

PviServerThread::PviServerThread()
{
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
}

} // namespace sim
