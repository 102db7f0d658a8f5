// Qt's own texts in Czech: standard buttons, the file dialog with its
// overwrite question and the edit menu of a text field, on real widgets.
#include "platform/locale/QtCzechTexts.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Returns the button texts in sorted order, so two lists can be compared whole.
QStringList buttonTexts(const QDialogButtonBox &box)
{
    QStringList out;
    for (const QAbstractButton *b : box.buttons())
        out << b->text();
    // The order of a button box depends on the platform's layout. Sorting by character code
    // removes that dependence and puts texts with a leading & first, so "&Ne" comes before "OK".
    out.sort();
    return out;
}

QStringList labelTexts(const QWidget &w)
{
    QStringList out;
    for (const QLabel *l : w.findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Installs the translation for one test and removes it afterwards.
class QtCzechTexts : public ::testing::Test {
protected:
    void SetUp() override { saved_ = QLocale(); }
    // Finds the translators as children of the application, so this clean-up relies on the loader
    // giving them that parent. Without it a Czech translator would leak into the next test, which
    // expects English.
    void TearDown() override
    {
        // findChildren returns a separate list, so deleting a translator inside the loop does not
        // disturb the iteration.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(saved_);
    }
    QLocale saved_;
};

TEST_F(QtCzechTexts, StandardButtonsFileDialogAndEditMenuSpeakCzech)
{
    QString error;
    ASSERT_TRUE(platform::LoadQtCzechTexts(*qApp, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                         | QDialogButtonBox::No | QDialogButtonBox::Save | QDialogButtonBox::Open
                         | QDialogButtonBox::Close);
    EXPECT_EQ(buttonTexts(box), (QStringList{"&Ano", "&Ne", "OK", "Otevřít", "Uložit", "Zavřít", "Zrušit"}));

    QMessageBox message(QMessageBox::Question, "Dotaz", "Text", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(message.button(QMessageBox::Yes)->text(), "&Ano");
    EXPECT_EQ(message.button(QMessageBox::No)->text(), "&Ne");

    // Qt's own file dialog, as every program shows it on a desktop without a
    // native one.
    QFileDialog dialog(nullptr, "Uložit jako...");
    // A native dialog would have no Qt labels or button boxes to search, so the option is set
    // before the children are read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList labels = labelTexts(dialog);
    EXPECT_TRUE(labels.contains("Hledat v:")) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains("Název &souboru:")) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains("Soubory typu:")) << labels.join('|').toStdString();
    QStringList dialogButtons;
    for (const QDialogButtonBox *b : dialog.findChildren<QDialogButtonBox *>())
        dialogButtons << buttonTexts(*b);
    // Each box is sorted on its own and the results are joined. Equality therefore also proves
    // that the dialog has no further buttons.
    EXPECT_EQ(dialogButtons, (QStringList{"&Uložit", "Zrušit"}));
    // The lookup key is the context plus the exact English source, so %1 stays in place here,
    // unfilled.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
              "Soubor %1 již existuje.\nChcete jej nahradit?");
    // Its type column: folders (which Qt's translation lacks) and file types.
    QTemporaryDir folder;
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(folder.path())), "Složka");
    EXPECT_EQ(QMimeDatabase().mimeTypeForName("text/plain").comment(), "prostý textový dokument");

    QLineEdit edit;
    edit.setText("abc");
    // The caller owns the menu. Declared after edit, it is destroyed before the field it belongs
    // to.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // Separators carry no text. A shortcut may follow the text after a tab, so "&Zpět\tCtrl+Z" is
    // cut to "&Zpět".
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a->text().section(u'\t', 0, 0);
    EXPECT_TRUE(items.contains("&Zpět")) << items.join('|').toStdString();
    EXPECT_TRUE(items.contains("&Kopírovat")) << items.join('|').toStdString();
    EXPECT_TRUE(items.contains("&Vložit")) << items.join('|').toStdString();
}

// Points the loader at an empty folder. It must fail, name both the file and the folder in the
// error, and leave no translator behind, so a new Cancel button still reads "Cancel".
TEST_F(QtCzechTexts, MissingTranslationLeavesEnglishAndSaysWhy)
{
    QTemporaryDir empty;
    QString error;
    EXPECT_FALSE(platform::LoadQtCzechTexts(*qApp, empty.path(), &error));
    EXPECT_TRUE(error.contains("qtbase_cs.qm")) << error.toStdString();
    EXPECT_TRUE(error.contains(empty.path())) << error.toStdString();
    EXPECT_TRUE(qApp->findChildren<QTranslator *>().isEmpty());
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Cancel");
}

} // namespace
