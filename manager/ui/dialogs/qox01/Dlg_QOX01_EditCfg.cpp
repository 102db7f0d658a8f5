/*
 * Loads a QOX01 configuration record into a dialog of text edits and, when the user confirms,
 * turns the edits back into bytes. The caller's data is parsed first, Show fills the edits, and
 * Record collects them after OK. The version byte has no edit, so it travels through version_ from
 * Show to Record. A cancel or unreadable data leaves the caller's bytes as they were.
 */
#include "manager/ui/dialogs/qox01/Dlg_QOX01_EditCfg.h"

#include "shared/dialogs/Msgdlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlg_QOX01_EditCfg::TDlg_QOX01_EditCfg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_QOX01_EditCfg"));
    setWindowTitle(BaseCaption);
    // setWindowFlags replaces the whole set of flags, so the title, system menu and close button
    // have to be named along with the fixed size hint.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto *form = new QFormLayout;
    // Makes one labelled row and returns its edit for the member. The length limit also applies to
    // setText, so a longer text set by the program is cut too.
    auto edit = [&](const char *name, const QString &label, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        form->addRow(label, e);
        return e;
    };
    Edit_GSM_CSCANr = edit("Edit_GSM_CSCANr", QStringLiteral("Číslo SMS centra:"), TQox01CfgGSM::ServiceCentreLength);
    Edit_GSM_PhoneNr = edit("Edit_GSM_PhoneNr", QStringLiteral("Číslo příjemce:"), TQox01CfgGSM::PhoneLength);
    Edit_GSM_PinNr = edit("Edit_GSM_PinNr", QStringLiteral("PIN:"), TQox01CfgGSM::PinLength);
    Edit_GSM_PukNr = edit("Edit_GSM_PukNr", QStringLiteral("PUK:"), TQox01CfgGSM::PukLength);
    Edit_GSM_OperatorNr = edit("Edit_GSM_OperatorNr", QStringLiteral("Číslo operátora:"), TQox01CfgGSM::OperatorLength);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Butt_OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Storno"), this);
    cancel->setObjectName(QStringLiteral("Butt_Storno"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    // Keeps the dialog at the layout's size hint, so the user can't resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void TDlg_QOX01_EditCfg::Show(const TQox01CfgGSM &record)
{
    version_ = record.DataVersion;
    Edit_GSM_CSCANr->setText(record.ServiceCentre);
    Edit_GSM_PhoneNr->setText(record.Phone);
    Edit_GSM_PinNr->setText(record.Pin);
    Edit_GSM_PukNr->setText(record.Puk);
    Edit_GSM_OperatorNr->setText(record.OperatorNr);
}

// Starts from a fresh record, so the version has to be copied from the last Show; before any Show
// it is 0.
TQox01CfgGSM TDlg_QOX01_EditCfg::Record() const
{
    TQox01CfgGSM r;
    r.DataVersion = version_;
    r.ServiceCentre = Edit_GSM_CSCANr->text();
    r.Phone = Edit_GSM_PhoneNr->text();
    r.Pin = Edit_GSM_PinNr->text();
    r.Puk = Edit_GSM_PukNr->text();
    r.OperatorNr = Edit_GSM_OperatorNr->text();
    return r;
}

bool EditQox01CfgGSM(TDlg_QOX01_EditCfg &dialog, QByteArray &data)
{
    const std::optional<TQox01CfgGSM> record = TQox01CfgGSM::FromData(data);
    if (!record) {
        CzMessageDlg(TDlg_QOX01_EditCfg::DataError, CzError, CzBtnOk);
        return false;
    }
    dialog.Show(*record);
    // Data is written only past this point.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    data = dialog.Record().ToData();
    return true;
}

bool ShowQox01CfgEditor(TDlg_QOX01_EditCfg &dialog, QByteArray &data, const QString &title)
{
    // Built from BaseCaption rather than the current caption, so titles don't pile up when the
    // dialog is used again.
    dialog.setWindowTitle(TDlg_QOX01_EditCfg::BaseCaption + QStringLiteral(" - [") + title + QStringLiteral("]"));
    return EditQox01CfgGSM(dialog, data);
}
