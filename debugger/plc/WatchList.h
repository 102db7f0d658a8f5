#pragma once
// The watch lists: named lists of variables (key and display name per row)
// kept in the desktop file, one section per list in the order of the rows:
// "WatchWin_Values" for the unnamed list, "WatchWin_Values_" and the name
// for a named one. TWatchList is the rows of the list shown; TWatchModel is
// the watch window without its widgets: the list names, the list shown,
// its changes written at once, and the values of its rows.
#include "debugger/listing/DesktopLayout.h"
#include "debugger/listing/VariableKey.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

class TIniBatch;
class TIniFile;

namespace norvik {

class TFrm_ViewLst;

struct TWatchRow {
    QString key;
    QString name;
    bool operator==(const TWatchRow &) const = default;
};

// The rows of one list. There is always at least one row; a list without
// variables has one empty row.
class TWatchList {
public:
    TWatchList() : rows_{TWatchRow{}} {}
    const QList<TWatchRow> &Rows() const { return rows_; }
    int Size() const { return int(rows_.size()); }
    bool IsEmptyList() const { return rows_.size() == 1 && rows_[0].name.isEmpty(); }
    int IndexOf(const QString &key) const;

    // Fills the empty row of an empty list, or appends. False when a row
    // already has the key.
    bool Add(const QString &key, const QString &name);
    // Rows below move up; the last row goes; the empty row comes back when
    // none is left.
    void Remove(int row);
    // Swaps two rows; false (and nothing changes) when either is no row.
    bool Swap(int row, int other);
    void SetRows(QList<TWatchRow> rows);

    // The section's lines: one per row with a key, in row order.
    void Save(TIniBatch &batch, const QString &section) const;
    // Reads a section, resolving each row's key through the symbol table:
    // a name (upper-cased) that the table declares takes the table's key,
    // except that a stored double word (D) whose symbol is a word (W)
    // becomes the double word of the symbol's index; other names keep the
    // stored key. A missing name reads "???".
    void Load(const TIniFile &desktop, const QString &section, const QStringList &symbolNames,
              const QStringList &symbolKeys);

private:
    QList<TWatchRow> rows_;
};

// The section of a list (UnnamedWatchList for the unnamed one).
QString WatchListSection(const QString &listName);
// The drop-down list's order: without case, signs before digits and letters
// (so the unnamed list comes first).
void SortWatchListNames(QStringList &names);
// Why a name cannot be a new list (nothing when it can): a list of that
// name exists (upper-cased), or the name would not read back as the same
// section (empty, blanks at an edge, "]").
std::optional<QString> NewWatchListRefusal(const QString &name, const QStringList &existing);

// The text a watch row's value shows (as the listing windows show it, the
// real value of a word with limits when real values are shown); "????"
// for a word outside the memory image; empty for an empty row or a key
// that does not read. The words it needs go into indexes.
QString WatchValueText(const TWatchRow &row, const TMemoryImage &memory, const std::optional<TRealLimits> &limits,
                       bool realValues, std::set<int> *indexes = nullptr);
// The hint of a row: the real value of a word with limits to two decimals
// ("0" below the 4 mA point); empty for anything else.
QString WatchValueHint(const TWatchRow &row, const TMemoryImage &memory, const std::optional<TRealLimits> &limits);

class TWatchModel {
public:
    explicit TWatchModel(TFrm_ViewLst &model) : model_(model) {}

    const QStringList &ListNames() const { return names_; }
    const QString &CurrentList() const { return current_; }
    const TWatchList &List() const { return list_; }
    const TWatchRow &Row(int row) const { return list_.Rows()[row]; }
    std::optional<TRealLimits> LimitsOf(const TWatchRow &row) const;

    // A new listing: the lists of its desktop file, showing one of them
    // (the unnamed list when it is none of them).
    void RestoreLists(const QStringList &lists, const QString &selected);
    // WatchListsChange: shows a list (writes LastListName; the rows' keys
    // are resolved and written back).
    void ShowList(const QString &name);
    // The list shown again (the listing changed).
    void ReloadList() { ShowList(current_); }

    // The error box and false when the variable is watched already or its
    // words lie outside the PLC's memory (0 .. 65535).
    bool Add(const QString &key, const QString &name);
    void Remove(int row);
    // Swaps the rows; written only when save is set (a drag writes once at
    // its end).
    bool Swap(int row, int other, bool save = true);
    // Writes the rows into the list's section.
    bool Save();
    // A new list of the rows shown now; the error box and false when the
    // name is refused.
    bool NewList(const QString &name);
    // Removes the list shown (never the unnamed one) and shows the one at
    // its position (the previous one when it was the last).
    bool RemoveCurrentList();

private:
    void saveTo(TIniBatch &batch) const;
    TFrm_ViewLst &model_;
    QStringList names_{UnnamedWatchList};
    QString current_ = UnnamedWatchList;
    TWatchList list_;
};

} // namespace norvik
