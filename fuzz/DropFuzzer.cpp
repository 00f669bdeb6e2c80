// Page objects dropped or pasted from another program: the archive read
// into objects through the class factory, then archived again, as a drag
// out of the canvas does with them.

#include "canvas/CanvasPasteboardData.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "fuzz/FuzzHarness.h"
#include "model/CQVComponent.h"
#include "objects/PageObjectKinds.h"
#include "text/CDDTextArchiveCoder.h"

#include <memory>

namespace {

int fuzzDrop(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
        registerPageObjectKinds();
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<CQVComponent*> objects;
    QStringList problems;
    CanvasPasteboardData::listObjectsWithData(bytes, &objects, &problems);
    CanvasPasteboardData::documentDataForComponents(objects);
    for (CQVComponent* object : objects)
        delete object;
    return 0;
}

} // namespace

PLENWICK_FUZZER(drop, fuzzDrop)
