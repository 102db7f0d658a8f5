/*
 * Shows the version block of a program file in a small tool dialog with two clickable link labels.
 * The constructor builds the empty labels and then calls FormCreate, which looks up each text in
 * the file and puts it in its label. The link handlers later read the address back from the label,
 * so what the user sees is what gets opened. The history button hands over to a callback that the
 * owner of the dialog supplies.
 */
#include "debugger/ui/Dlg_About.h"

#include "shared/util/Shell.h"
#include "shared/util/VersionInfoValue.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvik {

// The look of a link is made by font, palette and cursor alone. The text stays plain, so text()
// returns the bare address and the click arrives through clicked() rather than through QLabel's
// own link handling.
TLinkLabel::TLinkLabel(QWidget *parent) : QLabel(parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The click counts on release and only inside the label, so a user who pressed by mistake can
    // drag off it to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// An empty programFile stands for the running executable. file_ is settled in the initialiser list
// because FormCreate, called at the end of the body, already reads it.
TDlg_About::TDlg_About(const QString &programFile, QWidget *parent)
    : QDialog(parent), file_(programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile)
{
    setObjectName(QStringLiteral("Dlg_About"));
    setWindowTitle(QStringLiteral("O programu ..."));
    // This replaces the whole set of window flags, so the title bar and the close button have to
    // be named again beside the tool and stay-on-top flags.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        // The plain values can be selected with the mouse and copied. The two link labels are made
        // without this helper, as they use the mouse for clicks.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LAB_About_Nazev = label("LAB_About_Nazev");
    QFont big = LAB_About_Nazev->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LAB_About_Nazev->setFont(big);
    LAB_About_Info = label("LAB_About_Info");
    LAB_About_Info->setWordWrap(true);
    LAB_About_Verze = label("LAB_About_Verze");
    LAB_About_Release = label("LAB_About_Release");
    LAB_About_Build = label("LAB_About_Build");
    LAB_About_ZeDne = label("LAB_About_ZeDne");
    LAB_About_Autor = label("LAB_About_Autor");
    LAB_About_Firma = label("LAB_About_Firma");
    LAB_About_Adresa = label("LAB_About_Adresa");
    LAB_About_Telefon = label("LAB_About_Telefon");
    LAB_About_EMail = new TLinkLabel(this);
    LAB_About_EMail->setObjectName(QStringLiteral("LAB_About_EMail"));
    LAB_About_Web = new TLinkLabel(this);
    LAB_About_Web->setObjectName(QStringLiteral("LAB_About_Web"));
    connect(LAB_About_EMail, &TLinkLabel::clicked, this, &TDlg_About::LAB_About_EMailClick);
    connect(LAB_About_Web, &TLinkLabel::clicked, this, &TDlg_About::LAB_About_WebClick);

    auto *rows = new QGridLayout;
    // The order here is the order on screen: the index of a pair becomes its grid row, caption in
    // column 0 and value in column 1. A new value needs a pair here as well as a text in
    // FormCreate.
    const QList<QPair<QString, QLabel *>> table = {
        {QStringLiteral("Verze programu:"), LAB_About_Verze}, {QStringLiteral("Zveřejnění:"), LAB_About_Release},
        {QStringLiteral("Sestavení:"), LAB_About_Build},      {QStringLiteral("Ze dne:"), LAB_About_ZeDne},
        {QStringLiteral("Autor:"), LAB_About_Autor},          {QStringLiteral("Firma:"), LAB_About_Firma},
        {QStringLiteral("Adresa:"), LAB_About_Adresa},        {QStringLiteral("Tel. / Fax.:"), LAB_About_Telefon},
        {QStringLiteral("E-mail:"), LAB_About_EMail},         {QStringLiteral("WEB:"), LAB_About_Web},
    };
    for (int i = 0; i < table.size(); ++i) {
        rows->addWidget(new QLabel(table[i].first, this), i, 0);
        rows->addWidget(table[i].second, i, 1);
    }
    rows->setColumnStretch(1, 1);

    XiButton1 = new QPushButton(QStringLiteral("Historie úprav ..."), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    CloseButton = new QPushButton(QStringLiteral("Zavřít"), this);
    CloseButton->setObjectName(QStringLiteral("XiButton2"));
    CloseButton->setDefault(true);
    connect(XiButton1, &QPushButton::clicked, this, &TDlg_About::XiButton1Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(XiButton1);
    buttons->addStretch();
    buttons->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LAB_About_Nazev);
    layout->addWidget(LAB_About_Info);
    layout->addSpacing(8);
    layout->addLayout(rows);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // Must come after all labels are created, since it writes to each of them without a check.
    FormCreate();
}

void TDlg_About::FormCreate()
{
    // All lookups share this one key, so the texts come from a single language block of the file.
    const QString lang = QStringLiteral("040504E2");
    auto value = [&](const char *name) { return VersionInfoValue(file_, lang, QString::fromLatin1(name)); };
    LAB_About_Nazev->setText(value("ProductName"));
    LAB_About_Info->setText(value("FileDescription"));
    // One FileVersion string feeds three labels, split into version, release and build.
    const TFileVersionParts parts = SplitFileVersion(value("FileVersion"));
    LAB_About_Verze->setText(parts.version);
    LAB_About_Release->setText(parts.release);
    LAB_About_Build->setText(parts.build);
    LAB_About_ZeDne->setText(value("Datum"));
    LAB_About_Firma->setText(value("CompanyName"));
    LAB_About_Autor->setText(value("LegalCopyright"));
    // The lookup names are entries of the version block, not captions. Some are Czech and contain
    // a blank, and they must stay as the program file spells them even if a caption is reworded.
    LAB_About_Adresa->setText(value("Adresa firmy"));
    LAB_About_Telefon->setText(value("Telefon"));
    LAB_About_Web->setText(value("WEB"));
    LAB_About_EMail->setText(value("E-mail"));
}

void TDlg_About::LAB_About_EMailClick() { ShellMailTo(LAB_About_EMail->text()); }

void TDlg_About::LAB_About_WebClick() { ShellOpen(LAB_About_Web->text()); }

void TDlg_About::XiButton1Click()
{
    // An unset callback would throw when called, so without one the button does nothing.
    if (ShowChanges)
        ShowChanges();
}

} // namespace norvik
