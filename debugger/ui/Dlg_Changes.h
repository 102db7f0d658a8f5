#pragma once
// "Seznam novinek a oprav v programu ...": the program's change file
// "Norvik.rtf" from the program folder in a read-only rich edit.
#include <QDialog>

class QPushButton;
class QTextEdit;

namespace norvik {

class TDlg_Changes : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Changes(QWidget *parent = nullptr);
    // Loads the change file; the edit stays empty when it is missing, and
    // says why when it cannot be read.
    void FormCreate();
    static QString ChangesFile();

    QTextEdit *RichEdit1;
    QPushButton *OkButton;
};

} // namespace norvik
