/*
 * Builds the import dialog and moves paths between its fields and a TOldProject. LoadOldProject
 * fills the fields from an old file and remembers that file; Fields reads them back, completing
 * relative paths from the old file's folder through absolute. XiButton1Click gives that snapshot
 * to TOldProjectImport, first to Check and then to Run, and accepts the dialog when Run succeeds.
 * The browse buttons share one helper that also starts from the completed path. LoadOldProject has
 * to come first for relative paths to be completed.
 */
#include "manager/ui/dialogs/import/Dlg_ImportOldProject.h"

#include "shared/dialogs/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit *field(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(420);
    return e;
}

QToolButton *browseButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Procházet ..."));
    return b;
}

} // namespace

// The host is kept as a reference and the log as a plain pointer, so both must stay alive as long
// as the dialog. The fields start empty, and oldFile_ does too until LoadOldProject is called.
TDlg_ImportOldProject::TDlg_ImportOldProject(IOldProjectImportHost &host, TLog *log, QWidget *parent)
    : QDialog(parent), host_(host), log_(log)
{
    setObjectName(QStringLiteral("Dlg_ImportOldProject"));
    setWindowTitle(QStringLiteral("Import projektu z programu \"Vonta3\""));
    auto *top = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Importovaný pojekt:"), this));
    FileName = new QLabel(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    QFont bold = FileName->font();
    bold.setBold(true);
    FileName->setFont(bold);
    FileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(FileName, 1);
    top->addLayout(header);

    auto *grid = new QGridLayout;
    NazevNovehoProjektu = field(this, "NazevNovehoProjektu");
    SouborSNovymProjektem = field(this, "SouborSNovymProjektem");
    ImportovanySouborSJadrem = field(this, "ImportovanySouborSJadrem");
    ImportovanySouborSKonfiguraci = field(this, "ImportovanySouborSKonfiguraci");
    ImportovanySouborSPLC = field(this, "ImportovanySouborSPLC");
    Browse_NovyProjekt = browseButton(this, "Browse_NovyProjekt");
    Browse_Jadro = browseButton(this, "Browse_Jadro");
    Browse_Konfigurace = browseButton(this, "Browse_Konfigurace");
    Browse_PLC = browseButton(this, "Browse_PLC");
    // The project name is not a path, so its row has no browse button and the null has to be
    // tested below.
    const std::tuple<const char16_t *, QLineEdit *, QToolButton *> rows[] = {
        {u"Název nového projektu:", NazevNovehoProjektu, nullptr},
        {u"Umístění nového projektu:", SouborSNovymProjektem, Browse_NovyProjekt},
        {u"Importovaný soubor s jádrem:", ImportovanySouborSJadrem, Browse_Jadro},
        {u"Importovaný soubor s konfigurací:", ImportovanySouborSKonfiguraci, Browse_Konfigurace},
        {u"Importovaný soubor s PLC:", ImportovanySouborSPLC, Browse_PLC},
    };
    int row = 0;
    for (const auto &[text, edit, button] : rows) {
        // Each entry takes two grid rows: the caption spans both columns, then row++ moves on to
        // the edit and its button. The first entry uses rows 0 and 1, the second 2 and 3, and the
        // fifth ends at row 9.
        grid->addWidget(new QLabel(QString::fromUtf16(text), this), row++, 0, 1, 2);
        grid->addWidget(edit, row, 0);
        if (button)
            grid->addWidget(button, row, 1);
        ++row;
    }
    top->addLayout(grid);
    top->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    XiButton1 = new QPushButton(QStringLiteral("OK"), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setDefault(true);
    XiButton2 = new QPushButton(QStringLiteral("Storno"), this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    buttons->addWidget(XiButton1);
    buttons->addWidget(XiButton2);
    top->addLayout(buttons);

    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, &QDialog::reject);
    // The new project is the one path chosen with a save dialog, because its file need not exist
    // yet; the other three buttons pass false and open an existing file.
    connect(Browse_NovyProjekt, &QToolButton::clicked, this, [this] {
        browse(SouborSNovymProjektem, QStringLiteral("Zvolit umístění nového projektu ..."),
               QStringLiteral("Projekt Zambor (*.PR3)"), true);
    });
    connect(Browse_PLC, &QToolButton::clicked, this, [this] {
        browse(ImportovanySouborSPLC, QStringLiteral("Zvolit soubor s importovaným PLC"),
               QStringLiteral("Soubory ve formátu Motorola HEX (*.HEX)"), false);
    });
    connect(Browse_Jadro, &QToolButton::clicked, this, [this] {
        browse(ImportovanySouborSJadrem, QStringLiteral("Zvolit soubor s importovaným Jádrem"),
               QStringLiteral("Soubory ve formátu Motorola S19 (*.S19)"), false);
    });
    connect(Browse_Konfigurace, &QToolButton::clicked, this, [this] {
        browse(ImportovanySouborSKonfiguraci, QStringLiteral("Zvolit soubor s importovanou Konfigurací"),
               QStringLiteral("Soubory ve formátu Motorola S19 (*.S19)"), false);
    });
}

// The old file is read into a local before any widget changes, so an exception from the reading
// would leave the earlier contents in place.
void TDlg_ImportOldProject::LoadOldProject(const QString &oldFile)
{
    const TOldProject old = ReadOldProject(oldFile);
    // Must be set together with the fields, since absolute completes the relative paths among them
    // from this file's folder.
    oldFile_ = old.OldFile;
    FileName->setText(old.OldFile);
    NazevNovehoProjektu->setText(old.Name);
    SouborSNovymProjektem->setText(old.ProjectFile);
    ImportovanySouborSJadrem->setText(old.KernelFile);
    ImportovanySouborSKonfiguraci->setText(old.CfgFile);
    ImportovanySouborSPLC->setText(old.PlcFile);
}

// Completes a typed path. With the old file "C:/Old/Plant.prj", "../Core/a.s19" is joined to
// "C:/Old/../Core/a.s19" and cleaned to "C:/Core/a.s19". An absolute path is returned trimmed but
// otherwise as typed.
QString TDlg_ImportOldProject::absolute(const QString &typed) const
{
    const QString text = typed.trimmed();
    // Empty text must stay empty, because QDir::filePath would turn it into the old project's
    // folder. Without an old file there is no base folder, so a relative path is returned
    // unchanged.
    if (text.isEmpty() || QFileInfo(text).isAbsolute() || oldFile_.isEmpty())
        return text;
    // A path typed relative to the old project, as the old file has them.
    return QDir::cleanPath(QDir(QFileInfo(oldFile_).absolutePath()).filePath(text));
}

// The four paths are trimmed and completed, while the name is taken exactly as typed. The edits
// themselves are not rewritten, so the user still sees the relative form.
TOldProject TDlg_ImportOldProject::Fields() const
{
    TOldProject old;
    old.OldFile = oldFile_;
    old.Name = NazevNovehoProjektu->text();
    old.ProjectFile = absolute(SouborSNovymProjektem->text());
    old.KernelFile = absolute(ImportovanySouborSJadrem->text());
    old.CfgFile = absolute(ImportovanySouborSKonfiguraci->text());
    old.PlcFile = absolute(ImportovanySouborSPLC->text());
    return old;
}

bool TDlg_ImportOldProject::XiButton1Click()
{
    // Check and Run work on the same snapshot, so what was checked is what gets imported.
    const TOldProject old = Fields();
    TOldProjectImport import(host_, log_);
    // An empty clock is not passed on, which leaves the import with its own.
    if (clock_)
        import.SetClock(clock_);
    // Check runs while the dialog is still enabled and the cursor normal; a refusal returns here
    // before anything is imported.
    if (!import.Check(old))
        return false;
    // No second "OK" while the archives let window messages run.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = import.Run(old);
    // Override cursors stack, so the one set above needs exactly one restore. The dialog is
    // enabled again after a failed import too, letting the user correct a field and retry.
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (done)
        accept();
    return done;
}

// Lets the user pick a path for one edit. The dialog opens at the completed path, not the typed
// one, so a relative entry leads to the old project's folder and not to the process's current one.
void TDlg_ImportOldProject::browse(QLineEdit *edit, const QString &title, const QString &filter, bool save)
{
    CzFileDialogOptions options;
    options.title = title;
    options.filter = filter;
    if (save)
        options.defaultExtension = QStringLiteral("PR3");
    const QString current = absolute(edit->text());
    if (!current.isEmpty()) {
        options.folder = QFileInfo(current).absolutePath();
        // A file name is preselected only if that file exists. For a missing "C:/Old/a.s19" the
        // dialog just starts in "C:/Old".
        if (QFileInfo(current).isFile())
            options.fileName = current;
    }
    const QString chosen = save ? CzSaveFileName(options) : CzOpenFileName(options);
    // An empty result, as from a cancelled dialog, keeps the field's text.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}
