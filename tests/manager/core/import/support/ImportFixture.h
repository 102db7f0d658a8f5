#pragma once
// An old project of the Vonta3 configuration program in a temporary folder
// (".CFG" with relative paths in other letter case, kernel, configuration,
// a PLC folder), a program folder with "Temp" and "Data", a log over memory
// panes, scripted answers for the Czech boxes, and a host that replaces the
// project group as the main window does.
#include "manager/core/import/OldProjectImport.h"
#include "manager/core/log/Log.h"
#include "manager/core/project/ProjectGroup.h"
#include "shared/dialogs/Msgdlg.h"

#include <QStandardItemModel>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace kavor::test {

class TImportHost : public IOldProjectImportHost {
public:
    TImportHost(const QString &groupFile, TLog *log, const TProjectContext &context);
    TProjectGroup *ReplaceByDefaultGroup() override;
    void StoreLastProjectGroupFile(const QString &groupFile) override { lastGroupFile = groupFile; }
    void ShowProject(TProject &project) override { shown.append(project.Name()); }
    void AddRecentProject(const QString &projectFile) override { recent.append(projectFile); }
    QStandardItemModel *ProjectArchiveList() override { return &archives; }
    void ProcessEvents() override { ++pumped; }

    QString groupFile;
    TLog *log;
    TProjectContext context;
    QStandardItemModel tree;
    QStandardItemModel list;
    QStandardItemModel archives;
    std::unique_ptr<TProjectGroup> group;
    QString lastGroupFile;
    QStringList shown;
    QStringList recent;
    int pumped = 0;
};

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &relative) const;
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;
    // "Stare/Stanice.CFG" naming "jadro\KRNL.S19", "..\Spolecne\cfg.s19" and
    // plc (empty: no [PLC] section); the PLC folder "Stare/plc" holds
    // Program.HEX, Program.AWL and Program.SYM.
    QString writeOldProject(const QString &plc = QStringLiteral("PLC\\Program.HEX"));
    QString log() const { return messages_.Lines().join(u'\n'); }
    void answer(std::initializer_list<int> results);

    QTemporaryDir dir_;
    TMemoryLogPane messages_;
    TMemoryLogPane trace_;
    std::unique_ptr<TLog> log_;
    std::unique_ptr<TImportHost> host_;
    std::deque<int> answers_;
    QStringList asked_;
    QStringList errorBoxes_;
};

} // namespace kavor::test
