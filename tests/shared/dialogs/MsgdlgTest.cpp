/*
 * Checks message and input boxes at three levels: the pure functions for rounding, layout,
 * captions and results, the real windows, and the responder that answers in place of a window. The
 * window tests build a ModalAnswer first and then make the blocking call; its handler presses
 * keys, clicks or closes the box, and what it saw is compared afterwards. The responder tests
 * install a function that receives the request and returns the result, and their fixture removes
 * it after each test. A responder or help handler left installed would carry over into later
 * tests, so the order of setting and restoring matters.
 */
#include "shared/dialogs/Msgdlg.h"
#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>
#include <stdexcept>

using kavor::test::ModalAnswer;

namespace {

// Turns a button mask into captions in the order CzButtonBits yields the bits, so comparing the
// list checks the order of the row as well as the wording.
QStringList captions(quint16 buttons)
{
    QStringList out;
    for (int bit : CzButtonBits(buttons))
        out << CzButtonCaption(bit);
    return out;
}

} // namespace

// ---- Layout --------------------------------------------------------------------

TEST(CzMulDiv, RoundsHalfAwayFromZero)
{
    // The product is divided with rounding, not cut: 55*6/4 is 82.5 and gives 83, 55*5/4 is 68.75
    // and gives 69, and 1*1/3 gives 0. A half moves away from zero on both sides, so -82.5 gives
    // -83 whichever factor carries the sign.
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {55, 6, 4, 83}, {55, 5, 4, 69}, {8, 6, 4, 12}, {6, 13, 8, 10}, {-55, 6, 4, -83}, {55, -6, 4, -83},
        {7, 1, 2, 4},   {5, 1, 2, 3},   {1, 1, 3, 0},  {0, 9, 4, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CzMulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CzMessageDlgLayout, IconTextAndButtonRow)
{
    const CzDlgMetrics m{6, 13, 25};
    // hMargin 12, vMargin 10, hSpacing 12, vSpacing 13, button 83, spacing 12.
    const CzMessageLayout l = CzMessageDlgLayout(m, QSize(300, 13), CzConfirmation, CzYesNo);
    // The icon sits at the margins, 12 and 10. The text starts after margin, icon and gap: 12 + 32
    // + 12 = 56.
    EXPECT_EQ(l.icon, QRect(12, 10, 32, 32));
    EXPECT_EQ(l.text, QRect(12 + 12 + 32, 10, 300, 32)); // text height raised to the icon
    // The client area is 300 + 12 + 24 + 32 = 368 wide and 32 + 25 + 13 + 20 = 90 high. The 25 is
    // the third metric, used as the button height.
    EXPECT_EQ(l.client, QSize(300 + 12 + 2 * 12 + 32, 32 + 25 + 13 + 2 * 10));
    ASSERT_EQ(l.buttons.size(), 2u);
    // Two buttons and one gap take 178, so the centred row starts at (368 - 178) / 2 = 95 and the
    // second button at 190. Their top is 10 + 32 + 13 = 55, below the raised text.
    const int rowW = 2 * 83 + 12;
    EXPECT_EQ(l.buttons[0], QRect((l.client.width() - rowW) / 2, 10 + 32 + 13, 83, 25));
    EXPECT_EQ(l.buttons[1].left(), l.buttons[0].left() + 83 + 12);
    // An index into the row, not a button bit: "No" is the second button and is the one that
    // answers Esc in this set.
    EXPECT_EQ(l.cancelIndex, 1);
}

TEST(CzMessageDlgLayout, CustomTypeHasNoIconAndThreeMargins)
{
    const CzDlgMetrics m{6, 13, 25};
    const CzMessageLayout l = CzMessageDlgLayout(m, QSize(400, 26), CzCustom, CzOk);
    EXPECT_TRUE(l.icon.isEmpty());
    EXPECT_EQ(l.text, QRect(12, 10, 400, 26)); // no raise to 32 without an icon
    // Three margins are counted although the text starts after one, so 400 gives 436 and the right
    // side keeps 24 free. The height is 26 + 25 + 13 + 20 = 84.
    EXPECT_EQ(l.client, QSize(400 + 3 * 12, 26 + 25 + 13 + 20));
}

TEST(CzMessageDlgLayout, ShortTextWidensToTheButtonRow)
{
    const CzDlgMetrics m{6, 13, 25};
    const CzMessageLayout l = CzMessageDlgLayout(m, QSize(20, 13), CzWarning, CzYesNoCancel);
    // The row needs 3 * 83 + 2 * 12 = 273, so the client becomes 297 wide. The text with its icon
    // would need only 20 + 12 + 24 + 32 = 88. The row then fills the width exactly between the two
    // margins.
    const int rowW = 3 * 83 + 2 * 12;
    EXPECT_EQ(l.client.width(), rowW + 2 * 12);
    EXPECT_EQ(l.buttons.front().left(), 12);
    // QRect::right() is left + width - 1, so one is added to get the edge just past the button.
    EXPECT_EQ(l.buttons.back().right() + 1, l.client.width() - 12);
}

TEST(CzButtons, CaptionsOrderAndCancel)
{
    // escape is the result of the Esc key and close that of the close box. They differ only where
    // the set has no button to cancel with: Retry with Ignore gives CzMrNone for Esc, meaning the
    // key does nothing, but CzMrCancel for closing, since a closed box must return something.
    // 0x1FF sets nine bits and so lists nine captions.
    struct Case {
        quint16 set;
        QStringList captions;
        int escape;
        int close;
    } cases[] = {
        {CzYesNo, {"&Ano", "&Ne"}, CzMrNo, CzMrNo},
        {CzOk, {"&OK"}, CzMrOk, CzMrOk},
        {CzYesNoCancel, {"&Ano", "&Ne", "&Storno"}, CzMrCancel, CzMrCancel},
        {CzAbortRetry, {"Př&erušit", "&Opakovat"}, CzMrAbort, CzMrAbort},
        {quint16(CzBtnRetry | CzBtnIgnore), {"&Opakovat", "&Ignorovat"}, CzMrNone, CzMrCancel},
        {quint16(CzBtnYes | CzBtnHelp), {"&Ano", "&Pomoc"}, CzMrNone, CzMrCancel}, // help is never "No"
        {0x1FF, {"&Ano", "&Ne", "&OK", "&Storno", "Př&erušit", "&Opakovat", "&Ignorovat", "&Vše", "&Pomoc"},
         CzMrCancel, CzMrCancel},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(captions(c.set), c.captions) << c.set;
        EXPECT_EQ(CzEscapeResult(c.set), c.escape) << c.set;
        EXPECT_EQ(CzCloseResult(c.set), c.close) << c.set;
    }
}

TEST(CzDlgTitle, ByType)
{
    EXPECT_EQ(CzDlgTitle(CzWarning), "Varování");
    EXPECT_EQ(CzDlgTitle(CzError), "Chyba");
    EXPECT_EQ(CzDlgTitle(CzInformation), "Informace");
    EXPECT_EQ(CzDlgTitle(CzConfirmation), "Potvrzení");
    // A custom box has no title of its own and takes the display name of the application. The name
    // must be set before the title is asked for, and it stays set for the rest of the process.
    QGuiApplication::setApplicationDisplayName("Felmora");
    EXPECT_EQ(CzDlgTitle(CzCustom), "Felmora");
}

// ---- The real box, offscreen ------------------------------------------------------

struct KeyCase {
    quint16 set;
    const char *what;
    // Plays the user: it is given the open window and has to end it, or the modal call would not
    // return.
    ModalAnswer::Handler handler;
    int expected;
};

TEST(CzMessageDlgWindow, KeysAndCloseBox)
{
    // Enter gives the first button, as no default is passed. Esc and the close box agree in these
    // sets, because each has a button that cancels: OK alone answers CzMrOk to all three, and
    // Abort serves for Abort with Retry.
    const KeyCase cases[] = {
        {CzOk, "Enter", ModalAnswer::pressKey(Qt::Key_Return), CzMrOk},
        {CzOk, "Esc", ModalAnswer::pressKey(Qt::Key_Escape), CzMrOk},
        {CzOk, "close", ModalAnswer::closeWindow(), CzMrOk},
        {CzYesNo, "Enter", ModalAnswer::pressKey(Qt::Key_Return), CzMrYes},
        {CzYesNo, "Esc", ModalAnswer::pressKey(Qt::Key_Escape), CzMrNo},
        {CzYesNo, "close", ModalAnswer::closeWindow(), CzMrNo},
        {CzYesNo, "click Ne", ModalAnswer::clickButton("&Ne"), CzMrNo},
        {CzYesNoCancel, "Esc", ModalAnswer::pressKey(Qt::Key_Escape), CzMrCancel},
        {CzYesNoCancel, "close", ModalAnswer::closeWindow(), CzMrCancel},
        {CzYesNoCancel, "click Storno", ModalAnswer::clickButton("&Storno"), CzMrCancel},
        {CzAbortRetry, "Esc", ModalAnswer::pressKey(Qt::Key_Escape), CzMrAbort},
        {CzAbortRetry, "click Opakovat", ModalAnswer::clickButton("&Opakovat"), CzMrRetry},
        {quint16(CzBtnIgnore | CzBtnAll), "click Vse", ModalAnswer::clickButton("&Vše"), CzMrAll},
    };
    for (const KeyCase &c : cases) {
        // A new ModalAnswer is made for each box and before it opens, so answered() speaks of this
        // case alone.
        ModalAnswer answer(c.handler);
        EXPECT_EQ(CzMessageDlg("Otázka?", CzConfirmation, c.set), c.expected) << c.set << " " << c.what;
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(answer.seenTitle(), "Potvrzení");
    }
}

// The default button has the focus and answers Enter; a button the set
// lacks leaves the first one the default.
TEST(CzMessageDlgWindow, DefaultButtonAnswersEnter)
{
    // A default of 0 and a button missing from the set both fall back to the first button: Cancel
    // asked of a Yes/No box still gives CzMrYes on Enter.
    const struct {
        quint16 set;
        quint16 defaultButton;
        int expected;
    } cases[] = {
        {CzYesNo, CzBtnNo, CzMrNo},
        {CzYesNo, 0, CzMrYes},
        {CzYesNo, CzBtnCancel, CzMrYes},
        {CzYesNoCancel, CzBtnCancel, CzMrCancel},
        {CzYesNoCancel, CzBtnNo, CzMrNo},
    };
    for (const auto &c : cases) {
        ModalAnswer answer(ModalAnswer::pressKey(Qt::Key_Return));
        EXPECT_EQ(CzMessageDlg("Nahradit?", CzConfirmation, c.set, 0, c.defaultButton), c.expected)
            << c.set << " " << c.defaultButton;
        EXPECT_TRUE(answer.answered());
    }
    // The index counts positions in the row, so Cancel is 2 after Yes and No. CzBtnAll is not in
    // the Yes/No set and gives 0.
    EXPECT_EQ(CzDefaultIndex(CzYesNoCancel, CzBtnCancel), 2);
    EXPECT_EQ(CzDefaultIndex(CzYesNo, CzBtnAll), 0);
}

TEST(CzMessageDlgWindow, EscWithoutCancelButtonDoesNothing)
{
    // Esc is ignored, then the close box answers 2.
    ModalAnswer answer([](QWidget *w) {
        // pressKey only builds a handler, so it is called at once with the window. The box has to
        // be closed afterwards because the key leaves it open.
        ModalAnswer::pressKey(Qt::Key_Escape)(w);
        EXPECT_TRUE(w->isVisible());
        w->close();
    });
    EXPECT_EQ(CzMessageDlg("x", CzWarning, quint16(CzBtnRetry | CzBtnIgnore)), CzMrCancel);
}

TEST(CzMessageDlgWindow, HelpButtonShowsHelpAndStaysOpen)
{
    // Starts at a value other than the 417 passed below, so the final check proves that the
    // handler ran.
    int shown = -1;
    const CzHelpHandler previous = SetCzHelpHandler([&](int ctx) { shown = ctx; });
    ModalAnswer answer([](QWidget *w) {
        // The help click returns here with the box still open, and only the second click ends the
        // modal call. Its CzMrYes shows that help is not a result.
        ModalAnswer::clickButton("&Pomoc")(w);
        EXPECT_TRUE(w->isVisible());
        ModalAnswer::clickButton("&Ano")(w);
    });
    EXPECT_EQ(CzMessageDlg("x", CzConfirmation, quint16(CzBtnYes | CzBtnHelp), 417), CzMrYes);
    EXPECT_EQ(shown, 417);
    // The handler refers to the local variable shown, so the former one must be back before the
    // test returns.
    SetCzHelpHandler(previous);
}

TEST(CzMessageDlgWindow, TextShownVerbatimAndWindowShape)
{
    // Tags and an ampersand together: the tags could be taken for rich text, and the ampersand for
    // a shortcut mark.
    const QString text = "<Aktuální> & co <b>tučně</b>";
    QSize seen;
    Qt::WindowFlags flags;
    QString firstButton;
    ModalAnswer answer([&](QWidget *w) {
        // Size, flags and captions are copied out while the box is open, since the window belongs
        // to the call and is not reached from outside it.
        seen = w->size();
        flags = w->windowFlags();
        const auto buttons = w->findChildren<QPushButton *>();
        firstButton = buttons.isEmpty() ? QString() : buttons.first()->text();
        w->close();
    });
    CzMessageDlg(text, CzInformation, CzOk);
    EXPECT_EQ(answer.seenText(), text);
    EXPECT_EQ(answer.seenTitle(), "Informace");
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(firstButton, "&OK");
    EXPECT_GT(seen.width(), 0);
}

TEST(CzMessageDlgWindow, LongTextWrapsAtHalfTheScreen)
{
    // Half of the available width limits the text, not the whole window, so the check below allows
    // 200 pixels more for what stands around it.
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    QString longText;
    // 80 words of six characters each give 480 characters, meant to be far too long for one line.
    for (int i = 0; i < 80; ++i)
        longText += "slovo ";
    int width = 0, height = 0;
    ModalAnswer answer([&](QWidget *w) {
        width = w->width();
        height = w->height();
        w->close();
    });
    CzMessageDlg(longText, CzWarning, CzOk);
    EXPECT_LE(width, half + 200);
    EXPECT_GT(height, 100); // several lines
}

TEST(CzMessageDlgWindow, PositionGiven)
{
    QPoint pos;
    ModalAnswer answer([&](QWidget *w) {
        // The position is read before closing, while the window still stands where the call put
        // it: 40 and 60 are its last two arguments.
        pos = w->pos();
        w->close();
    });
    CzMessageDlgPos("x", CzWarning, CzOk, 0, 40, 60);
    EXPECT_EQ(pos, QPoint(40, 60));
}

// ---- Input box ------------------------------------------------------------------------

TEST(CzInputQueryWindow, OkGivesTheTypedText)
{
    ModalAnswer answer([](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        // The old value arrives fully selected, so typing replaces it instead of adding to it.
        EXPECT_EQ(edit->selectedText(), "staré");
        edit->setText("nové");
        ModalAnswer::pressKey(Qt::Key_Return)(w);
    });
    QString value = "staré";
    EXPECT_TRUE(CzInputQuery("Název", "Zadejte název:", value));
    EXPECT_EQ(value, "nové");
    EXPECT_EQ(answer.seenTitle(), "Název");
    EXPECT_EQ(answer.seenText(), "Zadejte název:");
}

TEST(CzInputQueryWindow, CancelKeepsTheValue)
{
    const ModalAnswer::Handler cancels[] = {ModalAnswer::pressKey(Qt::Key_Escape), ModalAnswer::closeWindow(),
                                            ModalAnswer::clickButton("&Storno")};
    for (const auto &cancel : cancels) {
        ModalAnswer answer([&](QWidget *w) {
            // The text is changed before each way of cancelling, so an unchanged value proves that
            // the edit was dropped and not merely that nothing was typed.
            w->findChild<QLineEdit *>()->setText("jiné");
            cancel(w);
        });
        QString value = "původní";
        EXPECT_FALSE(CzInputQuery("a", "b", value));
        EXPECT_EQ(value, "původní");
    }
}

TEST(CzInputQueryWindow, LongValueIsCutTo255)
{
    ModalAnswer answer(ModalAnswer::clickButton("&OK"));
    // The 300 characters come from the caller and nothing is typed, so the limit holds for the
    // starting value as well: accepting it unchanged still returns 255.
    QString value(300, 'x');
    EXPECT_TRUE(CzInputQuery("a", "b", value));
    EXPECT_EQ(value.size(), 255);
}

TEST(CzInputQueryWindow, DefaultOnCancel)
{
    ModalAnswer answer(ModalAnswer::pressKey(Qt::Key_Escape));
    QString value = "cokoli";
    // Unlike CzInputQuery, a cancelled call does write to value: "cokoli" is replaced by the
    // default, while the return value still says that the user cancelled.
    EXPECT_FALSE(CzInputQueryDefault("a", "b", "výchozí", value));
    EXPECT_EQ(value, "výchozí");
}

TEST(CzInputQueryWindow, PromptShownVerbatim)
{
    ModalAnswer answer(ModalAnswer::closeWindow());
    QString value;
    CzInputQuery("a", "<Vše> & <i>x</i>", value);
    EXPECT_EQ(answer.seenText(), "<Vše> & <i>x</i>");
}

// ---- Responder ---------------------------------------------------------------------------

class Responder : public ::testing::Test {
protected:
    // Runs after failed tests too. An empty responder brings the real windows back and drops
    // lambdas that refer to locals of the finished test.
    void TearDown() override { SetCzDialogResponder({}); }
};

TEST_F(Responder, SeesTheRequestAndAnswers)
{
    CzDialogRequest seen;
    SetCzDialogResponder([&](const CzDialogRequest &r) {
        seen = r;
        // A message box needs only the result, so the text part of the answer stays empty.
        return CzDialogAnswer{CzMrNo, {}};
    });
    EXPECT_EQ(CzMessageDlg("Smazat?", CzConfirmation, CzYesNo, 12), CzMrNo);
    EXPECT_EQ(seen.kind, CzDialogRequest::Message);
    EXPECT_EQ(seen.title, "Potvrzení");
    EXPECT_EQ(seen.text, "Smazat?");
    EXPECT_EQ(seen.buttons, CzYesNo);
    EXPECT_EQ(seen.helpContext, 12);
    // No default was passed, yet the request names the Yes button: the fallback is worked out
    // before the responder is asked.
    EXPECT_EQ(seen.defaultButton, CzBtnYes) << "the first button unless another is given";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    CzMessageDlg("Nahradit?", CzConfirmation, CzYesNo, 0, CzBtnNo);
    EXPECT_EQ(seen.defaultButton, CzBtnNo);
}

TEST_F(Responder, RefusesAnAnswerOutsideTheSet)
{
    // A scripted answer must be one the box could give. Cancel is not in the Yes/No set. CzMrNone
    // is refused as well, even for the set where Esc yields it, because there it means that the
    // box stays open.
    SetCzDialogResponder([](const CzDialogRequest &) { return CzDialogAnswer{CzMrCancel, {}}; });
    EXPECT_THROW(CzMessageDlg("x", CzConfirmation, CzYesNo), std::logic_error);
    SetCzDialogResponder([](const CzDialogRequest &) { return CzDialogAnswer{CzMrNone, {}}; });
    EXPECT_THROW(CzMessageDlg("x", CzConfirmation, quint16(CzBtnYes | CzBtnHelp)), std::logic_error);
}

TEST_F(Responder, AnswersInputBoxes)
{
    SetCzDialogResponder([](const CzDialogRequest &r) {
        EXPECT_EQ(r.kind, CzDialogRequest::Input);
        // The box starts from the default, not from the empty value of the caller.
        EXPECT_EQ(r.value, "výchozí");
        // The scripted text passes the same limit as typed text: 300 characters come back as 255.
        return CzDialogAnswer{CzMrOk, QString(300, 'y')};
    });
    QString value;
    EXPECT_TRUE(CzInputQueryDefault("a", "b", "výchozí", value));
    EXPECT_EQ(value, QString(255, 'y'));

    // With a cancelling answer the text "z" is ignored and value keeps what it had.
    SetCzDialogResponder([](const CzDialogRequest &) { return CzDialogAnswer{CzMrCancel, "z"}; });
    value = "drž";
    EXPECT_FALSE(CzInputQuery("a", "b", value));
    EXPECT_EQ(value, "drž");
}

TEST_F(Responder, TitledBoxKeepsItsTitle)
{
    CzDialogRequest seen;
    SetCzDialogResponder([&](const CzDialogRequest &r) {
        seen = r;
        return CzDialogAnswer{CzMrOk, {}};
    });
    // CzError alone would give the title "Chyba". The title passed in wins, while the type still
    // reaches the request unchanged.
    EXPECT_EQ(CzMessageDlgTitled("Error while trying to send email", "Error", CzError, CzOk), CzMrOk);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.type, CzError);
}

TEST(CzMessageDlgWindow, TitledBox)
{
    // The same rule on the real window: the title seen there is the one given, not the one derived
    // from the type.
    ModalAnswer answer(ModalAnswer::pressKey(Qt::Key_Return));
    EXPECT_EQ(CzMessageDlgTitled("x", "Error", CzError, CzOk), CzMrOk);
    EXPECT_EQ(answer.seenTitle(), "Error");
}
