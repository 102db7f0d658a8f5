/*
 * Checks how TMyEdit filters keys, judges pasted or assigned text and turns it into a number in
 * integer, hex and float mode. Unsuitable keys are dropped silently, while unsuitable text that
 * arrives as a whole produces a message, which the recorder catches. The integer tests share one
 * field set up for 0 to 255 with three characters; hex and float use fields of their own.
 */
#include "stationcfg/ui/TMyEdit.h"
#include "tests/stationcfg/ui/RecordingDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class StelkoMyEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit.SetIntegerField(0, 255, 3);
        edit.show();
        edit.setFocus();
    }
    // Selecting everything first makes the paste replace the text, so the check sees only the
    // pasted value.
    void Paste(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        edit.selectAll();
        edit.paste();
    }
    kavor::test::RecordingDialogs dialogs;
    TMyEdit edit;
};

// Keys typed one after another into an integer field 0 .. 255 of 3 characters.
TEST_F(StelkoMyEdit, TypedKeysTable)
{
    // A key is judged by the text it would produce. After "25" a 6 would give 256 and is dropped,
    // while a 5 gives 255 and stays. From "300" the last 0 is dropped, leaving 30. A selection
    // counts as replaced: in "199" with the middle 9 selected, 0 gives 109.
    struct Case {
        const char *start;
        // A selStart of -1 means no selection, and then caret is used instead.
        int caret, selStart, selLength;
        const char *keys;
        const char *text;
        int value;
    } cases[] = {
        {"25", 2, -1, 0, "6", "25", 25},
        {"25", 2, -1, 0, "5", "255", 255},
        {"", 0, -1, 0, "1a.,-x9", "19", 19},
        {"255", 3, 0, 3, "7", "7", 7},   // selection replaced
        {"199", 1, 1, 1, "0", "109", 109},
        {"199", 1, 1, 1, "9", "199", 199}, // 199 -> 1|9|9 with 9: 199 still, accepted
        {"123", 3, -1, 0, "4", "123", 123}, // full field
        {"", 0, -1, 0, "300", "30", 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        edit.setText(QString::fromLatin1(c.start));
        if (c.selStart >= 0)
            edit.setSelection(c.selStart, c.selLength);
        else
            edit.setCursorPosition(c.caret);
        QTest::keyClicks(&edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(edit.Value(), c.value);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StelkoMyEdit, BackspaceToEmptyGivesZero)
{
    edit.setText(QStringLiteral("7"));
    edit.setCursorPosition(1);
    // Created after the text is set, so only the signals of the key presses are counted. The
    // second Backspace finds an empty field and must not signal a change.
    QSignalSpy changed(&edit, &TMyEdit::Changed);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(changed.count(), 1);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(StelkoMyEdit, PasteIsCheckedLikeTyping)
{
    edit.setText(QStringLiteral("42"));
    // Text that is no number empties the field, whereas a number out of range brings back the old
    // text.
    Paste(QStringLiteral("12a"));
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.Value(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Vložená hodnota není celočíselného typu !"));
    EXPECT_EQ(dialogs.titles[0], QStringLiteral("Chyba!"));
    EXPECT_EQ(dialogs.icons[0], TMsgIcon::Error);

    // Out of range: the previous text and value come back; never the low byte.
    edit.setText(QStringLiteral("42"));
    Paste(QStringLiteral("999"));
    EXPECT_EQ(edit.text(), QStringLiteral("42"));
    EXPECT_EQ(edit.Value(), 42);
    // Storing only the low byte of 999 would give 231.
    EXPECT_EQ(edit.ByteValue(), 42);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1], QStringLiteral("Vložená hodnota je mimo rozsah 0 až 255!"));

    Paste(QStringLiteral("200"));
    EXPECT_EQ(edit.Value(), 200);
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(StelkoMyEdit, HexAndFloatFields)
{
    TMyEdit hex;
    hex.SetIsHex(true);
    hex.SetMax(0xFFFF);
    hex.setMaxLength(4);
    hex.show();
    QTest::keyClicks(&hex, QStringLiteral("a1g"));
    EXPECT_EQ(hex.text(), QStringLiteral("A1"));
    EXPECT_EQ(hex.Value(), 0xA1);
    hex.setText(QStringLiteral("ff"));
    EXPECT_EQ(hex.Value(), 255);
    hex.setText(QStringLiteral("1g"));
    EXPECT_EQ(hex.Value(), 0);
    EXPECT_EQ(hex.text(), QString());
    EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("Vložená hodnota není typu Hex!"));
    // Nine hex digits do not fit into 32 bits; the result is 0 and a second message is recorded.
    EXPECT_EQ(TMyEdit::HexToInt(QStringLiteral("123456789")), 0);
    EXPECT_EQ(dialogs.messages.size(), 2);

    TMyEdit real;
    real.SetIsFloat(true);
    real.SetMinf(-10);
    real.SetMaxf(10);
    real.show();
    // The typed point appears as a comma.
    QTest::keyClicks(&real, QStringLiteral("2.9"));
    EXPECT_EQ(real.text(), QStringLiteral("2,9"));
    EXPECT_FLOAT_EQ(real.FloatValue(), 2.9f);
    // The integer value is cut towards zero, so 2.9 gives 2 and -2.9 gives -2, not -3.
    EXPECT_EQ(real.Value(), 2);
    real.setText(QStringLiteral("-2,9"));
    EXPECT_EQ(real.Value(), -2);
    real.setText(QStringLiteral("x"));
    EXPECT_EQ(real.text(), QString());
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Vložená hodnota není typu float!"));
}

TEST_F(StelkoMyEdit, ClickSelectsTheWholeText)
{
    edit.setText(QStringLiteral("123"));
    edit.deselect();
    QSignalSpy clicked(&edit, &TMyEdit::Clicked);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, edit.height() / 2));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("123"));
    EXPECT_EQ(clicked.count(), 1);
    // Replaces all three digits because the click selected them; with a bare caret the full field
    // would take no further digit.
    QTest::keyClicks(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("9"));
}

TEST_F(StelkoMyEdit, OtherKeysStillWork)
{
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(2);
    // Moves the caret between 1 and 2, so the 0 typed next makes 102. Editing keys and shortcuts
    // must pass the character filter.
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, QStringLiteral("0"));
    EXPECT_EQ(edit.text(), QStringLiteral("102"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.Value(), 0);
}

} // namespace
