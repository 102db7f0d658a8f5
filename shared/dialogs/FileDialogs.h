#pragma once
// The open and save dialogs of the programs. Every file dialog goes through
// these two functions, which tests answer from a script as they answer the
// message boxes (Msgdlg.h).
#include <QString>
#include <functional>

struct CzFileDialogOptions {
    QString title;
    // Name filters such as "Projekty (*.PR3)", several separated by ";;";
    // the first one is selected.
    QString filter;
    // Given a chosen name without an extension, the dialog appends this one
    // (without its dot: "PR3").
    QString defaultExtension;
    // The folder shown first, and the file selected in it at the start.
    QString folder;
    QString fileName;
};

// The chosen existing file, empty when the user cancelled.
QString CzOpenFileName(const CzFileDialogOptions &options);
// The chosen file to write (an existing one only after the dialog's question
// whether to replace it), empty when the user cancelled.
QString CzSaveFileName(const CzFileDialogOptions &options);

// ---- Answering without a window (tests) ---------------------------------------

struct CzFileDialogRequest : CzFileDialogOptions {
    enum Kind { Open, Save } kind = Open;
};
// The file the user would choose, empty for "Storno". The answer is taken as
// the dialog takes a typed name: relative to the folder shown, with the
// default extension appended when it has none. An open dialog answered with a
// file that does not exist throws std::logic_error.
using CzFileDialogResponder = std::function<QString(const CzFileDialogRequest &)>;

// While a responder is set, every file dialog asks it instead of opening a
// window. Returns the previous responder.
CzFileDialogResponder SetCzFileDialogResponder(CzFileDialogResponder responder);
