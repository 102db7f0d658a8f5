#pragma once
// One pane of lines that the log writes into. The main window adapts its
// rich-text panes to this; tests use a plain list.
#include <QColor>
#include <QString>
#include <QStringList>

struct TLogLineStyle {
    QColor color = Qt::black;
    bool bold = false;
    int pointSize = 8;
    QString fontFamily = QStringLiteral("Arial");

    bool operator==(const TLogLineStyle &) const = default;
};

class ILogPane {
public:
    virtual ~ILogPane() = default;
    // Appends one line at the end (the whole text when the pane is empty).
    virtual void AppendLine(const QString &line, const TLogLineStyle &style) = 0;
    virtual int LineCount() const = 0;
    // Deletes the oldest count lines.
    virtual void RemoveOldest(int count) = 0;
    virtual QStringList Lines() const = 0;
    virtual void Clear() = 0;
    // Shows the newest line (scrolls to the end); nothing for a pane without view.
    virtual void ScrollToEnd() {}
};

// A pane that only keeps its lines and their styles.
class TMemoryLogPane : public ILogPane {
public:
    void AppendLine(const QString &line, const TLogLineStyle &style) override;
    int LineCount() const override;
    void RemoveOldest(int count) override;
    QStringList Lines() const override;
    void Clear() override;
    const QList<TLogLineStyle> &Styles() const { return styles_; }

private:
    QStringList lines_;
    QList<TLogLineStyle> styles_;
};
