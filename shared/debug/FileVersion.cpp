#include "shared/debug/FileVersion.h"

#include "shared/debug/Exceptions.h"

#include <QFileInfo>

namespace {
TJUXFileVersion::Reader &ReaderSeam()
{
    static TJUXFileVersion::Reader r;
    return r;
}
} // namespace

void TJUXFileVersion::SetReader(Reader reader) { ReaderSeam() = std::move(reader); }

void TJUXFileVersion::SetFileName(const QString &file)
{
    if (file == fileName_ && !file.isEmpty())
        return;
    if (!QFileInfo(file).isFile())
        throw EInOutError(QStringLiteral("Invalid file : %1 !").arg(file));
    fileName_ = file;
    block_.reset();
    try {
        if (ReaderSeam())
            block_ = ReaderSeam()(file);
    } catch (...) {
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
        if (!v.HasVersion())
            return QStringLiteral("0.0.0");
        return v.FileVersionText();
    } catch (const Exception &e) {
        return e.Message();
    }
}
