#pragma once
// Registration of the server, as "RegSvr32 MobrPlc.dll" records it: the
// class names, their class ids, the library file and the type library under
// HKEY_CLASSES_ROOT of the registry store. Creating an object through
// MobrPlc_Create... needs the record, as creating a COM object does.
#include "outside/mobrplc/MobrPlc.h"

#include <QString>
#include <memory>

inline constexpr const char *MobrPlcQueueExtProgId = "MobrPlc.QueueExt";
inline constexpr const char *MobrPlcServiceCommProgId = "MobrPlc.ServiceComm";
inline constexpr const char *MobrPlcQueueExtClsid = "{6C0B3D51-8E2A-4F7C-9B14-2D5A7E9C1F01}";
inline constexpr const char *MobrPlcServiceCommClsid = "{6C0B3D51-8E2A-4F7C-9B14-2D5A7E9C1F02}";
inline constexpr const char *MobrPlcTypeLibId = "{6C0B3D51-8E2A-4F7C-9B14-2D5A7E9C1F00}";

// The file of this library (empty when it cannot be told).
QString MobrPlcLibraryFile();
// Writes (or, unregistering, removes) the record; false with a message on failure.
bool MobrPlcRegister(QString *error = nullptr);
bool MobrPlcUnregister(QString *error = nullptr);
// The entry points that RegSvr32 looks up in the library: 0 on success.
extern "C" int DllRegisterServer();
extern "C" int DllUnregisterServer();
// The class is registered with a library file that exists.
bool MobrPlcIsRegistered(const char *progId);

// Creating the objects: raise EMobrPlc ("Třída není registrována") without
// the record, and QueueExt's own errors when the server cannot be reached.
std::unique_ptr<IQueueExt> MobrPlc_CreateQueueExt(const QString &machineName, quint16 port = QueueExt::PviPort,
                                                  int timeoutMs = 5000);
std::unique_ptr<IServiceComm> MobrPlc_CreateServiceComm();
