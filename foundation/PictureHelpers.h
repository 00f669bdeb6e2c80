#pragma once

// Helpers for pictures that reach the application from outside: an image
// from the clipboard or a drop, the two-part pictures of the "hpi" format (a
// picture and a grey mask in one file), the turning of a grey mask into
// transparency, the shape kind a shape file of the content library stands
// for, and the orderings of picture files and contact groups.
//
// Everything here is untrusted input handling: files and clipboard data are
// read within bounds and size-checked before they are decoded, and every
// function answers the empty image (or leaves its input alone) on failure.

#include "platform/image/Image.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QMimeData;

// The catalogs' private clipboard and drag types ("Named Image PasteBoard
// Type": a catalog picture's name; "DataRef": a photo's file path), as MIME
// types of their own.
inline const QString NamedImagePasteBoardType = QStringLiteral("application/x-plenwick-named-image");
inline const QString DataRefPasteBoardType = QStringLiteral("application/x-plenwick-dataref");

// Data that our own catalogs put on a drag or the clipboard carries a mark
// that only this process knows; only such data may name a file to read
// (a path or a "PREFIX_FILE" name). Anything else on a pasteboard may come
// from another program.
void markAsOwnPasteboardData(QMimeData* data);
bool isOwnPasteboardData(const QMimeData* data);

// The clipboard formats that carry a picture, in the order they are tried
// after TIFF: the vector formats first, then every bitmap format the image
// readers know.
QStringList imagePasteboardTypes();

// The picture on the clipboard or in a drop: its TIFF data, else the data of
// the first picture format present; when that gives no picture, the
// clipboard's own image or the first picture file it names. The empty image
// when every way fails.
platform::Image createImageWithPasteboard(const QMimeData* pasteboard);

// Turns a grey mask into transparency: when the image is a bitmap of 8 bits
// per sample without alpha, `image` becomes a new image of the same size whose
// pixels are black with an alpha of the first sample (the grey value) of the
// source pixel, so white keeps a picture and black hides it. Any other image
// (one with alpha, which a converted mask has, a vector image, the empty
// image) is left alone. The new image carries the name but never the
// registration of the old one: a shared image (a clip art registered by name)
// is never changed for its other holders.
void convertMaskImage(platform::Image& image);

// Reads an hpi file: the picture with its mask applied as transparency, at
// the mask's size; the picture alone when the mask part is missing, damaged
// or runs past the end of the file; the empty image when the file cannot be
// read, is not an hpi file or its picture part cannot be read.
platform::Image loadHemeraImage(const QString& path);

// The shape kind (compType) of a shape file from its base name (last path
// component without extension), compared exactly; 1 (rectangle) for any
// other name.
int componentTypeByFileName(const QString& path);

// Orderings in the form of a sort callback (the context is not used).
// Extensions equal ignoring case give 0; otherwise "hpi" comes first, then
// "jpg", then "pdf" (compared exactly), then any other, and two different
// extensions both outside the list give -1 either way round.
int compareFileExtensions(const QString& a, const QString& b, void* context = nullptr);
// File dictionaries ("name", "hint"): by the extensions of their names, then
// by their hints ignoring case.
int compareFileDescriptors(const QVariantMap& a, const QVariantMap& b, void* context = nullptr);
// Two contact groups by their names, ignoring case.
int compareABGroups(const QString& groupNameA, const QString& groupNameB, void* context = nullptr);
