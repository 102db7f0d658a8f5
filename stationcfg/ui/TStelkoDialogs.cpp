/*
 * Shows the program's message boxes and file dialogs with Qt widgets. Callers fetch the current
 * object through StelkoDialogs() and call its virtual methods, so a replacement set in g_dialogs
 * takes effect from the next fetch. The calls block until the user answers and give the answer as
 * a plain value.
 */
#include "stationcfg/ui/TStelkoDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
TStelkoDialogs *g_dialogs = nullptr;
} // namespace

void TStelkoDialogs::Message(const QString &text, const QString &title, TMsgIcon icon)
{
    // NoButton leaves the box without standard buttons, so the one added below with its own label
    // is the only one.
    QMessageBox box(icon == TMsgIcon::Error     ? QMessageBox::Critical
                    : icon == TMsgIcon::Warning ? QMessageBox::Warning
                                                : QMessageBox::Information,
                    title, text, QMessageBox::NoButton);
    box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool TStelkoDialogs::Ask(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton);
    QPushButton *yes = box.addButton(QStringLiteral("&Ano"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
    box.exec();
    // Only a click on yes gives true; closing the box by other means counts as no.
    return box.clickedButton() == yes;
}

QString TStelkoDialogs::SaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                     const QString &defaultSuffix)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added to a typed name that has no suffix.
    dialog.setDefaultSuffix(defaultSuffix);
    // Asking before overwriting is the dialog's default.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString TStelkoDialogs::OpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

TStelkoDialogs &StelkoDialogs()
{
    static TStelkoDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

// The object must outlive its use here, because only the pointer is kept.
void SetStelkoDialogs(TStelkoDialogs *dialogs) { g_dialogs = dialogs; }
