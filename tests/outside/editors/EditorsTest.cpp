// The outside editors driven offscreen: OK writes a changed file and says so,
// "Storno" and an unchanged OK leave the file and its time alone; the
// converters and the GSM check on good and bad files.
#include "outside/common/Vonta3CfgLayout.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/ByteEditor.h"
#include "outside/editors/Vonta3Editors.h"
#include "outside/editors/Zalbeck.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempProgramDir.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using kavor::test::ModalAnswer;

namespace {

// Items count up from 0x80 after a four-byte header, so a byte's value tells its position: byte 5
// is 0x81 and byte 7 is 0x83. The tests below use these two. Byte 3 stays zero.
QByteArray cfgData(quint8 s, quint8 d, quint8 flags, int items = 40)
{
    QByteArray b(Vonta3CfgLayout::HeaderSize + items, '\0');
    b[0] = char(s);
    b[1] = char(d);
    b[2] = char(flags);
    for (int i = 0; i < items; ++i)
        b[Vonta3CfgLayout::HeaderSize + i] = char(0x80 + i);
    return b;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString &f)
{
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Backdates a file so that a save is visible in its modification time.
void backdate(const QString &f)
{
    // Qt sets file times only through an open file. Two days are far more than the resolution of
    // any file system's clock, so a save cannot keep the same time by chance.
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
}

QDateTime mtime(const QString &f)
{
    return QFileInfo(f).fileTime(QFileDevice::FileModificationTime);
}

// The expectation records the failure but does not stop the caller, so each caller has to check
// the pointer before using it.
TByteEditDialog *editorOf(QWidget *w)
{
    auto *d = qobject_cast<TByteEditDialog *>(w);
    EXPECT_NE(d, nullptr) << "the modal window is not the byte editor";
    return d;
}

// The name goes into the test name unchanged and must therefore be letters, digits or underscores.
// The flag decides both how the fixture writes the file and how it reads it back.
struct EditorCase {
    const char *name;
    bool sRecord;
    std::function<bool(const QString &)> run;
};

class OutsideEditors : public testing::TestWithParam<EditorCase> {
protected:
    // The order matters: write, backdate, then note bytes and time. A time noted before backdating
    // would differ even if the editor never touched the file.
    void SetUp() override
    {
        file = dir.programFile(GetParam().sRecord ? "data.s19" : "data.dat");
        original = cfgData(2, 1, 0);
        if (GetParam().sRecord)
            MakeS19FileWithHeader(file, original, "hdr");
        else
            SaveQOX01DataToFile(original, file);
        backdate(file);
        before = fileBytes(file);
        beforeTime = mtime(file);
    }
    // Decodes by file kind, so one expected byte array serves S-record and raw files alike.
    QByteArray dataNow() const
    {
        return GetParam().sRecord ? ReadS19File(file).data : LoadQOX01DataFromFile(file);
    }
    kavor::test::TempProgramDir dir;
    QString file;
    QByteArray original, before;
    QDateTime beforeTime;
};

} // namespace

TEST_P(OutsideEditors, OkWithAChangedByteWritesAndReportsTheChange)
{
    // Set up before the editor runs, because run() does not return until its modal window is
    // closed; the answer has to act from inside.
    ModalAnswer answer([](QWidget *w) {
        TByteEditDialog *d = editorOf(w);
        ASSERT_TRUE(d);
        QAbstractItemModel *m = d->table()->model();
        // Row 0, column 5 is byte 5 of the data, header included, shown as two hex digits.
        EXPECT_EQ(m->data(m->index(0, 5)).toString(), "81");
        EXPECT_TRUE(m->setData(m->index(0, 5), "a5", Qt::EditRole));
        // A rejected entry must leave the byte alone: "1G" is not hex and "100" does not fit a
        // byte. The comparison after the run shows that byte 6 kept its value.
        EXPECT_FALSE(m->setData(m->index(0, 6), "1G", Qt::EditRole));
        EXPECT_FALSE(m->setData(m->index(0, 6), "100", Qt::EditRole));
        d->okButton()->click();
    });
    EXPECT_TRUE(GetParam().run(file));
    EXPECT_TRUE(answer.answered());
    QByteArray expected = original;
    expected[5] = char(0xA5);
    EXPECT_EQ(dataNow(), expected);
    EXPECT_NE(mtime(file), beforeTime);
    // Saving rewrites the whole S-record file, so the header text has to be carried over from the
    // old one.
    if (GetParam().sRecord) {
        EXPECT_EQ(ReadS19File(file).header, "hdr");
    }
}

TEST_P(OutsideEditors, StornoAndUnchangedOkLeaveTheFileAlone)
{
    {
        // Each answer lives in its own block, so the first is gone before the second is set up.
        ModalAnswer answer([](QWidget *w) {
            TByteEditDialog *d = editorOf(w);
            ASSERT_TRUE(d);
            d->model()->setByte(7, 0x00);
            EXPECT_TRUE(d->changed());
            d->cancelButton()->click();
        });
        EXPECT_FALSE(GetParam().run(file));
        EXPECT_TRUE(answer.answered());
    }
    {
        ModalAnswer answer([](QWidget *w) {
            TByteEditDialog *d = editorOf(w);
            ASSERT_TRUE(d);
            d->model()->setByte(7, 0x00);
            // changed() compares with the loaded bytes instead of remembering that an edit took
            // place; byte 7 was 0x83, so setting it again makes the data unchanged.
            d->model()->setByte(7, quint8(0x83)); // back to what it was
            EXPECT_FALSE(d->changed());
            d->okButton()->click();
        });
        EXPECT_FALSE(GetParam().run(file));
        EXPECT_TRUE(answer.answered());
    }
    // The time is checked as well as the bytes, since rewriting the same content would pass the
    // first check.
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(mtime(file), beforeTime);
}

TEST_P(OutsideEditors, MissingOrCorruptFileIsAnErrorBoxAndFalse)
{
    // The empty entry stands for the missing file and comes first; the second pass then creates
    // the file anew with a wrong checksum.
    for (const QByteArray &content : {QByteArray(), QByteArray("S1130000000102030405060708090A0B0C0D0E0F75\r\n")}) {
        if (content.isEmpty())
            QFile::remove(file);
        else if (GetParam().sRecord)
            dir.writeFile("data.s19", content);
        else
            continue; // raw files cannot be corrupt
        ModalAnswer answer(ModalAnswer::clickButton("OK"));
        EXPECT_FALSE(GetParam().run(file));
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(answer.seenTitle(), "Chyba");
    }
}

// Zalbeck's fourth argument goes with the file kind: 0 works on an S-record file, 1 and 2 on raw
// data files.
INSTANTIATE_TEST_SUITE_P(
    All, OutsideEditors,
    testing::Values(EditorCase{"EditCfg", true, [](const QString &f) { return Vonta3_EditCfg(f, "p.PR3", "Konfigurace", 0); }},
                    EditorCase{"EditGSM", true, [](const QString &f) { return Vonta3_EditGSM(f, "GSM"); }},
                    EditorCase{"ZalbeckVonta3", true, [](const QString &f) { return Zalbeck(f, "P", "Oblast", 0, 13); }},
                    EditorCase{"ZalbeckMobr3", false, [](const QString &f) { return Zalbeck(f, "P", "Oblast", 1, 3); }},
                    EditorCase{"ZalbeckQOX01", false, [](const QString &f) { return Zalbeck(f, "P", "Oblast", 2, 5); }}),
    [](const testing::TestParamInfo<EditorCase> &i) { return std::string(i.param.name); });

TEST(Vonta3EditCfg, ViewModeCannotChangeAnything)
{
    kavor::test::TempProgramDir dir;
    const QString f = dir.programFile("cfg.s19");
    MakeS19FileOfData(f, cfgData(2, 1, 0));
    ModalAnswer answer([](QWidget *w) {
        TByteEditDialog *d = editorOf(w);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->okButton()->isVisible());
        EXPECT_EQ(d->cancelButton()->text(), "Zavřít");
        QAbstractItemModel *m = d->table()->model();
        EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
        // Item flags only restrain the table view. The model must refuse on its own too, because
        // setData can be called without the view.
        EXPECT_FALSE(m->setData(m->index(0, 4), "00", Qt::EditRole));
        EXPECT_FALSE(d->findChild<QCheckBox *>("GsmEnabled")->isEnabled());
        d->cancelButton()->click();
    });
    // The last argument 1 opens the view mode; the editing tests pass 0. Nothing can change here,
    // so the result is false.
    EXPECT_FALSE(Vonta3_EditCfg(f, "", "Konfigurace", 1));
    EXPECT_TRUE(answer.answered());
}

