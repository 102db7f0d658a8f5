/*
 * Shows an exception to the user and turns the response into a log entry and a mail.
 * ShowJUXExceptionDialog drives it: it saves the log, runs the dialog modally, then reads the note
 * and the send choice from the closed dialog. The dialog itself mails nothing; its send button
 * just sets send_ and closes. Printing and the log window are served while the dialog is still
 * open. The application object may be absent, in which case nothing is logged and the mail has no
 * attachment.
 */
#include "shared/debug/ui/ExceptionDialog.h"

#include "shared/debug/System.h"
#include "shared/dialogs/Msgdlg.h"
#include "shared/util/Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One setup function shared by all dialogs, created on first use. While it is empty, Print uses
// the printer with its default settings.
TfmJUXException::PrinterSetup &PrinterSeam()
{
    static TfmJUXException::PrinterSetup s;
    return s;
}

// Plain text is forced because QLabel otherwise guesses the format, and an exception text holding
// something like "<b>" would be shown as markup.
QLabel *PlainLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Read-only instead of disabled, so the user can still select and copy the value.
QLineEdit *Field(const QString &value, QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(value, parent);
    e->setReadOnly(true);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TfmJUXException::TfmJUXException(const TJUXExceptionInfos &infos, QWidget *parent)
    : QDialog(parent), infos_(infos)
{
    setObjectName(QStringLiteral("fmJUXException"));
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - Vyjímka"));
    auto *top = new QVBoxLayout(this);
    // The layout keeps the window at its size hint, so the dialog grows and shrinks with the
    // details panel and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    top->addWidget(PlainLabel(QStringLiteral("Tato aplikace způsobila následující výjimku:"), this, "LblHeading"));
    message_ = new QPlainTextEdit(infos.message, this);
    message_->setObjectName(QStringLiteral("MemoMessage"));
    message_->setReadOnly(true);
    message_->setFixedHeight(80);
    top->addWidget(message_);
    QLabel *type = PlainLabel(QStringLiteral(" ") + infos.typeText, this, "LblType");
    type->setStyleSheet(QStringLiteral("color: #8b0000;"));
    top->addWidget(type);
    top->addWidget(PlainLabel(QStringLiteral("Odesláním těchto informací autorovi, výrazně pomůžete k odstranění problému."), this, "LblRequest"));
    top->addWidget(PlainLabel(QStringLiteral("Napište prosím stručnou příčinu a okolnosti vzniku této výjimky:"), this, "LblPrompt"));
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("MemoNote"));
    note_->setFixedHeight(80);
    // Tab moves on to the buttons instead of putting a tab character into the note.
    note_->setTabChangesFocus(true);
    top->addWidget(note_);

    auto *buttons = new QHBoxLayout;
    send_btn_ = new QPushButton(QStringLiteral("Odeslat ..."), this);
    send_btn_->setObjectName(QStringLiteral("BtnSend"));
    details_btn_ = new QPushButton(QStringLiteral("Detaily >>"), this);
    details_btn_->setObjectName(QStringLiteral("BtnDetails"));
    // Without a map file the button is hidden, and with it the user's way to the details panel,
    // though the panel is built and filled all the same.
    details_btn_->setVisible(infos.mapLoaded);
    close_btn_ = new QPushButton(QStringLiteral("Zavřít"), this);
    close_btn_->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(send_btn_);
    buttons->addWidget(details_btn_);
    buttons->addStretch();
    buttons->addWidget(close_btn_);
    top->addLayout(buttons);

    details_ = new QWidget(this);
    details_->setObjectName(QStringLiteral("PanelDetails"));
    auto *dl = new QVBoxLayout(details_);
    auto *app = new QGroupBox(QStringLiteral("Informace o aplikaci"), details_);
    auto *af = new QFormLayout(app);
    af->addRow(PlainLabel(QStringLiteral("Cesta"), app), Field(infos.programPath, app, "EdPath"));
    af->addRow(PlainLabel(QStringLiteral("Verze"), app), Field(infos.version, app, "EdVersion"));
    dl->addWidget(app);
    auto *exc = new QGroupBox(QStringLiteral("Informace o výjimce"), details_);
    auto *ef = new QFormLayout(exc);
    ef->addRow(PlainLabel(QStringLiteral("Soubor"), exc), Field(infos.unit, exc, "EdUnit"));
    ef->addRow(PlainLabel(QStringLiteral("Řádek"), exc), Field(infos.line, exc, "EdLine"));
    ef->addRow(PlainLabel(QStringLiteral("Třída"), exc), Field(infos.classPart, exc, "EdClass"));
    ef->addRow(PlainLabel(QStringLiteral("Metoda"), exc), Field(infos.methodPart, exc, "EdMethod"));
    ef->addRow(PlainLabel(QStringLiteral("Addresa"), exc), Field(infos.address, exc, "EdAddress"));
    ef->addRow(PlainLabel(QStringLiteral("Třída odesíl."), exc), Field(infos.senderClass, exc, "EdSenderClass"));
    ef->addRow(PlainLabel(QStringLiteral("Jméno odesíl."), exc), Field(infos.senderName, exc, "EdSenderName"));
    dl->addWidget(exc);
    auto *db = new QHBoxLayout;
    log_btn_ = new QPushButton(QStringLiteral("Zobrazit &log"), details_);
    log_btn_->setObjectName(QStringLiteral("BtnShowLog"));
    TJUXApplication *japp = TJUXApplication::Instance();
    // The button is live only if an application object exists and its log is active at the time
    // the dialog is built.
    log_btn_->setEnabled(japp && japp->Log().Active());
    print_btn_ = new QPushButton(QStringLiteral("&Tisk..."), details_);
    print_btn_->setObjectName(QStringLiteral("BtnPrint"));
    db->addWidget(log_btn_);
    db->addStretch();
    db->addWidget(print_btn_);
    dl->addLayout(db);
    // Starts closed, in step with the ">>" on the details button; ToggleDetails changes both
    // together.
    details_->setVisible(false);
    top->addWidget(details_);

    connect(close_btn_, &QPushButton::clicked, this, &QDialog::reject);
    // send_ must be set before accept() ends exec(), since the caller asks SendRequested()
    // afterwards. Closing by the other button or by Escape leaves it false.
    connect(send_btn_, &QPushButton::clicked, this, [this] {
        send_ = true;
        accept();
    });
    connect(details_btn_, &QPushButton::clicked, this, &TfmJUXException::ToggleDetails);
    // The application object is looked up again at the click, so no pointer from construction time
    // is kept.
    connect(log_btn_, &QPushButton::clicked, this, [] {
        if (TJUXApplication *a = TJUXApplication::Instance())
            a->Log().ShowLog();
    });
    connect(print_btn_, &QPushButton::clicked, this, [this] { Print(); });
    note_->setFocus();
}

