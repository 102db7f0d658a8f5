/*
 * Shows modal message boxes and a one-line input box, laid out in pixels from the font's metrics
 * and the measured text. The message functions meet in showMessage(), which either asks the
 * process-wide responder or measures the text, has CzMessageDlgLayout() compute the rectangles,
 * creates the widgets and runs the box. CzInputQuery() follows the same path with
 * CzInputQueryLayout(). Button sets are bit masks that CzButtonBits() turns into row numbers of
 * kButtons, and captions, results, focus and the Esc answer all follow from those numbers. The
 * responder and the help handler are kept between calls until they are replaced.
 */
#include "shared/dialogs/Msgdlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <stdexcept>

namespace {

// The position of a row in kButtons is its bit number in a button set, so the rows must keep the
// order of CzDlgButton.
struct ButtonRow {
    const char *caption;
    int result;
};

// Captions are UTF-8 literals.
const ButtonRow kButtons[9] = {
    {"&Ano", CzMrYes},         {"&Ne", CzMrNo},          {"&OK", CzMrOk},
    {"&Storno", CzMrCancel},   {"Př&erušit", CzMrAbort}, {"&Opakovat", CzMrRetry},
    {"&Ignorovat", CzMrIgnore}, {"&Vše", CzMrAll},       {"&Pomoc", CzMrNone},
};
// Row of "&Pomoc", the button that leaves the box open; it must agree with CzBtnHelp (1 << 8).
constexpr int kHelpBit = 8;
constexpr int kMaxInput = 255;
constexpr int kIconSize = 32;

// A function-local static is built at the first call, so it exists even when a responder is set
// during static initialisation.
CzDialogResponder &responder()
{
    static CzDialogResponder r;
    return r;
}

CzHelpHandler &helpHandler()
{
    static CzHelpHandler h;
    return h;
}

void showHelp(int context)
{
    if (helpHandler())
        helpHandler()(context);
}

// Used both for measuring in showMessage() and for painting in CzTextLabel; different flags would
// wrap the text at other places than the computed height allows for.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

CzDlgMetrics metricsOf(const QFont &font)
{
    const QFontMetrics fm(font);
    CzDlgMetrics m;
    // Average width over the 52 letters, rounded down: an advance of 370 pixels gives 7.
    m.cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    m.cy = fm.height();
    // 25 pixels unless the platform's buttons need more for this font.
    QPushButton probe(QStringLiteral("&OK"));
    // The probe is never shown; it needs the box's font before its size hint is read.
    probe.setFont(font);
    m.buttonHeight = qMax(25, probe.sizeHint().height());
    return m;
}

int screenWidth()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().width() : 800;
}

// One negative coordinate is enough to centre the dialog. Centring uses the dialog's current size,
// so the size must be fixed before this call. With no screen the dialog is not moved.
void placeDialog(QDialog &dlg, int x, int y)
{
    if (x < 0 || y < 0) {
        const QScreen *s = QGuiApplication::primaryScreen();
        if (s) {
            QRect r(QPoint(0, 0), dlg.size());
            r.moveCenter(s->availableGeometry().center());
            dlg.move(r.topLeft());
        }
    } else {
        dlg.move(x, y);
    }
}

// A label that draws its text with exactly the flags it was measured with, so
// the wrapped lines are those the size was computed for. The text is plain:
// neither markup nor "&" is read.
class CzTextLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignTop | kTextFlags, text());
    }
};

// CustomizeWindowHint switches off the default title bar hints, so those wanted are named one by
// one.
Qt::WindowFlags boxFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
           | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;
}

