#pragma once
// The Czech message box and one-line input box. Every question and every
// error box of the programs goes through these functions.
//
// Types, button sets and results are plain numbers: callers compare them.
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// Dialog types (title and icon).
enum CzDlgType : int {
    CzWarning = 0,      // "Varování", exclamation
    CzError = 1,        // "Chyba", hand
    CzInformation = 2,  // "Informace", asterisk
    CzConfirmation = 3, // "Potvrzení", question
    CzCustom = 4,       // the application's title, no icon
};

// Buttons: bit n shows the button of row n, left to right in bit order.
enum CzDlgButton : quint16 {
    CzBtnYes = 1 << 0,    // "&Ano"       -> 6
    CzBtnNo = 1 << 1,     // "&Ne"        -> 7
    CzBtnOk = 1 << 2,     // "&OK"        -> 1
    CzBtnCancel = 1 << 3, // "&Storno"    -> 2
    CzBtnAbort = 1 << 4,  // "Př&erušit"  -> 3
    CzBtnRetry = 1 << 5,  // "&Opakovat"  -> 4
    CzBtnIgnore = 1 << 6, // "&Ignorovat" -> 5
    CzBtnAll = 1 << 7,    // "&Vše"       -> 8
    CzBtnHelp = 1 << 8,   // "&Pomoc": shows the help context, does not close
};

// The button sets in use.
constexpr quint16 CzYesNo = 3;
constexpr quint16 CzOk = 4;
constexpr quint16 CzYesNoCancel = 11;
constexpr quint16 CzAbortRetry = 48;

// Modal results.
enum CzModalResult : int {
    CzMrNone = 0,
    CzMrOk = 1,
    CzMrCancel = 2,
    CzMrAbort = 3,
    CzMrRetry = 4,
    CzMrIgnore = 5,
    CzMrYes = 6,
    CzMrNo = 7,
    CzMrAll = 8,
};

// The message box centred on the screen. defaultButton is the button (one
// CzDlgButton of the set) that has the focus and answers Enter; 0, or a
// button the set lacks, gives the first button of the set.
int CzMessageDlg(const QString &text, int type, quint16 buttons, int helpContext = 0, quint16 defaultButton = 0);
// The message box with its top left corner at x, y; a negative x or y centres it.
int CzMessageDlgPos(const QString &text, int type, quint16 buttons, int helpContext, int x, int y,
                    quint16 defaultButton = 0);

// A box with a title of its own (plain system boxes such as "Error"); the
// icon is that of iconType (4: none). Centred on the screen.
int CzMessageDlgTitled(const QString &text, const QString &title, int iconType, quint16 buttons);

// One line of text (at most 255 characters): true and the new text when the
// user confirms, false and the value unchanged otherwise.
bool CzInputQuery(const QString &caption, const QString &prompt, QString &value);
// The same starting from defaultText; on cancel the value is defaultText.
bool CzInputQueryDefault(const QString &caption, const QString &prompt, const QString &defaultText,
                         QString &value);

// ---- Pieces of the boxes, for callers that need them -------------------------

// Title of a dialog type ("Varování" ...); type 4 and unknown types give the
// application's display name.
QString CzDlgTitle(int type);
// Caption and result of the button of one bit (0 .. 8).
QString CzButtonCaption(int bit);
int CzButtonResult(int bit);
// The buttons of a set in display order, as bit numbers.
std::vector<int> CzButtonBits(quint16 buttons);
// The index (into CzButtonBits) of the button that has the focus when the box
// opens: the default button when the set has it, else 0.
int CzDefaultIndex(quint16 buttons, quint16 defaultButton);
// The index (into CzButtonBits) of the button that Esc presses: "&Storno"
// when present, else the first "&Ne", "Př&erušit" or "&OK"; -1 for none.
int CzCancelIndex(quint16 buttons);
// What Esc answers (0 when there is no cancel button: Esc does nothing) and
// what the close box answers (the Esc answer, or 2 when there is none).
int CzEscapeResult(quint16 buttons);
int CzCloseResult(quint16 buttons);

// Integer multiply-then-divide, rounded half away from zero.
int CzMulDiv(int number, int numerator, int denominator);

// Metrics of the dialog font: average character width and the line height.
struct CzDlgMetrics {
    int cx = 0;
    int cy = 0;
    int buttonHeight = 25;
};

// Geometry of the message box from the measured text size (measured at half
// the screen width, with word breaks and tabs expanded).
struct CzMessageLayout {
    QSize client;
    QRect icon;              // empty for type 4
    QRect text;
    std::vector<QRect> buttons; // in CzButtonBits order
    int cancelIndex = -1;
};
CzMessageLayout CzMessageDlgLayout(const CzDlgMetrics &m, QSize textSize, int type, quint16 buttons);

// Geometry of the input box; the client grows to hold a long prompt.
struct CzInputLayout {
    QSize client;
    QPoint prompt;
    QRect edit;
    QRect ok;
    QRect cancel;
};
CzInputLayout CzInputQueryLayout(const CzDlgMetrics &m, QSize promptSize, int editHeight);

// ---- Answering without a window (tests) ---------------------------------------

struct CzDialogRequest {
    enum Kind { Message, Input } kind = Message;
    int type = 0;          // message: dialog type
    QString title;         // message: the type's title; input: the caption
    QString text;          // message: the text; input: the prompt
    quint16 buttons = 0;   // message: the button set; input: OK and Storno
    quint16 defaultButton = 0; // message: the button (CzDlgButton) that answers Enter
    int helpContext = 0;
    QString value;         // input: the value shown in the edit
};
struct CzDialogAnswer {
    int result = 0;  // a result of one of the request's buttons
    QString value;   // input: the text typed when result is 1
};
using CzDialogResponder = std::function<CzDialogAnswer(const CzDialogRequest &)>;

// While a responder is set, every box asks it instead of opening a window.
// An answer that none of the box's buttons gives throws std::logic_error.
// Returns the previous responder.
CzDialogResponder SetCzDialogResponder(CzDialogResponder responder);

// Shows help for a help context (the "&Pomoc" button and F1). Returns the
// previous handler.
using CzHelpHandler = std::function<void(int helpContext)>;
CzHelpHandler SetCzHelpHandler(CzHelpHandler handler);
