#pragma once
// The shared collections ("sestavy"): named sets of to-do and material items
// in the table "TB_Collections" of the project manager's catalog, which a
// technician copies into a project in one step.
//
// The catalog is reached through Qt SQL with the driver and connection given
// in the project manager's settings file "Zambor_PrjManager.ini", section
// [General]: "SQLServer" (the server; empty: an embedded SQLite catalog beside
// the program), "SQLDriver" ("QODBC", the default, with the ODBC driver
// "ODBCDriver", by default "FreeTDS"; or "QPSQL"), "SQLPort", "SQLDatabase"
// (default "PrjManagerDB") and "SQLUser" (empty: the signed-in user's
// integrated login). No password is kept in these files.
//
// Every value enters the statements as a bound parameter; collection names
// are compared without regard to Czech letter case in the program, as the
// server would.
#include "manager/core/db/DbCommon.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TCollectionsSettings {
    QString driver = QStringLiteral("QODBC");
    QString server; // empty: the embedded catalog
    int port = 0;   // 0: the driver's default
    QString database = QStringLiteral("PrjManagerDB");
    QString user;
    QString odbcDriver = QStringLiteral("FreeTDS");
    QString embeddedFile; // the embedded catalog; empty: "PrjManagerDB.db" beside the program
    int loginTimeoutSeconds = 5;

    bool embedded() const { return server.trimmed().isEmpty(); }
    // What the error box names: the server, or the embedded file.
    QString displayName() const;
};

// "Zambor_PrjManager.ini" in the program folder.
QString CollectionsSettingsFile();
TCollectionsSettings ReadCollectionsSettings(const QString &iniFile = CollectionsSettingsFile());

// A host name or address, optionally with "\instance" and ",port": nothing
// that could add an attribute to a connection string.
bool ValidServerName(const QString &server);

// Values of "TableName".
inline const QString kCollTodoTable = QStringLiteral("TB_TODOs");
inline const QString kCollMaterialTable = QStringLiteral("TB_Material");
inline constexpr int kCollNameLength = 30;
inline constexpr int kCollGroupLength = 30;
inline constexpr int kCollItemLength = 255;

struct TCollectionItem {
    qint64 idx = 0;
    QString collName;
    QString tableName; // kCollTodoTable or kCollMaterialTable
    QString itemGrp;
    QString itemName;
    int itemCnt = 1;
    bool isTodo() const { return tableName == kCollTodoTable; }
};

// The kind filter "<Vše>", "TODO", "Materiál".
enum class TCollKind { All, Todo, Material };

class TCollectionsStore {
public:
    explicit TCollectionsStore(TCollectionsSettings settings);
    ~TCollectionsStore();
    TCollectionsStore(const TCollectionsStore &) = delete;
    TCollectionsStore &operator=(const TCollectionsStore &) = delete;

    const TCollectionsSettings &Settings() const { return settings_; }

    // Connects (at once when already connected). On failure the reason is in
    // *error and the store stays disconnected. The embedded catalog gets its
    // table when it has none.
    bool Connect(QString *error = nullptr);
    bool Connected() const;
    void Disconnect();

    // Creates "TB_Collections" in the catalog when it is missing.
    void CreateTable();

    enum class TNameResult { Ok, Exists, Empty, TooLong };

    QStringList CollectionNames() const;
    // True when a collection of that name (without regard to case) exists;
    // except names a collection not to count (the one being renamed).
    bool CollectionExists(const QString &name, const QString &except = {}) const;
    TNameResult AddCollection(const QString &name);
    // Every row of the old name takes the new one.
    TNameResult RenameCollection(const QString &oldName, const QString &newName);
    void RemoveCollection(const QString &name);

    // Distinct groups of the collection's items of that kind, in Czech order.
    QStringList Groups(const QString &collection, TCollKind kind) const;
    // Items of the collection, of that kind and (unless group is empty) group.
    QList<TCollectionItem> Items(const QString &collection, TCollKind kind, const QString &group = {}) const;
    // Stores a new item (texts cut to the column lengths); returns its IDX.
    qint64 AddItem(const TCollectionItem &item);
    void UpdateItem(const TCollectionItem &item);
    void RemoveItem(qint64 idx);

private:
    QSqlDatabase db() const;

    TCollectionsSettings settings_;
    QString connectionName_;
};
