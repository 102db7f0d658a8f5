#pragma once
// Window handles and window messages between the programs of one user.
//
// A MessageWindow is a receiver with a handle: a number (pid << 8 | n, n from
// 1 to 255 within the process) that is unique among the live processes of the
// user and fits the 32 bits that the programs store as decimal text or pass in
// a message parameter. Each window listens on the Unix-domain socket
// "<runtime>/wnd-<handle>.sock"; its handler runs on the thread that created
// the window (the Qt main thread of a program), which needs an event loop.
//
// SendMessage waits for the receiver's handler and returns its result; while
// it waits, the calling thread keeps serving messages sent to its own windows,
// so two programs that send to each other at the same moment cannot deadlock.
// Every wait has a deadline. A handle without a listener, a receiver that
// ends or does not answer in time all give 0 (SendMessageTimeout tells which).
// PostMessage only queues. Connections from another user id are dropped
// unread (SO_PEERCRED).
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using WindowHandle = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr WindowHandle HWND_BROADCAST = 0xFFFF; // every window of the user
constexpr std::uint32_t WM_USER = 0x0400;
constexpr int kSendTimeoutMs = 5000;            // default deadline of a send

class MessageWindow : public QObject {
public:
    using Handler = std::function<LRESULT(std::uint32_t msg, WPARAM wParam, LPARAM lParam)>;

    // Registers a new window for the current thread; isValid() tells whether
    // it got a handle and its socket.
    explicit MessageWindow(Handler handler, QObject *parent = nullptr);
    ~MessageWindow() override;

    WindowHandle handle() const;   // 0 when not valid
    bool isValid() const;
    QString errorString() const;

    struct Private;

private:
    std::unique_ptr<Private> d_;
};

// Delivers the message and waits (at most timeoutMs) for the handler's result;
// 0 when there is no such window, it ended, or the deadline passed. To
// HWND_BROADCAST: sent to every window in turn, result 0.
LRESULT SendMessage(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam,
                    int timeoutMs = kSendTimeoutMs);
// How a send ended: answered; no window listens under that handle (none was
// ever made, or it is closed); the receiver ended or refused the sender
// while the send waited; no answer before the deadline (the receiver lives
// but is busy).
enum class SendStatus { Answered, NoWindow, Gone, TimedOut };
SendStatus SendMessageStatus(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam, int timeoutMs,
                             LRESULT *result);
// The same, telling success apart from a result of 0: false when nothing answered.
bool SendMessageTimeout(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam,
                        int timeoutMs, LRESULT *result);
// Queues the message for the window's thread and returns; false when there is
// no such window. To HWND_BROADCAST: posted to every window.
bool PostMessage(WindowHandle window, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
// Posts to every window of the user, optionally skipping this process's own
// windows (BSF_IGNORECURRENTTASK); answers the number of windows reached.
int BroadcastMessage(std::uint32_t msg, WPARAM wParam, LPARAM lParam, bool skipOwnProcess);

// Inside a handler of a sent message: answers the sender now, so that it goes
// on while the handler still works; the handler's own result is then ignored.
// Does nothing outside a handler or for a posted message.
void ReplyMessage(LRESULT result);
// Whether the current handler serves a message sent by another thread or process.
bool InSendMessage();

// RegisterWindowMessage: the same number in every process for the same name,
// compared without letter case: 0xC000 + (FNV-1a of the case-folded UTF-8
// name) mod 0x4000. Two different names may, rarely, share a number.
std::uint32_t RegisterWindowMessage(const QString &name);

// The handles of the user's live windows, and whether one is live.
QList<WindowHandle> windowHandles();
bool IsWindow(WindowHandle window);

} // namespace platform
