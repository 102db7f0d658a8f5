#pragma once
// The editor of backed-up data (library Zalbeck).
#include <QString>
#include <QtGlobal>

class QWidget;

void Zalbeck_Init(QWidget *application);
void Zalbeck_Free();

// Edits a data file of a backed-up area: an S-record file for a Vonta3
// (device type 0), raw bytes for a Mobr3 (1) and a QOX01 (2). True when the
// user saved changed data.
bool Zalbeck(const QString &dataFile, const QString &title, const QString &areaName, quint8 deviceType,
             int areaNumber);
