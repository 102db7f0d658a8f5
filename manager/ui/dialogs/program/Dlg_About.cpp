/*
 * Shows version facts read from the program file's version block and a list of components with
 * their own versions. The constructor builds the widgets and then calls FormCreate, which fills
 * the labels and lets fillList rebuild the component list from zambor::AboutRows. Both can run
 * again later, since they overwrite or clear what was there. Painting lays the faded splash
 * picture behind the widgets, and an event filter makes the web and e-mail labels clickable.
 */
#include "manager/ui/dialogs/program/Dlg_About.h"

#include "manager/core/startup/ProgramFolders.h"
#include "manager/ui/logic/FrameRules.h"
#include "manager/ui/startup/SplashScreen.h"
#include "platform/locale/CzechFormats.h"
#include "shared/util/Shell.h"
#include "shared/util/VersionInfoValue.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The language key for the program's own values and for the rows not marked as server; server rows
// are read with zambor::ServerVersionLanguage instead.
const QString kLang = QStringLiteral("040504E2");

} // namespace

// The folders are copied and the picture is loaded once here, so repaints do not load it again.
// The changes action is not owned and must outlive the dialog; it may be null, in which case the
// history button does nothing.
TDlg_About::TDlg_About(const TAboutFolders &folders, QAction *changes, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      folders_(folders), picture_(TSplashScreen::LoadPicture())
{
    setObjectName(QStringLiteral("Dlg_About"));
    setWindowTitle(QStringLiteral("O programu ..."));
    setModal(true);

    auto *top = new QVBoxLayout(this);
    LAB_About_Info = new QLabel(this);
    LAB_About_Info->setObjectName(QStringLiteral("LAB_About_Info"));
    LAB_About_Info->setWordWrap(true);
    QFont bold = LAB_About_Info->font();
    bold.setBold(true);
    // Scales the inherited size, so the heading follows the application font: 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LAB_About_Info->setFont(bold);
    top->addWidget(LAB_About_Info);

    auto *facts = new QFormLayout;
    facts->setHorizontalSpacing(12);
    // Makes one caption and value row and returns the value label, which stays empty until
    // FormCreate fills it. The lambda captures by reference and is used only within this
    // constructor.
    auto fact = [&](const char *name, const QString &caption) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        // Version block values are shown literally; with automatic detection a value that looks
        // like markup would be rendered as rich text.
        l->setTextFormat(Qt::PlainText);
        facts->addRow(caption, l);
        return l;
    };
    LAB_Verze = fact("LAB_Verze", QStringLiteral("Verze programu:"));
    LAB_Zverejneni = fact("LAB_Zverejneni", QStringLiteral("Zveřejnění:"));
    LAB_Sestaveni = fact("LAB_Sestaveni", QStringLiteral("Sestavení:"));
    LAB_ZeDne = fact("LAB_ZeDne", QStringLiteral("Ze dne:"));
    LAB_Firma = fact("LAB_Firma", QStringLiteral("Firma:"));
    LAB_Autor = fact("LAB_Autor", QStringLiteral("Autor:"));
    LAB_Adresa = fact("LAB_Adresa", QStringLiteral("Adresa:"));
    LAB_Telefon = fact("LAB_Telefon", QStringLiteral("Tel. / Fax.:"));
    LAB_About_Web = fact("LAB_About_Web", QStringLiteral("WEB:"));
    LAB_About_EMail = fact("LAB_About_EMail", QStringLiteral("E-mail:"));
    // A plain-text QLabel has no click signal, so these two only look like links and send their
    // mouse events through eventFilter.
    for (QLabel *link : {LAB_About_Web, LAB_About_EMail}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
        link->installEventFilter(this);
    }
    top->addLayout(facts);

    top->addWidget(new QLabel(QStringLiteral("Seznam používaných součástí:"), this));
    DLL_List = new QTreeWidget(this);
    DLL_List->setObjectName(QStringLiteral("DLL_List"));
    DLL_List->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("Verze")});
    DLL_List->setRootIsDecorated(false);
    DLL_List->setSelectionMode(QAbstractItemView::SingleSelection);
    DLL_List->header()->setStretchLastSection(true);
    DLL_List->setColumnWidth(0, 220);
    DLL_List->setMinimumHeight(200);
    top->addWidget(DLL_List, 1);

    auto *buttons = new QHBoxLayout;
    HistorieButt = new QPushButton(QStringLiteral("&Historie úprav ..."), this);
    HistorieButt->setObjectName(QStringLiteral("HistorieButt"));
    ZavritButt = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButt->setObjectName(QStringLiteral("ZavritButt"));
    ZavritButt->setDefault(true);
    buttons->addWidget(HistorieButt);
    buttons->addStretch(1);
    buttons->addWidget(ZavritButt);
    top->addLayout(buttons);
    connect(ZavritButt, &QPushButton::clicked, this, &QDialog::accept);
    connect(HistorieButt, &QPushButton::clicked, this, [changes] {
        if (changes)
            changes->trigger();
    });
    resize(460, 560);
    // Must come last, because it writes into the labels and the list created above.
    FormCreate();
}

