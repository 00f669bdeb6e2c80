#pragma once

// The barcode reader's way through a picture: two passes, the second over
// the picture run through the pre-filter; in each, QR then Data Matrix on the
// picture as it is, then the same on its mirror image (a code seen by a
// front camera). The first text found ends the search:
//
//     QR, Data Matrix, QR mirrored, Data Matrix mirrored,
//     then the same four on the filtered picture.

#include "barcodes/ReaderPreFilter.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class CodeImageDecoder
{
public:
    // A decoder answers the text it read, or a null string.
    using Decoder = std::function<QString(const QImage&)>;

    // Reads with the process's QR and Data Matrix readers (the latter within
    // its default time limit), without a pre-filter.
    CodeImageDecoder();

    void setDecoders(Decoder qr, Decoder dataMatrix);

    // The pre-filter; none makes the second pass go over the picture as it
    // is, with a logged complaint.
    void setRenderer(std::shared_ptr<ReaderPreFilter> renderer) { m_renderer = std::move(renderer); }
    const std::shared_ptr<ReaderPreFilter>& renderer() const { return m_renderer; }

    // The first text the eight attempts give; a null string when none gives
    // one or there is no picture.
    QString decodeImage(const QImage& image) const;

    // The picture mirrored left to right.
    static QImage getFlippedImage(const QImage& image);
    // The picture through the pre-filter; the picture itself, and "Barcode
    // reader renderer error" in the log, without a filter or when it fails.
    QImage filterImage(const QImage& image) const;

private:
    QString tryDecoders(const QImage& image) const;

    Decoder m_qr;
    Decoder m_dataMatrix;
    std::shared_ptr<ReaderPreFilter> m_renderer;
};
