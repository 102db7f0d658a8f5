#pragma once
// The dialog shown when the device manager reports the device lost: work on
// offline with the last values ("Pracovat offline", OK) or end the debugger
// ("Ukončit ladění", Abort). It is shown without blocking the event loop, so
// that a later device state can close it (with OK).
#include <QDialog>

class QLabel;
class QPushButton;

namespace norvik {

class TDlg_DeviceIsNotConnected : public QDialog {
    Q_OBJECT
public:
    // The modal results of the two buttons.
    static constexpr int ResultOffline = 1; // OK
    static constexpr int ResultEnd = 3;     // Abort

    explicit TDlg_DeviceIsNotConnected(QWidget *parent = nullptr);

    QLabel *Animate1;
    QLabel *Label1;
    QPushButton *OfflineButton;
    QPushButton *EndButton;
};

} // namespace norvik
