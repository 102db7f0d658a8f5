/*
 * Turns a file request into an absolute path. A responder kept in a function-local static, when
 * set, answers in place of a dialog. Otherwise a QFileDialog is set up from the request, and
 * cancelling it gives an empty string.
 */
#include "manager/ui/views/node/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

TFileDialogResponder &responder()
{
    static TFileDialogResponder r;
    return r;
}

// "Text (*.EXT)|*.EXT" as Qt's filter; the pattern in either case, as the
// names of files made on Windows come.
QString qtFilter(const QString &filter)
{
    // A filter without a bar is passed through as it came.
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    const QString text = filter.left(bar);
    const QString pattern = filter.mid(bar + 1);
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    // "Text (*.EXT)|*.EXT" splits into "Text (*.EXT)" and "*.EXT". The text is cut at its last
    // parenthesis, and the result is "Text (*.EXT *.ext)".
    const QString patterns = pattern + QLatin1Char(' ') + pattern.toLower();
    return (open < 0 ? text : text.left(open)) + QLatin1Char('(') + patterns + QLatin1Char(')');
}

} // namespace

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder r)
{
    return std::exchange(responder(), std::move(r));
}

QString ExecFileDialog(QWidget *parent, const zambor::TFileDialogRequest &request)
{
    if (responder())
        return responder()(request);
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet, opening may not.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(qtFilter(request.filter));
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
}
