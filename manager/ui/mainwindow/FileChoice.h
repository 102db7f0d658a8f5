#pragma once
// The open and save dialogs of the main window's project and group commands:
// every one goes through ChooseFile, so that tests answer them and the
// dialog can be exchanged in one place.
#include <QString>
#include <functional>

namespace zambor {

struct TFileChoice {
    bool save = false;
    QString title;
    QString filter;           // "Projekt Zambor (*.PR3)"
    QString defaultExtension; // without the dot: "PR3"
    QString folder;           // shown first
    QString fileName;         // preset (a save dialog's name, or the file selected)
};

// The chosen file, empty when the user cancelled. A save dialog asks itself
// before it gives an existing file.
QString ChooseFile(const TFileChoice &choice);

// While set, ChooseFile asks the chooser instead of showing a dialog; its
// answer is taken as a typed name: relative to the folder, the default
// extension appended when it has none. Returns the previous chooser.
using TFileChooser = std::function<QString(const TFileChoice &)>;
TFileChooser SetFileChooser(TFileChooser chooser);

} // namespace zambor
