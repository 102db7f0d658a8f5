/*
 * Shows the objects in one table and the projects of the selected object in another, and records
 * what the user asks for instead of acting on it. Selecting an object refills the project table
 * from the store, and shown_ keeps the entries behind its rows so that the buttons can find them
 * by row number. Removal changes the database at once and leaves the window open, while opening a
 * project closes it; the caller reads requests() afterwards.
 */
#include "outside/prjmanager/PrjManagerWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget *makeTable(QWidget *parent, const QStringList &headers, const char *name)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    return t;
}

} // namespace

TDlg_PrjManager::TDlg_PrjManager(TPrjStore &store, int objectIndex, const QString &info, QWidget *parent)
    : QDialog(parent), store_(store)
{
    setWindowTitle(QStringLiteral("Správce projektů"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    if (!info.isEmpty())
        layout->addWidget(new QLabel(info, this));
    objects_ = makeTable(this, {QStringLiteral("Objekt"), QStringLiteral("Adresář")}, "Objects");
    projects_ = makeTable(this, {QStringLiteral("Projekt"), QStringLiteral("Typ zařízení"), QStringLiteral("Soubor projektu")},
                          "Projects");
    layout->addWidget(new QLabel(QStringLiteral("Objekty:"), this));
    layout->addWidget(objects_);
    layout->addWidget(new QLabel(QStringLiteral("Projekty objektu:"), this));
    layout->addWidget(projects_);
    auto *buttons = new QHBoxLayout;
    open_ = new QPushButton(QStringLiteral("Otevřít projekt"), this);
    remove_ = new QPushButton(QStringLiteral("Odebrat z objektu"), this);
    close_ = new QPushButton(QStringLiteral("Zavřít"), this);
    buttons->addWidget(open_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    connect(objects_, &QTableWidget::itemSelectionChanged, this, &TDlg_PrjManager::fillProjects);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Adds an open request as the last entry, after any removals made earlier in the same window.
    connect(open_, &QPushButton::clicked, this, [this] {
        const int row = projects_->currentRow();
        if (row < 0 || row >= shown_.size())
            return;
        requests_.append({shown_[row].projectFile, 1});
        accept();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = projects_->currentRow();
        if (row < 0 || row >= shown_.size())
            return;
        // A copy, because fillProjects replaces shown_ before the handler ends.
        const TPrjEntry entry = shown_[row];
        // A request is recorded only if a row was really deleted; the table is refilled either
        // way.
        if (store_.removeProject(entry.id))
            requests_.append({entry.name, 2});
        fillProjects();
    });
    // Runs after the connections are made, so selecting a row here already triggers fillProjects.
    fillObjects(objectIndex);
    resize(640, 480);
}

// The object index is read from the item's user data, since the row number follows the sort order
// and is not the index. Returns -1 when no row is current.
int TDlg_PrjManager::currentObject() const
{
    const int row = objects_->currentRow();
    return row < 0 ? -1 : objects_->item(row, 0)->data(Qt::UserRole).toInt();
}

void TDlg_PrjManager::fillObjects(int select)
{
    const QList<TPrjObject> list = store_.objects();
    objects_->setRowCount(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        auto *name = new QTableWidgetItem(list[i].name);
        name->setData(Qt::UserRole, list[i].index);
        objects_->setItem(i, 0, name);
        objects_->setItem(i, 1, new QTableWidgetItem(list[i].directory));
        // The row's items must be in place first, because the selection signal makes currentObject
        // read column 0.
        if (list[i].index == select)
            objects_->selectRow(i);
    }
    // Needed when no row matched, as with -1: no selection signal comes then, and the project
    // table must still be set up.
    fillProjects();
}

void TDlg_PrjManager::fillProjects()
{
    const int object = currentObject();
    shown_ = object < 0 ? QList<TPrjEntry>() : store_.projects(object);
    projects_->setRowCount(int(shown_.size()));
    for (int i = 0; i < shown_.size(); ++i) {
        projects_->setItem(i, 0, new QTableWidgetItem(shown_[i].name));
        projects_->setItem(i, 1, new QTableWidgetItem(shown_[i].deviceType));
        projects_->setItem(i, 2, new QTableWidgetItem(shown_[i].projectFile));
    }
    // The first project is preselected, so the buttons have a row to work on without a click.
    if (!shown_.isEmpty())
        projects_->selectRow(0);
}
