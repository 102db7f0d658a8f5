/*
 * While an object of this class lives, the calls made through TStelkoDialogs end up here instead
 * of on the screen. Each call appends what was asked to public lists and returns at once, with
 * answers taken from askAnswer and the fileAnswers queue. A test fills the queue before the action
 * and reads the lists after it.
 */
#pragma once
// Answers Stelko's message boxes and file dialogs from a test and records them.
#include "stationcfg/ui/TStelkoDialogs.h"

#include <QStringList>
#include <deque>

namespace kavor::test {

class RecordingDialogs : public TStelkoDialogs {
public:
    RecordingDialogs() { SetStelkoDialogs(this); }
    // Leaves no dialogs installed instead of restoring an earlier object, so instances must not be
    // nested.
    ~RecordingDialogs() override { SetStelkoDialogs(nullptr); }

    void Message(const QString &text, const QString &title, TMsgIcon icon) override
    {
        messages << text;
        titles << title;
        icons.push_back(icon);
    }
    bool Ask(const QString &text, const QString &) override
    {
        questions << text;
        return askAnswer;
    }
    QString SaveFileName(QWidget *, const QString &caption, const QString &filter, const QString &suffix) override
    {
        // Joined into one string so that a test can compare a whole request at once.
        saveCaptions << caption + QLatin1Char('|') + filter + QLatin1Char('|') + suffix;
        return Next();
    }
    QString OpenFileName(QWidget *, const QString &, const QString &filter) override
    {
        openFilters << filter;
        return Next();
    }

    QStringList messages, titles, questions, saveCaptions, openFilters;
    std::vector<TMsgIcon> icons;
    std::deque<QString> fileAnswers; // answers of the file dialogs, in order; empty: cancelled
    bool askAnswer = true;

private:
    QString Next()
    {
        if (fileAnswers.empty())
            return {};
        QString f = fileAnswers.front();
        fileAnswers.pop_front();
        return f;
    }
};

} // namespace kavor::test
