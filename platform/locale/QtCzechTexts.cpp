/*
 * Sets Czech as Qt's default locale and installs two translators into the application: Qt's own
 * catalogue from a folder, then a small built-in table for gaps in it. The short overload only
 * supplies Qt's translations folder. The application object must exist first, as it becomes the
 * translators' parent.
 */
#include "platform/locale/QtCzechTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>
#include <cstring>

namespace platform {

namespace {

// Texts of Qt's file dialog that Qt's Czech translation does not have (the
// type column of folders and drives). Asked before that translation; what it
// does not know, it leaves to it.
class TQtCzechSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;

    // A null string tells Qt to ask the next translator, so unknown texts reach the catalogue.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (!context || !source || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char *source;
            const char16_t *czech;
        } texts[] = {{"Drive", u"Jednotka"}, {"Folder", u"Složka"}, {"Shortcut", u"Zástupce"}, {"Unknown", u"Neznámý"}};
        for (const auto &t : texts)
            if (std::strcmp(source, t.source) == 0)
                return QString::fromUtf16(t.czech);
        return {};
    }
    // No file is loaded here, so the base class would report empty and installTranslator would
    // return false.
    bool isEmpty() const override { return false; }
};

} // namespace

bool LoadQtCzechTexts(QCoreApplication &app, QString *error)
{
    return LoadQtCzechTexts(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath), error);
}

bool LoadQtCzechTexts(QCoreApplication &app, const QString &folder, QString *error)
{
    // Done before loading, so the Czech locale stays even when the catalogue is missing.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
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
    // Qt asks the translator installed last first, hence this order.
    app.installTranslator(new TQtCzechSupplement(&app));
    return true;
}

} // namespace platform
