#pragma once

// The image processing the barcode reader applies between its two passes
// over a picture: an image in, an image out. A filter answers the null image
// when it fails; the reader then goes on with the picture as it was.

#include <QImage>

class ReaderPreFilter
{
public:
    virtual ~ReaderPreFilter() = default;

    virtual QImage outputImage(const QImage& image) = 0;
};
