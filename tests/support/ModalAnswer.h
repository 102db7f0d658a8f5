#pragma once
// Answers a modal window from a test without sleeping: the callback runs on
// the first modal widget that the event loop shows after the call (checked on
// every pass of the loop), typically from inside the dialog's exec().
#include <QString>
#include <QWidget>
#include <functional>

namespace kavor::test {

class ModalAnswer {
public:
    using Handler = std::function<void(QWidget *)>;

    // Runs handler on the next modal widget; gives up after timeoutMs.
    explicit ModalAnswer(Handler handler, int timeoutMs = 10000);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool answered() const;
    // The window title and the texts of its labels, as seen when answering.
    QString seenTitle() const;
    QString seenText() const;

    // Ready-made handlers.
    static Handler clickButton(const QString &text); // '&' in the text is ignored
    static Handler pressKey(int key);
    static Handler closeWindow();

private:
    struct State;
    State *state_;
};

// All texts of labels inside a widget, joined with newlines.
QString visibleTexts(QWidget *w);

} // namespace kavor::test
