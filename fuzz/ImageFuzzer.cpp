// Picture data from files, the clipboard and drops: every bitmap format the
// image readers know, PDF and EPS.

#include "fuzz/FuzzHarness.h"
#include "platform/image/Image.h"

namespace {

int fuzzImage(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::Image image = platform::Image::fromData(bytes);
    if (image.isBitmap())
        image.tiffRepresentation(false);
    return 0;
}

} // namespace

PLENWICK_FUZZER(image, fuzzImage)
