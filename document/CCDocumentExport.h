#pragma once

// The export renderers of card documents: a list of page objects, or a whole
// side of a card with its master page, turned into a bitmap, JPEG, TIFF, PDF
// or EPS data, with a bleed around the card, cut marks in the bleed, a
// colour model and the resolution of the drawer's scale; and the PDF file of
// a whole document, written on a worker behind the progress window, through
// a PDF workflow when one is chosen.
//
// Bitmaps are ARGB32 and carry their resolution (72 · scale dots per inch
// when the drawer exports or paints the card white, else 72). Sizes are
// capped (kMaxSide pixels a side, kMaxPixels in all), so a document with a
// huge card cannot exhaust memory; above the cap the renderers fail with a
// message. CMYK TIFF is converted with lcms2 from sRGB to the CMYK profile
// of cmykProfilePath() (perceptual intent), flattened on white, without
// alpha, the profile embedded.
//
// Every renderer answers empty data (a null image) on failure, with the
// reason in *error when given. Main thread, except that the PDF file is
// drawn on the write operation's worker: its document must be a private
// copy no other code touches meanwhile.

#include "layouts/ExportOptions.h"
#include "layouts/PrintSettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class CDDDrawer;
class CQVComponent;
class CQVCoreDoc;

namespace CCDocumentExport {

inline constexpr int kMaxSide = 20000;
inline constexpr qint64 kMaxPixels = 150LL * 1000 * 1000;

// The CMYK profile ghostscript ships (Debian's libgs-common).
QString cmykProfilePath();

// The bitmap of the objects (their bounds), or, with a document and no
// objects, of the side's whole card grown by the bleed.
QImage bitmapImageRepForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                   double bleedsSize, bool printCutMarks, int side, int colorMode,
                                   CDDDrawer* drawer, QString* error = nullptr);

// JPEG of the bitmap flattened on white; quality = compressionFactor × 10.
QByteArray JPEGDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                 double bleedsSize, bool printCutMarks, int side,
                                 double compressionFactor, int colorMode, CDDDrawer* drawer,
                                 QString* error = nullptr);

// TIFF of the bitmap: RGB with alpha (colour model 0) or CMYK without alpha
// (1), LZW compressed when asked, with the bitmap's resolution.
QByteArray TIFFDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                 double bleedsSize, bool printCutMarks, int side,
                                 bool useCompression, int colorMode, CDDDrawer* drawer,
                                 QString* error = nullptr);
// The TIFF encoding itself.
QByteArray TIFFDataForImage(const QImage& image, bool useCompression, int colorMode,
                            QString* error = nullptr);

// One PDF page of the objects, or of the side's card with the bleed (turned
// upright when the drawer lays cards out landscape and the card is taller
// than wide).
QByteArray PDFDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                double bleedsSize, bool printCutMarks, int side, CDDDrawer* drawer,
                                QString* error = nullptr);
// The same page as EPS, converted from that PDF by the PDF reader.
QByteArray EPSDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                double bleedsSize, bool printCutMarks, int side, CDDDrawer* drawer,
                                QString* error = nullptr);

// Writes the document's pages (only the side `currentSide` when
// "QVRenderCurrentPageOnly" is set) to a PDF file through the background
// write operation; true when the file is complete.
bool writePDFDataForDocument(CQVCoreDoc& document, double bleedsSize, bool printCutMarks,
                             const QString& path, CDDDrawer& drawer, int currentSide,
                             const PrintSettings& printInfo, QString* error = nullptr);

// The PDF export with its options: the file is written to the path; when a
// PDF workflow is chosen, a private temporary copy of it goes to the
// workflow (a failing workflow is told in *workflowError, the file stays).
// The result is the write's. The document must be a copy made for this
// export alone: text laid out by the worker holds fonts of that thread, so
// a document is drawn by one write operation only.
bool exportPDF(CQVCoreDoc& document, const ExportOptions& options, const QString& path,
               int currentSide, const PrintSettings& printInfo, QString* error = nullptr,
               QString* workflowError = nullptr);

} // namespace CCDocumentExport
