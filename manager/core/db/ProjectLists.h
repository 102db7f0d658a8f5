#pragma once
// The to-do and material lists of a project database: rows as values, the
// legend filter, the status texts and the writes. Every write tells the
// database's listsChanged, so that each frame showing that project refreshes
// once; reading never tells it.
#include "manager/core/db/ProjectDB.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TTodoRow {
    qint64 idx = 0; // 0: not yet stored
    QDateTime creation;
    QString creator;
    QString category;
    QString description;
    QString progressNote;
    std::optional<QDateTime> realization;
    QString realizator;
    QString realizationNote;
    bool realized() const { return realization.has_value(); }
};

struct TMaterialRow {
    qint64 idx = 0;
    QDateTime creation;
    QString creator;
    QString materialGroup;
    QString materialName;
    double itemsCount = 1;
    QString progressNote;
    std::optional<QDateTime> realization;
    QString realizator;
    QString realizationNote;
    bool realized() const { return realization.has_value(); }
};

// The two legend boxes: "Nerealizováno" and "Realizováno".
struct TListFilter {
    bool notRealized = true;
    bool realized = false;
};

// The to-do category of a part: "_" + its caption; the archive list's column
// "GSM" is the GSM part "Konfigurace GSM", and "Zálohováná data" is written
// "Zálohovaná data".
QString TodoPartCategory(const QString &partCaption);
// Built-in categories, always offered: "Obecné" (the default), "Hardware",
// "Komunikace", "Vizualizace".
QStringList BuiltInTodoCategories();
inline const QString kDefaultTodoCategory = QStringLiteral("Obecné");

// The status line of a frame over the shown rows: it counts the shown rows
// that are not done.
struct TListStatus {
    int unrealized = 0;
    QString text;
    bool warning = false; // red, bold, with the warning picture and the link
};
TListStatus ListStatus(int unrealizedShown);

namespace TodoStore {
// Rows of the to-do list, newest first. With a part caption only that part's
// rows (for the GSM part also rows filed as "_GSM" by older versions).
QList<TTodoRow> Rows(TProjectDB &db, const QString &partCaption, const TListFilter &filter);
// Inserts the row (idx and creation set when missing); returns its IDX.
qint64 Add(TProjectDB &db, TTodoRow row);
// Several rows in one transaction (copying from a collection).
void AddAll(TProjectDB &db, const QList<TTodoRow> &rows);
void Update(TProjectDB &db, const TTodoRow &row);
void Remove(TProjectDB &db, qint64 idx);
std::optional<TTodoRow> Find(TProjectDB &db, qint64 idx);
TListStatus Status(const QList<TTodoRow> &shown);
} // namespace TodoStore

namespace MaterialStore {
QList<TMaterialRow> Rows(TProjectDB &db, const TListFilter &filter);
qint64 Add(TProjectDB &db, TMaterialRow row);
void AddAll(TProjectDB &db, const QList<TMaterialRow> &rows);
void Update(TProjectDB &db, const TMaterialRow &row);
void Remove(TProjectDB &db, qint64 idx);
std::optional<TMaterialRow> Find(TProjectDB &db, qint64 idx);
TListStatus Status(const QList<TMaterialRow> &shown);
} // namespace MaterialStore
