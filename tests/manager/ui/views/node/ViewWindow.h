#pragma once
// Zambor's main window with the forms it holds (views and their dialogs),
// made as the start makes them, over a real session in a temporary program
// folder, offscreen; projects written into the folder; the message boxes
// and file dialogs answered from the test.
#include "manager/core/project/ProjectGroup.h"
#include "manager/core/startup/FormOrder.h"
#include "manager/ui/ZamborForms.h"
#include "manager/ui/dialogs/comm/Dlg_CommConfig.h"
#include "manager/ui/mainwindow/HlavniTree.h"
#include "shared/dialogs/FileDialogs.h"
#include "platform/commatext/CommaText.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1250.h"
#include "tests/manager/ui/window/StartedWindow.h"
#include "tests/support/Eventually.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace kavor::test {

// One project file with its parts below the folder of the file: settings
// as the project file keeps them, each part's file written when given.
struct TestProject {
    QString file;      // below the program folder, '/' separated
    QString name;
    int deviceType = 0;
    QByteArray plc;    // PLC/Stanice.HEX (or .BIN for a Mobr3)
    QByteArray listing; // PLC/Stanice.LST
    QStringList plcArchives; // archive names of the PLC part (their files copied from the live one)
};

class ViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Vonta3's kernel versions: debugging from 2.00 on.
        dir.writeFile("Data/Vonta3/KrnlVersions.INI", "[1.00]\r\nDebuggingIsSupported=0\r\n[2.00]\r\n"
                                                       "DebuggingIsSupported=1\r\n");
    }
    void TearDown() override { Close(); }

    // The window with every form it holds, started to its first handling.
    void Open(QStringList parameters = {})
    {
        s = std::make_unique<StartedWindow>(dir, std::move(parameters));
        previousBoxes_ = SetCzDialogResponder([this](const CzDialogRequest &r) { return box(r); });
        previousFiles_ = SetCzFileDialogResponder([this](const CzFileDialogRequest &r) {
            fileDialogs.append(r);
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        });
        for (const TFormStep &step : ZamborFormOrder())
            if (zambor::TZamborForms::CreateWindowForm(step.name, *s->session, *s->w))
                forms << step.name;
        // The communication settings, which open the channel the settings name.
        commConfig = std::make_unique<TDlg_CommConfig>(s->session->Settings().FileName(), s->session->CommTargets(),
                                                       s->w.get());
        s->w->SetCommConfig(commConfig.get());
        ASSERT_TRUE(s->start());
        // The start ends with the splash closing, which enables the main
        // window; an outside editor opened before would find it enabled.
        ASSERT_TRUE(Eventually([&] { return !s->splash->CloseTim->Enabled(); }));
    }
    void Close()
    {
        if (!s)
            return;
        SetCzFileDialogResponder(previousFiles_);
        SetCzDialogResponder(previousBoxes_);
        s->w->SetCommConfig(nullptr);
        commConfig.reset();
        s.reset();
    }

    // Boxes: each answered by the first rule whose text is part of its text
    // (a rule's answer is used once), else as StartedWindow answers.
    void Answer(const QString &textPart, int result) { rules.append({textPart, result}); }
    CzDialogAnswer box(const CzDialogRequest &r)
    {
        boxes << r.text;
        for (int i = 0; i < rules.size(); ++i)
            if (r.text.contains(rules[i].first)) {
                const int result = rules.takeAt(i).second;
                return {result, {}};
            }
        return {(r.buttons & CzBtnOk) || !(r.buttons & CzBtnNo) ? CzMrOk : CzMrNo, {}};
    }

    void WriteProject(const TestProject &p)
    {
        dir.writeFile(p.file, {});
        TIniFile ini(dir.programFile(p.file));
        ini.WriteString("General", "ProjectName", p.name);
        ini.WriteInteger("General", "DeviceType", p.deviceType);
        const QString plcFile = p.deviceType == 1 ? "Stanice.BIN" : "Stanice.HEX";
        const QString folder = QFileInfo(p.file).path() + "/";
        const struct {
            const char *section, *file, *root;
        } parts[] = {{"Jádro", "Jadro.S19", "Jadro\\"},
                     {"Konfigurace", "Konfigurace.S19", "Konfigurace\\"},
                     {"PLC", nullptr, "PLC\\"},
                     {"Zálohováná data", "ZalData.BDT", "ZalohovanaData\\"}};
        for (const auto &part : parts) {
            const QString file = part.file ? QString::fromLatin1(part.file) : plcFile;
            ini.WriteString(QString::fromUtf8(part.section), "FileName", file);
            ini.WriteString(QString::fromUtf8(part.section), "RootPath", QString::fromLatin1(part.root));
            QString root = QString::fromLatin1(part.root);
            root.chop(1);
            if (!part.file) {
                dir.writeFile(folder + root + "/" + file, p.plc);
                if (!p.listing.isNull())
                    dir.writeFile(folder + root + "/Stanice.LST", p.listing);
            } else {
                dir.writeFile(folder + root + "/" + file, "S0030000FC\r\n");
            }
        }
        for (const QString &archive : p.plcArchives) {
            ini.WriteString("PLC_ARC", archive,
                            "\"" + platform::JoinCommaText({"10.05.04 - 11:00:00", "archiv " + archive}) + "\"");
            dir.writeFile(folder + "PLC/" + archive + "/" + plcFile, p.plc);
        }
    }
    // A group file listing the projects (relative to the group's folder).
    QString WriteGroup(const QString &file, const QString &name, const QStringList &projects)
    {
        QByteArray text = "[General]\r\nProjectGroupName=" + platform::cp1250::encode(name) + "\r\n[Projects]\r\n";
        for (int i = 0; i < projects.size(); ++i)
            text += QByteArray::number(i) + "=" + platform::cp1250::encode(projects[i]) + "\r\n";
        dir.writeFile(file, text);
        return dir.programFile(file);
    }

    zambor::THlavniTree &Tree() const { return s->w->Tree(); }
    TProjectGroup *Group() const { return s->session->ProjectGroup(); }
    // Selects an item of the project tree as a click does.
    void Select(QStandardItem *item)
    {
        ASSERT_NE(item, nullptr);
        s->w->ProjectGroup_TreeView->setCurrentIndex(item->index());
    }
    QStandardItem *PartNode(TProject *project, const QString &caption)
    {
        TProjectNode *node = project ? project->NodeByCaption(caption) : nullptr;
        return node ? node->TreeNode() : nullptr;
    }
    QString Front() const { return Tree().Router().FrontView(); }

    TempProgramDir dir;
    std::unique_ptr<StartedWindow> s;
    std::unique_ptr<TDlg_CommConfig> commConfig;
    QStringList forms;
    QStringList boxes;
    QList<std::pair<QString, int>> rules;
    QList<CzFileDialogRequest> fileDialogs;
    QStringList fileAnswers;

private:
    CzDialogResponder previousBoxes_;
    CzFileDialogResponder previousFiles_;
};

} // namespace kavor::test
