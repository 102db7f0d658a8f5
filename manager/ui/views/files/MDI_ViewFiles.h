#pragma once
// TMDI_ViewFiles, "Průzkumník souborů": the files of one folder (a folder of
// a project's "Ostatní složky"), hidden files too and no sub-folders,
// sorted, in columns, with names the user may change in place. The list
// follows changes on the disk by itself.
#include <QWidget>

class QFileSystemModel;
class QLabel;
class QTreeView;

class TMDI_ViewFiles : public QWidget {
    Q_OBJECT
public:
    // FormCreate: the list starts in the temporary folder.
    explicit TMDI_ViewFiles(const QString &tempFolder, QWidget *parent = nullptr);

    // The folder shown, in the label and in the list.
    void ShowFolder(const QString &folder);
    QString Folder() const;

    QLabel *Path;
    QTreeView *ShellListView;
    QFileSystemModel *Files;
};
