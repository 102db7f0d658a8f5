/*
 * Writes time-stamped lines to two panes, one for messages and one for the communication trace.
 * Trace lines pass through appendTrace, which trims the pane and then saves its content to the
 * trace file. Errors also open a box if one is set. Either pane may be null, and the appending
 * calls belong on the main thread.
 */
#include "manager/core/log/Log.h"

#include "platform/paths/Paths.h"

#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/HexText.h"
#include "shared/util/TimeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace {

// Without an application object any thread passes.
bool onMainThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

QByteArray encodeCp1250(const QString &text)
{
    return platform::cp1250::encode(text);
}

} // namespace

TLog::TLog(ILogPane *messages, ILogPane *trace)
    : messages_(messages), trace_(trace), clock_([] { return QTime::currentTime(); }), encoder_(encodeCp1250),
      traceFile_(DefaultTraceFile())
{
}

TLog::ErrorBox TLog::CzErrorBox()
{
    return [](const QString &text) { CzMessageDlg(text, CzError, CzOk); };
}

QString TLog::DefaultTraceFile()
{
    // The trace once went to a fixed file on the system drive; here it is the
    // user's own state folder, never a shared one.
    return platform::WindowsLocationDefault(u"c:\\comm.log");
}

QString TLog::StampedLine(const QString &text) const
{
    return TimeText(clock_(), QStringLiteral(":"), QStringLiteral(".")) + QStringLiteral(" - ") + text;
}

void TLog::AddMessage(const QString &text, int kind)
{
    Q_ASSERT(onMainThread());
    TLogLineStyle style;
    if (kind == Error) {
        style.color = Qt::red;
        style.bold = true;
    }
    if (messages_) {
        messages_->AppendLine(StampedLine(text), style);
        messages_->ScrollToEnd();
    }
    // Comes after the line is in the pane, and runs even when there is no pane.
    if (kind == Error && errorBox_)
        errorBox_(text);
}

void TLog::AddComm(const QByteArray &data, int kind)
{
    if (!commOn_ || kind == Nothing)
        return;
    TLogLineStyle style;
    QString text;
    switch (kind) {
    case Sent:
    case Received:
        text = QStringLiteral("(%1 B) ").arg(data.size()) + BytesToHexSpaced(data);
        style.color = kind == Sent ? QColor(Qt::red) : QColor(Qt::darkGreen);
        style.pointSize = 9;
        break;
    case Text:
        text = QString::fromUtf8(data);
        style.color = QColor(0, 0, 128); // navy
        style.pointSize = 8;
        break;
    default:
        return;
    }
    appendTrace(text, style);
}

void TLog::AddCommText(const QString &text)
{
    if (!commOn_)
        return;
    TLogLineStyle style;
    style.color = QColor(0, 0, 128);
    style.pointSize = 8;
    appendTrace(text, style);
}

void TLog::appendTrace(const QString &text, const TLogLineStyle &style)
{
    Q_ASSERT(onMainThread());
    if (!trace_)
        return;
    trace_->AppendLine(StampedLine(text), style);
    // Cuts back to TraceKeptLines in one go, so trimming is not needed again for each following
    // line.
    if (trace_->LineCount() > TraceMaxLines)
        trace_->RemoveOldest(trace_->LineCount() - TraceKeptLines);
    trace_->ScrollToEnd();
    writeTraceFile();
}

// Rewrites the whole file for each trace line, so it holds just what the pane still shows.
// QSaveFile replaces the old file only at commit, so a failed write leaves that one intact.
void TLog::writeTraceFile()
{
    if (traceFile_.isEmpty())
        return;
    QByteArray bytes;
    for (const QString &line : trace_->Lines()) {
        bytes += encoder_(line);
        bytes += "\r\n";
    }
    QDir().mkpath(QFileInfo(traceFile_).absolutePath());
    QSaveFile file(traceFile_);
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok && !traceFileFailureReported_) {
        // Reported once; the trace pane goes on without its file.
        traceFileFailureReported_ = true;
        // Goes to the message pane, since a trace line would call this method again; the Info kind
        // opens no box.
        AddMessage(QStringLiteral("Záznam komunikace nelze zapsat do souboru ") + traceFile_, Info);
    }
    if (ok)
        traceFileFailureReported_ = false;
}

void TLog::SetTraceFile(const QString &path)
{
    // An empty path switches the file off.
    traceFile_ = path;
    traceFileFailureReported_ = false;
}

void TLog::ClearMessages()
{
    if (messages_)
        messages_->Clear();
}

void TLog::ClearComm()
{
    if (trace_)
        trace_->Clear();
}

void TLog::CommOn()
{
    commOn_ = true;
}

void TLog::CommOff()
{
    commOn_ = false;
}

namespace {

void carryOver(ILogPane *from, ILogPane *to)
{
    // For one and the same pane, the lines would be doubled and then cleared.
    if (!from || !to || from == to)
        return;
    const QStringList lines = from->Lines();
    const auto *memory = dynamic_cast<const TMemoryLogPane *>(from);
    // Only a memory pane can tell its styles; lines from others arrive in the default style.
    for (int i = 0; i < lines.size(); ++i)
        to->AppendLine(lines[i], memory && i < memory->Styles().size() ? memory->Styles()[i] : TLogLineStyle{});
    from->Clear();
    to->ScrollToEnd();
}

} // namespace

// The lines move before the pointers change. If the new pane is null, they stay in the old one.
void TLog::SetPanes(ILogPane *messages, ILogPane *trace)
{
    carryOver(messages_, messages);
    carryOver(trace_, trace);
    messages_ = messages;
    trace_ = trace;
}
