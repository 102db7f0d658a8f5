/*
 * Keeps named lists of watched PLC variables in the desktop ini file and produces the text shown
 * for their rows. TWatchModel holds the list names, the current name and one TWatchList; a change
 * goes to that list first and is then saved by rewriting the current list's section in a batch.
 * ShowList reads a section, resolves its keys through the symbol table and saves at once, so the
 * stored keys follow a changed listing. The value functions work only from a row, a memory image
 * and limits, and keep no state.
 */
#include "debugger/plc/WatchList.h"

#include "debugger/plc/DebugSession.h"
#include "debugger/plc/ViewLst.h"
#include "platform/ini/IniFile.h"
#include "platform/text/UpperCaseCz.h"
#include "shared/dialogs/Msgdlg.h"

#include <algorithm>

namespace norvik {

namespace {

const QString SectionBase = QStringLiteral("WatchWin_Values");
const QString WatchWin = QStringLiteral("WatchWin");
const QString LastListName = QStringLiteral("LastListName");

// The words a key reads.
QList<qint64> wordsOf(const TVariableKey &key)
{
    // D100 covers words 100 and 101. Add needs both of them inside the memory image.
    if (key.letter == u'D')
        return {key.word, qint64(key.word) + 1};
    // A T key reads a second word, TimerStateOffset further on, besides the one it names.
    if (key.letter == u'T')
        return {key.word, qint64(key.word) + TimerStateOffset};
    return {key.word};
}

bool listNameLess(const QString &a, const QString &b)
{
    const QString ua = platform::UpperCaseCzText(a);
    const QString ub = platform::UpperCaseCzText(b);
    for (qsizetype i = 0; i < std::min(ua.size(), ub.size()); ++i) {
        const QChar x = ua[i], y = ub[i];
        if (x == y)
            continue;
        // The first differing character decides. A sign goes before a letter or digit whatever its
        // code, so "A_1" precedes "A1" although '_' has the higher code.
        if (x.isLetterOrNumber() != y.isLetterOrNumber())
            return !x.isLetterOrNumber();
        return x < y;
    }
    // One name begins with the whole of the other, so the shorter goes first. Names equal in upper
    // case give false both ways, as std::sort requires of equal elements.
    return ua.size() < ub.size();
}

// Decides for WatchValueText which keys may be shown as real values; keys with the four letters
// here never get limits passed on.
bool wordLike(const TVariableKey &key)
{
    return key.letter != u'B' && key.letter != u'D' && key.letter != u'T' && key.letter != u'L';
}

} // namespace

// ---- TWatchList -------------------------------------------------------------

int TWatchList::IndexOf(const QString &key) const
{
    // The placeholder row has an empty key. Without this test an empty key would be found there
    // and taken for a watched variable.
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].key == key)
            return i;
    return -1;
}

bool TWatchList::Add(const QString &key, const QString &name)
{
    if (IndexOf(key) >= 0)
        return false;
    // Overwriting the placeholder keeps a blank row from staying above the first variable.
    if (IsEmptyList())
        rows_[0] = {key, name};
    else
        rows_.append({key, name});
    return true;
}

void TWatchList::Remove(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    rows_.removeAt(row);
    if (rows_.isEmpty())
        rows_.append(TWatchRow{});
}

bool TWatchList::Swap(int row, int other)
{
    if (row < 0 || other < 0 || row >= rows_.size() || other >= rows_.size() || row == other)
        return false;
    rows_.swapItemsAt(row, other);
    return true;
}

void TWatchList::SetRows(QList<TWatchRow> rows)
{
    rows_ = std::move(rows);
    if (rows_.isEmpty())
        rows_.append(TWatchRow{});
}

void TWatchList::Save(TIniBatch &batch, const QString &section) const
{
    // The erase is queued before the writes so that removed rows and the old order do not survive.
    // The placeholder has no key and is skipped, so an empty list writes no lines.
    batch.EraseSection(section);
    for (const TWatchRow &r : rows_)
        if (!r.key.isEmpty())
            batch.WriteString(section, r.key, r.name);
}

void TWatchList::Load(const TIniFile &desktop, const QString &section, const QStringList &symbolNames,
                      const QStringList &symbolKeys)
{
    // Upper-cased once for all rows. The positions stay those of symbolNames, which is what lets
    // an index found here select from symbolKeys.
    QStringList upperNames;
    upperNames.reserve(symbolNames.size());
    for (const QString &n : symbolNames)
        upperNames.append(platform::UpperCaseCzText(n));
    QList<TWatchRow> rows;
    for (const QString &stored : desktop.ReadSection(section)) {
        TWatchRow row{stored, desktop.ReadString(section, stored, QStringLiteral("???"))};
        // When names coincide in upper case the first one wins. If symbolKeys is shorter than the
        // names, value() gives an empty string and the row keeps its stored key.
        const qsizetype i = upperNames.indexOf(platform::UpperCaseCzText(row.name));
        const QString symbol = i >= 0 ? symbolKeys.value(i) : QString();
        if (!symbol.isEmpty()) {
            // The width the user chose is kept while the index follows the symbol: with the symbol
            // at W120, a stored D100 becomes D120 and a stored W100 becomes W120.
            if (stored.startsWith(u'D') && symbol.startsWith(u'W'))
                row.key = u'D' + symbol.mid(1);
            else
                row.key = symbol;
        }
        rows.append(row);
    }
    SetRows(std::move(rows));
}

// ---- names and values ---------------------------------------------------------

QString WatchListSection(const QString &listName)
{
    return listName == UnnamedWatchList ? SectionBase : SectionBase + u'_' + listName;
}

