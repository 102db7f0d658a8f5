#pragma once
// Czech upper-casing and the text and path routines built on it. Positions in
// texts count from 1.
#include <QByteArray>
#include <QString>

// "a".."z" and the Czech lower-case letters of code page 1250 (š ť ž á č é ě í
// ď ň ó ř ů ú ý) become upper case; every other character is unchanged (ä, ľ,
// ß stay as they are). The byte form works on code page 1250 bytes, the text
// form on the same letters as characters; both give the same result.
QByteArray UpperCaseCz(const QByteArray &cp1250);
QString UpperCaseCz(const QString &text);

// Stored-form paths ("Temp\"): an empty path stays empty, any other gets a
// trailing "\" unless it has one. Not for Linux paths.
QString AddTrailingBackslash(const QString &path);

// Searches part in text from position start on (start below 1 counts as 1).
// Without caseSensitive both go through UpperCaseCz first. On a match gives
// the 1-based positions of its first and last character. An empty part or a
// start past the end finds nothing.
bool FindFrom(int start, const QString &text, const QString &part, bool caseSensitive, int &foundStart,
              int &foundEnd);

// The text before position start stays; in the rest every occurrence of
// oldPart becomes newPart (without regard to letter case unless caseSensitive).
// The search goes on after each inserted text.
QString ReplaceFrom(int start, const QString &text, const QString &oldPart, const QString &newPart,
                    bool caseSensitive);
