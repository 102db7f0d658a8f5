#pragma once
// Czech upper-casing: "a".."z" and the fifteen Czech lower-case letters of
// code page 1250 (á č ď é ě í ň ó ř š ť ú ů ý ž) become upper case; every
// other character is unchanged (ä, ö, ü, ľ stay as they are). Never
// QString::toUpper, which knows other rules.
//
// The byte version works on code page 1250 bytes, the text version on the
// same letters as Unicode code points; both give the same result through the
// codec for every byte.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

unsigned char UpperCaseCzByte(unsigned char byte);
QByteArray UpperCaseCzBytes(QByteArrayView bytes);

QChar UpperCaseCzChar(QChar ch);
QString UpperCaseCzText(QStringView text);

// Equality after UpperCaseCzText of both sides.
bool EqualsCz(QStringView a, QStringView b);

} // namespace platform