// Ends with a CzModalResult however it is closed. For the set 3 (Ano, Ne) both Esc and the close
// box answer 7; for Ano alone Esc does nothing and the close box answers 2.
class CzMessageBox : public QDialog {
public:
    CzMessageBox(int escapeResult, int closeResult, int helpContext)
        : QDialog(nullptr, boxFlags()), escapeResult_(escapeResult), closeResult_(closeResult),
          helpContext_(helpContext)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Plain Esc must not reach QDialog, which would call reject() and close even a box where
        // Esc has no answer.
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            if (escapeResult_ != CzMrNone)
                done(escapeResult_);
            return;
        }
        if (e->key() == Qt::Key_F1) {
            showHelp(helpContext_);
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent *e) override
    {
        e->accept();
        // A box that is already hidden has its result; calling done() again could replace it.
        if (isVisible())
            done(closeResult_);
    }
    // Anything else that rejects the box (the window manager) answers as the close box.
    void reject() override { done(closeResult_); }

private:
    int escapeResult_;
    int closeResult_;
    int helpContext_;
};

QPushButton *makeButton(QWidget *parent, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(geometry);
    b->setAutoDefault(true); // the focused button answers Enter
    b->setDefault(false);
    return b;
}

// Accepts only a result that a closing button of the set gives: for the set 3 those are 6 and 7,
// and 1 throws. Help is left out, so a default-constructed answer with result 0 throws for every
// message box.
int checkedAnswer(const CzDialogRequest &req, const CzDialogAnswer &a)
{
    for (int bit : CzButtonBits(req.buttons))
        if (bit != kHelpBit && CzButtonResult(bit) == a.result)
            return a.result;
    throw std::logic_error("dialog answer " + std::to_string(a.result) + " is not a button of the box \""
                           + req.text.toStdString() + "\"");
}

// Declared ahead because the public functions call it before its definition; both unnamed
// namespace blocks are one namespace.
int showMessage(const QString &text, const QString &title, int type, quint16 buttons, int helpContext, int x,
                int y, quint16 defaultButton);

} // namespace

int CzMulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits, as two int factors can exceed 32 bits.
    const qint64 p = qint64(number) * numerator;
    const qint64 d = denominator;
    const bool negative = (p < 0) != (d < 0);
    const qint64 ap = p < 0 ? -p : p;
    const qint64 ad = d < 0 ? -d : d;
    // Adding half the divisor before dividing rounds the magnitude: 6 * 13 / 8 is 9.75 and (156 +
    // 8) / 16 gives 10. The sign is put back afterwards, so -5 / 2 gives -3.
    const qint64 q = (2 * ap + ad) / (2 * ad);
    return int(negative ? -q : q);
}

QString CzDlgTitle(int type)
{
    switch (type) {
    case CzWarning: return QStringLiteral("Varování");
    case CzError: return QStringLiteral("Chyba");
    case CzInformation: return QStringLiteral("Informace");
    case CzConfirmation: return QStringLiteral("Potvrzení");
    default: return QGuiApplication::applicationDisplayName();
    }
}

QString CzButtonCaption(int bit)
{
    return bit >= 0 && bit < 9 ? QString::fromUtf8(kButtons[bit].caption) : QString();
}

int CzButtonResult(int bit) { return bit >= 0 && bit < 9 ? kButtons[bit].result : CzMrNone; }

// Bits from 9 upwards are ignored. The set 11 gives 0, 1, 3.
std::vector<int> CzButtonBits(quint16 buttons)
{
    std::vector<int> bits;
    for (int bit = 0; bit < 9; ++bit)
        if (buttons & (1u << bit))
            bits.push_back(bit);
    return bits;
}

// The default must be exactly one bit of the set; a combination such as 3 matches nothing and
// gives 0. An empty set gives 0 as well, so check that there are buttons before indexing with it.
int CzDefaultIndex(quint16 buttons, quint16 defaultButton)
{
    const std::vector<int> bits = CzButtonBits(buttons);
    for (size_t i = 0; i < bits.size(); ++i)
        if (defaultButton == (1u << bits[i]))
            return int(i);
    return 0;
}

