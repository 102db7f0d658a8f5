#pragma once
// The windows that device tasks show, as the tasks see them: a modal run that
// the task ends with a result, the wait window with its text, and the
// progress window with its fields. The tasks fill them and close them; the
// windows of the user interface implement these interfaces, and the program
// installs their factory at its start. Without one the tasks get windows that
// only keep what they are told and run a local event loop, so the core also
// runs without a screen.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

// One run of a task's window, shown modally until the task finishes it.
class ITaskWindow {
public:
    // Results keep their numbers: none 0, OK 1, cancel 2 (the user's
    // "Storno" or a refusal), abort 3 (an error or a cancelled task).
    enum Result { ResultNone = 0, ResultOk = 1, ResultCancel = 2, ResultAbort = 3 };

    virtual ~ITaskWindow() = default;

    // Shows the window modally until Finish() and returns the result. A
    // window that is already finished (the device was lost during a nested
    // wait) returns its result at once without being shown.
    virtual int RunModal() = 0;
    // Ends the run with a result; the first Finish of a run wins.
    virtual void Finish(int result) = 0;
    virtual bool IsFinished() const = 0;
    virtual int Result() const = 0;
    // Lives as long as the window: the context of the timers and connections
    // that belong to the run.
    virtual QObject *Context() = 0;
};

// "Moment, prosím ...": one centred text and an optional timed bar.
class ITaskWaitWindow : public virtual ITaskWindow {
public:
    virtual void SetText(const QString &text) = 0;
    virtual QString Text() const = 0;
    // A bar that fills in the given time (0: no bar).
    virtual void SetTimedProgress(int totalMs) = 0;
    // Shown and hidden without a modal run, while the task waits elsewhere.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
};

// The progress window of a device transfer. The window keeps the elapsed and
// the remaining time itself; everything else the task tells it.
class IProgressWindow : public virtual ITaskWindow {
public:
    enum Family { Vonta3 = 0, Mobr3 = 1, QOX01 = 2 };
    // The share of the target area that is not known ("? %").
    static constexpr int UnknownPercent = -1;

    // Keeps the picture of the family for the direction and the animation
    // of the direction.
    virtual void Prepare(int family, bool reading) = 0;
    virtual void SetCaption(const QString &text) = 0;
    // "Ze souboru:" or "Do souboru:", and the source or target name.
    virtual void SetDirection(const QString &text) = 0;
    virtual void SetFileName(const QString &text) = 0;
    // The bar, the percentage beside it ("N %") and the count under it
    // (position, " z ", maximum and the unit such as " řádků").
    virtual void SetProgress(qint64 position, qint64 maximum) = 0;
    virtual void SetPercent(int percent) = 0;
    virtual void SetCount(qint64 position, qint64 maximum, const QString &unit) = 0;
    virtual void SetCountVisible(bool visible) = 0;
    // The line under the bar: its caption ("Využití cílové oblasti:" or a
    // state of the run) and the share of the target area ("N %", "? %").
    virtual void SetAreaUseCaption(const QString &text) = 0;
    virtual void SetAreaUseCaptionVisible(bool visible) = 0;
    virtual void SetAreaUse(int percent) = 0;
    virtual void SetAreaUseVisible(bool visible) = 0;
    // The running picture of the transfer.
    virtual void SetAnimated(bool on) = 0;
    // Seconds since the window was shown.
    virtual qint64 ElapsedSeconds() const = 0;

    // "N sec", as the log lines of the tasks quote it.
    QString ElapsedText() const { return QString::number(ElapsedSeconds()) + QStringLiteral(" sec"); }
};

// Where the task windows come from. Each product takes an opaque parent (the
// main window in the program) that the implementation may use as its owner.
struct TTaskWindowFactory {
    std::function<std::unique_ptr<ITaskWaitWindow>(QObject *parent)> waitWindow;
    std::function<std::unique_ptr<IProgressWindow>(QObject *parent)> progressWindow;
};

// Installs the factory of the program's windows; returns the previous one.
TTaskWindowFactory SetTaskWindowFactory(TTaskWindowFactory factory);
// A window of the installed factory, or a windowless one.
std::unique_ptr<ITaskWaitWindow> CreateTaskWaitWindow(QObject *parent);
std::unique_ptr<IProgressWindow> CreateTaskProgressWindow(QObject *parent);

// Installs a factory for its lifetime and then puts the previous one back.
class TTaskWindowFactoryScope {
public:
    explicit TTaskWindowFactoryScope(TTaskWindowFactory factory) : previous_(SetTaskWindowFactory(std::move(factory))) {}
    ~TTaskWindowFactoryScope() { SetTaskWindowFactory(std::move(previous_)); }
    TTaskWindowFactoryScope(const TTaskWindowFactoryScope &) = delete;
    TTaskWindowFactoryScope &operator=(const TTaskWindowFactoryScope &) = delete;

private:
    TTaskWindowFactory previous_;
};

// The task windows of one model: their parent, and the hook through which
// tests see each wait window before it is shown.
class TTaskWindowHost {
public:
    QObject *Parent() const { return parent_; }
    void SetParent(QObject *parent) { parent_ = parent; }

    std::unique_ptr<ITaskWaitWindow> CreateWaitWindow() const { return CreateTaskWaitWindow(parent_); }
    std::unique_ptr<IProgressWindow> CreateProgressWindow() const { return CreateTaskProgressWindow(parent_); }

    // Called with each wait window before it is shown (tests answer it).
    std::function<void(ITaskWaitWindow *)> OnWindow;

private:
    QPointer<QObject> parent_;
};
