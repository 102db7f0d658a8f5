#include "platform/locale/QtCzechTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtDebug>

namespace platform {

bool LoadQtCzechTexts(QCoreApplication &app, QString *error)
{
    return LoadQtCzechTexts(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath), error);
}

bool LoadQtCzechTexts(QCoreApplication &app, const QString &folder, QString *error)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_cs"), folder) || !app.installTranslator(translator)) {
        delete translator;
        const QString why = QStringLiteral("Český překlad knihovny Qt (qtbase_cs.qm) nebyl nalezen ve složce %1; "
                                           "dialogy knihovny Qt zůstanou anglicky.")
                                .arg(QDir::toNativeSeparators(folder));
        qWarning().noquote() << why;
        if (error)
            *error = why;
        return false;
    }
    return true;
}

} // namespace platform
