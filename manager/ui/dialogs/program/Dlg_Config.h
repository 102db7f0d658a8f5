#pragma once
// TDlg_Config, "Nastavení programu": the proxy of the Internet connection,
// [Setup] "UseProxy", "ProxyServer" and "ProxyPort" of the main settings.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TIniFile;

class TDlg_Config : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Config(TIniFile &settings, QWidget *parent = nullptr);

    // FormShow: the controls from the settings.
    void FormShow();
    // "OK": the controls into the settings, and the dialog closes.
    void OKButtClick();

    QCheckBox *CB_UseProxy;
    QLineEdit *Edit_ProxyServer;
    QSpinBox *Edit_ProxyPort;
    QPushButton *OKButt;
    QPushButton *StornoButt;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CB_UseProxyClick();

    TIniFile &settings_;
};
