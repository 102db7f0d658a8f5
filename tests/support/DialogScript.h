#pragma once
// Answers every message box, input box and file dialog of the programs from
// lists while it lives, recording what they asked. Boxes with "&Ano" take
// the next answer of `answers` (then "&Ne"); other boxes get OK where they
// have it. Input boxes take the next text of `inputs` (none left: "Storno").
// File dialogs take the next name of `files` (none left: cancelled).
#include "shared/dialogs/FileDialogs.h"
#include "shared/dialogs/Msgdlg.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace kavor::test {

class DialogScript {
public:
    DialogScript()
    {
        previousBox_ = SetCzDialogResponder([this](const CzDialogRequest &r) {
            boxes.append(r.text);
            if (onBox)
                onBox(r.text);
            if (r.kind == CzDialogRequest::Input)
                return inputs.isEmpty() ? CzDialogAnswer{CzMrCancel, {}} : CzDialogAnswer{CzMrOk, inputs.takeFirst()};
            if ((r.buttons & CzBtnYes) && !answers.isEmpty())
                return CzDialogAnswer{answers.takeFirst(), {}};
            return CzDialogAnswer{(r.buttons & CzBtnOk) ? CzMrOk : CzMrNo, {}};
        });
        previousFile_ = SetCzFileDialogResponder([this](const CzFileDialogRequest &r) {
            fileRequests.append(r);
            return files.isEmpty() ? QString() : files.takeFirst();
        });
    }
    ~DialogScript()
    {
        SetCzFileDialogResponder(previousFile_);
        SetCzDialogResponder(previousBox_);
    }
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    QStringList boxes;
    QList<int> answers;
    QStringList inputs;
    QStringList files;
    QList<CzFileDialogRequest> fileRequests;
    // Called with each box's text before it is answered.
    std::function<void(const QString &)> onBox;

private:
    CzDialogResponder previousBox_;
    CzFileDialogResponder previousFile_;
};

} // namespace kavor::test
