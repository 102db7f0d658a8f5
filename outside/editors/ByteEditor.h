#pragma once
// The editor window shared by the outside editors: an editable table of a
// file's bytes (address, 16 hex cells, the characters in code page 1250),
// with OK and "Storno". Nothing is written until the caller saves.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QTableView;
class QVBoxLayout;
class QPushButton;

class TByteTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BytesPerRow = 16;
    static constexpr int TextColumn = BytesPerRow;

    explicit TByteTableModel(const QByteArray &bytes, bool readOnly, QObject *parent = nullptr);

    QByteArray bytes() const { return bytes_; }
    // Changes one byte (no-op outside the data or when read-only).
    bool setByte(qsizetype offset, quint8 value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void bytesChanged();

private:
    qsizetype rowLength(int row) const;
    QByteArray bytes_;
    bool readOnly_;
};

class TByteEditDialog : public QDialog {
    Q_OBJECT
public:
    TByteEditDialog(const QString &caption, const QString &info, const QByteArray &bytes, bool readOnly,
                    QWidget *parent = nullptr);

    QByteArray bytes() const { return model_->bytes(); }
    bool changed() const { return model_->bytes() != original_; }
    TByteTableModel *model() const { return model_; }
    QTableView *table() const { return table_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    // Room above the table for an editor's own controls.
    QVBoxLayout *extraArea() const { return extra_; }

private:
    QByteArray original_;
    TByteTableModel *model_;
    QTableView *table_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QVBoxLayout *extra_;
};

// How a file holds its bytes.
enum class TByteFileKind { SRecord, Raw };

// Shows the editor over a file and writes it back only when the user pressed
// OK and changed something; true exactly then. A file that cannot be read or
// written gives an error box and false. `decorate` may add controls.
bool EditFileBytes(const QString &fileName, TByteFileKind kind, const QString &caption, const QString &info,
                   bool readOnly, QWidget *parent, const std::function<void(TByteEditDialog &)> &decorate = {});
