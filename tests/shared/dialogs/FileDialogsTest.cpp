// The open and save dialogs: answered from a script as a user would answer
// them (a name typed relative to the folder shown, the default extension
// added, an open dialog that cannot choose a missing file), and Qt's own
// dialog offscreen with the title, filters, extension, folder and file given.
#include "shared/dialogs/FileDialogs.h"
#include "tests/support/ModalAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using kavor::test::ModalAnswer;

namespace {

// Every test starts with a new temporary folder holding one empty file, old.PR3. It is the only
// file there, so an open case can succeed only by naming it, with or without its extension.
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no case is tried without
        // the folder and its file.
        ASSERT_TRUE(dir.isValid());
        QFile f(file("old.PR3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Joins by plain text and does not resolve "..", which is why the "../x/novy" case passes its
    // expected path through QDir::cleanPath.
    QString file(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
};

TEST_F(FileDialogs, ScriptedAnswersAreTakenAsTheDialogTakesATypedName)
{
    // The answer is what the user types, and chosen is the full path expected back. An empty
    // answer stands for cancelling and gives an empty path. With the extension PR3, "novy" becomes
    // novy.PR3 in the folder, while "novy.txt" already has an extension and stays as typed. ".RTF"
    // and "RTF" would give the same name, since the dot is not doubled.
    struct Case {
        const char *name;
        CzFileDialogRequest::Kind kind;
        QString defaultExtension;
        QString answer;
        QString chosen;
    } cases[] = {
        {"storno", CzFileDialogRequest::Save, "PR3", "", ""},
        {"name without extension", CzFileDialogRequest::Save, "PR3", "novy", file("novy.PR3")},
        {"extension given with its dot", CzFileDialogRequest::Save, ".RTF", "log", file("log.RTF")},
        {"own extension kept", CzFileDialogRequest::Save, "PR3", "novy.txt", file("novy.txt")},
        {"no default extension", CzFileDialogRequest::Save, "", "novy", file("novy")},
        {"relative to the folder", CzFileDialogRequest::Save, "PR3", "../x/novy", QDir::cleanPath(file("../x/novy.PR3"))},
        {"absolute", CzFileDialogRequest::Save, "PR3", "/tmp/a b/c.PR3", "/tmp/a b/c.PR3"},
        {"open an existing file", CzFileDialogRequest::Open, "", "old.PR3", file("old.PR3")},
        {"open typed without extension", CzFileDialogRequest::Open, "PR3", "old", file("old.PR3")},
        {"open storno", CzFileDialogRequest::Open, "PR3", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CzFileDialogRequest seen;
        int asked = 0;
        // The lambda holds references to seen, asked and c, which live only for this pass of the
        // loop, so the former responder must be back before the pass ends.
        const CzFileDialogResponder previous = SetCzFileDialogResponder([&](const CzFileDialogRequest &r) {
            seen = r;
            ++asked;
            return c.answer;
        });
        CzFileDialogOptions o;
        o.title = QStringLiteral("Zvolit soubor ...");
        o.filter = QStringLiteral("Projekt Zambor (*.PR3);;Všechny soubory (*.*)");
        o.defaultExtension = c.defaultExtension;
        o.folder = dir.path();
        // The suggested name is a full path although a folder is given too. The request must carry
        // both on unchanged, as the last expectations check.
        o.fileName = file("old.PR3");
        const QString chosen = c.kind == CzFileDialogRequest::Open ? CzOpenFileName(o) : CzSaveFileName(o);
        SetCzFileDialogResponder(previous);
        EXPECT_EQ(chosen, c.chosen);
        // One call asks once: an answer is not followed by a second question.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_EQ(seen.title, o.title);
        EXPECT_EQ(seen.filter, o.filter);
        EXPECT_EQ(seen.defaultExtension, c.defaultExtension);
        EXPECT_EQ(seen.folder, dir.path());
        EXPECT_EQ(seen.fileName, file("old.PR3"));
    }
}

TEST_F(FileDialogs, AnOpenDialogCannotChooseAMissingFile)
{
    // "chybi.PR3" does not exist at all. "." does exist, but as the folder itself, so a check for
    // mere existence would let it through.
    for (const QString &answer : {QStringLiteral("chybi.PR3"), QStringLiteral(".")}) {
        const CzFileDialogResponder previous =
            SetCzFileDialogResponder([&](const CzFileDialogRequest &) { return answer; });
        CzFileDialogOptions o;
        o.folder = dir.path();
        // EXPECT_THROW catches the exception, so the line that puts the former responder back is
        // still reached.
        EXPECT_THROW(CzOpenFileName(o), std::logic_error) << answer.toStdString();
        SetCzFileDialogResponder(previous);
    }
}

TEST_F(FileDialogs, SaveDialogOffscreenShowsWhatItWasGiven)
{
    CzFileDialogOptions o;
    o.title = QStringLiteral("Uložit LOG aplikace ...");
    o.filter = QStringLiteral("Rich Text File (*.RTF);;Všechny soubory (*.*)");
    o.defaultExtension = QStringLiteral("RTF");
    o.folder = dir.path();
    o.fileName = QStringLiteral("zaznam");
    // The answer has to be set up before CzSaveFileName is called, because that call returns only
    // once the dialog has been closed by this handler.
    ModalAnswer answer([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        // ASSERT_TRUE returns from the lambda only. The test itself goes on after the dialog call.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), o.title);
        EXPECT_EQ(d->nameFilters(), (QStringList{"Rich Text File (*.RTF)", "Všechny soubory (*.*)"}));
        EXPECT_EQ(d->selectedNameFilter(), "Rich Text File (*.RTF)");
        EXPECT_EQ(d->defaultSuffix(), "RTF");
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, and then two spellings name the same place.
        EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    const QString chosen = CzSaveFileName(o);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(QFileInfo(chosen).fileName(), "zaznam.RTF");
    EXPECT_EQ(QFileInfo(chosen).absoluteDir().canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST_F(FileDialogs, OpenDialogOffscreenChoosesAnExistingFileOrNothing)
{
    CzFileDialogOptions o;
    o.title = QStringLiteral("Otevřít projekt");
    o.filter = QStringLiteral("Projekt Zambor (*.PR3)");
    // No folder is set here, so the dialog has to take it from the path of the file.
    o.fileName = file("old.PR3");
    // The same options are used twice: accepting returns old.PR3, rejecting returns an empty
    // string.
    for (bool accept : {true, false}) {
        ModalAnswer answer([&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath())
                << "the folder of the file given";
            QMetaObject::invokeMethod(d, accept ? "accept" : "reject");
        });
        const QString chosen = CzOpenFileName(o);
        EXPECT_TRUE(answer.answered());
        if (accept)
            EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(file("old.PR3")).canonicalFilePath());
        else
            EXPECT_TRUE(chosen.isEmpty());
    }
}

} // namespace
