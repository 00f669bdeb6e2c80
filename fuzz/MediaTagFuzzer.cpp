// Audio files whose tags are read for their titles, pictures and playing
// time: ID3 version 1 and 2 tags, MP4 metadata and MPEG frame headers.

#include "contacts/MediaTags.h"
#include "fuzz/FuzzHarness.h"

namespace {

int fuzzMediaTags(const uint8_t* data, size_t size)
{
    const contacts::ByteView bytes(reinterpret_cast<const std::byte*>(data), size);
    const QVariantMap tags = contacts::getDataFromID3Data(bytes);
    // Touch every picture: one that still referred to the input would read
    // freed memory once the input is gone.
    for (const QVariant& picture : tags.value(QStringLiteral("Images")).toList()) {
        const QImage image = picture.value<QImage>();
        volatile uchar sum = 0;
        for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
            sum = uchar(sum + image.constBits()[i]);
    }
    return 0;
}

} // namespace

PLENWICK_FUZZER(mediatags, fuzzMediaTags)
