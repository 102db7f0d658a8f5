#pragma once
// Messages that msg_peer's window understands.
#include "platform/messages/WindowMessages.h"

namespace peer {
using platform::WM_USER;
constexpr std::uint32_t Add = WM_USER + 1;      // returns wParam + lParam
constexpr std::uint32_t CallBack = WM_USER + 2; // sends Add(wParam, 100) to window lParam, returns 10 x its result
constexpr std::uint32_t Record = WM_USER + 3;   // prints "posted=<w>,<l>"
constexpr std::uint32_t Die = WM_USER + 4;      // the process kills itself while handling
constexpr std::uint32_t Hang = WM_USER + 5;     // prints "hanging", waits for an input line, returns 7
constexpr std::uint32_t Go = WM_USER + 6;       // sends Add(wParam, 1) to window lParam, prints "cross=<ok>,<r>"
constexpr std::uint32_t ReplyEarly = WM_USER + 7; // replies 42 at once, then waits for an input line
constexpr std::uint32_t InSend = WM_USER + 8;   // returns 1 when InSendMessage, else 2
} // namespace peer
