/*
 * Builds a window with two groups of text cells, four rows by two columns each, and shows it
 * beside the main form. Nothing here reads the cells; other code reaches them through Cell.
 * Closing hides the window, so typed texts last as long as the object.
 */
#include "stationcfg/ui/TFRetran.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFRetran::TFRetran(QWidget *main)
    : QWidget(main, Qt::Window)
    , main_(main)
{
    setObjectName(QStringLiteral("FRetran"));
    setWindowTitle(QStringLiteral("Retranslační tabulka"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // Has no parent until v->addLayout below takes it over.
    auto *groups = new QHBoxLayout;
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(QStringLiteral("   Odes.     Příj."), this);
        auto *grid = new QGridLayout(box);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) {
                auto *e = new QLineEdit(QStringLiteral("0"), box);
                e->setMaxLength(3);
                e->setFixedWidth(42);
                // Edit1_3_0 is the second group, last row, first column.
                e->setObjectName(QStringLiteral("Edit%1_%2_%3").arg(g).arg(r).arg(c));
                cells_[g][r][c] = e;
                grid->addWidget(e, r, c);
            }
        groups->addWidget(box);
    }
    auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
    close->setObjectName(QStringLiteral("CancelBtn"));
    connect(close, &QPushButton::clicked, this, &TFRetran::CancelBtnClick);
    auto *v = new QVBoxLayout(this);
    v->addLayout(groups);
    v->addWidget(close, 0, Qt::AlignRight);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFRetran::showEvent(QShowEvent *event)
{
    // Later showings keep the position the user chose.
    if (!placed_ && main_) {
        placed_ = true;
        move(main_->x() + 368, main_->y() + 95);
    }
    QWidget::showEvent(event);
}

void TFRetran::CancelBtnClick() { hide(); }
