#pragma once
// Norvik's message log: one read-only rich-text pane (LOGMemoApp), one line
// per message, "hh:nn:ss.zzz - " and the text in Arial 8, normal lines
// black, information blue, errors red (an error also opens an error box).
#include "debugger/plc/SessionInterfaces.h"

#include <QStringList>

class QTextEdit;

namespace norvik {

class TLog : public ILogSink {
public:
    enum Kind { Normal = 0, Information = 1, Error = 2 };

    explicit TLog(QTextEdit *edit);
    void AddMessage(const QString &text, int kind) override;
    void ClearMessages() override;

    QStringList Lines() const;
    QTextEdit *Edit() const { return edit_; }

private:
    QTextEdit *edit_;
};

} // namespace norvik
