#pragma once

// QR and Data Matrix symbols drawn by the encoders for the reader's tests:
// black modules on white with a quiet zone, at a whole number of pixels a
// module.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace codesymbols {

// A QR code of the bytes (8-bit mode; Kanji mode for Shift JIS bytes when
// asked), `module` pixels a module and a quiet zone of four modules.
QImage qrCode(const QByteArray& bytes, int module = 4, bool kanji = false);

// A Data Matrix (ECC 200) of the bytes, `module` pixels a module and a quiet
// zone of two modules.
QImage dataMatrix(const QByteArray& bytes, int module = 5);

// The image drawn centred on a white picture of the size.
QImage onCanvas(const QImage& symbol, const QSize& size);

// Writes the image as PNG into the test's temporary folder; the path.
QString writePng(const QImage& image, const QString& name);

} // namespace codesymbols
