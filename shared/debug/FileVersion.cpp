/*
 * Reads the version block of a program file and hands out its numbers and strings as text.
 * SetFileName fetches the block, through an installed reader or else ReadVersionBlock, and the
 * getters then work on that stored copy without touching the file again. A file without a version
 * block is not an error: the block stays empty and the single-value getters return empty strings.
 * VersionText wraps the whole sequence for callers that want one string and no exception.
 */
#include "shared/debug/FileVersion.h"

#include "shared/debug/Exceptions.h"

#include "platform/version/VersionInfo.h"

#include <QFileInfo>

namespace {
TJUXFileVersion::Reader &ReaderSeam()
{
    static TJUXFileVersion::Reader r;
    return r;
}
} // namespace

void TJUXFileVersion::SetReader(Reader reader) { ReaderSeam() = std::move(reader); }

std::optional<TJUXVersionBlock> ReadVersionBlock(const QString &file)
{
    const std::optional<platform::VersionInfo> info = platform::VersionInfo::fromFile(file);
    if (!info)
        return std::nullopt;
    TJUXVersionBlock b;
    const auto f = info->fileVersion();
    const auto p = info->productVersion();
    b.fileVersionMS = (quint32(f[0]) << 16) | f[1];
    b.fileVersionLS = (quint32(f[2]) << 16) | f[3];
    b.productVersionMS = (quint32(p[0]) << 16) | p[1];
    b.productVersionLS = (quint32(p[2]) << 16) | p[3];
    // The string values of language 1033, code page 1252.
    static const char *const names[] = {"Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName",
        "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion", "PrivateBuild", "SpecialBuild"};
    for (const char *n : names) {
        const QString name = QString::fromLatin1(n);
        if (info->hasValue(QStringLiteral("040904E4"), name))
            b.strings.insert(name, info->value(QStringLiteral("040904E4"), name));
    }
    return b;
}

void TJUXFileVersion::SetFileName(const QString &file)
{
    // An empty name must not count as unchanged on a fresh object, whose fileName_ is also empty;
    // it goes on to the check below and raises.
    if (file == fileName_ && !file.isEmpty())
        return;
    // Checked before any member changes, so a missing file leaves the previous name and block in
    // place.
    if (!QFileInfo(file).isFile())
        throw EInOutError(QStringLiteral("Invalid file : %1 !").arg(file));
    fileName_ = file;
    block_.reset();
    try {
        block_ = ReaderSeam() ? ReaderSeam()(file) : ReadVersionBlock(file);
    } catch (...) {
        // Forgetting the name makes a later call with the same file read it again instead of
        // returning early. The block was reset before reading, so no numbers of the previous file
        // remain.
        fileName_.clear();
        throw EInOutError(QStringLiteral("Error on getting file informations : %1").arg(file));
    }
}

QString TJUXFileVersion::Major() const { return block_ ? QString::number(block_->fileVersionMS >> 16) : QString(); }
QString TJUXFileVersion::Minor() const { return block_ ? QString::number(block_->fileVersionMS & 0xFFFF) : QString(); }
QString TJUXFileVersion::Release() const { return block_ ? QString::number(block_->fileVersionLS >> 16) : QString(); }
QString TJUXFileVersion::Build() const { return block_ ? QString::number(block_->fileVersionLS & 0xFFFF) : QString(); }

QString TJUXFileVersion::FileVersionText() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Major(), Minor(), Release(), Build());
}

QString TJUXFileVersion::ProductVersionText() const
{
    if (!block_)
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(block_->productVersionMS >> 16)
        .arg(block_->productVersionMS & 0xFFFF)
        .arg(block_->productVersionLS >> 16);
}

QString TJUXFileVersion::Value(const QString &name) const { return block_ ? block_->strings.value(name) : QString(); }

QString VersionText(const QString &file)
{
    try {
        TJUXFileVersion v;
        v.SetFileName(file);
        // Without this check the four empty parts would come out as "...".
        if (!v.HasVersion())
            return QStringLiteral("0.0.0");
        return v.FileVersionText();
    } catch (const Exception &e) {
        return e.Message();
    }
}
