#pragma once
// Version information of a program file: the four numbers of its version
// block and its string values.
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

struct TJUXVersionBlock {
    quint32 fileVersionMS = 0, fileVersionLS = 0;
    quint32 productVersionMS = 0, productVersionLS = 0;
    QMap<QString, QString> strings; // "CompanyName", "FileDescription", ...
};

class TJUXFileVersion {
public:
    // Reads the version block of a file: nullopt for a file without one;
    // raises for a file that cannot be read. The version layer installs its
    // reader here; an empty one stands for ReadVersionBlock.
    using Reader = std::function<std::optional<TJUXVersionBlock>(const QString &file)>;
    static void SetReader(Reader reader);

    // Nothing for the same name; EInOutError "Invalid file : <file> !" for a
    // missing file; else reads it, raising
    // "Error on getting file informations : <file>" when reading fails.
    void SetFileName(const QString &file);
    QString FileName() const { return fileName_; }
    bool HasVersion() const { return block_.has_value(); }

    QString Major() const;
    QString Minor() const;
    QString Release() const;
    QString Build() const;
    QString FileVersionText() const;    // "%s.%s.%s.%s"
    QString ProductVersionText() const; // "%d.%d.%d"
    QString Value(const QString &name) const;

private:
    QString fileName_;
    std::optional<TJUXVersionBlock> block_;
};

// The version block that the build writes into our programs.
std::optional<TJUXVersionBlock> ReadVersionBlock(const QString &file);

// "<major>.<minor>.<release>.<build>"; "0.0.0" for a file without version
// information; the failure's message for a missing or unreadable file.
QString VersionText(const QString &file);
