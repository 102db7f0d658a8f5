/*
 * Shows the version values of a program file in a tool window that stays on top. The constructor
 * builds the labels without text; showing the dialog calls Load(), which reads the values and
 * finds the labels by object name. Except for Version, Release and Build, that name is also the
 * key of the value, so renaming a label means changing the name in Load() and its key with it.
 */
#include "updater/ui/TDlg_About.h"

#include "shared/util/Shell.h"
#include "shared/util/VersionInfoValue.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

TDlg_About::TDlg_About(const QString &programFile, const QString &webServer, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), programFile_(programFile), webServer_(webServer)
{
    setWindowTitle(QStringLiteral("O programu ..."));
    auto *v = new QVBoxLayout(this);
    v->addWidget(valueLabel(this, "ProductName"));
    v->addWidget(valueLabel(this, "FileDescription"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Verze programu:"), valueLabel(this, "Version"));
    form->addRow(QStringLiteral("Zveřejnění:"), valueLabel(this, "Release"));
    form->addRow(QStringLiteral("Sestavení:"), valueLabel(this, "Build"));
    form->addRow(QStringLiteral("Ze dne:"), valueLabel(this, "Datum"));
    form->addRow(QStringLiteral("Firma:"), valueLabel(this, "CompanyName"));
    form->addRow(QStringLiteral("Autor:"), valueLabel(this, "LegalCopyright"));
    form->addRow(QStringLiteral("Adresa:"), valueLabel(this, "Adresa firmy"));
    form->addRow(QStringLiteral("Tel. / Fax.:"), valueLabel(this, "Telefon"));
    QLabel *web = valueLabel(this, "WEB");
    QLabel *mail = valueLabel(this, "E-mail");
    // The label does not open links itself: a click emits linkActivated, and the handlers below
    // send it to the browser or to the mail program.
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    mail->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(web, &QLabel::linkActivated, this, [](const QString &link) { ShellOpen(link); });
    connect(mail, &QLabel::linkActivated, this, [](const QString &link) { ShellMailTo(link); });
    form->addRow(QStringLiteral("WEB:"), web);
    form->addRow(QStringLiteral("E-mail:"), mail);
    v->addLayout(form);
    auto *logo = new QPushButton(QStringLiteral("Kavor"), this);
    logo->setFlat(true);
    // Opens the address given to the constructor, not the WEB value that Load() reads.
    connect(logo, &QPushButton::clicked, this, [this] { ShellOpen(webServer_); });
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(logo);
    v->addWidget(ok, 0, Qt::AlignRight);
}

void TDlg_About::showEvent(QShowEvent *e)
{
    // A spontaneous show comes from the window system, for example when the window is restored;
    // the labels still hold their values then.
    if (!e->spontaneous())
        Load();
    QDialog::showEvent(e);
}

void TDlg_About::Load()
{
    const QString lang = QStringLiteral("040504E2");
    auto value = [&](const char *name) { return VersionInfoValue(programFile_, lang, QString::fromLatin1(name)); };
    auto set = [&](const char *name, const QString &text) {
        // A name without a label is skipped silently, so a misspelt one shows up only as an empty
        // field.
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(text);
    };
    for (const char *name : {"ProductName", "FileDescription", "Datum", "CompanyName", "LegalCopyright", "Adresa firmy",
                             "Telefon"})
        set(name, value(name));
    // One FileVersion text fills three labels, so their names are not looked up as keys.
    const TFileVersionParts parts = SplitFileVersion(value("FileVersion"));
    set("Version", parts.version);
    set("Release", parts.release);
    set("Build", parts.build);
    // Escaped because the text goes into markup, where a quote would end the href early. The
    // single arg() fills both %1 places, and an empty value gives an empty label and no link.
    const QString web = value("WEB").toHtmlEscaped();
    const QString mail = value("E-mail").toHtmlEscaped();
    set("WEB", web.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(web));
    set("E-mail", mail.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(mail));
}

// Returns the text as it was set, so WEB and E-mail come back as link markup. An unknown name and
// an empty field both give an empty text.
QString TDlg_About::Value(const QString &objectName) const
{
    const auto *l = findChild<QLabel *>(objectName);
    return l ? l->text() : QString();
}
