#pragma once
// The log window: a read-only copy of the day log's entries.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class TfmJUXLog : public QWidget {
    Q_OBJECT
public:
    explicit TfmJUXLog(QWidget *parent = nullptr);
    void SetEntries(const QStringList &entries);
    QPlainTextEdit *Memo() const { return memo_; }

    // The one window, created on the first call; shown without blocking.
    // While a modal window is open it is parented to it, so that it can be used.
    static void ShowEntries(const QStringList &entries);
    static TfmJUXLog *Instance();
    static void Destroy();

private:
    QPlainTextEdit *memo_;
    QPushButton *close_;
};
