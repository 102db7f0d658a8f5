/*
 * Moves an S-record file to a newer layout in place: it checks the versions in the header, builds
 * the new image from a template or from the old data, stamps the new versions and writes the file
 * back. The original header and first address are kept. The checks and the building work in
 * memory, so a refusal there leaves the file as it was.
 */
#include "outside/editors/Vonta3Layout.h"

#include "outside/common/OutsidePaths.h"
#include "outside/common/Vonta3CfgLayout.h"
#include "outside/common/ZamborCommon.h"
#include "outside/editors/ByteEditor.h"


bool ConvertVonta3Layout(const QString &templatePrefix, quint8 oldStruct, quint8 oldData, quint8 newStruct,
                         quint8 newData, const QString &file)
{
    using namespace Vonta3CfgLayout;
    S19Image image;
    try {
        image = ReadS19File(file);
    } catch (const EZamborCommon &e) {
        qWarning("%s", qPrintable(e.message()));
        return false;
    }
    QByteArray &data = image.data;
    if (data.size() < HeaderSize || quint8(data[StructVersion]) != oldStruct || quint8(data[DataVersion]) != oldData)
        return false;
    if (newStruct == oldStruct && newData == oldData)
        return true;
    // Never back to an older layout: that would drop items.
    if (newStruct < oldStruct || (newStruct == oldStruct && newData < oldData))
        return false;

    // A template that is found but does not fit ends the conversion; copying the old data is tried
    // only when there is no template.
    const QString tmpl = OutsideDataFile(QStringLiteral("Vonta3/%1_%2_%3.S19").arg(templatePrefix).arg(newStruct).arg(newData));
    QByteArray converted;
    if (!tmpl.isEmpty()) {
        QByteArray fresh;
        if (!TryGetDataFromS19File(tmpl, fresh) || fresh.size() < HeaderSize || quint8(fresh[StructVersion]) != newStruct
            || quint8(fresh[DataVersion]) != newData || fresh.size() < data.size())
            return false;
        // The items of the old layout keep their values; new items come from the template.
        converted = fresh;
        // The template is at least as long as the old data, so this never runs past its end: with
        // 100 old bytes and a 120-byte template, the last 20 stay as in the template.
        converted.replace(Flags, data.size() - Flags, data.mid(Flags));
    } else if (newStruct == oldStruct) {
        // Same structure, newer data version: the items stay as they are.
        converted = data;
    } else {
        return false;
    }
    // Needed above all for the plain copy, which still carries the old data version.
    converted[StructVersion] = char(newStruct);
    converted[DataVersion] = char(newData);
    try {
        MakeS19FileWithHeader(file, converted, image.header, image.firstAddress);
    } catch (const EZamborCommon &e) {
        qWarning("%s", qPrintable(e.message()));
        return false;
    }
    return true;
}