TEST(Vonta3EditCfg, GsmCheckBoxAndCharacterColumnEditTheBytes)
{
    kavor::test::TempProgramDir dir;
    const QString f = dir.programFile("cfg.s19");
    MakeS19FileOfData(f, cfgData(2, 1, 0));
    EXPECT_FALSE(Vonta3_GSM_In_CFG(f));
    ModalAnswer answer([](QWidget *w) {
        TByteEditDialog *d = editorOf(w);
        ASSERT_TRUE(d);
        auto *gsm = d->findChild<QCheckBox *>("GsmEnabled");
        ASSERT_TRUE(gsm);
        EXPECT_FALSE(gsm->isChecked());
        // Ticking the box sets the GSM bit in byte 2. The cell of that byte reads "01" further
        // down, which shows that the box and the table edit the same data.
        gsm->setChecked(true);
        QAbstractItemModel *m = d->table()->model();
        // Characters in code page 1250 over the second row.
        EXPECT_TRUE(m->setData(m->index(1, TByteTableModel::TextColumn), QStringLiteral("Žluť"), Qt::EditRole));
        // A row holds 16 bytes, so 17 characters are refused as a whole and the text entered
        // before stays.
        EXPECT_FALSE(m->setData(m->index(1, TByteTableModel::TextColumn), QString(17, 'x'), Qt::EditRole));
        EXPECT_EQ(m->data(m->index(0, 2)).toString(), "01");
        d->okButton()->click();
    });
    EXPECT_TRUE(Vonta3_EditCfg(f, "", "Konfigurace", 0));
    EXPECT_TRUE(Vonta3_GSM_In_CFG(f));
    // The second row starts at byte 16. Its four characters take one byte each in code page 1250,
    // 8E 6C 75 9D; UTF-8 would need six.
    EXPECT_EQ(GetDataFromS19File(f).mid(16, 4), QByteArray("\x8Elu\x9D"));
}

