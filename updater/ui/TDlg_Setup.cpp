/*
 * Builds a two-page settings form and moves values between its widgets and the two settings files.
 * Nothing is read in the constructor: each time the program shows the dialog, the load step fills
 * the widgets from both files, and after that the widgets alone hold what the user edits. A single
 * routine derives which fields are enabled from the check boxes, after loading and after each
 * relevant click. OK collects everything, writes the automatic settings, then the connection, then
 * runs the callback, and closes only when both writes succeed.
 */
#include "updater/ui/TDlg_Setup.h"

#include "shared/dialogs/Msgdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TDlg_Setup::TDlg_Setup(SettingsFile *settings, ConnectionFile *connection, QWidget *parent)
    : QDialog(parent), settings_(settings), connection_(connection)
{
    setWindowTitle(QStringLiteral("Nastavení programu Felmora ..."));
    auto *tabs = new QTabWidget(this);

    auto *autoPage = new QWidget(tabs);
    auto *a = new QVBoxLayout(autoPage);
    CB_AutoStart = new QCheckBox(QStringLiteral("Spouštět automaticky program Felmora po startu systému MS Windows."), autoPage);
    CB_AutoCheck = new QCheckBox(QStringLiteral("Automaticky zjišťovat nové aktualizace aplikací firmy Kavor"), autoPage);
    auto *interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("Interval kontroly aktualizací:"), autoPage));
    Edit_Interval = new QSpinBox(autoPage);
    // Minutes, from one up to a whole day. The spin box also forces loaded values into this range,
    // so a stored 0 appears as 1 and is written back as 1 on OK.
    Edit_Interval->setRange(1, 1440);
    interval->addWidget(Edit_Interval);
    interval->addWidget(new QLabel(QStringLiteral("min"), autoPage));
    interval->addStretch();
    auto *found = new QGroupBox(QStringLiteral("Jestliže bude nalezena nová verze nějakého programu:"), autoPage);
    auto *f = new QVBoxLayout(found);
    CB_UpozornitUzivatele = new QCheckBox(
        QStringLiteral("Upozornit uživatele zobrazením malého okénka v pravé spodní části obrazovky"), found);
    CB_ZeptatSeNaStahnutiNoveVerze =
        new QCheckBox(QStringLiteral("Zobrazit dialog s možností stáhnout a nainstalovat novou verzi"), found);
    f->addWidget(CB_UpozornitUzivatele);
    f->addWidget(CB_ZeptatSeNaStahnutiNoveVerze);
    a->addWidget(CB_AutoStart);
    a->addWidget(CB_AutoCheck);
    a->addLayout(interval);
    a->addWidget(found);
    a->addWidget(new QLabel(
        QStringLiteral("Pozn: Při zjišťování aktualizace jednoho programu je stažen soubor o velikosti zhruba 1 kB."),
        autoPage));
    tabs->addTab(autoPage, QStringLiteral("Automatické aktualizace"));

    auto *netPage = new QWidget(tabs);
    auto *n = new QFormLayout(netPage);
    CB_UseBrowser = new QCheckBox(QStringLiteral("Použít nastavení z Vašeho internetového prohlížeče"), netPage);
    CB_UseProxy = new QCheckBox(QStringLiteral("Používat proxy server"), netPage);
    Edit_ProxyServer = new QLineEdit(netPage);
    Edit_ProxyPort = new QSpinBox(netPage);
    Edit_ProxyPort->setRange(0, 65535);
    CB_UseAuth = new QCheckBox(QStringLiteral("Proxy server vyžaduje autorizaci"), netPage);
    Edit_UserName = new QLineEdit(netPage);
    Edit_Password = new QLineEdit(netPage);
    Edit_Password->setEchoMode(QLineEdit::Password);
    n->addRow(CB_UseBrowser);
    n->addRow(CB_UseProxy);
    n->addRow(QStringLiteral("Adresa proxy serveru:"), Edit_ProxyServer);
    n->addRow(QStringLiteral("Port proxy serveru:"), Edit_ProxyPort);
    n->addRow(CB_UseAuth);
    n->addRow(QStringLiteral("Uživatelské jméno:"), Edit_UserName);
    n->addRow(QStringLiteral("Heslo:"), Edit_Password);
    tabs->addTab(netPage, QStringLiteral("Připojení k Internetu"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    // accept is virtual and overridden here, so OK passes through the writing of the files before
    // the dialog can close. Storno goes to the plain reject, and its edits vanish at the next
    // load.
    connect(buttons, &QDialogButtonBox::accepted, this, &TDlg_Setup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TDlg_Setup::reject);

    auto *v = new QVBoxLayout(this);
    v->addWidget(tabs);
    v->addWidget(buttons);

    // These four boxes decide whether other fields are enabled, so each of them recomputes the
    // whole state. The remaining boxes have no dependants and are left out.
    for (QCheckBox *b : {CB_AutoCheck, CB_UseBrowser, CB_UseProxy, CB_UseAuth})
        connect(b, &QCheckBox::toggled, this, &TDlg_Setup::updateEnabled);
}

// A spontaneous show event comes from the window system, for instance when a minimised dialog is
// restored. Loading then would overwrite what the user has typed, so the files are read just for
// shows the program itself asked for.
void TDlg_Setup::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        load();
    QDialog::showEvent(e);
}

