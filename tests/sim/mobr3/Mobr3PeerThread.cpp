/*
 * Creates and deletes the peer through run, and keeps its path here so that SlavePath needs no
 * call across.
 */
#include "tests/sim/mobr3/Mobr3PeerThread.h"

namespace sim {

Mobr3PeerThread::Mobr3PeerThread(quint8 station)
{
    run([this, station] {
        peer_ = new Mobr3Peer(station);
        if (peer_->IsValid())
            path_ = peer_->SlavePath();
    });
}

Mobr3PeerThread::~Mobr3PeerThread()
{
    run([this] {
        delete peer_;
        peer_ = nullptr;
    });
}

} // namespace sim
