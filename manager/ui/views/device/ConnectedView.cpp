/*
 * Builds the common frame of the device views: a scroll area whose content stacks a heading, a
 * form of labelled rows, a body for the view's own controls and a line of buttons. A derived view
 * calls the Add functions in its constructor, and the order of those calls is the order on screen
 * for rows and buttons. The returned pointers stay owned by Qt's parent chain, so views keep them
 * without deleting them.
 */
#include "manager/ui/views/device/ConnectedView.h"

#include "manager/core/session/ZamborSession.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zambor {

TConnectedView::TConnectedView(ZamborSession &session, IConnectedViewHost &host, const QString &caption,
                               QWidget *parent)
    : QWidget(parent), session_(session), host_(host)
{
    setWindowTitle(caption);
    // A main window whose log pane takes the height (the docked status
    // window) gives the view less than its rows need: it scrolls then,
    // rather than laying its labels over one another.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ViewScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    top_ = new QVBoxLayout(content);
    rows_ = new QFormLayout;
    rows_->setLabelAlignment(Qt::AlignRight);
    top_->addLayout(rows_);
    body_ = new QVBoxLayout;
    // Stretch 1 gives the body the spare height, so the rows and the buttons keep their natural
    // size.
    top_->addLayout(body_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    top_->addLayout(buttons_);
}

void TConnectedView::SetText(QLabel *label, const QString &text)
{
    // A null label is skipped. Rewriting an equal text would gain nothing and could disturb what
    // the user has selected in it.
    if (label && label->text() != text)
        label->setText(text);
}

QLabel *TConnectedView::AddHeading(const QString &text)
{
    auto *l = new QLabel(text, this);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // Index 0 puts the heading above the rows, although they were added to the layout first.
    top_->insertWidget(0, l);
    return l;
}

QLabel *TConnectedView::AddRow(const QString &caption, const char *name, const QString &initial)
{
    auto *l = new QLabel(initial, this);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text keeps markup characters in a device's name from being rendered as formatting.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows_->addRow(caption, l);
    return l;
}

QPushButton *TConnectedView::AddButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // The stretch must stay last to keep the buttons at the left. With it alone count() is 1, so
    // the first button goes to index 0; the second sees 2 and goes to index 1.
    buttons_->insertWidget(buttons_->count() - 1, b);
    return b;
}

QToolButton *TConnectedView::AddActionButton(QAction *action)
{
    auto *b = new QToolButton(this);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The name derives from the action's, so the action must be named first: RestartQOX01 gives
    // RestartQOX01_Butt.
    b->setObjectName(action->objectName() + QStringLiteral("_Butt"));
    buttons_->insertWidget(buttons_->count() - 1, b);
    return b;
}

QAction *TConnectedView::MakeAction(const char *name, const QString &text, bool enabled)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(enabled);
    addAction(a);
    return a;
}

QTreeWidget *TConnectedView::AddRestartList(const QString &title)
{
    auto *group = new QGroupBox(title, this);
    auto *groupLayout = new QVBoxLayout(group);
    auto *list = new QTreeWidget(group);
    list->setObjectName(QStringLiteral("LV_Restarty"));
    list->setHeaderLabels({QString(), QStringLiteral("Důvod restartu (vypnutí)"), QStringLiteral("Datum - čas")});
    list->setColumnHidden(0, true);
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    groupLayout->addWidget(list);
    body_->addWidget(group);
    return list;
}

TDeviceType TConnectedView::ChannelFamily() const
{
    return session_.Devices().GetDeviceType();
}

void TConnectedView::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the view open, so pointers to it stay valid.
    event->ignore();
}

} // namespace zambor
