#pragma once
// JPEG pictures of the forms, decoded with libjpeg into a QImage.
#include <QByteArray>
#include <QImage>
#include <QString>

// A null image (and *error) for data that is not a JPEG picture libjpeg can read.
QImage DecodeJpeg(const QByteArray &data, QString *error = nullptr);
