#pragma once
// TFrm_QOX01_ActData, "QOX01 - Aktuální stavy vstupů": the actual values
// that a QOX01 keeps for its inputs, written by the reply decoder from the
// actual-data record. Stays on top; created at start and kept.
#include "manager/core/qox01/Qox01Displays.h"

#include "manager/ui/service/qox01/Qox01Window.h"

#include <QMap>

class QLabel;
class QTreeWidget;

class TFrm_QOX01_ActData : public qox01ui::TServiceWindow, public IQox01ActDataDisplay {
    Q_OBJECT
public:
    explicit TFrm_QOX01_ActData(QWidget *parent = nullptr);

    // ---- IQox01ActDataDisplay ----
    void SetList(const QString &name, const QList<TQox01Row> &rows) override;
    void SetLabel(const QString &name, const QString &text) override;

    QTreeWidget *List(const QString &name) const { return lists_.value(name); }
    QLabel *Label(const QString &name) const { return labels_.value(name); }

private:
    QMap<QString, QTreeWidget *> lists_;
    QMap<QString, QLabel *> labels_;
};
