#pragma once
// TDlg_TestPage, the developer's page for trying the debug requests by
// hand: memory reads (A3), debug functions (A6), variable writes (A7) and
// any request as hex, each queued as a command; the replies that arrive
// while it is visible are shown on it, and the periodic memory read and
// status request repeat a pause after each reply.
#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TLed;

namespace norvik {

class TDebugSession;

class TDlg_TestPage : public QDialog {
    Q_OBJECT
public:
    TDlg_TestPage(TDebugSession &debug, QWidget *parent = nullptr);
    ~TDlg_TestPage() override;

    void ShowTestReply(const QByteArray &reply);
    void A3_SendClick();
    void SetBreakClick();
    void ResBreakClick();

    QSpinBox *A3_Typ;
    QSpinBox *A3_Idx;
    QSpinBox *A3_Cnt;
    QPushButton *A3_Send;
    QLineEdit *A3_Answer;
    QCheckBox *CheckBox1;
    QSpinBox *A3_Period;
    QTimer *A3_PeriodTim;

    // Button2 .. Button16 by number (null where there is none).
    std::array<QPushButton *, 17> Buttons{};
    TLed *A6_DebugOn;
    TLed *A6_Inp_Connected;
    TLed *A6_Out_Connected;
    TLed *A6_Break_Enabled;
    TLed *A6_PLC_GO;
    TLed *A6_PLC_Step;
    TLed *A6_PLC_GOTO;
    QSpinBox *A6_Goto;
    QSpinBox *A6_Break_Pos;
    QSpinBox *A6_Break_Addr;
    QCheckBox *A6_PeriodCB;
    QTimer *A6_Period;
    QLineEdit *A6_Answer;
    QLineEdit *A6_PLC_PC;

    QSpinBox *A7_Typ;
    QSpinBox *A7_Addr;
    QSpinBox *A7_HodnH;
    QSpinBox *A7_HodnL;
    QPushButton *Button17;
    QLineEdit *A7_Answer;

    QLineEdit *Custom_Snd;
    QPushButton *Button15;
    QLineEdit *Custom_Answer;

private:
    void queue(const QByteArray &request);
    void breakEntry(int address);
    TDebugSession &debug_;
};

} // namespace norvik