int CzCancelIndex(quint16 buttons)
{
    const std::vector<int> bits = CzButtonBits(buttons);
    // The 3 is the bit number of "&Storno", not the result CzMrAbort. This pass runs first so that
    // Storno wins over a button further left: the set 11 gives index 2, although "&Ne" stands at
    // 1.
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == 3)
            return int(i);
    for (size_t i = 0; i < bits.size(); ++i) {
        const int r = CzButtonResult(bits[i]);
        if (bits[i] != kHelpBit && (r == CzMrNo || r == CzMrAbort || r == CzMrOk))
            return int(i);
    }
    return -1;
}

int CzEscapeResult(quint16 buttons)
{
    const int i = CzCancelIndex(buttons);
    return i < 0 ? int(CzMrNone) : CzButtonResult(CzButtonBits(buttons)[size_t(i)]);
}

// The 2 for a set without a cancel button is an answer that none of its buttons gives, so callers
// must expect it.
int CzCloseResult(quint16 buttons)
{
    const int r = CzEscapeResult(buttons);
    return r == CzMrNone ? int(CzMrCancel) : r;
}

// Horizontal measures are quarters of cx and vertical ones eighths of cy. With cx 7, cy 13 and
// button height 25, the margins are 14 and 10 and a button is 96 wide. A text of 200 x 13 with an
// icon and the set 3 then gives a client of 274 x 90, the text at x 60 and the buttons at x 34 and
// 144, y 55.
CzMessageLayout CzMessageDlgLayout(const CzDlgMetrics &m, QSize textSize, int type, quint16 buttons)
{
    const int hMargin = CzMulDiv(8, m.cx, 4);
    const int vMargin = CzMulDiv(6, m.cy, 8);
    const int hSpacing = CzMulDiv(8, m.cx, 4);
    const int vSpacing = CzMulDiv(8, m.cy, 8);
    const int buttonWidth = CzMulDiv(55, m.cx, 4);
    const int buttonSpacing = CzMulDiv(8, m.cx, 4);
    const bool hasIcon = type != CzCustom;

    CzMessageLayout l;
    int textW = textSize.width();
    int textH = textSize.height();
    int clientW;
    if (hasIcon) {
        clientW = textW + hSpacing + 2 * hMargin + kIconSize;
        // A single line is lower than the icon, so the button row must start below the icon
        // instead.
        textH = qMax(textH, kIconSize);
    } else {
        clientW = textW + 3 * hMargin;
    }
    const int clientH = textH + m.buttonHeight + vSpacing + 2 * vMargin;

    if (hasIcon)
        l.icon = QRect(hMargin, vMargin, kIconSize, kIconSize);
    l.text = QRect(hMargin + (hasIcon ? hSpacing + kIconSize : 0), vMargin, textW, textH);

    const std::vector<int> bits = CzButtonBits(buttons);
    const int n = int(bits.size());
    const int rowW = n > 0 ? n * buttonWidth + (n - 1) * buttonSpacing : 0;
    // A short text must not squeeze the buttons: with the metrics above and a text 40 wide, the
    // client grows from 114 to 234, and the row of 206 keeps a margin of 14 on both sides.
    if (clientW - 2 * hMargin < rowW)
        clientW = rowW + 2 * hMargin;
    int x = (clientW - rowW) / 2;
    const int top = vMargin + textH + vSpacing;
    for (int i = 0; i < n; ++i) {
        l.buttons.emplace_back(x, top, buttonWidth, m.buttonHeight);
        x += buttonWidth + buttonSpacing;
    }
    l.client = QSize(clientW, clientH);
    l.cancelIndex = CzCancelIndex(buttons);
    return l;
}

