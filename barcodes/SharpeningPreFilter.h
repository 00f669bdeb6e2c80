#pragma once

// The reader's own pre-filter for pictures in which no code was found as
// they are: grey, the grey levels stretched to the full range (a faint or
// washed-out photograph gains contrast), then a 3×3 sharpening that steepens
// the edges between modules that a camera blurred.

#include "barcodes/ReaderPreFilter.h"

class SharpeningPreFilter : public ReaderPreFilter
{
public:
    // An 8-bit grey image of the same size; null for the null image.
    QImage outputImage(const QImage& image) override;
};
