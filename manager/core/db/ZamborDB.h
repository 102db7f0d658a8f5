#pragma once
// TDM_ZamborDB: the application database "ZamborDB.MDB" beside the program
// (an SQLite file) with the lookup tables "TB_TODOs_Categories" (Category,
// Description) and "TB_Material_Groups" (MaterialGroup, MaterialName). The
// program only reads them; their rows are kept up outside it.
//
// When the program folder cannot be written, an existing database there is
// opened read-only; when there is none, the database lives in the user's data
// folder; when that fails too, the lists stay empty (the edit dialogs still
// offer the built-in categories) and Problem() says why.
//
// A database that a Windows installation left as a Jet file is taken over
// once into SQLite (JetImport.h): under its own name with the Jet original
// kept beside it, or, when the program folder cannot be written, into the
// user's data folder with the original left where it is.
#include <QString>
#include <QStringList>

class TDM_ZamborDB {
public:
    // Opens the database of the program folder (OpenDatabase).
    TDM_ZamborDB();
    // Opens the given file (created when missing).
    explicit TDM_ZamborDB(const QString &fileName);
    ~TDM_ZamborDB();
    TDM_ZamborDB(const TDM_ZamborDB &) = delete;
    TDM_ZamborDB &operator=(const TDM_ZamborDB &) = delete;

    const QString &FileName() const { return fileName_; }
    bool IsOpen() const { return open_; }
    bool ReadOnly() const { return readOnly_; }
    const QString &Problem() const { return problem_; }
    // The Jet file taken over at this opening (where its original now is);
    // empty when nothing was taken over.
    const QString &JetOriginal() const { return jetOriginal_; }
    const QString &ConnectionName() const { return connectionName_; }

    // Distinct non-empty values of a column, in Czech order. Only the columns
    // of the two lookup tables are accepted (std::invalid_argument otherwise).
    // A database that is not open adds nothing.
    void FillDistinctList(const QString &table, const QString &column, bool clear, QStringList &list) const;
    // The same restricted to rows whose whereColumn equals value.
    void FillDistinctListWhere(const QString &table, const QString &column, bool clear, QStringList &list,
                               const QString &whereColumn, const QString &value) const;

    // The program's one data module; set by the program at start-up (and by
    // tests), empty before.
    static TDM_ZamborDB *Instance();
    static void SetInstance(TDM_ZamborDB *db);

private:
    void OpenDatabase(const QString &fileName, bool mayCreate, bool readOnly);
    void fill(const QString &table, const QString &column, bool clear, QStringList &list, const QString &whereColumn,
              const QString *value) const;

    QString fileName_;
    QString connectionName_;
    bool open_ = false;
    bool readOnly_ = false;
    QString problem_;
    QString jetOriginal_;
};
