// The cache the Photos helper program writes: read as the Photos library
// reads it and listed in the picture panel's source menu.

#include "catalogs/PictureSourceMenuModel.h"
#include "fuzz/FuzzHarness.h"
#include "platform/plist/PropertyList.h"

namespace {

int fuzzPhotosCache(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::plist::ReadResult read =
        platform::plist::read(bytes, platform::plist::Root::Dictionary);
    if (!read.ok())
        return 0;
    catalog::PictureSourceMenuModel menu;
    menu.fillPhotosPopup(read.value.toMap());
    menu.rememberedPhotosEntry(QVariant(1), QStringLiteral("Photos"));
    return 0;
}

} // namespace

PLENWICK_FUZZER(photoscache, fuzzPhotosCache)