TEST(Vonta3GsmInCfg, OnOffAndEveryKindOfBadFile)
{
    kavor::test::TempProgramDir dir;
    // A second flag bit is set in both files, so the answer has to come from the GSM bit alone and
    // not from a nonzero byte.
    MakeS19FileOfData(dir.programFile("on.s19"), cfgData(2, 1, Vonta3CfgLayout::FlagGsm | 0x04));
    MakeS19FileOfData(dir.programFile("off.s19"), cfgData(2, 1, 0x04));
    MakeS19FileOfData(dir.programFile("short.s19"), "\x02\x01");
    dir.writeFile("corrupt.s19", "S1050000020101F6\r\nS9030000FB\r\n");
    // Writing a file below it creates the folder "sub", which is then passed as if it were a file.
    dir.writeFile("sub/x", "");
    EXPECT_TRUE(Vonta3_GSM_In_CFG(dir.programFile("on.s19")));
    EXPECT_FALSE(Vonta3_GSM_In_CFG(dir.programFile("off.s19")));
    // Unreadable files answer false without an exception, so a caller cannot tell them from a
    // configuration with GSM off.
    EXPECT_FALSE(Vonta3_GSM_In_CFG(dir.programFile("short.s19")));
    EXPECT_FALSE(Vonta3_GSM_In_CFG(dir.programFile("corrupt.s19")));
    EXPECT_FALSE(Vonta3_GSM_In_CFG(dir.programFile("sub")));
    EXPECT_FALSE(Vonta3_GSM_In_CFG(dir.programFile("missing.s19")));
    EXPECT_FALSE(Vonta3_GSM_In_CFG(""));
}

