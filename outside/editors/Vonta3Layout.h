#pragma once
// Reading, converting and writing a Vonta3 configuration or GSM file, shared
// by the two Vonta3 editor libraries.
#include <QString>
#include <QtGlobal>

// Template name for a layout: "Cfg" or "GSM" + "_<s>_<d>.S19" under Data/Vonta3.
bool ConvertVonta3Layout(const QString &templatePrefix, quint8 oldStruct, quint8 oldData, quint8 newStruct,
                         quint8 newData, const QString &file);
