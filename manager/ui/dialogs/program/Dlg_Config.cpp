/*
 * Lets the user edit the proxy settings kept in an ini file that the caller owns and that has to
 * outlive the dialog. A show event loads the controls from the file, and only OK writes them back,
 * so Storno or the close box drops the edits. The check box decides whether the address and the
 * port can be edited, both while the user clicks and right after loading.
 */
#include "manager/ui/dialogs/program/Dlg_Config.h"

#include "platform/ini/IniFile.h"
#include "shared/debug/Exceptions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kSetup = QStringLiteral("Setup");
} // namespace

TDlg_Config::TDlg_Config(TIniFile &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), settings_(settings)
{
    setObjectName(QStringLiteral("Dlg_Config"));
    setWindowTitle(QStringLiteral("Nastavení programu"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Připojení k Internetu"), this);
    auto *form = new QFormLayout(group);
    CB_UseProxy = new QCheckBox(QStringLiteral("Používat proxy server"), group);
    CB_UseProxy->setObjectName(QStringLiteral("CB_UseProxy"));
    form->addRow(CB_UseProxy);
    Edit_ProxyServer = new QLineEdit(group);
    Edit_ProxyServer->setObjectName(QStringLiteral("Edit_ProxyServer"));
    Edit_ProxyServer->setMinimumWidth(220);
    form->addRow(QStringLiteral("Adresa proxy serveru:"), Edit_ProxyServer);
    Edit_ProxyPort = new QSpinBox(group);
    Edit_ProxyPort->setObjectName(QStringLiteral("Edit_ProxyPort"));
    Edit_ProxyPort->setRange(0, 9999999);
    Edit_ProxyPort->setButtonSymbols(QAbstractSpinBox::NoButtons);
    form->addRow(QStringLiteral("Port proxy serveru:"), Edit_ProxyPort);
    top->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButt = new QPushButton(QStringLiteral("OK"), this);
    OKButt->setObjectName(QStringLiteral("OKButt"));
    OKButt->setDefault(true);
    StornoButt = new QPushButton(QStringLiteral("Storno"), this);
    StornoButt->setObjectName(QStringLiteral("StornoButt"));
    buttons->addWidget(OKButt);
    buttons->addWidget(StornoButt);
    top->addLayout(buttons);
    connect(CB_UseProxy, &QCheckBox::toggled, this, &TDlg_Config::CB_UseProxyClick);
    // OK goes to OKButtClick() and not straight to accept(), because the settings have to be
    // written before the dialog may close as accepted.
    connect(OKButt, &QPushButton::clicked, this, &TDlg_Config::OKButtClick);
    connect(StornoButt, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlg_Config::showEvent(QShowEvent *event)
{
    // Loading before the base class handles the event means that a dialog opened again after
    // Storno starts from the stored values, not from the abandoned edits.
    FormShow();
    QDialog::showEvent(event);
}

void TDlg_Config::FormShow()
{
    CB_UseProxy->setChecked(settings_.ReadBool(kSetup, QStringLiteral("UseProxy"), false));
    Edit_ProxyServer->setText(settings_.ReadString(kSetup, QStringLiteral("ProxyServer")));
    Edit_ProxyPort->setValue(settings_.ReadInteger(kSetup, QStringLiteral("ProxyPort"), 0));
    // setChecked() emits toggled only when the state changes. A new box is unchecked, so a stored
    // false emits nothing, and without this call the two fields would stay enabled.
    CB_UseProxyClick();
}

void TDlg_Config::CB_UseProxyClick()
{
    // Disabling a field keeps its content, and OK still writes it, so switching the proxy off does
    // not lose the address and the port.
    Edit_ProxyServer->setEnabled(CB_UseProxy->isChecked());
    Edit_ProxyPort->setEnabled(CB_UseProxy->isChecked());
}

void TDlg_Config::OKButtClick()
{
    // The && chain stops at the first write that fails: if "UseProxy" cannot be written, the other
    // two keys are not tried.
    const bool ok = settings_.WriteBool(kSetup, QStringLiteral("UseProxy"), CB_UseProxy->isChecked())
                    && settings_.WriteString(kSetup, QStringLiteral("ProxyServer"), Edit_ProxyServer->text())
                    && settings_.WriteInteger(kSetup, QStringLiteral("ProxyPort"), Edit_ProxyPort->value());
    if (!ok)
        throw EInOutError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(settings_.FileName(), settings_.lastError()));
    // Reached only when all three writes have reported success.
    accept();
}
