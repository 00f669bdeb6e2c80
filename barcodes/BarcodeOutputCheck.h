#pragma once

// What printing or exporting a document would get wrong because of its
// barcodes, told before the job runs: a symbol that cannot be drawn prints
// and exports as nothing (the canvas shows a red crossed box instead), and a
// data file whose values carried a wrong check digit prints the computed
// digit instead of the file's. Each line names the side, the symbology and
// the reason; a barcode fed by a data file is checked record by record.

#include <QStringList>

class CQVCoreDoc;

QStringList barcodeOutputWarnings(const CQVCoreDoc& document);
