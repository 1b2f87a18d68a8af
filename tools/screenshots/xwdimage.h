#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads what `xwd` writes (X Window Dump, version 7): the TrueColor ZPixmap of a 24- or 32-bit
// screen, as an X server of ours (Xvfb) gives it. Qt has no reader of its own for it.
namespace XwdImage {

// A null image, with the reason in *error, for anything else or a cut file.
QImage fromData(const QByteArray &data, QString *error = nullptr);
QImage fromFile(const QString &path, QString *error = nullptr);
// Captures the whole X screen of DISPLAY with xwd; a null image when that fails.
QImage captureScreen(QString *error = nullptr);

} // namespace XwdImage
