#pragma once
// TDlg_QOX01_EditCfg: the editor of the QOX01 configuration record, one
// edit per text field limited to the field's length. Created once at the
// start; each caller sets its caption.
#include "manager/core/qox01/Qox01CfgGSM.h"

#include <QDialog>

class QLineEdit;

class TDlg_QOX01_EditCfg : public QDialog {
    Q_OBJECT
public:
    static inline const QString BaseCaption = QStringLiteral("Editace konfigurace QOX01");
    static inline const QString DataError = QStringLiteral("Chyba při zpracování dat! Kontaktujte autora programu");

    explicit TDlg_QOX01_EditCfg(QWidget *parent = nullptr);

    // The record's texts into the edits, and back with the kept version byte.
    void Show(const TQox01CfgGSM &record);
    TQox01CfgGSM Record() const;

    QLineEdit *Edit_GSM_CSCANr;
    QLineEdit *Edit_GSM_PhoneNr;
    QLineEdit *Edit_GSM_PinNr;
    QLineEdit *Edit_GSM_PukNr;
    QLineEdit *Edit_GSM_OperatorNr;

private:
    quint8 version_ = 0;
};

// Edits the record of the data in the dialog; on OK the data becomes the
// edited 50-byte record and the result is true. Data that holds no record
// (empty) gives the error box and false; a cancel keeps the data.
bool EditQox01CfgGSM(TDlg_QOX01_EditCfg &dialog, QByteArray &data);
// Captions the dialog "Editace konfigurace QOX01 - [" + title + "]" and edits the data.
bool ShowQox01CfgEditor(TDlg_QOX01_EditCfg &dialog, QByteArray &data, const QString &title);
