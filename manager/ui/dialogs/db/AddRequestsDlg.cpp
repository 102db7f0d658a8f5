/*
 * Shows a project's two request lists on tabs and fills them from a shared collection. The
 * constructor builds both pages and passes them the project database, and each show reloads them.
 * The add link runs a free function that needs no dialog object: it opens the collections dialog
 * in select mode, turns the chosen items into to-do and material rows in memory, and then stores
 * them in one batch per kind. The database and the collections dialog come from the caller as
 * plain pointers; this code does not delete them.
 */
#include "manager/ui/dialogs/db/AddRequestsDlg.h"

#include "manager/core/db/ProjectLists.h"
#include "manager/ui/dialogs/db/CollectionsDlg.h"
#include "manager/ui/dialogs/db/FormsCommon.h"
#include "manager/ui/dialogs/db/ListFrames.h"
#include "shared/dialogs/Msgdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TDlg_AddRequestsToPrj::TDlg_AddRequestsToPrj(TProjectDB *db, TDlg_CollectionsDB *collections, QWidget *parent)
    : QDialog(parent), db_(db), collections_(collections)
{
    setObjectName(QStringLiteral("Dlg_AddRequestsToPrj"));
    setWindowTitle(QStringLiteral("Přidat požadavky do projektu ..."));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    FRA_TODOs = new TFRA_TODOs(QString(), Pages);
    FRA_Material = new TFRA_Material(Pages);
    Pages->addTab(FRA_TODOs, QStringLiteral("TODO List"));
    Pages->addTab(FRA_Material, QStringLiteral("Materiál"));
    layout->addWidget(Pages, 1);
    auto *bottom = new QHBoxLayout;
    LAB_CollectionsAdd = new QLabel(QStringLiteral("<a href=\"#\">Přidat sestavu ...</a>"), this);
    LAB_CollectionsAdd->setObjectName(QStringLiteral("LAB_CollectionsAdd"));
    LAB_CollectionsManage = new QLabel(QStringLiteral("<a href=\"#\">Správce sestav</a>"), this);
    LAB_CollectionsManage->setObjectName(QStringLiteral("LAB_CollectionsManage"));
    auto *close = new QPushButton(QStringLiteral("Zavřít"), this);
    close->setObjectName(QStringLiteral("Zavrit"));
    bottom->addWidget(LAB_CollectionsAdd);
    bottom->addWidget(LAB_CollectionsManage);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(LAB_CollectionsAdd, &QLabel::linkActivated, this, [this] { AddCollection(); });
    connect(LAB_CollectionsManage, &QLabel::linkActivated, this, [this] {
        // Without a collections dialog the link does nothing; the add link gets the same result
        // from the null test in AddCollectionToProject.
        if (collections_)
            collections_->ShowManage();
    });
    FRA_TODOs->SetProjectDB(db_);
    FRA_Material->SetProjectDB(db_);
    resize(760, 520);
}

void TDlg_AddRequestsToPrj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The casts give both elements one type, since a braced list of two different pointer types
    // would not compile in a range-for.
    for (TFRA_ListBase *f : {static_cast<TFRA_ListBase *>(FRA_TODOs), static_cast<TFRA_ListBase *>(FRA_Material)}) {
        f->Refresh();
        if (!f->FullListShown())
            f->ShowFullList(true);
    }
}

bool TDlg_AddRequestsToPrj::AddCollection() { return AddCollectionToProject(collections_, db_); }

bool AddCollectionToProject(TDlg_CollectionsDB *collections, TProjectDB *db)
{
    // The order matters: both pointers are tested before ShowSelect, which opens a modal dialog
    // and must not run when there is nowhere to store the result.
    if (!collections || !db || !collections->ShowSelect())
        return false;
    // Time and user are read once, so the rows of one batch share the same creation stamp.
    const QDateTime now = QDateTime::currentDateTime();
    const QString user = ListUserName();
    QList<TTodoRow> todos;
    QList<TMaterialRow> materials;
    for (const TCollectionItem &it : collections->SelectedItems()) {
        if (it.isTodo()) {
            TTodoRow r;
            r.creation = now;
            r.creator = user;
            r.category = it.itemGrp;
            r.description = it.itemName;
            todos << r;
        } else {
            TMaterialRow r;
            r.creation = now;
            r.creator = user;
            r.materialGroup = it.itemGrp;
            r.materialName = it.itemName;
            r.itemsCount = it.itemCnt;
            materials << r;
        }
    }
    try {
        TodoStore::AddAll(*db, todos);
        MaterialStore::AddAll(*db, materials);
    } catch (const EDbError &e) {
        CzMessageDlg(e.message(), CzError, CzOk);
        return false;
    }
    return true;
}
