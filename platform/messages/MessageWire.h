#pragma once
// The frames that carry window messages between processes; used by the
// messages layer and by tests that must speak to a socket directly.
// All fields in host byte order (the peers are on the same machine).
#include <QByteArray>
#include <cstdint>

namespace platform::wire {

constexpr std::uint32_t kMagic = 0x534D564B; // "KVMS"
enum Kind : std::uint32_t { Send = 1, Post = 2 };

struct Request {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint32_t msg;
    std::uint32_t target;
    std::uint64_t wParam;
    std::int64_t lParam;
};
struct Reply {
    std::uint32_t magic;
    std::uint32_t reserved;
    std::int64_t result;
};
static_assert(sizeof(Request) == 32 && sizeof(Reply) == 16);

// Path of the socket of a window handle in the current runtime folder.
QByteArray socketPath(std::uint32_t handle);

// Connects to a socket and exchanges one frame; with a Send frame it waits for
// the reply until the deadline, serving this thread's windows meanwhile.
// Tells whether it was answered, nobody listens, the peer ended, or the
// deadline passed.
enum class ExchangeStatus { Answered, NoListener, PeerEnded, TimedOut };
ExchangeStatus exchange(const QByteArray &socketPath, const Request &request, int timeoutMs, std::int64_t *result);

} // namespace platform::wire
