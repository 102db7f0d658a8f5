#pragma once
// Every message box and file dialog of Stelko goes through this seam: the
// program shows real dialogs, tests install a recorder that answers them.
#include <QString>

class QWidget;

enum class TMsgIcon { Information, Warning, Error };

class TStelkoDialogs {
public:
    virtual ~TStelkoDialogs() = default;
    virtual void Message(const QString &text, const QString &title, TMsgIcon icon);
    // Yes / No question; true for yes.
    virtual bool Ask(const QString &text, const QString &title);
    // File name chosen in the save dialog, empty when cancelled.
    virtual QString SaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                 const QString &defaultSuffix);
    // File name chosen in the open dialog, empty when cancelled.
    virtual QString OpenFileName(QWidget *parent, const QString &caption, const QString &filter);
};

// The dialogs in use; the real ones unless a test has set others.
TStelkoDialogs &StelkoDialogs();
// Sets the dialogs in use (not owned); nullptr restores the real ones.
void SetStelkoDialogs(TStelkoDialogs *dialogs);
