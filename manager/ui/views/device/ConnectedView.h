#pragma once
// The frame of the views of the connected device: a heading, rows of
// labelled values, a row of buttons. The views act on the device itself
// (the session's models), never on a project; what they show is written
// by the main window's status display. Each view lives for the whole run.
#include "manager/core/link/CommTypes.h"

#include <QString>
#include <QWidget>

class QAction;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class TDlg_QOX01_EditCfg;

namespace zambor {

class ZamborSession;

// What the views need of the main window.
class IConnectedViewHost {
public:
    virtual ~IConnectedViewHost() = default;
    // The information block anew into the views and the tree.
    virtual void ShowVonta3Informations() = 0;
    virtual void ShowQOX01Informations() = 0;
    virtual void SetMainWindowEnabled(bool on) = 0;
    // The one editor of the QOX01 configuration record (a form of the start).
    virtual TDlg_QOX01_EditCfg *Qox01CfgEditor() = 0;
    // The identity of the connected device: another text after any device
    // change or with another device's identification.
    virtual QString DeviceGeneration() const = 0;
};

// Disables the main window while an editor runs; enabled again on every way out.
class TMainWindowDisabled {
public:
    explicit TMainWindowDisabled(IConnectedViewHost &host) : host_(host) { host_.SetMainWindowEnabled(false); }
    ~TMainWindowDisabled() { host_.SetMainWindowEnabled(true); }
    TMainWindowDisabled(const TMainWindowDisabled &) = delete;
    TMainWindowDisabled &operator=(const TMainWindowDisabled &) = delete;

private:
    IConnectedViewHost &host_;
};

class TConnectedView : public QWidget {
    Q_OBJECT
public:
    TConnectedView(ZamborSession &session, IConnectedViewHost &host, const QString &caption,
                   QWidget *parent = nullptr);

    ZamborSession &Session() const { return session_; }
    IConnectedViewHost &Host() const { return host_; }
    // Views are never closed.
    bool CanClose() const { return false; }

    // Sets a label's text when it differs (device texts as plain text).
    static void SetText(QLabel *label, const QString &text);

protected:
    QLabel *AddHeading(const QString &text);
    QLabel *AddRow(const QString &caption, const char *name, const QString &initial = {});
    QPushButton *AddButton(const QString &text, const char *name);
    // A button bound to an action (its text, state and trigger are the action's).
    QToolButton *AddActionButton(QAction *action);
    QAction *MakeAction(const char *name, const QString &text, bool enabled = true);
    // The list of the last restarts (LV_Restarty) in a group of that title:
    // a hidden sort column, the reason and the date.
    QTreeWidget *AddRestartList(const QString &title);
    // Space for a view's own controls between the rows and the buttons.
    QVBoxLayout *Body() const { return body_; }
    // The widgets above the rows of labels.
    QFormLayout *Rows() const { return rows_; }
    // Device family of the channel.
    TDeviceType ChannelFamily() const;
    void closeEvent(QCloseEvent *event) override;

private:
    ZamborSession &session_;
    IConnectedViewHost &host_;
    QVBoxLayout *top_;
    QFormLayout *rows_;
    QVBoxLayout *body_;
    QHBoxLayout *buttons_;
};

} // namespace zambor
