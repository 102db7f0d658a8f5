#pragma once
// A temporary folder with projects for one test: fixture files copied in,
// part files written, a "Data" folder with version lists and templates, a
// log over memory panes, and scripted answers for the Czech dialogs.
#include "manager/core/log/Log.h"
#include "manager/core/project/Project.h"
#include "shared/dialogs/Msgdlg.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace kavor::test {

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &relative) const; // below the temporary folder
    // A fixture file of the source tree copied to relative (folders made).
    QString copyFixture(const QString &fixture, const QString &relative) const;
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    // A text file in code page 1250.
    void writeText(const QString &relative, const QString &text) const;
    QByteArray readFile(const QString &relative) const;
    // Kernel S-record file with version and date in its header.
    void writeKernel(const QString &relative, const QString &version, const QString &date = QStringLiteral("10.05.2004"));
    // Vonta3 configuration S-record file; gsm sets its GSM flag.
    void writeCfg(const QString &relative, bool gsm, quint8 structVersion = 1, quint8 dataVersion = 2);
    // "Data": Vonta3\KrnlVersions.INI with sections 2.00 and 2.10, and the
    // GSM template of 2.10 (GSM_3_4.S19).
    void writeDataFolder();

    // The part nodes shown under a project's folder node, "GSM" nested as
    // "Konfigurace/GSM".
    static QStringList shownParts(const TProject &project);

    TProjectContext context() const;
    QString log() const { return messages_.Lines().join(u'\n'); }
    // Answers for the next message boxes, in order; a box with no answer
    // left fails the test. Each request's text is kept in asked_.
    void answer(std::initializer_list<int> results);

    QTemporaryDir dir_;
    TMemoryLogPane messages_;
    TMemoryLogPane trace_;
    std::unique_ptr<TLog> log_;
    QStandardItemModel tree_;
    std::deque<int> answers_;
    QStringList asked_;
    QStringList errorBoxes_;
};

} // namespace kavor::test
