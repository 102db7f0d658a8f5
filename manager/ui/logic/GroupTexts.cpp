/*
 * Puts together the Czech messages of the group and project commands from fixed pieces and the
 * names passed in. Most of them go through quoted, which sets the name in quotation marks. Joining
 * is done with + and not with arg, so a percent sign in a file name comes out unchanged.
 */
#include "manager/ui/logic/GroupTexts.h"

namespace zambor::grouptexts {

namespace {

// A namespace-scope object built at program start, so the functions using it must not be called
// from another file's static initialization, which may run earlier.
const QString kBreak = QStringLiteral("\r\n");

// Adds no spaces of its own: before must end and after must begin with the space wanted around the
// quotation marks.
QString quoted(const QString &before, const QString &file, const QString &after)
{
    return before + QLatin1Char('"') + file + QLatin1Char('"') + after;
}

} // namespace

QString UnsavedGroupQuestion(const QString &groupName)
{
    return quoted(QStringLiteral("Skupina projektů "), groupName, QStringLiteral(" není uložena.")) + kBreak
           + QStringLiteral("Přejete si ji uložit nyní ?") + kBreak
           + QStringLiteral("Pokud ne, budou změněné informace nenávratně ztraceny !");
}

QString GroupOpened(const QString &file)
{
    return quoted(QStringLiteral("Skupina projektů: "), file, QStringLiteral(" byla otevřena"));
}

QString ProjectOpened(const QString &file)
{
    return quoted(QStringLiteral("Projekt: "), file, QStringLiteral(" byl otevřen"));
}

QString ProjectNotFound(const QString &file)
{
    return quoted(QStringLiteral("Projekt: "), file, QStringLiteral(" nebyl nalezen!"));
}

QString NewGroupCreated(const QString &file)
{
    return quoted(QStringLiteral("Nová skupina projektů: "), file, QStringLiteral(" byla vytvořena"));
}

QString GroupSavedAs(const QString &oldFile, const QString &newFile)
{
    // quoted takes one name only, so the second one gets its quotation marks by hand, and the
    // middle piece has to end with a space.
    return quoted(QStringLiteral("Skupina projektů: "), oldFile, QStringLiteral(" byla uložena jako: "))
           + QLatin1Char('"') + newFile + QLatin1Char('"');
}

QString GroupNotSavedAs(const QString &oldFile, const QString &newFile)
{
    return quoted(QStringLiteral("Skupinu projektů: "), oldFile, QStringLiteral(" se nepodařilo uložit jako: "))
           + QLatin1Char('"') + newFile + QLatin1Char('"');
}

QString ProjectAdded(const QString &file)
{
    return quoted(QStringLiteral("Projekt: "), file, QStringLiteral(" byl přidán do skupiny projektů"));
}

QString ProjectAlreadyInGroup(const QString &file)
{
    return quoted(QStringLiteral("Projekt: "), file, QStringLiteral(" je již ve skupině projektů otevřen !"));
}

QString ProjectRemoved(const QString &name)
{
    // The name stands without quotation marks here, as in the two texts for new projects below.
    return QStringLiteral("Projekt ") + name + QStringLiteral(" byl odebrán");
}

QString NewProjectCreated(const QString &file)
{
    return QStringLiteral("Nový projekt ") + file + QStringLiteral(" byl vytvořen");
}

QString NewProjectCreatedAndAdded(const QString &file)
{
    return QStringLiteral("Nový projekt ") + file + QStringLiteral(" byl vytvořen a přidán do skupiny projektů");
}

QString RegisterNewProjectQuestion(const QString &name)
{
    return quoted(QStringLiteral("Přejete si nově vytvořený projekt: "), name,
                  QStringLiteral(" zaregistrovat do databáze ?"));
}

QString ProjectAlreadyRegistered(const QString &name, int objectIndex)
{
    // Name and number each get a line of their own, indented by three spaces; the number is
    // written in decimal.
    return QStringLiteral("Projekt:\r\n   ") + name + kBreak + QStringLiteral("je již přiřazen k objektu č.:")
           + kBreak + QStringLiteral("   ") + QString::number(objectIndex);
}

QString ProjectNotRegisteredQuestion(const QString &name)
{
    return QStringLiteral("Projekt:\r\n   ") + name + kBreak
           + QStringLiteral("není přiřazen žádnému objektu v databázi.") + kBreak + kBreak
           + QStringLiteral("Přejete si projekt zaregistrovat do databáze ?");
}

} // namespace zambor::grouptexts
