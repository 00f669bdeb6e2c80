#pragma once

// Reads a Data Matrix code from a picture through libdmtx: the picture is
// drawn 500 pixels wide (enlarged or reduced, its height following the
// proportions up to 4000 pixels) into a 32-bit bitmap, and the first region
// the library finds is decoded.
//
// Holds no state; one instance serves the process. libdmtx's search is slow
// on pictures without a code, so a decode is bounded by a time limit.

#include <QImage>
#include <QSize>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

struct DmtxImage_struct;

class SHDataMatrixReader
{
public:
    // Every bitmap is this wide.
    static constexpr int kBitmapWidth = 500;
    // A bitmap is at most this high, whatever the picture's proportions, so
    // that a narrow strip of a picture cannot ask for an enormous bitmap.
    static constexpr int kMaxBitmapHeight = 4000;
    // How long the region search may take by default.
    static constexpr std::chrono::milliseconds kTimeLimit{100};

    // The bitmap libdmtx reads: the pixels and the library's image over them,
    // which the pixels outlive.
    class Bitmap
    {
    public:
        Bitmap(QImage pixels, DmtxImage_struct* image);
        ~Bitmap();
        Bitmap(const Bitmap&) = delete;
        Bitmap& operator=(const Bitmap&) = delete;

        QSize size() const { return m_pixels.size(); }
        const QImage& pixels() const { return m_pixels; }
        DmtxImage_struct* image() const { return m_image; }

    private:
        QImage m_pixels;
        DmtxImage_struct* m_image;
    };

    static SHDataMatrixReader& sharedDataMatrixReader();

    // The text of the first Data Matrix region found in the image, or a null
    // string when the search finds none (within the time limit, when there
    // is one) or the region does not decode. The message's bytes are read as
    // UTF-8, or as Latin-1 when they are not valid UTF-8.
    QString decodeBarcodeFromImage(
        const QImage& image,
        std::optional<std::chrono::milliseconds> timeLimit = kTimeLimit) const;

    // The size of the bitmap made of a picture of that size: 500 wide and
    // 500 × height / width high (truncated), from 1 to 4000 pixels.
    static QSize bitmapSize(const QSize& imageSize);

    // The bitmap of the image; none for an empty image.
    static std::unique_ptr<Bitmap> ARGB8DataForImage(const QImage& image);
};
