#pragma once
// The settings dialog: automatic checks (QVT.INI) and the connection to the
// Internet (Connection.DEF). Loaded from the two files on every show; "OK"
// writes both and applies the automatic settings, "Storno" writes nothing.
#include "updater/core/Settings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;

class TDlg_Setup : public QDialog {
    Q_OBJECT
public:
    TDlg_Setup(SettingsFile *settings, ConnectionFile *connection, QWidget *parent = nullptr);
    // Called after "OK" has written the files.
    void SetOnApply(std::function<void()> apply) { apply_ = std::move(apply); }
    QString LastError() const { return error_; }

    QCheckBox *CB_AutoStart, *CB_AutoCheck, *CB_UpozornitUzivatele, *CB_ZeptatSeNaStahnutiNoveVerze;
    QSpinBox *Edit_Interval;
    QCheckBox *CB_UseBrowser, *CB_UseProxy, *CB_UseAuth;
    QLineEdit *Edit_ProxyServer;
    QSpinBox *Edit_ProxyPort;
    QLineEdit *Edit_UserName, *Edit_Password;

    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void load();
    void updateEnabled();

    SettingsFile *settings_;
    ConnectionFile *connection_;
    std::function<void()> apply_;
    QString error_;
};
