/*
 * Opens a backed-up area's data file in the shared byte editor, always editable, with the file
 * kind chosen by device type. Zalbeck_Init sets the parent window used by later calls.
 */
#include "outside/editors/Zalbeck.h"

#include "outside/editors/ByteEditor.h"

namespace {
QPointer<QWidget> application;
}

void Zalbeck_Init(QWidget *app)
{
    application = app;
}

void Zalbeck_Free()
{
    application = nullptr;
}

bool Zalbeck(const QString &dataFile, const QString &title, const QString &areaName, quint8 deviceType, int areaNumber)
{
    static const char *const families[] = {"Vonta3", "Mobr3", "QOX01"};
    // The bound protects the array: type 7, say, is shown as "7" and opened as raw bytes.
    const QString family = deviceType < 3 ? QString::fromLatin1(families[deviceType]) : QString::number(deviceType);
    // One arg call fills all four places, so a % sequence in the area or file name is not
    // replaced.
    const QString info = QStringLiteral("Zálohovaná data %1 - oblast %2 (%3)\nSoubor: %4")
                             .arg(family, QString::number(areaNumber), areaName, dataFile);
    return EditFileBytes(dataFile, deviceType == 0 ? TByteFileKind::SRecord : TByteFileKind::Raw, title, info, false,
                         application);
}
