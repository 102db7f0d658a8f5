#pragma once
// The simulated PVI server with a simulated Vonta3 (device code 5) on a
// thread of their own, so that a client that blocks the test's thread while
// it waits for an answer still gets one. Everything about the server is
// reached through Call, which runs on the server's thread and waits.
#include "tests/sim/Vonta3Device.h"
#include "tests/sim/pvi/PviServer.h"

#include "tests/sim/pvi/SimThread.h"

#include <type_traits>

namespace sim {

class PviServerThread {
public:
    PviServerThread();
    ~PviServerThread();
    PviServerThread(const PviServerThread &) = delete;
    PviServerThread &operator=(const PviServerThread &) = delete;

    bool Listening() const { return listening_; }
    quint16 Port() const { return port_; }

    template <class F>
    auto Call(F f) -> std::invoke_result_t<F, PviServer &, Vonta3Device &>
    {
        using R = std::invoke_result_t<F, PviServer &, Vonta3Device &>;
        if constexpr (std::is_void_v<R>) {
            run([&] { f(*server_, *vonta_); });
        } else {
            R result{};
            run([&] { result = f(*server_, *vonta_); });
            return result;
        }
    }

private:
    void run(const std::function<void()> &work) { thread_.Run(work); }

    SimThread thread_;
    PviServer *server_ = nullptr;
    Vonta3Device *vonta_ = nullptr;
    bool listening_ = false;
    quint16 port_ = 0;
};

} // namespace sim
