/*
 * Implements the wait and progress windows on one shared base that holds the loop, the result and
 * the finished flag. RunModal() blocks until Finish() stores a result and quits the loop; a
 * Finish() that comes first makes RunModal() return at once. An object serves one run, because
 * nothing resets the finished flag. The setters store values that are read back through the
 * getters or Shown().
 */
#pragma once
// The task windows without a screen: each keeps what the task tells it, and
// its modal run is a local event loop that ends with Finish(), so replies,
// timers and nested waits run meanwhile as they do under a real window.
#include "manager/core/tasks/TaskWindows.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>

// The virtual base gives a derived window a single ITaskWindow part, so these overrides also serve
// the ITaskWindow side of the wait and progress interfaces.
class THeadlessTaskWindow : public QObject, public virtual ITaskWindow {
    Q_OBJECT
public:
    int RunModal() override;
    void Finish(int result) override;
    bool IsFinished() const override { return finished_; }
    int Result() const override { return result_; }
    QObject *Context() override { return this; }
    bool IsRunning() const { return loop_ != nullptr; }

private:
    // Points to the local loop inside RunModal() and is null otherwise, so it also tells whether a
    // run is active; not owned.
    QEventLoop *loop_ = nullptr;
    int result_ = ResultNone;
    bool finished_ = false;
};

class THeadlessWaitWindow : public THeadlessTaskWindow, public ITaskWaitWindow {
    Q_OBJECT
public:
    void SetText(const QString &text) override { text_ = text; }
    QString Text() const override { return text_; }
    // A negative time counts as 0, no bar. No timer starts here, so the end of the time does not
    // finish the run.
    void SetTimedProgress(int totalMs) override { timedMs_ = qMax(0, totalMs); }
    int TimedProgress() const { return timedMs_; }
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    // A modal run counts as visible without Show(), and Hide() during the run does not change
    // that.
    bool IsVisible() const override { return visible_ || IsRunning(); }

private:
    QString text_;
    int timedMs_ = 0;
    bool visible_ = false;
};

class THeadlessProgressWindow : public THeadlessTaskWindow, public IProgressWindow {
    Q_OBJECT
public:
    // Everything the task has told the window.
    struct State {
        int family = Vonta3;
        bool reading = false;
        QString caption;
        QString direction = QStringLiteral("Ze souboru:");
        QString fileName;
        qint64 position = 0;
        qint64 maximum = 100;
        int percent = 0;
        qint64 countPosition = 0;
        qint64 countMaximum = 0;
        QString unit = QStringLiteral(" řádků");
        bool countVisible = true;
        QString areaUseCaption = QStringLiteral("Využití cílové oblasti:");
        bool areaUseCaptionVisible = true;
        // UnknownPercent (-1) is stored here unchanged, so a reader must expect it beside real
        // percentages.
        int areaUse = 100;
        bool areaUseVisible = true;
        bool animated = false;
    };
    const State &Shown() const { return state_; }

    int RunModal() override;
    void Prepare(int family, bool reading) override;
    void SetCaption(const QString &text) override { state_.caption = text; }
    void SetDirection(const QString &text) override { state_.direction = text; }
    void SetFileName(const QString &text) override { state_.fileName = text; }
    void SetProgress(qint64 position, qint64 maximum) override;
    void SetPercent(int percent) override { state_.percent = percent; }
    void SetCount(qint64 position, qint64 maximum, const QString &unit) override;
    void SetCountVisible(bool visible) override { state_.countVisible = visible; }
    void SetAreaUseCaption(const QString &text) override { state_.areaUseCaption = text; }
    void SetAreaUseCaptionVisible(bool visible) override { state_.areaUseCaptionVisible = visible; }
    void SetAreaUse(int percent) override { state_.areaUse = percent; }
    void SetAreaUseVisible(bool visible) override { state_.areaUseVisible = visible; }
    void SetAnimated(bool on) override { state_.animated = on; }
    qint64 ElapsedSeconds() const override;

private:
    State state_;
    // Invalid until RunModal() starts it.
    QElapsedTimer shown_;
};
