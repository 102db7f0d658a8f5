#pragma once
// The steps of an analog input in the calibration windows of both device
// families: 0 idle, 1 a source is connected (its live value is above the
// threshold), 2 calibrated while the source is still connected, 3
// calibrated and the source removed. An entry is any record with the
// fields calibrated, constant, live and step.
#include <QString>
#include <QtGlobal>
#include <optional>

// Above the threshold 0 -> 1 and 3 -> 2; at or below it 2 -> 3 and 1 -> 0.
quint8 CalibStepInput(quint8 step, quint16 raw, quint16 threshold);

// The list images: 0 calibrated, 1 not calibrated, 2 in progress.
template <class Entry>
int CalibRowImage(const Entry &e)
{
    if (e.step == 1 || e.step == 2)
        return 2;
    return e.calibrated ? 0 : 1;
}

// The "Stav" text of an analog input by its step (a voltage or a current
// source), and of an entry calibrated from an edit and "OK" (outputs, the
// battery); step 0 says whether the entry is calibrated.
QString CalibInputStateText(quint8 step, bool calibrated, bool voltage);
QString CalibEditStateText(quint8 step, bool calibrated);

// The first and the last of entries[from..to] in step 1 or 2; -1 for none.
template <class Entries>
int CalibFirstInProgress(const Entries &entries, int from, int to)
{
    for (int i = from; i <= to; ++i)
        if (CalibRowImage(entries[i]) == 2)
            return i;
    return -1;
}

template <class Entries>
int CalibLastInProgress(const Entries &entries, int from, int to)
{
    for (int i = to; i >= from; --i)
        if (CalibRowImage(entries[i]) == 2)
            return i;
    return -1;
}

// "Kalibrovat AIx": the first entry in progress takes its live value as its
// constant and goes to step 2. False when none is in progress.
template <class Entries>
bool CalibCalibrateFirst(Entries &entries, int from, int to)
{
    const int i = CalibFirstInProgress(entries, from, to);
    if (i < 0)
        return false;
    auto &e = entries[i];
    e.calibrated = true;
    e.constant = e.live;
    e.step = 2;
    return true;
}

// A manual constant: an integer 0 .. 65535, none otherwise.
std::optional<quint16> ParseManualConstant(const QString &text);

// The serial number shown at opening (the device's identification text or
// the record's), cleared when shorter than 2 characters.
QString SerialShownAtOpening(const QString &identificationText);
// Whether the opening asks for a serial number: the field is empty or reads
// as the integer 0 (a text that is not a number is a serial number).
bool NeedsSerialQuestion(const QString &serial);
// A serial number in a proposed file name: "/" and "\" left out.
QString SerialForFileName(const QString &serial);
