#pragma once
// The device manager's one log: the message pane (lines for the user, errors
// in red and bold, each error also shown in an error box) and the
// communication trace (every frame sent and received as hex, plus short
// texts), mirrored to a text file after every line.
#include "manager/core/log/LogPane.h"

#include <QByteArray>
#include <QString>
#include <QTime>
#include <functional>

class TLog {
public:
    // Kinds of AddMessage.
    enum MessageKind { Error = 0, Info = 1 };
    // Kinds of AddComm.
    enum CommKind { Sent = 0, Received = 1, Text = 2, Nothing = 3 };

    // Most lines the trace keeps before it is cut, and how many remain then.
    static constexpr int TraceMaxLines = 500;
    static constexpr int TraceKeptLines = 300;

    using ErrorBox = std::function<void(const QString &text)>;
    using Clock = std::function<QTime()>;
    using Encoder = std::function<QByteArray(const QString &text)>;

    // Binds the panes; the trace starts switched off, the mirror file is the
    // default one.
    TLog(ILogPane *messages, ILogPane *trace);

    // One time-stamped line in the message pane; an error also goes to the
    // error box (which waits for the user), without its time stamp.
    void AddMessage(const QString &text, int kind);
    // One line of the trace while it is on: for kinds Sent and Received the
    // frame as "(n B) " and its hex pairs; Text writes the bytes as UTF-8
    // text; Nothing writes nothing.
    void AddComm(const QByteArray &data, int kind);
    void AddCommText(const QString &text);

    void ClearMessages();
    void ClearComm();
    void CommOn();
    void CommOff();
    bool IsCommOn() const { return commOn_; }

    // The dialog that shows error lines; none by default (the program sets
    // CzErrorBox, tests a recorder).
    void SetErrorBox(ErrorBox box) { errorBox_ = std::move(box); }
    // The Czech error box with the single button OK, waiting for the user.
    static ErrorBox CzErrorBox();
    // Time stamps come from this clock (the current time by default).
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // The file the trace is mirrored to; an empty path writes no file.
    void SetTraceFile(const QString &path);
    QString TraceFile() const { return traceFile_; }
    // The converter of the mirror's text to bytes (code page 1250 by default).
    void SetTraceFileEncoder(Encoder encoder) { encoder_ = std::move(encoder); }
    // The per-user default place of the trace file: "comm.log" in the
    // user's state folder for Zambor ($XDG_STATE_HOME or ~/.local/state).
    static QString DefaultTraceFile();

    // "hh:nn:ss.zzz - text", the form of every line.
    QString StampedLine(const QString &text) const;

    // Binds other panes; the lines of the old ones are carried over with
    // their styles when they keep them (a memory pane).
    void SetPanes(ILogPane *messages, ILogPane *trace);

    ILogPane *MessagePane() const { return messages_; }
    ILogPane *TracePane() const { return trace_; }

private:
    void appendTrace(const QString &text, const TLogLineStyle &style);
    void writeTraceFile();

    ILogPane *messages_;
    ILogPane *trace_;
    bool commOn_ = false;
    ErrorBox errorBox_;
    Clock clock_;
    Encoder encoder_;
    QString traceFile_;
    bool traceFileFailureReported_ = false;
};
