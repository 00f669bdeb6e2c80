#pragma once

// The judge of every edit of a barcode's data text in the barcode properties
// sheet: an edit is taken only when the text it would leave can be held by
// every selected barcode, so the data view never shows a value that a
// barcode's setter would then refuse. The text is judged whole, never the
// typed or pasted piece by itself: pieces that pass one by one can still add
// up to a text no symbology takes.
//
// A text is held by a barcode type when it has a form in the type's text
// encoding (Shift JIS for QR Code with Kanji, UTF-8 for QR Code, Mac OS Roman
// for every other type) and the type's symbology takes those bytes
// (validStringForData). Numbers outside the barcode types are no barcodes
// and judge nothing.

#include <QList>
#include <QString>

bool BarcodeDataTextFilter(const QString& resultingText, const QList<int>& barcodeTypes);
