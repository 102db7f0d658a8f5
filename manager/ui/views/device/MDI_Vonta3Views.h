#pragma once
// The views of a connected Vonta3 (information, kernel, configuration, GSM
// configuration, PLC) and the Mobr3 views of the same layout. The Mobr3
// views keep their own names and texts and run the Vonta3 view's steps,
// which act only while a Vonta3 is present: no Vonta3 request ever goes to
// a Mobr3.
#include "manager/ui/logic/ConnectedAreaEdit.h"
#include "manager/ui/views/device/ConnectedView.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zambor {

// The texts by which the Vonta3 and Mobr3 views differ.
struct TConnectedFamilyTexts {
    bool vonta3 = true;
    QString word; // "VONTA03", "MOBR03"
    static const TConnectedFamilyTexts &Vonta3();
    static const TConnectedFamilyTexts &Mobr3();
};

class TMDI_Vonta3Info : public TConnectedView {
    Q_OBJECT
public:
    TMDI_Vonta3Info(ZamborSession &session, IConnectedViewHost &host,
                    const TConnectedFamilyTexts &texts = TConnectedFamilyTexts::Vonta3(), QWidget *parent = nullptr);

    void BUTT_RenameVonta03Click();
    void RestartVonta03Click();

    QLabel *LAB_Name, *LAB_SerialNr, *LAB_KrnlVersion, *LAB_KrnlDate;
    QLabel *LAB_BootVersion = nullptr, *LAB_BootDate = nullptr;
    QLabel *LAB_KrnlState, *LAB_PLCState;
    QLabel *LAB_Company = nullptr;
    QLabel *LAB_KrnlChange, *LAB_CfgChange, *LAB_PLCChange;
    QLabel *LAB_GSMChange = nullptr;
    QTreeWidget *LV_Restarty;
    QPushButton *BUTT_RenameVonta03, *Butt_ShowStatus, *RestartVonta03, *Butt_TestHW;
    QPushButton *Butt_CalibDvc = nullptr, *Butt_CalibModules = nullptr;

signals:
    // "Zobrazit stav zařízení", "Testování HW", "Kalibrovat zařízení", "Kalibrovat moduly".
    void ShowStatusRequested();
    void ShowTestRequested();
    void CalibRequested();
    void CalibModulesRequested();

private:
    bool vonta3Present() const;
    TConnectedFamilyTexts texts_;
};

class TMDI_Mobr3Info : public TMDI_Vonta3Info {
    Q_OBJECT
public:
    TMDI_Mobr3Info(ZamborSession &session, IConnectedViewHost &host, QWidget *parent = nullptr)
        : TMDI_Vonta3Info(session, host, TConnectedFamilyTexts::Mobr3(), parent)
    {
    }
};

class TMDI_Vonta3_Jadro : public TConnectedView {
    Q_OBJECT
public:
    // eraseAction: the kernel node view's erase, bound to the third button.
    TMDI_Vonta3_Jadro(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                      const TConnectedFamilyTexts &texts = TConnectedFamilyTexts::Vonta3(), QWidget *parent = nullptr);

    QLabel *LAB_Version, *LAB_Date = nullptr, *LAB_Change = nullptr, *LAB_State = nullptr;
    QAction *SpustitJadro;
    QAction *ZastavitJadro = nullptr;
};

class TMDI_Mobr3_Jadro : public TMDI_Vonta3_Jadro {
    Q_OBJECT
public:
    TMDI_Mobr3_Jadro(ZamborSession &session, IConnectedViewHost &host, QWidget *parent = nullptr)
        : TMDI_Vonta3_Jadro(session, host, nullptr, TConnectedFamilyTexts::Mobr3(), parent)
    {
    }
};

// The configuration and GSM configuration views: the area edited through a
// kept temporary file and the outside editor.
class TMDI_Vonta3_AreaEdit : public TConnectedView {
    Q_OBJECT
public:
    // The outside editor over the file (tests replace it); its result is not
    // used, a change is told by the file's time.
    using TEditor = std::function<void(const QString &file)>;

    bool AlreadyRead() const { return edit_.IsRead(); }
    void SetAlreadyRead(bool read) { edit_.SetRead(read); }
    void SetEditor(TEditor editor) { editor_ = std::move(editor); }
    virtual void EditovatClick() = 0;
    TConnectedAreaEdit::TResult LastResult() const { return last_; }

    QLabel *LAB_Change;
    QPushButton *Butt_Edit;

protected:
    TMDI_Vonta3_AreaEdit(ZamborSession &session, IConnectedViewHost &host, const QString &caption, int area,
                         QAction *eraseAction, QWidget *parent);
    // Reads, edits and writes the area through the file.
    void RunEdit(const QString &file, bool disableMainWindow, const std::function<void(const QString &)> &written);
    TEditor editor_;

private:
    int area_;
    bool writing_ = false;
    TConnectedAreaEdit edit_{true};
    TConnectedAreaEdit::TResult last_ = TConnectedAreaEdit::TResult::NotRead;
};

class TMDI_Vonta3_Cfg : public TMDI_Vonta3_AreaEdit {
    Q_OBJECT
public:
    TMDI_Vonta3_Cfg(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                    QWidget *parent = nullptr);
    void EditovatClick() override;
    // "$CFG$.TMP" in the program's "Temp\" folder.
    static QString TempFile();
};

class TMDI_Mobr3_Cfg : public TMDI_Vonta3_Cfg {
    Q_OBJECT
public:
    TMDI_Mobr3_Cfg(ZamborSession &session, IConnectedViewHost &host, QWidget *parent = nullptr);
};

class TMDI_Vonta3_GSM : public TMDI_Vonta3_AreaEdit {
    Q_OBJECT
public:
    TMDI_Vonta3_GSM(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                    QWidget *parent = nullptr);
    void EditovatClick() override;
    static QString TempFile();
};

class TMDI_Vonta3_PLC : public TConnectedView {
    Q_OBJECT
public:
    TMDI_Vonta3_PLC(ZamborSession &session, IConnectedViewHost &host, QAction *eraseAction,
                    const TConnectedFamilyTexts &texts = TConnectedFamilyTexts::Vonta3(), QWidget *parent = nullptr);

    QLabel *LAB_Change, *LAB_State;
    QAction *SpustitPLC, *ZastavitPLC, *RestartovatPLC;
};

class TMDI_Mobr3_PLC : public TMDI_Vonta3_PLC {
    Q_OBJECT
public:
    TMDI_Mobr3_PLC(ZamborSession &session, IConnectedViewHost &host, QWidget *parent = nullptr)
        : TMDI_Vonta3_PLC(session, host, nullptr, TConnectedFamilyTexts::Mobr3(), parent)
    {
    }
};

} // namespace zambor
