/*
 * Shows the change list, an RTF file from the program folder, in a read-only text edit. The
 * constructor builds the widgets and calls FormCreate last, which loads the file straight into the
 * document of the edit.
 */
#include "debugger/ui/Dlg_Changes.h"

#include "platform/paths/Paths.h"
#include "shared/richtext/RtfReader.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace norvik {

TDlg_Changes::TDlg_Changes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_Changes"));
    setWindowTitle(QStringLiteral("Seznam novinek a oprav v programu ..."));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RichEdit1);
    layout->addLayout(buttons);
    resize(620, 460);
    FormCreate();
}

// The path is relative to the program, so the working directory does not matter.
QString TDlg_Changes::ChangesFile() { return platform::ProgramPath(u"Norvik.rtf"); }

void TDlg_Changes::FormCreate()
{
    // Clearing first means that a repeated call does not leave an old list on view when the file
    // has gone.
    RichEdit1->clear();
    const QString file = ChangesFile();
    if (!QFileInfo::exists(file))
        return;
    QString error;
    // A failed load puts the reason in the edit itself, replacing anything read so far.
    if (!LoadRtfFile(file, RichEdit1->document(), &error))
        RichEdit1->setPlainText(QStringLiteral("Seznam novinek nelze zobrazit: ") + error);
}

} // namespace norvik
