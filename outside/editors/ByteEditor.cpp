/*
 * Shows the bytes of a file as a hex table with a text column and writes them back after editing.
 * EditFileBytes loads the file, runs the dialog and saves; the dialog puts a TByteTableModel
 * behind a table view, and the model holds the bytes being edited. Edits of hex cells and of text
 * both end in setByte, which replaces single bytes, so the length of the data stays fixed.
 */
#include "outside/editors/ByteEditor.h"

#include "outside/common/ZamborCommon.h"
#include "platform/text/Cp1250.h"
#include "shared/dialogs/Msgdlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TByteTableModel::TByteTableModel(const QByteArray &bytes, bool readOnly, QObject *parent)
    : QAbstractTableModel(parent), bytes_(bytes), readOnly_(readOnly)
{
}

qsizetype TByteTableModel::rowLength(int row) const
{
    // The last row can be shorter than the others; data, setData and flags rely on this to leave
    // out the cells past the end of the bytes.
    return std::min<qsizetype>(BytesPerRow, bytes_.size() - qsizetype(row) * BytesPerRow);
}

int TByteTableModel::rowCount(const QModelIndex &parent) const
{
    // Rounds up, so a partly filled last row counts and empty data give no rows. Cells have no
    // children, hence 0 for a valid parent.
    return parent.isValid() ? 0 : int((bytes_.size() + BytesPerRow - 1) / BytesPerRow);
}

int TByteTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : BytesPerRow + 1;
}

QVariant TByteTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const qsizetype start = qsizetype(index.row()) * BytesPerRow;
    if (index.column() == TextColumn) {
        QByteArray row = bytes_.mid(start, rowLength(index.row()));
        // Control characters turn into dots for display alone. The edit role gets the real
        // characters, as otherwise committing an unchanged text would write dots over those bytes.
        if (role == Qt::DisplayRole)
            for (char &c : row)
                if (quint8(c) < 0x20 || c == 0x7F)
                    c = '.';
        return platform::cp1250::decode(row);
    }
    if (index.column() >= rowLength(index.row()))
        return {};
    return QString::asprintf("%02X", quint8(bytes_[start + index.column()]));
}

bool TByteTableModel::setByte(qsizetype offset, quint8 value)
{
    if (readOnly_ || offset < 0 || offset >= bytes_.size())
        return false;
    // Writing the value already there succeeds without signals, so bytesChanged reports real
    // changes.
    if (quint8(bytes_[offset]) != value) {
        bytes_[offset] = char(value);
        const int row = int(offset / BytesPerRow);
        // The range extends to the text column because the same byte is shown there too.
        emit dataChanged(index(row, int(offset % BytesPerRow)), index(row, TextColumn));
        emit bytesChanged();
    }
    return true;
}

bool TByteTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || readOnly_)
        return false;
    const qsizetype start = qsizetype(index.row()) * BytesPerRow;
    const QString text = value.toString();
    if (index.column() == TextColumn) {
        bool ok = false;
        const QByteArray encoded = platform::cp1250::encode(text, &ok);
        // Both checks come before the first write, so a refused text changes nothing. It may be
        // shorter than the row: two characters replace the first two bytes and the rest keep their
        // values.
        if (!ok || encoded.size() > rowLength(index.row()))
            return false;
        for (qsizetype i = 0; i < encoded.size(); ++i)
            setByte(start + i, quint8(encoded[i]));
        return true;
    }
    if (index.column() >= rowLength(index.row()))
        return false;
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 16);
    // The length is tested as well as the value: "7f" is accepted, "100" is too large, and "007"
    // is refused for its three characters although it equals 7.
    if (!ok || v > 0xFF || text.trimmed().size() > 2)
        return false;
    return setByte(start + index.column(), quint8(v));
}

Qt::ItemFlags TByteTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells past the end of a short last row are not editable, since bytes cannot be added there.
    if (!readOnly_ && (index.column() == TextColumn || index.column() < rowLength(index.row())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TByteTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The row label is the offset of its first byte in the data, in hex. It does not include the
    // start address of an S-record file.
    if (orientation == Qt::Vertical)
        return QString::asprintf("%06X", unsigned(section) * BytesPerRow);
    if (section == TextColumn)
        return QStringLiteral("Znaky");
    return QString::asprintf("%X", unsigned(section));
}

TByteEditDialog::TByteEditDialog(const QString &caption, const QString &info, const QByteArray &bytes,
                                 bool readOnly, QWidget *parent)
    : QDialog(parent), original_(bytes)
{
    setWindowTitle(caption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    if (!info.isEmpty())
        layout->addWidget(new QLabel(info, this));
    // An empty layout between the info text and the table, keeping a place for additional controls
    // above the bytes.
    extra_ = new QVBoxLayout;
    layout->addLayout(extra_);
    model_ = new TByteTableModel(bytes, readOnly, this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_);
    auto *buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(readOnly ? QStringLiteral("Zavřít") : QStringLiteral("Storno"),
                                 QDialogButtonBox::RejectRole);
    // A read-only dialog shows just the closing button, which rejects, so the buttons offer no way
    // to accept it.
    ok_->setVisible(!readOnly);
    ok_->setDefault(!readOnly);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 480);
}

// Returns true only after the file has been written. Cancelling, accepting without a change,
// read-only use and errors give false; an EZamborCommon raised while loading or saving is shown in
// a message here and does not reach the caller.
bool EditFileBytes(const QString &fileName, TByteFileKind kind, const QString &caption, const QString &info,
                   bool readOnly, QWidget *parent, const std::function<void(TByteEditDialog &)> &decorate)
{
    QByteArray bytes;
    QByteArray header;
    quint32 base = 0;
    try {
        if (!QFileInfo(fileName).isFile())
            throw EZamborCommon(QStringLiteral("Soubor %1 neexistuje").arg(fileName));
        if (kind == TByteFileKind::SRecord) {
            const S19Image image = ReadS19File(fileName);
            bytes = image.data;
            // The dialog edits data bytes alone, so the header and first address are kept here for
            // saving. Without them the header would be lost and the data would start at address 0.
            header = image.header;
            base = image.firstAddress;
        } else {
            QFile f(fileName);
            if (!f.open(QIODevice::ReadOnly))
                throw EZamborCommon(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(fileName, f.errorString()));
            // Refuses before reading what SaveQOX01DataToFile would later refuse to write.
            if (f.size() > QOX01MaxDataFile)
                throw EZamborCommon(QStringLiteral("Soubor %1 je příliš velký").arg(fileName));
            bytes = f.readAll();
        }
    } catch (const EZamborCommon &e) {
        CzMessageDlg(e.message(), CzError, CzOk);
        return false;
    }

    TByteEditDialog dialog(caption, info, bytes, readOnly, parent);
    // Runs after the dialog is built and before it is shown, so the caller can still add to it.
    if (decorate)
        decorate(dialog);
    if (dialog.exec() != QDialog::Accepted || readOnly || !dialog.changed())
        return false;
    try {
        if (kind == TByteFileKind::SRecord) {
            MakeS19FileWithHeader(fileName, dialog.bytes(), header, base);
        } else {
            SaveQOX01DataToFile(dialog.bytes(), fileName);
        }
    } catch (const EZamborCommon &e) {
        CzMessageDlg(e.message(), CzError, CzOk);
        return false;
    }
    return true;
}