// Uses the same units as the message box. With cx 7 and cy 13 the edit starts at y 31 and the
// buttons at y 67, x 60 and 170.
CzInputLayout CzInputQueryLayout(const CzDlgMetrics &m, QSize promptSize, int editHeight)
{
    CzInputLayout l;
    const int left = CzMulDiv(8, m.cx, 4);
    const int buttonWidth = CzMulDiv(55, m.cx, 4);
    l.prompt = QPoint(left, CzMulDiv(8, m.cy, 8));
    l.edit = QRect(left, CzMulDiv(19, m.cy, 8), CzMulDiv(164, m.cx, 4), editHeight);
    // A tall edit pushes the buttons down: a height of 32 moves them from 67 to 70.
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    const int buttonTop = qMax(CzMulDiv(41, m.cy, 8), l.edit.bottom() + 1 + CzMulDiv(4, m.cy, 8));
    l.ok = QRect(CzMulDiv(34, m.cx, 4), buttonTop, buttonWidth, m.buttonHeight);
    l.cancel = QRect(l.ok.x() + buttonWidth + CzMulDiv(8, m.cx, 4), buttonTop, buttonWidth, m.buttonHeight);
    // A prompt 400 wide gives 428 instead of 315; the edit and the buttons keep their places.
    const int width = qMax(CzMulDiv(180, m.cx, 4), l.prompt.x() + promptSize.width() + left);
    const int height = qMax(CzMulDiv(63, m.cy, 8), l.ok.bottom() + 1 + CzMulDiv(6, m.cy, 8));
    l.client = QSize(width, height);
    return l;
}

// An empty r brings the windows back; the returned responder lets a caller restore the earlier
// state.
CzDialogResponder SetCzDialogResponder(CzDialogResponder r)
{
    CzDialogResponder previous = std::move(responder());
    responder() = std::move(r);
    return previous;
}

CzHelpHandler SetCzHelpHandler(CzHelpHandler h)
{
    CzHelpHandler previous = std::move(helpHandler());
    helpHandler() = std::move(h);
    return previous;
}

int CzMessageDlg(const QString &text, int type, quint16 buttons, int helpContext, quint16 defaultButton)
{
    return CzMessageDlgPos(text, type, buttons, helpContext, -1, -1, defaultButton);
}

int CzMessageDlgPos(const QString &text, int type, quint16 buttons, int helpContext, int x, int y,
                    quint16 defaultButton)
{
    return showMessage(text, CzDlgTitle(type), type, buttons, helpContext, x, y, defaultButton);
}

int CzMessageDlgTitled(const QString &text, const QString &title, int iconType, quint16 buttons)
{
    return showMessage(text, title, iconType, buttons, 0, -1, -1, 0);
}

namespace {

// Runs one box and returns its result. The responder is asked before any widget is created, so a
// scripted answer needs no window.
int showMessage(const QString &text, const QString &title, int type, quint16 buttons, int helpContext, int x, int y,
                quint16 defaultButton)
{
    const std::vector<int> bits = CzButtonBits(buttons);
    const int defaultIndex = CzDefaultIndex(buttons, defaultButton);
    if (responder()) {
        CzDialogRequest req;
        req.kind = CzDialogRequest::Message;
        req.type = type;
        req.title = title;
        req.text = text;
        req.buttons = buttons;
        req.helpContext = helpContext;
        // Passes on the button that would really have the focus: for the set 3 and a default of 0
        // the request holds 1, "&Ano".
        req.defaultButton = bits.empty() ? quint16(0) : quint16(1u << bits[size_t(defaultIndex)]);
        return checkedAnswer(req, responder()(req));
    }

    CzMessageBox dlg(CzEscapeResult(buttons), CzCloseResult(buttons), helpContext);
    const QFont font = QApplication::font("QMessageBox");
    dlg.setFont(font);
    dlg.setWindowTitle(title);
    dlg.setProperty("helpContext", helpContext);

    const CzDlgMetrics m = metricsOf(font);
    // Wraps at half the screen width, for instance 960 of 1920. The height of 0 does not limit the
    // result, and a short text gives a narrow rectangle. The label inherits the same font from the
    // dialog, as the measuring requires.
    const QRect measured = QFontMetrics(font).boundingRect(QRect(0, 0, screenWidth() / 2, 0), kTextFlags, text);
    const CzMessageLayout l = CzMessageDlgLayout(m, measured.size(), type, buttons);

    if (type != CzCustom) {
        // Indexed by the dialog type, so the order must follow CzWarning to CzConfirmation.
        static const QStyle::StandardPixmap icons[4] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                                        QStyle::SP_MessageBoxInformation,
                                                        QStyle::SP_MessageBoxQuestion};
        if (type >= 0 && type < 4) {
            auto *icon = new QLabel(&dlg);
            icon->setPixmap(dlg.style()->standardIcon(icons[type], nullptr, &dlg).pixmap(kIconSize, kIconSize));
            icon->setGeometry(l.icon);
        }
    }
    auto *label = new CzTextLabel(&dlg);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setObjectName(QStringLiteral("Message"));
    label->setGeometry(l.text);

