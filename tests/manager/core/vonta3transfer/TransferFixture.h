#pragma once
// The area transfers end to end: the device channel over a pseudo-terminal
// to the simulated Vonta3, identified by the device change, with the
// transfers plugged into the model. Files live in the test's folder.
#include "manager/core/vonta3transfer/Vonta3Transfers.h"
#include "manager/ui/dialogs/progress/ProgressWindow.h"
#include "outside/common/SRecord.h"
#include "tests/manager/core/devices/DevicesFixture.h"
#include "tests/manager/core/vonta3transfer/SRecordText.h"

#include <QFile>

namespace kavor::test {

class TransferFixture : public DevicesFixture {
protected:
    void SetUp() override
    {
        OpenAndIdentify();
        messagePane.Clear();
        errorBoxes.clear();
        vonta.ClearCommands();
        transfers.SetOnWindow([this](IProgressWindow *pw) {
            auto *w = dynamic_cast<TDlg_ProgressWindow *>(pw);
            ASSERT_TRUE(w) << "the real progress window";
            window = w;
            ++windows;
            if (onWindow)
                onWindow(w);
        });
    }
    TVonta3 &v() { return devices.Vonta3(); }
    // Present again, and the device change that found it has ended.
    bool Settled() { return v().IsPresent() && !devices.IdentifyingDevice() && !v().IsBusy(); }

    QString File(const QString &name) const { return dir.root() + QStringLiteral("/") + name; }
    QString WriteFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = File(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool Write(const QString &file, int area, bool raw, bool kernel = true)
    {
        return transfers.Writer().Write(file, file, raw, kernel, area, QString());
    }
    QByteArray Read(const QString &file, int area, bool raw, bool kernel = true)
    {
        QByteArray data("stale");
        transfers.Reader().Read(file, file, data, raw, kernel, area, QString());
        return data;
    }
    // Commands of a kind the device executed.
    int Executed(char code) const
    {
        int n = 0;
        for (const QByteArray &c : vonta.Commands())
            n += !c.isEmpty() && c[0] == code;
        return n;
    }
    bool LoggedStart(const QString &prefix) const
    {
        for (const QString &m : Messages())
            if (m.startsWith(prefix))
                return true;
        return false;
    }
    // The channel and the model are at rest again.
    void ExpectIdle() const
    {
        EXPECT_FALSE(const_cast<TransferFixture *>(this)->devices.Vonta3().IsBusy());
        EXPECT_EQ(const_cast<TransferFixture *>(this)->devices.Channel().MaxTries(), 4);
    }

    TVonta3Transfers transfers{devices.Vonta3(), &log};
    QPointer<TDlg_ProgressWindow> window;
    int windows = 0;
    std::function<void(TDlg_ProgressWindow *)> onWindow;
};

} // namespace kavor::test
