/*
 * Shows the files of one folder in a sortable list where names can be edited in place. A
 * QFileSystemModel feeds the tree view, and ShowFolder() moves label, model and view to a folder
 * together, so the three stay in step. The constructor ends with that call, once both model and
 * view exist.
 */
#include "manager/ui/views/files/MDI_ViewFiles.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

TMDI_ViewFiles::TMDI_ViewFiles(const QString &tempFolder, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MDI_ViewFiles"));
    setWindowTitle(QStringLiteral("Průzkumník souborů"));
    setMinimumSize(600, 198);
    auto *top = new QVBoxLayout(this);
    auto *pathRow = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Cesta:"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    pathRow->addWidget(caption);
    Path = new QLabel(this);
    Path->setObjectName(QStringLiteral("Path"));
    // Keeps a path that contains markup characters from being drawn as rich text.
    Path->setTextFormat(Qt::PlainText);
    Path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathRow->addWidget(Path, 1);
    top->addLayout(pathRow);

    auto *group = new QGroupBox(QStringLiteral("Seznam souborů"), this);
    auto *groupLayout = new QVBoxLayout(group);
    Files = new QFileSystemModel(this);
    Files->setObjectName(QStringLiteral("Files"));
    // QDir::Dirs is left out, which is what keeps sub-folders off the list.
    Files->setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // The model is read-only by default, and the edit triggers set below would then have no
    // effect.
    Files->setReadOnly(false);
    ShellListView = new QTreeView(group);
    ShellListView->setObjectName(QStringLiteral("ShellListView"));
    ShellListView->setModel(Files);
    ShellListView->setRootIsDecorated(false);
    ShellListView->setItemsExpandable(false);
    ShellListView->setSortingEnabled(true);
    ShellListView->sortByColumn(0, Qt::AscendingOrder);
    ShellListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ShellListView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // A writable model would take dropped files and move them: no drag and drop.
    ShellListView->setDragDropMode(QAbstractItemView::NoDragDrop);
    ShellListView->setDragEnabled(false);
    ShellListView->setAcceptDrops(false);
    ShellListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    groupLayout->addWidget(ShellListView);
    top->addWidget(group, 1);
    ShowFolder(tempFolder);
}

void TMDI_ViewFiles::ShowFolder(const QString &folder)
{
    Path->setText(folder);
    // setRootPath() returns the index of the folder, and the view has to be rooted at it. Setting
    // the model's path alone would leave the view at its former root.
    ShellListView->setRootIndex(Files->setRootPath(folder));
}

QString TMDI_ViewFiles::Folder() const
{
    return Files->rootPath();
}