    // bits and l.buttons both come from CzButtonBits() of the same set, so one index serves both.
    for (size_t i = 0; i < bits.size(); ++i) {
        QPushButton *b = makeButton(&dlg, CzButtonCaption(bits[i]), l.buttons[i]);
        const int bit = bits[i];
        if (bit == kHelpBit)
            QObject::connect(b, &QPushButton::clicked, &dlg, [helpContext]() { showHelp(helpContext); });
        else
            QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, bit]() { dlg.done(CzButtonResult(bit)); });
        // The buttons are auto default, so the focus also decides which one Enter presses.
        if (int(i) == defaultIndex)
            b->setFocus();
    }

    dlg.setFixedSize(l.client);
    placeDialog(dlg, x, y);
    return dlg.exec();
}

} // namespace

// value is written only after OK; every other way out leaves it untouched.
bool CzInputQuery(const QString &caption, const QString &prompt, QString &value)
{
    if (responder()) {
        CzDialogRequest req;
        req.kind = CzDialogRequest::Input;
        req.title = caption;
        req.text = prompt;
        req.buttons = CzBtnOk | CzBtnCancel;
        // Cut to the length the edit would accept, so the responder sees what a user would see.
        req.value = value.left(kMaxInput);
        const CzDialogAnswer a = responder()(req);
        if (checkedAnswer(req, a) != CzMrOk)
            return false;
        value = a.value.left(kMaxInput);
        return true;
    }

    QDialog dlg(nullptr, boxFlags());
    dlg.setWindowTitle(caption);
    const QFont font = dlg.font();
    const CzDlgMetrics m = metricsOf(font);

    auto *label = new QLabel(&dlg);
    label->setTextFormat(Qt::PlainText);
    label->setText(prompt);
    // The layout needs the prompt's real size, so the label is sized first.
    label->adjustSize();
    auto *edit = new QLineEdit(&dlg);
    // Set before the text, so that a longer starting value is cut as well.
    edit->setMaxLength(kMaxInput);
    edit->setText(value);
    edit->selectAll();

    const CzInputLayout l = CzInputQueryLayout(m, label->size(), edit->sizeHint().height());
    label->move(l.prompt);
    edit->setGeometry(l.edit);
    // "&OK" is the default button (Enter); Esc and the close box reject (Storno).
    QPushButton *ok = makeButton(&dlg, QStringLiteral("&OK"), l.ok);
    QPushButton *cancel = makeButton(&dlg, QStringLiteral("&Storno"), l.cancel);
    // OK is the fixed default while the edit has the focus. Storno stays auto default and takes
    // Enter when it is focused itself.
    ok->setAutoDefault(false);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg]() { dlg.done(CzMrOk); });
    QObject::connect(cancel, &QPushButton::clicked, &dlg, [&dlg]() { dlg.done(CzMrCancel); });
    edit->setFocus();

    dlg.setFixedSize(l.client);
    placeDialog(dlg, -1, -1);
    const int result = dlg.exec();
    // Esc gives QDialog's 0 and the Storno button 2, so only the comparison with CzMrOk covers
    // both.
    if (result != CzMrOk)
        return false;
    value = edit->text();
    return true;
}

bool CzInputQueryDefault(const QString &caption, const QString &prompt, const QString &defaultText,
                         QString &value)
{
    // Assigned before the box opens, so the caller's earlier text is lost even on cancel.
    value = defaultText;
    return CzInputQuery(caption, prompt, value);
}
