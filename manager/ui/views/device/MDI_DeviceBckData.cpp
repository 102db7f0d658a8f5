/*
 * Lists the backed-up data areas of a connected Vonta3 or QOX01 and lets the user edit one or
 * erase several. The base class runs the list, the buttons and the questions, and reaches the
 * device through virtual functions that the two family classes supply. An edit passes the area
 * through a temporary file: the family's EditArea prepares read, edit and write steps as callables
 * and hands them to TConnectedAreaEdit, whose result is kept in last_. Editing follows the
 * highlighted row, erasing follows the check marks.
 */
#include "manager/ui/views/device/MDI_DeviceBckData.h"

#include "manager/core/project/KernelVersions.h"
#include "manager/core/session/ZamborSession.h"
#include "manager/ui/logic/DeviceInformation.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/Zalbeck.h"
#include "platform/ini/IniFile.h"
#include "platform/paths/Paths.h"
#include "shared/dialogs/Msgdlg.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zambor {

// Shows the message itself, so a caller just returns on false.
bool Qox01KernelRunsOrSay(ZamborSession &session)
{
    if (session.Devices().Qox01().KernelRunning())
        return true;
    CzMessageDlg(QStringLiteral("Tuto operaci nelze vykonat v režimu BootLoader !"), CzError, CzBtnOk);
    return false;
}

TConnectedBckData::TConnectedBckData(ZamborSession &session, IConnectedViewHost &host, QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("Zálohovaná data"), parent)
{
    Content_LV = new QTreeWidget(this);
    Content_LV->setObjectName(QStringLiteral("Content_LV"));
    Content_LV->setToolTip(QStringLiteral("Seznam zálohovaných dat v zařízení"));
    Content_LV->setHeaderLabels({QStringLiteral("Název"), QString()});
    // The hidden column 1 holds the area number as text; the edit and the erase convert it back
    // with toInt. Hiding it keeps the number tied to its row without showing it.
    Content_LV->setColumnHidden(1, true);
    Content_LV->setRootIsDecorated(false);
    Content_LV->header()->setStretchLastSection(true);
    Body()->addWidget(Content_LV);
    Butt_Edit = AddButton(QStringLiteral("&Editovat / zobrazit"), "Butt_Edit");
    Butt_Erase = AddButton(QStringLiteral("Vymazat v zařízení"), "Butt_Erase");
    Butt_Edit->setEnabled(false);
    // The default editor sits behind a std::function, so SetEditor can replace it before an edit
    // without changing the families' code.
    editor_ = [](const QString &file, const QString &title, const QString &areaName, quint8 type, int area) {
        return Zalbeck(file, title, areaName, type, area);
    };
    connect(Content_LV, &QTreeWidget::itemSelectionChanged, this, &TConnectedBckData::selectionChanged);
    // Both signals are needed because the button depends on two things, the current item and
    // whether it is selected, and either can change without the other.
    connect(Content_LV, &QTreeWidget::currentItemChanged, this, &TConnectedBckData::selectionChanged);
    connect(Content_LV, &QTreeWidget::itemDoubleClicked, this, [this] { Butt_EditClick(); });
    connect(Butt_Edit, &QPushButton::clicked, this, &TConnectedBckData::Butt_EditClick);
    connect(Butt_Erase, &QPushButton::clicked, this, &TConnectedBckData::Butt_EraseClick);
}

void TConnectedBckData::selectionChanged()
{
    const QTreeWidgetItem *item = Content_LV->currentItem();
    // A current item may be unselected, for instance after a Ctrl click on it, so a non-null
    // pointer alone does not enable the button.
    Butt_Edit->setEnabled(item && item->isSelected());
}

