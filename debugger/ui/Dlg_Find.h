#pragma once
// TDlg_Find, the find dialog ("Hledání textu ..."): a text searched in the
// active listing window's labels, instructions, parameters or comments,
// from the first row ("Hledat") or after the current one ("Další (F3)");
// and the labels of the active window, a double click jumps to one. It
// keeps its own Enter and F3, since the main form's shortcuts do not reach
// a window of its own.
#include <QDialog>
#include <QList>
#include <QPair>
#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace norvik {

class TFrm_DbgWin;

class TDlg_Find : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Find(QWidget *parent = nullptr);

    // The listing windows to search, in slot order, and whether each is the active one.
    std::function<QList<TFrm_DbgWin *>()> Windows;
    std::function<TFrm_DbgWin *()> ActiveWindow;

    // "Hledat" (fromStart) and "Další (F3)".
    void XiButton1Click(bool fromStart);
    void Find() { XiButton1Click(true); }
    void FindNext() { XiButton1Click(false); }
    // The labels of the active window.
    void SetLabels(const QList<QPair<QString, int>> &labels);

    QComboBox *TextToFind;
    QCheckBox *Find_DoLabels;
    QCheckBox *Find_DoInstr;
    QCheckBox *Find_DoParams;
    QCheckBox *Find_DoComment;
    QListWidget *LabelsList;
    QPushButton *FindButton;
    QPushButton *NextButton;
    QPushButton *CloseButton;

signals:
    void Hidden();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QList<QPair<QString, int>> labels_;
};

} // namespace norvik
