#pragma once
// The main window's rich-text log panes (LOGMemoApp, LOGMemoCOM) as panes of
// the log: one paragraph per line, each with its own colour, weight, size
// and font.
#include "manager/core/log/LogPane.h"

#include <QTextEdit>

class TRichEditLogPane : public ILogPane {
public:
    explicit TRichEditLogPane(QTextEdit *edit);

    void AppendLine(const QString &line, const TLogLineStyle &style) override;
    int LineCount() const override;
    void RemoveOldest(int count) override;
    QStringList Lines() const override;
    void Clear() override;
    void ScrollToEnd() override;

    // The lines also go to stderr (a start of the program with KAVOR_LOG_ECHO=1).
    void SetEcho(bool echo) { echo_ = echo; }
    QTextEdit *Edit() const { return edit_; }

private:
    QTextEdit *edit_;
    bool echo_ = false;
};
