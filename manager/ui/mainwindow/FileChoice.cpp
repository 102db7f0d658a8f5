/*
 * Asks for a file through a replaceable chooser or, when none is set, through a Qt dialog. Both
 * paths share the starting folder and return an empty string for a cancelled choice. The chooser
 * is one process-wide object that SetFileChooser swaps.
 */
#include "manager/ui/mainwindow/FileChoice.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zambor {

namespace {

TFileChooser &chooser()
{
    static TFileChooser c;
    return c;
}

QString withExtension(const QString &file, const QString &extension)
{
    // Any existing suffix is kept, even a different one: "a.txt" with "PR3" stays "a.txt", while
    // "a" becomes "a.PR3".
    if (file.isEmpty() || extension.isEmpty() || !QFileInfo(file).suffix().isEmpty() || QFileInfo(file).isDir())
        return file;
    return file + QLatin1Char('.') + extension;
}

} // namespace

QString ChooseFile(const TFileChoice &choice)
{
    // An explicit folder wins over the one taken from the suggested file name.
    const QString folder = !choice.folder.isEmpty() ? choice.folder
                           : !choice.fileName.isEmpty() ? QFileInfo(choice.fileName).absolutePath()
                                                        : QString();
    if (chooser()) {
        const QString answer = chooser()(choice);
        if (answer.isEmpty())
            return {};
        // A relative answer is resolved against the starting folder, or the current directory
        // without one; an absolute answer stays absolute.
        const QDir base(folder.isEmpty() ? QDir::currentPath() : folder);
        return withExtension(QDir::cleanPath(base.absoluteFilePath(answer)), choice.defaultExtension);
    }
    QFileDialog dialog(QApplication::activeWindow(), choice.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!choice.filter.isEmpty())
        dialog.setNameFilter(choice.filter);
    dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(choice.defaultExtension);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TFileChooser SetFileChooser(TFileChooser c)
{
    // The old chooser is handed back so that the caller can restore it later.
    TFileChooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

} // namespace zambor
