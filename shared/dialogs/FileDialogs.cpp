/*
 * Asks the user for a file to open or save and returns its path, or an empty string on cancel.
 * Both public functions end in show(), which checks the process-wide responder first: when one is
 * set, scripted() turns its answer into a path, otherwise a QFileDialog is built and run modally.
 * Both ways share startFolder() for the folder that is shown.
 */
#include "shared/dialogs/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <stdexcept>

namespace {

CzFileDialogResponder &responder()
{
    static CzFileDialogResponder r;
    return r;
}

// The folder a dialog opens in: the given one, else that of the given file.
QString startFolder(const CzFileDialogOptions &o)
{
    if (!o.folder.isEmpty())
        return o.folder;
    if (!o.fileName.isEmpty())
        return QFileInfo(o.fileName).absolutePath();
    return {};
}

// Takes the extension with or without its dot: "plan" with "PR3" or ".PR3" becomes "plan.PR3". A
// name that has a suffix, such as "plan.txt", and an existing folder stay as they are.
QString withDefaultExtension(const QString &file, const QString &extension)
{
    const QString suffix = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    if (file.isEmpty() || suffix.isEmpty() || !QFileInfo(file).suffix().isEmpty() || QFileInfo(file).isDir())
        return file;
    return file + QLatin1Char('.') + suffix;
}

QString scripted(CzFileDialogRequest::Kind kind, const CzFileDialogOptions &options)
{
    CzFileDialogRequest req;
    // Copies just the option fields of the base; kind belongs to the derived request and is set
    // separately.
    static_cast<CzFileDialogOptions &>(req) = options;
    req.kind = kind;
    const QString answer = responder()(req);
    if (answer.isEmpty())
        return {};
    const QString folder = startFolder(options);
    // An absolute answer ignores the folder; a relative one starts from it, or from the current
    // directory when there is none.
    const QString file = withDefaultExtension(
        QDir::cleanPath(QDir(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath(answer)),
        options.defaultExtension);
    // Only opening needs an existing file; a save may name a new one.
    if (kind == CzFileDialogRequest::Open && !QFileInfo(file).isFile())
        throw std::logic_error("the open dialog \"" + options.title.toStdString() + "\" cannot choose \""
                               + file.toStdString() + "\": no such file");
    return file;
}

QString show(CzFileDialogRequest::Kind kind, const CzFileDialogOptions &options)
{
    if (responder())
        return scripted(kind, options);
    const bool save = kind == CzFileDialogRequest::Save;
    // Qt's own dialog: it speaks Czech with the program's Qt translation.
    QFileDialog dialog(QApplication::activeWindow(), options.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!options.filter.isEmpty())
        dialog.setNameFilters(options.filter.split(QStringLiteral(";;")));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!options.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(options.defaultExtension);
    const QString folder = startFolder(options);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!options.fileName.isEmpty())
        dialog.selectFile(options.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString CzOpenFileName(const CzFileDialogOptions &options)
{
    return show(CzFileDialogRequest::Open, options);
}

QString CzSaveFileName(const CzFileDialogOptions &options)
{
    return show(CzFileDialogRequest::Save, options);
}

CzFileDialogResponder SetCzFileDialogResponder(CzFileDialogResponder r)
{
    CzFileDialogResponder previous = std::move(responder());
    // A moved-from std::function has an unspecified value, so the slot must be assigned again.
    responder() = std::move(r);
    return previous;
}
