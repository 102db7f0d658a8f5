#pragma once
// The backed-up data views of the connected Vonta3 and QOX01: the list of
// the device's backed-up data areas (from the section of the device's
// kernel in the family's kernel-versions file), the edit of one area
// through the backed-up data editor, the erase of the checked areas. The
// Mobr3's view has only the erase of the project view.
#include "manager/ui/logic/ConnectedAreaEdit.h"
#include "manager/ui/views/device/ConnectedView.h"

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TIniFile;

namespace zambor {

class TConnectedBckData : public TConnectedView {
    Q_OBJECT
public:
    // The backed-up data editor (Zalbeck; tests replace it): true when the
    // user changed the data.
    using TEditor = std::function<bool(const QString &file, const QString &title, const QString &areaName,
                                       quint8 deviceType, int area)>;
    void SetEditor(TEditor editor) { editor_ = std::move(editor); }

    // Builds the list anew; unchecked areas stay unchecked.
    void RefreshAreaList();
    void Butt_EditClick();
    void Butt_EraseClick();
    // The captions of the checked items, in list order.
    QStringList CheckedCaptions() const;

    QTreeWidget *Content_LV;
    QPushButton *Butt_Edit;
    QPushButton *Butt_Erase;

protected:
    TConnectedBckData(ZamborSession &session, IConnectedViewHost &host, QWidget *parent);
    virtual bool Present() const = 0;
    virtual QString FamilyWord() const = 0;
    virtual QString DeviceName() const = 0;
    virtual TIniFile &VersionList() const = 0;
    virtual QString KernelVersion() const = 0;
    // Edits the area; an edit that cannot start (bootloader) says so itself.
    virtual void EditArea(int area, const QString &caption) = 0;
    virtual bool EraseArea(int area) = 0;
    TEditor editor_;

private:
    void selectionChanged();
};

class TMDI_Vonta3_BckData : public TConnectedBckData {
    Q_OBJECT
public:
    TMDI_Vonta3_BckData(ZamborSession &session, IConnectedViewHost &host, QWidget *parent = nullptr);
    // "$$VONTA03_BckData.dat" in the program's "Temp\" folder.
    static QString TempFile();
    TConnectedAreaEdit::TResult LastResult() const { return last_; }

protected:
    bool Present() const override;
    QString FamilyWord() const override { return QStringLiteral("VONTA03"); }
    QString DeviceName() const override;
    TIniFile &VersionList() const override;
    QString KernelVersion() const override;
    void EditArea(int area, const QString &caption) override;
    bool EraseArea(int area) override;

private:
    TConnectedAreaEdit::TResult last_ = TConnectedAreaEdit::TResult::NotRead;
};

class TMDI_QOX01_BckData : public TConnectedBckData {
    Q_OBJECT
public:
    TMDI_QOX01_BckData(ZamborSession &session, IConnectedViewHost &host, QWidget *parent = nullptr);
    static QString TempFile();
    TConnectedAreaEdit::TResult LastResult() const { return last_; }

protected:
    bool Present() const override;
    QString FamilyWord() const override { return QStringLiteral("QOX01"); }
    QString DeviceName() const override;
    TIniFile &VersionList() const override;
    QString KernelVersion() const override;
    void EditArea(int area, const QString &caption) override;
    bool EraseArea(int area) override;

private:
    TConnectedAreaEdit::TResult last_ = TConnectedAreaEdit::TResult::NotRead;
};

class TMDI_Mobr3_BckData : public TConnectedView {
    Q_OBJECT
public:
    // eraseAction: the backed-up data node view's erase.
    TMDI_Mobr3_BckData(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                       QWidget *parent = nullptr);
};

// "Tuto operaci nelze vykonat v režimu BootLoader !" when the QOX01's kernel
// does not run; true when it runs.
bool Qox01KernelRunsOrSay(ZamborSession &session);

} // namespace zambor