void TDlg_About::FormCreate()
{
    const QString file = folders_.programFile;
    auto value = [&](const char *name) { return VersionInfoValue(file, kLang, QString::fromLatin1(name)); };
    LAB_About_Info->setText(value("FileDescription"));
    // One FileVersion value feeds three labels: SplitFileVersion gives the version, release and
    // build parts.
    const TFileVersionParts parts = SplitFileVersion(value("FileVersion"));
    LAB_Verze->setText(parts.version);
    LAB_Zverejneni->setText(parts.release);
    LAB_Sestaveni->setText(parts.build);
    LAB_ZeDne->setText(value("Datum"));
    LAB_Firma->setText(value("CompanyName"));
    LAB_Autor->setText(value("LegalCopyright"));
    LAB_Adresa->setText(value("Adresa firmy"));
    LAB_Telefon->setText(value("Telefon"));
    LAB_About_Web->setText(value("WEB"));
    LAB_About_EMail->setText(value("E-mail"));
    fillList();
}

// Adds one row per entry of zambor::AboutRows, whether or not its file exists. Clearing first
// keeps a repeated FormCreate from doubling the rows.
void TDlg_About::fillList()
{
    DLL_List->clear();
    for (const zambor::TAboutRow &row : zambor::AboutRows()) {
        QString folder;
        // The row names a kind of folder, turned into a real path here. Components has no member
        // in TAboutFolders and is derived from the program folder; a new enum value needs its own
        // case, or the folder stays empty.
        switch (row.folder) {
        case zambor::TAboutRow::Program: folder = folders_.program; break;
        case zambor::TAboutRow::Data: folder = folders_.data; break;
        case zambor::TAboutRow::Help: folder = folders_.help; break;
        case zambor::TAboutRow::Components: folder = ResolveStoredPath(folders_.program, QStringLiteral("PSPad_Components\\")); break;
        }
        const QString file = LocalFile(folder, row.fileName);
        const bool exists = QFileInfo(file).isFile();
        QString version, copyright, date;
        if (exists && row.server) {
            version = VersionInfoValue(file, zambor::ServerVersionLanguage, QStringLiteral("FileVersion"));
            copyright = VersionInfoValue(file, zambor::ServerVersionLanguage, QStringLiteral("CompanyName"));
            date = platform::DateTimeToStr(QFileInfo(file).lastModified());
        } else if (exists) {
            version = VersionInfoValue(file, kLang, QStringLiteral("FileVersion"));
            copyright = VersionInfoValue(file, kLang, QStringLiteral("LegalCopyright"));
            date = VersionInfoValue(file, kLang, QStringLiteral("Datum"));
        }
        // Constructing the item with the tree as parent appends it and gives the tree ownership.
        auto *item = new QTreeWidgetItem(DLL_List, {row.caption, version});
        item->setData(0, CopyrightRole, copyright);
        item->setData(0, DateRole, date);
        // DLL_ListInfoTip
        for (int column : {0, 1})
            item->setToolTip(column, QStringLiteral("Datum: ") + date);
    }
}

// Draws the picture stretched over the whole dialog, without keeping its proportions. Child
// widgets paint after their parent, so they appear on top, and the low opacity keeps the text
// readable. The inner block ends the painter before the base handler runs, as a widget takes one
// active painter at a time.
void TDlg_About::paintEvent(QPaintEvent *event)
{
    if (!picture_.isNull()) {
        QPainter p(this);
        p.setOpacity(0.18);
        p.drawImage(rect(), picture_);
    }
    QDialog::paintEvent(event);
}

// Reacts to the release of any mouse button on the two link labels and ignores a label without
// text. The event is not swallowed: it goes on to the base class, whose result is returned.
bool TDlg_About::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LAB_About_Web && !LAB_About_Web->text().isEmpty())
            ShellOpen(LAB_About_Web->text());
        else if (watched == LAB_About_EMail && !LAB_About_EMail->text().isEmpty())
            ShellMailTo(LAB_About_EMail->text());
    }
    return QDialog::eventFilter(watched, event);
}