TEST(Vonta3Converters, ConvertInPlaceOrSayHonestlyThatTheyCannot)
{
    kavor::test::TempProgramDir dir;
    const QString f = dir.programFile("cfg.s19");
    // Twelve bytes: the header and eight items. The GSM flag is set here but not in the templates,
    // so a conversion that took the template's flags would be noticed.
    const QByteArray old = cfgData(2, 1, Vonta3CfgLayout::FlagGsm, 8);
    // Template of structure 3, data 0: twelve items, their defaults 0x11.
    QByteArray tmpl = cfgData(3, 0, 0, 12);
    // This fills the header too, which is why its four bytes are set again afterwards.
    tmpl.fill(char(0x11), Vonta3CfgLayout::HeaderSize + 12);
    tmpl[0] = 3, tmpl[1] = 0, tmpl[2] = 0, tmpl[3] = 0;
    dir.writeFile("Data/VONTA3/.keep", "");
    MakeS19FileOfData(dir.programFile("Data/VONTA3/cfg_3_0.s19"), tmpl); // found without case
    // Six bytes against the file's twelve. Converting with it would cut items off, so the call has
    // to refuse.
    MakeS19FileOfData(dir.programFile("Data/VONTA3/GSM_3_0.S19"), cfgData(3, 0, 0, 2)); // shorter than the file

    // Restores the version 2.1 file before each case, as a successful conversion changes it in
    // place and the next case would start from the wrong versions.
    const auto reset = [&] { MakeS19FileWithHeader(f, old, "h"); return fileBytes(f); };

    // The first two numbers are the versions the caller believes the file has, the last two those
    // it wants. The first case names 2.0 for a file of 2.1 and is refused. Going from 2.1 to 2.5
    // succeeds although structure 2 has no template, since the layout stays the same.
    struct Case {
        const char *name;
        quint8 os, od, ns, nd;
        bool gsm;
        bool ok;
    } cases[] = {
        {"not the file's versions", 2, 0, 3, 0, false, false},
        {"same versions", 2, 1, 2, 1, false, true},
        {"data version only", 2, 1, 2, 5, false, true},
        {"older layout", 2, 1, 1, 9, false, false},
        {"no template for the structure", 2, 1, 4, 0, false, false},
        {"template with more items", 2, 1, 3, 0, false, true},
        {"GSM template shorter than the data", 2, 1, 3, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = reset();
        const bool ok = c.gsm ? Vonta3_UpdateGSM(c.os, c.od, c.ns, c.nd, f, "p.PR3", "P")
                              : Vonta3_UpdateCfg(c.os, c.od, c.ns, c.nd, f, "p.PR3", "P");
        EXPECT_EQ(ok, c.ok);
        // A refused conversion must leave the file as it was, byte for byte, not half converted.
        if (!ok) {
            EXPECT_EQ(fileBytes(f), before);
            continue;
        }
        const QByteArray now = GetDataFromS19File(f);
        EXPECT_EQ(quint8(now[0]), c.ns);
        EXPECT_EQ(quint8(now[1]), c.nd);
        EXPECT_EQ(now.mid(2, old.size() - 2), old.mid(2)); // flags and items kept
        EXPECT_EQ(ReadS19File(f).header, "h");
        // The template has 16 bytes and the old data 12, so the last four come from the template
        // with its default 0x11. In the other successful cases the length must not change.
        if (c.ns == 3) {
            EXPECT_EQ(now.mid(old.size()), QByteArray(4, char(0x11)));
        } else {
            EXPECT_EQ(now.size(), old.size());
        }
    }
    EXPECT_FALSE(Vonta3_UpdateCfg(2, 1, 3, 0, dir.programFile("missing.s19"), "", ""));
}
