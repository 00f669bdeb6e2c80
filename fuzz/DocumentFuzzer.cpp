// A document's "doc.thread" as a file brings it: read into a document, then
// written back, as saving after opening does.

#include "drawing/CDDArchive.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "fuzz/FuzzHarness.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVReadReport.h"
#include "platform/plist/PropertyList.h"
#include "text/CDDTextArchiveCoder.h"

#include <memory>

namespace {

int fuzzDocument(const uint8_t* data, size_t size)
{
    // The coders a document's texts and pictures are read with.
    static const bool coders = [] {
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
        return true;
    }();
    (void)coders;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::plist::ReadResult root =
        platform::plist::read(bytes, platform::plist::Root::Dictionary);
    if (!root.ok())
        return 0;
    CQVReadReport report;
    CQVCoreDoc doc;
    CDDArchive reading(false, packageTypeFlat, CDDString());
    reading.Attach(root.value.toMap());
    doc.Serialize(reading);

    CDDArchive writing(true, packageTypeFlat, CDDString());
    doc.Serialize(writing);
    platform::plist::write(writing.Dettach(), platform::plist::Format::Xml);
    return 0;
}

} // namespace

PLENWICK_FUZZER(document, fuzzDocument)
