/*
 * Shows one tab of change notes per entry of Pages. The constructor creates the tabs, then
 * FormCreate loads the rich-text files and the check box state. The tabs, RichEdits and
 * highlighted_ are all filled in the order of Pages, so one index addresses the same page in each
 * of them. HighlightComponent uses that index to mark and open a page, and a click on the check
 * box is written to the settings at once.
 */
#include "manager/ui/dialogs/program/Dlg_Changes.h"

#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "shared/debug/Exceptions.h"
#include "shared/richtext/RtfReader.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

// The order here decides the tab order and the shared index. An added entry gets its tab, editor
// and highlight flag from the constructor's loop without further changes.
QList<TDlg_Changes::TPage> TDlg_Changes::Pages()
{
    return {
        {QStringLiteral("Zambor"), QStringLiteral("Zambor.rtf"), QStringLiteral("Zambor.exe")},
        {QStringLiteral("Ladění PLC"), QStringLiteral("Norvik.rtf"), QStringLiteral("Norvik.exe")},
        {QStringLiteral("Vonta03 - Editace konfigurace"), QStringLiteral("Vonta3_EditCfg.rtf"),
         QStringLiteral("Vonta3_EditCfg.dll")},
        {QStringLiteral("Vonta03 - Editace konfigurace GSM"), QStringLiteral("Vonta3_EditGSM.rtf"),
         QStringLiteral("Vonta3_EditGSM.dll")},
        {QStringLiteral("Editace zálohovaných dat"), QStringLiteral("Zalbeck.rtf"), QStringLiteral("Zalbeck.dll")},
        {QStringLiteral("Síťová správa projektů"), QStringLiteral("Zambor_PrjManager.rtf"),
         QStringLiteral("Zambor_PrjManager.dll")},
    };
}

// The settings are held by reference, for FormCreate and for later clicks on the check box, so
// they must outlive the dialog.
TDlg_Changes::TDlg_Changes(const QString &programFolder, TIniFile &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programFolder_(programFolder), settings_(settings)
{
    setObjectName(QStringLiteral("Dlg_Changes"));
    setWindowTitle(QStringLiteral("Seznam novinek a oprav v programu ..."));
    auto *top = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (const TPage &page : Pages()) {
        // Created without a parent because addTab hands it to the tab widget, which then owns it.
        auto *edit = new QTextEdit;
        // The size is read before the editor is appended, so the names run from RichEdit1 to
        // RichEdit6.
        edit->setObjectName(QStringLiteral("RichEdit") + QString::number(RichEdits.size() + 1));
        edit->setReadOnly(true);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        PageControl->addTab(edit, page.caption);
        RichEdits << edit;
        highlighted_ << false;
    }
    top->addWidget(PageControl, 1);
    auto *bottom = new QHBoxLayout;
    CB_ShowAfterUpdate = new QCheckBox(QStringLiteral("Automaticky zobrazovat seznam novinek po aktualizaci progamu"), this);
    CB_ShowAfterUpdate->setObjectName(QStringLiteral("CB_ShowAfterUpdate"));
    OKButt = new QPushButton(QStringLiteral("&OK"), this);
    OKButt->setObjectName(QStringLiteral("OKButt"));
    OKButt->setDefault(true);
    bottom->addWidget(CB_ShowAfterUpdate, 1);
    bottom->addWidget(OKButt);
    top->addLayout(bottom);
    // OK only hides the dialog, so the loaded notes and red tabs are still there if the same
    // object is shown again.
    connect(OKButt, &QPushButton::clicked, this, &QDialog::hide);
    // Uses clicked and not toggled: setChecked in FormCreate does not emit clicked, so loading the
    // setting never writes it back.
    connect(CB_ShowAfterUpdate, &QCheckBox::clicked, this, &TDlg_Changes::CB_ShowAfterUpdateClick);
    resize(720, 520);
    FormCreate();
}

// Can be called again to reload the notes from disk; the red marks and the active tab are left as
// they are.
void TDlg_Changes::FormCreate()
{
    const QList<TPage> pages = Pages();
    for (int i = 0; i < pages.size(); ++i) {
        QTextEdit *edit = RichEdits[i];
        edit->clear();
        const QString file = platform::ResolveStoredPath(programFolder_, pages[i].file);
        // A page without its notes stays readable and says why it is empty.
        if (!QFileInfo(file).isFile()) {
            edit->setPlainText(QStringLiteral("Seznam novinek \"%1\" nebyl nalezen.").arg(pages[i].file));
            continue;
        }
        QString error;
        // A failed load must not leave half a document, and setPlainText replaces whatever the
        // reader had already put in.
        if (!LoadRtfFile(file, edit->document(), &error))
            edit->setPlainText(QStringLiteral("Seznam novinek nelze zobrazit: ") + error);
    }
    // Without a stored value the box is checked.
    CB_ShowAfterUpdate->setChecked(settings_.ReadBool(QStringLiteral("General"), QStringLiteral("ShowChangesDlgAfterUpdate"), true));
}

// The key must match exactly, including case: "Norvik.exe" marks and opens page 1, "norvik.exe"
// returns false and changes nothing. Marks add up over several calls, while the last matching call
// decides the active page.
bool TDlg_Changes::HighlightComponent(const QString &componentKey)
{
    const QList<TPage> pages = Pages();
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].componentKey != componentKey)
            continue;
        highlighted_[i] = true;
        PageControl->tabBar()->setTabTextColor(i, Qt::red);
        PageControl->setCurrentIndex(i);
        return true;
    }
    return false;
}

bool TDlg_Changes::PageHighlighted(int index) const
{
    // An index outside the list, such as -1 or 6, gives false.
    return highlighted_.value(index, false);
}

// A failed write is raised as EInOutError with the file name and the reason; the box keeps the
// state the user clicked.
void TDlg_Changes::CB_ShowAfterUpdateClick()
{
    if (!settings_.WriteBool(QStringLiteral("General"), QStringLiteral("ShowChangesDlgAfterUpdate"),
                             CB_ShowAfterUpdate->isChecked()))
        throw EInOutError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(settings_.FileName(), settings_.lastError()));
}
