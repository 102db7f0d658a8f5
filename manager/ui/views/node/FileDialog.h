#pragma once
// The open and save dialogs of the views, through one function that tests
// answer instead of a dialog.
#include "manager/ui/logic/NodeViewRules.h"

#include <functional>

class QWidget;

// The chosen file; empty when the dialog was cancelled.
QString ExecFileDialog(QWidget *parent, const zambor::TFileDialogRequest &request);

// Answers every later request instead of the dialog (tests); an empty
// responder brings the dialogs back. Returns the previous one.
using TFileDialogResponder = std::function<QString(const zambor::TFileDialogRequest &)>;
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder);
