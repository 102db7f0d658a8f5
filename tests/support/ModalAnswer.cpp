/*
 * Lets a test get past a call that blocks in a modal window. A timer created beforehand keeps
 * firing inside the window's own event loop, finds the active modal window, stores its title and
 * label texts and passes it to the handler once. The object must therefore exist before the
 * blocking call and live until it returns. If no window shows up in time, the test is marked as
 * failed.
 */
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kavor::test {

struct ModalAnswer::State {
    Handler handler;
    QTimer timer;
    QElapsedTimer clock;
    int timeoutMs = 0;
    bool answered = false;
    QString title;
    QString text;
};

ModalAnswer::ModalAnswer(Handler handler, int timeoutMs)
    : state_(new State)
{
    state_->handler = std::move(handler);
    state_->timeoutMs = timeoutMs;
    state_->clock.start();
    // An interval of zero fires on each pass of the event loop.
    state_->timer.setInterval(0);
    State *s = state_;
    QObject::connect(&s->timer, &QTimer::timeout, [s]() {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            // Stopped before the handler runs, because the handler may enter another event loop
            // and would then be called again.
            s->timer.stop();
            s->answered = true;
            s->title = w->windowTitle();
            // Read before the handler, which may close the window.
            s->text = visibleTexts(w);
            s->handler(w);
            return;
        }
        if (s->clock.elapsed() > s->timeoutMs) {
            s->timer.stop();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    state_->timer.start();
}

// Destroying the timer also ends its connection, so the lambda cannot use the freed state.
ModalAnswer::~ModalAnswer() { delete state_; }

bool ModalAnswer::answered() const { return state_->answered; }
QString ModalAnswer::seenTitle() const { return state_->title; }
QString ModalAnswer::seenText() const { return state_->text; }

ModalAnswer::Handler ModalAnswer::clickButton(const QString &text)
{
    return [text](QWidget *w) {
        QString wanted = text;
        // The mnemonic mark is removed on both sides, so "&Ano" and "Ano" match.
        wanted.remove('&');
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            QString t = b->text();
            t.remove('&');
            if (t == wanted) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    };
}

ModalAnswer::Handler ModalAnswer::pressKey(int key)
{
    return [key](QWidget *w) {
        QWidget *target = QApplication::focusWidget();
        // Focus may still be in another window; the key then goes to the modal window itself.
        if (!target || target->window() != w)
            target = w;
        QTest::keyClick(target, Qt::Key(key));
    };
}

ModalAnswer::Handler ModalAnswer::closeWindow()
{
    return [](QWidget *w) { w->close(); };
}

QString visibleTexts(QWidget *w)
{
    QStringList parts;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            parts << l->text();
    return parts.join('\n');
}

} // namespace kavor::test