QString TfmJUXException::Note() const { return note_->toPlainText(); }

// Asks whether the panel would be visible within the dialog, not whether it is on screen.
// isVisible() would say false for an opened panel while the dialog itself is not shown.
bool TfmJUXException::DetailsShown() const { return details_->isVisibleTo(this); }

void TfmJUXException::ToggleDetails()
{
    const bool show = !DetailsShown();
    details_->setVisible(show);
    details_btn_->setText(show ? QStringLiteral("Detaily <<") : QStringLiteral("Detaily >>"));
    adjustSize();
}

// Replaces the setup for every later Print call in the process; an empty function brings the
// default back.
void TfmJUXException::SetPrinterSetup(PrinterSetup setup) { PrinterSeam() = std::move(setup); }

bool TfmJUXException::Print()
{
    if (CzMessageDlg(QStringLiteral("Opravdu si přejete tuto zprávu vytisknout?"), CzConfirmation, CzYesNo) != CzMrYes)
        return false;
    QPrinter printer;
    // The setup has to run before the painter begins, because settings such as the output file
    // must be known when printing starts.
    if (PrinterSeam())
        PrinterSeam()(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    const QSize size = this->size();
    // The smaller of the two ratios makes the whole dialog fit without distortion. A page of 800 x
    // 1100 and a dialog of 400 x 275 give 2 and 4, so the scale is 2. The lower bound of 1
    // prevents a division by zero.
    const double scale = qMin(1.0 * page.width() / qMax(size.width(), 1), 1.0 * page.height() / qMax(size.height(), 1));
    painter.scale(scale, scale);
    // Draws the dialog in its present state, so the details are printed only if they are open.
    render(&painter);
    return painter.end();
}

// Only composes the mail, without touching the dialog or sending. The subject carries the log's
// file name without its folder; with an empty path it ends after the prefix.
TJUXMail TfmJUXException::ReportMail(const TJUXExceptionInfos &infos, const QString &note, const QString &logFile, bool logActive)
{
    TJUXMail m;
    m.to = JUXReportAddress();
    m.subject = QStringLiteral("EXCEPTION: ") + QFileInfo(logFile).fileName();
    // Without a log there is no file to attach.
    if (logActive && QFileInfo::exists(logFile))
        m.attachments << logFile;
    const QString dashes = QString(51, u'-');
    m.body = QStringLiteral("Tento email byl vygenerovan na zaklade vznikle vyjimky v programu: ") + infos.title + u' '
        + infos.version + QStringLiteral("\r\n") + dashes + QStringLiteral("\r\n");
    // An empty note leaves out its heading and the second row of dashes.
    if (!note.isEmpty())
        m.body += QStringLiteral("Strucny popis:\r\n") + note + QStringLiteral("\r\n\r\n") + dashes;
    m.body += QStringLiteral("Je prilozen soubor obsahujici informace o vznikle vyjimce.");
    return m;
}

void ShowJUXExceptionDialog(const TJUXExceptionInfos &infos)
{
    TJUXApplication *app = TJUXApplication::Instance();
    if (app)
        app->Log().Save();
    TfmJUXException dlg(infos);
    dlg.exec();
    // The note is read whichever way the dialog was closed, so it reaches the log even if no mail
    // is wanted.
    const QString note = dlg.Note();
    if (app && !note.isEmpty()) {
        app->Log().Add(LogNote, note);
        // Saved before the mail is composed, so that the attached log file can already contain the
        // note.
        app->Log().Save();
    }
    if (!dlg.SendRequested())
        return;
    const QString logFile = app ? app->Log().FileName() : QString();
    const int rc = SendJUXMail(TfmJUXException::ReportMail(infos, note, logFile, app && app->Log().Active()));
    // The mail routine has already said when no mail program could be started.
    if (rc != MapiSuccess && rc != MapiLogonFailure) {
        const QString text = QStringLiteral("Zprávu o výjimce se nepodařilo odeslat (chyba %1).").arg(rc);
        // Without an application object the message box is called directly.
        if (app)
            app->ShowInfo(text);
        else
            ShowJUXBox(text, 4);
    }
}
