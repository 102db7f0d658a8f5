#pragma once
// "O programu ...": the program's name, description, version, release and
// build, date, author, company, address, telephone, e-mail and web address,
// all from the version block of the running program's own file.
#include "shared/util/VersionInfoValue.h"

#include <QDialog>
#include <QLabel>
#include <functional>

class QPushButton;

namespace norvik {

// A label that reads as a link and reports a click.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget *parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TDlg_About : public QDialog {
    Q_OBJECT
public:
    // programFile: the file whose version block is shown (the running program by default).
    explicit TDlg_About(const QString &programFile = QString(), QWidget *parent = nullptr);

    void FormCreate();
    void LAB_About_EMailClick();
    void LAB_About_WebClick();
    // "Historie úprav ...": the changes dialog, modally.
    void XiButton1Click();
    std::function<void()> ShowChanges;

    QLabel *LAB_About_Nazev;
    QLabel *LAB_About_Info;
    QLabel *LAB_About_Verze;
    QLabel *LAB_About_Release;
    QLabel *LAB_About_Build;
    QLabel *LAB_About_ZeDne;
    QLabel *LAB_About_Autor;
    QLabel *LAB_About_Firma;
    QLabel *LAB_About_Adresa;
    QLabel *LAB_About_Telefon;
    TLinkLabel *LAB_About_EMail;
    TLinkLabel *LAB_About_Web;
    QPushButton *XiButton1;
    QPushButton *CloseButton;

private:
    QString file_;
};

} // namespace norvik
