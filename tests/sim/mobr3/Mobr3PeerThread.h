#pragma once
// The simulated Mobr3 on a thread of its own, so that it answers while the
// test's thread is blocked, as a real device does. Everything about the
// peer is reached through Call, which runs on the peer's thread and waits.
#include "tests/sim/mobr3/Mobr3Peer.h"

#include "tests/sim/pvi/SimThread.h"

#include <type_traits>

namespace sim {

class Mobr3PeerThread {
public:
    explicit Mobr3PeerThread(quint8 station = 1);
    ~Mobr3PeerThread();
    Mobr3PeerThread(const Mobr3PeerThread &) = delete;
    Mobr3PeerThread &operator=(const Mobr3PeerThread &) = delete;

    QString SlavePath() const { return path_; }
    bool IsValid() const { return !path_.isEmpty(); }

    template <class F>
    auto Call(F f) -> std::invoke_result_t<F, Mobr3Peer &>
    {
        using R = std::invoke_result_t<F, Mobr3Peer &>;
        if constexpr (std::is_void_v<R>) {
            run([&] { f(*peer_); });
        } else {
            R result{};
            run([&] { result = f(*peer_); });
            return result;
        }
    }

private:
    void run(const std::function<void()> &work) { thread_.Run(work); }

    SimThread thread_;
    Mobr3Peer *peer_ = nullptr;
    QString path_;
};

} // namespace sim
