#pragma once
// The editors of the Vonta3 configuration (library Vonta3_EditCfg) and of the
// Vonta3 GSM configuration (library Vonta3_EditGSM), with their converters.
#include <QString>
#include <QtGlobal>

class QWidget;

// Binding: the window the editors open over; Free forgets it.
void Vonta3_EditCfg_Init(QWidget *application);
void Vonta3_EditCfg_Free();
void Vonta3_EditGSM_Init(QWidget *application);
void Vonta3_EditGSM_Free();

// Edits the configuration S-record file; mode 0 edits, 1 only shows. True when
// the user saved a changed file (its modification time then changes too).
bool Vonta3_EditCfg(const QString &cfgFile, const QString &projectFile, const QString &caption, int mode);
// True when the file is a readable configuration whose flags enable GSM;
// false for anything else (missing, a folder, corrupt, too short). Never raises.
bool Vonta3_GSM_In_CFG(const QString &cfgFile);
// Converts the file in place from the old structure and data versions to the
// new ones (see outside/FORMATS.md). False, with the file untouched, when the
// file's versions are not the old ones or the conversion is not possible.
bool Vonta3_UpdateCfg(quint8 oldStruct, quint8 oldData, quint8 newStruct, quint8 newData, const QString &cfgFile,
                      const QString &projectFile, const QString &projectName);

bool Vonta3_EditGSM(const QString &gsmFile, const QString &caption);
bool Vonta3_UpdateGSM(quint8 oldStruct, quint8 oldData, quint8 newStruct, quint8 newData, const QString &gsmFile,
                      const QString &projectFile, const QString &projectName);
