#pragma once
// Start of the data of a Vonta3 configuration file and of a Vonta3 GSM
// configuration file, shared by the version readers, the editors, the
// converters and the templates "Cfg_<s>_<d>.S19" / "GSM_<s>_<d>.S19".
#include <QtGlobal>

namespace Vonta3CfgLayout {
constexpr int StructVersion = 0; // byte: structure version
constexpr int DataVersion = 1;   // byte: data version
constexpr int Flags = 2;         // byte: flags
constexpr int Reserved = 3;      // byte: 0
constexpr int HeaderSize = 4;    // items follow from here
constexpr quint8 FlagGsm = 0x01; // configuration only: GSM is enabled
} // namespace Vonta3CfgLayout
