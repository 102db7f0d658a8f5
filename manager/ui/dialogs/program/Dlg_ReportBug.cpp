/*
 * Takes a report type and a free text from the user, adds the facts of the computer and hands the
 * result to the mail program as a map of "to", "subject" and "body". The dialog is modeless, and
 * its buttons hide it instead of destroying it, so the text survives until the next show, where it
 * is selected. The facts come through a replaceable function that is called only when the request
 * is built.
 */
#include "manager/ui/dialogs/program/Dlg_ReportBug.h"

#include "manager/ui/logic/FrameRules.h"
#include "shared/debug/System.h"
#include "shared/util/Facts.h"
#include "shared/util/Shell.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlg_ReportBug::TDlg_ReportBug(const QString &programTitle, const QString &address, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      title_(programTitle), address_(address), facts_(&TDlg_ReportBug::ComputerFacts)
{
    setObjectName(QStringLiteral("Dlg_ReportBug"));
    setWindowTitle(QStringLiteral("Hlášení chyby / připomínky"));
    setModal(false);
    auto *top = new QVBoxLayout(this);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("Typ hlášení:"), this));
    CB_Typ = new QComboBox(this);
    CB_Typ->setObjectName(QStringLiteral("CB_Typ"));
    CB_Typ->addItems(zambor::ReportTypes());
    CB_Typ->setCurrentIndex(0);
    typeRow->addWidget(CB_Typ);
    typeRow->addStretch(1);
    top->addLayout(typeRow);
    top->addWidget(new QLabel(QStringLiteral("Text:"), this));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // The filter lets the dialog see the key presses of the memo before the memo handles them;
    // eventFilter() uses this for Esc.
    Memo->installEventFilter(this);
    top->addWidget(Memo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Butt_Objednat = new QPushButton(QStringLiteral("Ode&slat ..."), this);
    Butt_Objednat->setObjectName(QStringLiteral("Butt_Objednat"));
    Butt_Zavrit = new QPushButton(QStringLiteral("&Zavřít"), this);
    Butt_Zavrit->setObjectName(QStringLiteral("Butt_Zavrit"));
    buttons->addWidget(Butt_Objednat);
    buttons->addWidget(Butt_Zavrit);
    top->addLayout(buttons);
    connect(Butt_Objednat, &QPushButton::clicked, this, &TDlg_ReportBug::Butt_ObjednatClick);
    connect(Butt_Zavrit, &QPushButton::clicked, this, &QDialog::hide);
    resize(520, 380);
}

// Uses the shared TJUXWindows object when there is one; otherwise it builds one just for this call
// and takes the same two values from it.
TDlg_ReportBug::TFacts TDlg_ReportBug::ComputerFacts()
{
    TFacts facts;
    facts.processor = ProcessorText();
    if (const TJUXWindows *windows = TJUXWindows::Instance()) {
        facts.system = windows->system;
        facts.memory = windows->TotalPhys();
    } else {
        const TJUXWindows own;
        facts.system = own.system;
        facts.memory = own.TotalPhys();
    }
    return facts;
}

QMap<QString, QString> TDlg_ReportBug::MailRequest() const
{
    // The source is asked on each call, so a SetFacts() made after construction still counts. It
    // must hold a callable: an empty std::function throws std::bad_function_call here.
    const TFacts facts = facts_();
    QMap<QString, QString> request;
    request.insert(QStringLiteral("to"), address_);
    request.insert(QStringLiteral("subject"), zambor::ReportSubject(title_));
    request.insert(QStringLiteral("body"), zambor::ReportBody(title_, CB_Typ->currentText(), facts.system,
                                                              facts.processor, facts.memory, Memo->toPlainText()));
    return request;
}

void TDlg_ReportBug::Butt_ObjednatClick()
{
    SendMapiMail(this, MailRequest());
    hide();
}

void TDlg_ReportBug::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The memo may still hold the previous report. With everything selected, typing replaces it,
    // while a cursor key keeps it for further editing.
    Memo->setFocus();
    Memo->selectAll();
}

bool TDlg_ReportBug::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hide();
        // Returning true ends the handling of the key here. Esc pressed in another control does
        // not match and takes QDialog's usual way through reject().
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
