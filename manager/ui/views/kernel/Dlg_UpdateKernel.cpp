/*
 * Lets the user pick one kernel version from a list and hands the pick back as text. The
 * constructor builds the controls once; Execute refills the list on each call, runs the dialog
 * modally and reads the current row after it closes. OK and a double click on a version accept,
 * Storno rejects. The history button only triggers the action given through SetChangeLogAction and
 * leaves the dialog open.
 */
#include "manager/ui/views/kernel/Dlg_UpdateKernel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TDlg_UpdateKernel::TDlg_UpdateKernel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_UpdateKernel"));
    setWindowTitle(QStringLiteral("Aktualizace jádra ..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *top = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Zvolte prosím verzi jádra, na kterou \r\nsi přejete aktualizovat projekt:")
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                             this);
    top->addWidget(label);
    Versions = new QListWidget(this);
    Versions->setObjectName(QStringLiteral("Versions"));
    Versions->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(Versions, 1);
    auto *buttons = new QHBoxLayout;
    Butt_ShowChangeLog = new QPushButton(QStringLiteral("Popis změn verzí jádra"), this);
    Butt_ShowChangeLog->setObjectName(QStringLiteral("Butt_ShowChangeLog"));
    // Buttons in a QDialog are auto-default; with this off, Enter presses OK even while the
    // history button has the focus.
    Butt_ShowChangeLog->setAutoDefault(false);
    buttons->addWidget(Butt_ShowChangeLog);
    buttons->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Storno"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    top->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Versions, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // changeLog_ is a guarded pointer, so the click does nothing when no action was set or the
    // action has since been destroyed.
    connect(Butt_ShowChangeLog, &QPushButton::clicked, this, [this] {
        if (changeLog_)
            changeLog_->trigger();
    });
    resize(320, 260);
}

std::optional<QString> TDlg_UpdateKernel::Execute(const QStringList &versions, bool changeLogEnabled)
{
    Versions->clear();
    Versions->addItems(versions);
    // The last version is preselected: with three versions that is row 2. An empty list leaves no
    // current item, and Execute then returns nullopt even on OK.
    if (Versions->count() > 0)
        Versions->setCurrentRow(Versions->count() - 1);
    Butt_ShowChangeLog->setEnabled(changeLogEnabled);
    if (exec() != QDialog::Accepted || !Versions->currentItem())
        return std::nullopt;
    return Versions->currentItem()->text();
}
