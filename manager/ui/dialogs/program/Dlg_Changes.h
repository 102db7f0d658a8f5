#pragma once
// TDlg_Changes, "Seznam novinek a oprav v programu ...": the change notes of
// the program and of its outside libraries, one page each, read from their
// rich-text files beside the program.
#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TIniFile;

class TDlg_Changes : public QDialog {
    Q_OBJECT
public:
    struct TPage {
        QString caption;
        QString file;         // the notes beside the program
        QString componentKey; // the component whose new version shows the page
    };
    // The six pages in their order.
    static QList<TPage> Pages();

    TDlg_Changes(const QString &programFolder, TIniFile &settings, QWidget *parent = nullptr);

    // Loads the notes and the check box (FormCreate).
    void FormCreate();
    // The page of a component that has a new version: marked, and made the
    // active page. False for a key of no page.
    bool HighlightComponent(const QString &componentKey);
    bool PageHighlighted(int index) const;

    QTabWidget *PageControl;
    QList<QTextEdit *> RichEdits;
    QCheckBox *CB_ShowAfterUpdate;
    QPushButton *OKButt;

private:
    void CB_ShowAfterUpdateClick();

    QString programFolder_;
    TIniFile &settings_;
    QList<bool> highlighted_;
};