void SortWatchListNames(QStringList &names) { std::sort(names.begin(), names.end(), listNameLess); }

std::optional<QString> NewWatchListRefusal(const QString &name, const QStringList &existing)
{
    for (const QString &e : existing)
        if (platform::EqualsCz(e, name))
            return QStringLiteral("Zadaný název již exituje!");
    if (name.trimmed().isEmpty() || name.trimmed() != name || name.contains(u']'))
        return QStringLiteral("Název seznamu nesmí být prázdný, začínat ani končit mezerou a obsahovat znak \"]\".");
    return std::nullopt;
}

QString WatchValueText(const TWatchRow &row, const TMemoryImage &memory, const std::optional<TRealLimits> &limits,
                       bool realValues, std::set<int> *indexes)
{
    const auto key = ParseVariableKey(row.key);
    if (!key)
        return {};
    // The limits are passed on only if real values are switched on, the row has limits and the key
    // is word-like; otherwise the pointer is null.
    const bool real = realValues && limits && wordLike(*key);
    return VariableValueText(*key, memory, real ? &*limits : nullptr, indexes);
}

QString WatchValueHint(const TWatchRow &row, const TMemoryImage &memory, const std::optional<TRealLimits> &limits)
{
    const auto key = ParseVariableKey(row.key);
    if (!key || key->letter != u'W' || !limits)
        return {};
    const auto word = memory.Word(key->word);
    if (!word)
        return {};
    return RealValueNumber(*word, *limits);
}

// ---- TWatchModel ----------------------------------------------------------------

std::optional<TRealLimits> TWatchModel::LimitsOf(const TWatchRow &row) const
{
    // Limits are looked up by the display name, not by the key; the key only tells whether the row
    // holds a variable.
    return row.key.isEmpty() ? std::nullopt : model_.RealLimitsFor(row.name);
}

void TWatchModel::RestoreLists(const QStringList &lists, const QString &selected)
{
    names_ = lists;
    // ShowList falls back on the unnamed list and RemoveCurrentList counts on one name being left,
    // so it has to be among the names.
    if (!names_.contains(UnnamedWatchList))
        names_.append(UnnamedWatchList);
    SortWatchListNames(names_);
    ShowList(selected);
}

void TWatchModel::ShowList(const QString &name)
{
    current_ = names_.contains(name) ? name : UnnamedWatchList;
    TIniFile *desktop = model_.Desktop();
    if (!desktop) {
        list_ = TWatchList();
        return;
    }
    desktop->WriteString(WatchWin, LastListName, current_);
    list_.Load(*desktop, WatchListSection(current_), model_.SymbolNames(), model_.SymbolKeys());
    Save();
}

void TWatchModel::saveTo(TIniBatch &batch) const { list_.Save(batch, WatchListSection(current_)); }

bool TWatchModel::Save()
{
    TIniFile *desktop = model_.Desktop();
    if (!desktop)
        return false;
    TIniBatch batch;
    saveTo(batch);
    return desktop->Apply(batch);
}

bool TWatchModel::Add(const QString &key, const QString &name)
{
    // Tested before list_.Add so that a duplicate gets its own message; the result of list_.Add
    // below then needs no check.
    if (list_.IndexOf(key) >= 0) {
        CzMessageDlg(QStringLiteral("Tato proměnná je již ve sledovacím okně obsažena!"), CzError, CzOk);
        return false;
    }
    const auto parsed = ParseVariableKey(key);
    const TMemoryImage &memory = model_.Debug().Memory();
    // Stays true only if each word the key reads is in memory, so one word outside refuses the
    // variable. A key that does not parse is refused with the same message.
    bool inside = parsed.has_value();
    if (parsed)
        for (qint64 w : wordsOf(*parsed))
            inside &= memory.Contains(w);
    if (!inside) {
        // The two-argument arg() replaces both places in one pass, so a "%2" inside the name is
        // not taken for a placeholder.
        CzMessageDlg(QStringLiteral("Proměnná %1 (%2) leží mimo paměť PLC, kterou program používá.").arg(name, key),
                     CzError, CzOk);
        return false;
    }
    list_.Add(key, name);
    Save();
    return true;
}

void TWatchModel::Remove(int row)
{
    list_.Remove(row);
    Save();
}

bool TWatchModel::Swap(int row, int other, bool save)
{
    if (!list_.Swap(row, other))
        return false;
    if (save)
        Save();
    return true;
}

bool TWatchModel::NewList(const QString &name)
{
    if (const auto why = NewWatchListRefusal(name, names_)) {
        CzMessageDlg(*why, CzError, CzOk);
        return false;
    }
    names_.append(name);
    SortWatchListNames(names_);
    // saveTo chooses the section by current_, so the name must change before Save. The rows then
    // go into the new section, the previous list's section stays as it was, and ShowList reads the
    // new one back.
    current_ = name;
    // The new list starts with the rows shown now.
    Save();
    ShowList(name);
    return true;
}

bool TWatchModel::RemoveCurrentList()
{
    if (current_ == UnnamedWatchList)
        return false;
    const qsizetype at = names_.indexOf(current_);
    if (TIniFile *desktop = model_.Desktop())
        desktop->EraseSection(WatchListSection(current_));
    names_.removeAt(at);
    // After the removal the same position holds the next name. With three names, removing position
    // 1 shows the former third; removing position 2 gives min(2, 1) = 1, the previous one.
    ShowList(names_.value(std::min(at, names_.size() - 1)));
    return true;
}

} // namespace norvik
