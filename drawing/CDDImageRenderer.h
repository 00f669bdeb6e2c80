#pragma once

// Draws the images of pictures: bitmaps as they are, PDF pictures through the
// PDF reader (as vectors on paper and in PDF output, rasterised at the device
// resolution for screen caches), EPS pictures after turning them into PDF.
//
// EPS is a program: it is run only by ghostscript in its safe mode, with an
// argument list (no shell), on a private temporary copy, under a time limit.
// The documents parsed for a picture are kept for a few images, so a redraw
// does not parse again; the reader is not reentrant, so all use of it is
// serialised.

#include "platform/image/Image.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

class QPainter;

class CDDImageRenderer
{
public:
    CDDImageRenderer() = delete;

    // Draws the image so that the part `source` (in the image's points, y
    // down from its top edge; the whole image when null) fills `target`
    // (painter coordinates). Vector pictures are drawn as vectors when
    // `asVector` is set, else rasterised at the painter's device resolution
    // (within CDDImageRenderer::kMaxRasterPixels).
    static bool draw(QPainter& painter, const platform::Image& image, const QRectF& target,
                     const QRectF* source = nullptr, bool asVector = false);

    // The size in points of the first page of PDF data, read by the PDF
    // reader; installed as the platform image's page-size reader.
    static std::optional<QSizeF> pdfPageSize(const QByteArray& pdf);
    // Makes the platform's image decoding use the PDF reader for page sizes.
    static void installPdfPageSizeReader();

    // PDF data of a vector image: its own data for a PDF picture, the
    // conversion by ghostscript for an EPS picture (made once per image);
    // empty when there is none.
    static QByteArray pdfDataOf(const platform::Image& image);
    // Runs the conversion of EPS data (also with a DOS EPS header) into PDF;
    // empty when ghostscript is missing, fails or runs past the time limit.
    static QByteArray convertEpsToPdf(const QByteArray& eps, int timeLimitMs = kEpsTimeLimitMs);

    static constexpr int kEpsTimeLimitMs = 30000;
    // Rasterised vector pictures never exceed this many pixels.
    static constexpr qint64 kMaxRasterPixels = 4096LL * 4096LL;

    // Forgets the parsed documents and conversions (tests, low memory).
    static void clearCaches();
};
