#include "shared/util/FileDate.h"

#include <QDateTime>
#include <QFileInfo>

QString FileDateText(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    const QDateTime t = info.lastModified();
    if (!t.isValid())
        return {};
    // A format text is read without regard to the locale.
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}
