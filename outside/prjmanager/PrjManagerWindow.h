#pragma once
// The project manager's window: the objects, the projects of the chosen one,
// and the two requests it hands to the program (open a project, a project
// leaves its object).
#include "outside/prjmanager/PrjStore.h"

#include <QDialog>
#include <QList>
#include <utility>

class QTableWidget;
class QPushButton;
class QLabel;

class TDlg_PrjManager : public QDialog {
    Q_OBJECT
public:
    TDlg_PrjManager(TPrjStore &store, int objectIndex, const QString &info, QWidget *parent = nullptr);

    // (text, kind) in the order the user asked for them.
    QList<std::pair<QString, int>> requests() const { return requests_; }

    QTableWidget *objectList() const { return objects_; }
    QTableWidget *projectList() const { return projects_; }
    QPushButton *openButton() const { return open_; }
    QPushButton *removeButton() const { return remove_; }
    QPushButton *closeButton() const { return close_; }

private:
    void fillObjects(int select);
    void fillProjects();
    int currentObject() const;

    TPrjStore &store_;
    QTableWidget *objects_;
    QTableWidget *projects_;
    QPushButton *open_;
    QPushButton *remove_;
    QPushButton *close_;
    QList<TPrjEntry> shown_;
    QList<std::pair<QString, int>> requests_;
};