// Rebuilds the rows from the ini section that matches the device's kernel, so it has to run again
// when another kernel or device appears. Each key and its value go to BuildBackupAreaList, which
// turns them into captions, area numbers and check marks.
void TConnectedBckData::RefreshAreaList()
{
    const TIniFile &ini = VersionList();
    const QString section = FindKernelVersionSection(KernelVersion(), ini);
    QList<QPair<QString, QString>> entries;
    for (const QString &key : ini.ReadSection(section))
        entries.append({key, ini.ReadString(section, key)});
    // Collected before clear() destroys the items. The caption is the only thing that carries a
    // cleared check mark over to the new list, so an area whose caption differs under another
    // kernel is not recognised.
    QStringList unchecked;
    for (int i = 0; i < Content_LV->topLevelItemCount(); ++i)
        if (Content_LV->topLevelItem(i)->checkState(0) != Qt::Checked)
            unchecked << Content_LV->topLevelItem(i)->text(0);
    Content_LV->clear();
    for (const TBackupAreaRow &row : BuildBackupAreaList(entries, unchecked)) {
        auto *item = new QTreeWidgetItem(Content_LV, {row.caption, QString::number(row.area)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    // An empty list has no first item, and then the edit button ends up disabled by the call
    // below.
    if (QTreeWidgetItem *first = Content_LV->topLevelItem(0)) {
        Content_LV->setCurrentItem(first);
        first->setSelected(true);
        Content_LV->scrollToItem(first);
    }
    // Called directly so the button is right even when no signal came from the rebuild.
    selectionChanged();
}

QStringList TConnectedBckData::CheckedCaptions() const
{
    QStringList captions;
    for (int i = 0; i < Content_LV->topLevelItemCount(); ++i)
        if (Content_LV->topLevelItem(i)->checkState(0) == Qt::Checked)
            captions << Content_LV->topLevelItem(i)->text(0);
    return captions;
}

// Also reached by a double click, which does not pass through the button's enabled state, so the
// selection is tested again here.
void TConnectedBckData::Butt_EditClick()
{
    QTreeWidgetItem *item = Content_LV->currentItem();
    if (!item || !item->isSelected() || !Present())
        return;
    EditArea(item->text(1).toInt(), item->text(0));
}

// Gathers numbers and captions in one pass, so the areas erased are exactly those named in the
// question. With rows 1 and 3 of three checked, the two lists hold two entries each, and the
// highlighted row plays no part.
void TConnectedBckData::Butt_EraseClick()
{
    QList<int> areas;
    QStringList captions;
    for (int i = 0; i < Content_LV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = Content_LV->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) {
            areas << item->text(1).toInt();
            captions << item->text(0);
        }
    }
    // With nothing checked no question appears.
    if (areas.isEmpty() || !Present())
        return;
    if (CzMessageDlg(EraseQuestion(FamilyWord(), DeviceName(), captions), CzConfirmation, CzYesNo) != CzMrYes)
        return;
    for (int area : areas) {
        // A device lost on the way ends the erase: the rest would only fail one by one.
        if (!Present())
            break;
        EraseArea(area);
    }
}

// ---- Vonta3 --------------------------------------------------------------------------------

TMDI_Vonta3_BckData::TMDI_Vonta3_BckData(ZamborSession &session, IConnectedViewHost &host, QWidget *parent)
    : TConnectedBckData(session, host, parent)
{
    setObjectName(QStringLiteral("MDI_Vonta3_BckData"));
}

QString TMDI_Vonta3_BckData::TempFile()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$$VONTA03_BckData.dat");
}

bool TMDI_Vonta3_BckData::Present() const { return Session().Devices().Vonta3().IsPresent(); }
QString TMDI_Vonta3_BckData::DeviceName() const { return Session().Devices().Vonta3().Informations().DeviceName; }
TIniFile &TMDI_Vonta3_BckData::VersionList() const { return Session().Vonta3KrnlVersions(); }
QString TMDI_Vonta3_BckData::KernelVersion() const { return Session().Devices().Vonta3().CurrentKernelVersion; }

// The callables capture locals such as file and itemText by reference, so they are valid only
// until this function returns; Run has to finish with them before that.
void TMDI_Vonta3_BckData::EditArea(int area, const QString &caption)
{
    TVonta3 &v = Session().Devices().Vonta3();
    const QString file = TempFile();
    const QString itemText = caption + QLatin1Char(' ');
    TConnectedAreaEdit edit;
    // Gives the edit a way to notice that the device was exchanged for another while the editor
    // was open, which Present alone cannot tell.
    edit.Generation = [this] { return Host().DeviceGeneration(); };
    edit.Present = [&v] { return v.IsPresent(); };
    edit.Read = [&] {
        QByteArray data;
        try {
            // An empty area counts as a failed read here, as does a thrown std::exception.
            return v.ReadArea(file, QStringLiteral("Paměť"), data, area, itemText) && !data.isEmpty();
        } catch (const std::exception &) {
            return false;
        }
    };
    edit.Edit = [&] {
        return editor_(file, QStringLiteral("Připojený VONTA03"), caption, quint8(ChannelFamily()), area);
    };
    // Sends the same temporary file that the read filled and the editor worked on.
    edit.Write = [&] { return v.WriteArea(file, file, area, itemText); };
    last_ = edit.Run();
}

bool TMDI_Vonta3_BckData::EraseArea(int area) { return Session().Devices().Vonta3().EraseArea(area); }

// ---- QOX01 ---------------------------------------------------------------------------------

TMDI_QOX01_BckData::TMDI_QOX01_BckData(ZamborSession &session, IConnectedViewHost &host, QWidget *parent)
    : TConnectedBckData(session, host, parent)
{
    setObjectName(QStringLiteral("MDI_QOX01_BckData"));
}

// A file name apart from the Vonta3's keeps the two families' data from overwriting each other.
QString TMDI_QOX01_BckData::TempFile()
{
    return platform::writableProgramPath(u"Zambor", u"Temp\\$$QOX01_BckData.dat");
}

bool TMDI_QOX01_BckData::Present() const { return Session().Devices().Qox01().IsPresent(); }
QString TMDI_QOX01_BckData::DeviceName() const { return Session().Devices().Qox01().Informations().DeviceName; }
TIniFile &TMDI_QOX01_BckData::VersionList() const { return Session().QOX01KrnlVersions(); }
QString TMDI_QOX01_BckData::KernelVersion() const { return Session().Devices().Qox01().CurrentKernelVersion; }

void TMDI_QOX01_BckData::EditArea(int area, const QString &caption)
{
    if (!Qox01KernelRunsOrSay(Session())) {
        // Set by hand because Run is not reached, so LastResult does not report an earlier edit.
        last_ = TConnectedAreaEdit::TResult::NotRead;
        return;
    }
    TQOX01 &q = Session().Devices().Qox01();
    const QString file = TempFile();
    TConnectedAreaEdit edit;
    edit.Generation = [this] { return Host().DeviceGeneration(); };
    edit.Present = [&q] { return q.IsPresent(); };
    edit.Read = [&] {
        // A failed read (a bad check byte, no answer) opens no editor over
        // empty data, whose save would replace the device's area.
        const std::optional<QByteArray> data = q.Area().ReadArea(area);
        if (!data)
            return false;
        // The read succeeds only once the data are in the file, since that is what the editor
        // opens. Unlike with the Vonta3, an empty array is not refused at this point.
        try {
            SaveQOX01DataToFile(*data, file);
        } catch (const std::exception &) {
            return false;
        }
        return true;
    };
    edit.Edit = [&] { return editor_(file, QStringLiteral("Připojený QOX01"), caption, quint8(ChannelFamily()), area); };
    // The area is loaded back from the file and not taken from the bytes read earlier, since the
    // user's changes exist only there. A file that cannot be loaded ends the step before anything
    // is sent.
    edit.Write = [&] {
        QByteArray data;
        try {
            data = LoadQOX01DataFromFile(file);
        } catch (const std::exception &) {
            return false;
        }
        return q.Area().WriteArea(area, data);
    };
    last_ = edit.Run();
}

bool TMDI_QOX01_BckData::EraseArea(int area) { return Session().Devices().Qox01().Area().ClearArea(area); }

// ---- Mobr3 ---------------------------------------------------------------------------------

TMDI_Mobr3_BckData::TMDI_Mobr3_BckData(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                                       QWidget *parent)
    : TConnectedView(session, host, QStringLiteral("Zálohovaná data"), parent)
{
    setObjectName(QStringLiteral("MDI_Mobr3_BckData"));
    // The button shares the project view's action, so both are enabled and triggered together.
    // Without an action the view stays empty.
    if (eraseAction)
        AddActionButton(eraseAction);
}

} // namespace zambor
