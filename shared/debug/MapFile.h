#pragma once
// Reader of the program's map file: which unit, procedure and source line a
// code address belongs to. The layout is in MapFormat.h. The load builds an
// index of the three sections once, so that a lookup gives what reading the
// lines in order gives without reading them.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

class TJUXMapFile {
public:
    TJUXMapFile() = default;

    // Loads a map file; an empty path leaves the reader as it is. The same
    // path as the loaded one does nothing. Raises EMapFileException
    // "Map soubor nenalezen: <path>." for a missing file and
    // "Chybný MAP soubor: <path>." when a required heading is missing.
    void Load(const QString &path);
    // The same on lines already read; path only names the source in messages.
    void LoadLines(const QStringList &lines, const QString &path);

    // Looks up an absolute code address of this process. Addresses outside
    // the program's own image give "<Unknown>" for everything.
    void Lookup(quintptr address);
    // Looks up a code offset in the map file's numbering.
    void LookupOffset(qint64 offset);

    // The offset of an address of this process in the map file's numbering;
    // nullopt for an address outside the program's own image.
    static std::optional<qint64> CodeOffset(quintptr address);
    // Load-relative address of an address inside the program, else nullopt.
    static std::optional<quint64> ProgramRelative(quintptr address);

    bool Loaded() const { return loaded_; }
    QString FileName() const { return fileName_; }
    QString Unit() const { return unit_; }
    QString Procedure() const { return procedure_; }
    qint64 ProcedureOffset() const { return procedureOffset_; }
    QString Line() const { return line_; }

    struct TIndex;

private:
    void ResetResults();

    QString fileName_;
    bool loaded_ = false;
    std::shared_ptr<const TIndex> index_;
    std::optional<qint64> lastOffset_;
    QString unit_ = QStringLiteral("<Unknown>");
    QString procedure_ = QStringLiteral("<Unknown>");
    qint64 procedureOffset_ = 0;
    QString line_ = QStringLiteral("<Unknown>");
};
