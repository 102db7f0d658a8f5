#pragma once
// The device family and the transport of the device channel.
#include <QtGlobal>

enum class TDeviceType : quint8 { Vonta3 = 0, Mobr3 = 1, QOX01 = 2 };
enum class TCommType : quint8 { Serial = 0, Pelvak = 1, ServiceCom = 2 };
