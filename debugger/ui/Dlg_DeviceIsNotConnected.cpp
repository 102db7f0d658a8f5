/*
 * Tells the user that the connection was lost and offers to work offline or end debugging. Each
 * button closes the dialog with its own result code, and acting on that code is left to whoever
 * shows the dialog.
 */
#include "debugger/ui/Dlg_DeviceIsNotConnected.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace norvik {

TDlg_DeviceIsNotConnected::TDlg_DeviceIsNotConnected(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_DeviceIsNotConnected"));
    setWindowTitle(QStringLiteral("Není spojení se zařízením ..."));
    // No close button is requested, which steers the user to the two choices. Esc still rejects a
    // QDialog with 0, a value that matches neither result constant.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setModal(true);

    Animate1 = new QLabel(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));
    Label1 = new QLabel(QStringLiteral("Spojení se zařízením bylo přerušeno, není možné pokračovat v ladění PLC.\n"
                                       "Můžete pracovat v režimu offline. V tomto režimu zůstanou zobrazeny pouze\n"
                                       "poslední přijaté hodnoty ze zařízení."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    OfflineButton = new QPushButton(QStringLiteral("Pracovat offline"), this);
    OfflineButton->setObjectName(QStringLiteral("OfflineButton"));
    OfflineButton->setDefault(true);
    EndButton = new QPushButton(QStringLiteral("Ukončit ladění"), this);
    EndButton->setObjectName(QStringLiteral("EndButton"));
    // ResultOffline equals QDialog::Accepted, so closing the dialog from code with accept() reads
    // as working offline.
    connect(OfflineButton, &QPushButton::clicked, this, [this] { done(ResultOffline); });
    connect(EndButton, &QPushButton::clicked, this, [this] { done(ResultEnd); });

    auto *top = new QHBoxLayout;
    top->addWidget(Animate1, 0, Qt::AlignTop);
    top->addWidget(Label1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OfflineButton);
    buttons->addWidget(EndButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog takes its size from the layout and cannot be resized, so it follows the length of
    // the text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace norvik