void TDlg_Setup::load()
{
    const TAutoSettings s = settings_->ReadAuto();
    CB_AutoStart->setChecked(s.autoStart);
    CB_AutoCheck->setChecked(s.autoCheck);
    CB_UpozornitUzivatele->setChecked(s.notifyUser);
    CB_ZeptatSeNaStahnutiNoveVerze->setChecked(s.askDownload);
    Edit_Interval->setValue(s.intervalMinutes);
    const TConnectionSettings c = connection_->Read();
    CB_UseBrowser->setChecked(c.useBrowserSettings);
    CB_UseProxy->setChecked(c.useProxy);
    Edit_ProxyServer->setText(c.proxyServer);
    // A port outside the valid range is pulled to the nearest end: 70000 becomes 65535 and -1
    // becomes 0.
    Edit_ProxyPort->setValue(std::clamp(c.proxyPort, 0, 65535));
    CB_UseAuth->setChecked(c.useAuth);
    Edit_UserName->setText(c.userName);
    Edit_Password->setText(c.password);
    // toggled is not emitted when setChecked leaves a box as it was, so the signals alone could
    // miss a load. This call settles the enabled state once all the values are in place.
    updateEnabled();
}

// Changes what can be edited and leaves the values alone. Disabled fields keep their content and
// accept still saves it, so switching the proxy off and on again does not lose the address.
void TDlg_Setup::updateEnabled()
{
    const bool check = CB_AutoCheck->isChecked();
    Edit_Interval->setEnabled(check);
    CB_UpozornitUzivatele->setEnabled(check);
    CB_ZeptatSeNaStahnutiNoveVerze->setEnabled(check);
    const bool own = !CB_UseBrowser->isChecked();
    const bool proxy = CB_UseProxy->isChecked();
    CB_UseProxy->setEnabled(own);
    Edit_ProxyServer->setEnabled(proxy && own);
    Edit_ProxyPort->setEnabled(proxy && own);
    CB_UseAuth->setEnabled(proxy);
    // The name and password need all three conditions: with authorisation ticked but the browser's
    // settings in use, both fields stay disabled.
    const bool auth = CB_UseAuth->isChecked() && proxy && own;
    Edit_UserName->setEnabled(auth);
    Edit_Password->setEnabled(auth);
}

void TDlg_Setup::accept()
{
    TAutoSettings s;
    s.autoStart = CB_AutoStart->isChecked();
    s.autoCheck = CB_AutoCheck->isChecked();
    s.notifyUser = CB_UpozornitUzivatele->isChecked();
    s.askDownload = CB_ZeptatSeNaStahnutiNoveVerze->isChecked();
    s.intervalMinutes = Edit_Interval->value();
    TConnectionSettings c;
    c.useBrowserSettings = CB_UseBrowser->isChecked();
    c.useProxy = CB_UseProxy->isChecked();
    // Spaces around the server address are dropped. The user name and password are kept exactly as
    // typed, since a space may belong to them.
    c.proxyServer = Edit_ProxyServer->text().trimmed();
    c.proxyPort = Edit_ProxyPort->value();
    c.useAuth = CB_UseAuth->isChecked();
    c.userName = Edit_UserName->text();
    c.password = Edit_Password->text();
    error_.clear();
    // The writes run in order and stop at the first failure: if the automatic settings fail, the
    // connection file is not touched. If the second write fails, the first file already holds the
    // new values.
    if (!settings_->WriteAuto(s))
        error_ = QStringLiteral("Nastavení nelze uložit do souboru ") + settings_->path();
    else if (!connection_->Write(c))
        error_ = QStringLiteral("Nastavení připojení nelze uložit do souboru ") + connection_->path();
    if (!error_.isEmpty()) {
        CzMessageDlg(error_, CzError, CzOk);
        return; // the dialog stays open with what the user typed
    }
    // Runs after both writes, because the callback set by the main window reads the settings back
    // from the file and not from this dialog.
    if (apply_)
        apply_();
    QDialog::accept();
}
