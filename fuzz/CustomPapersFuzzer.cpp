// The user's custom layouts (CustomPapers.plist), which also take in the
// layout of every document opened: read and previewed as the chooser shows
// them, then written back.

#include "fuzz/FuzzHarness.h"
#include "layouts/CTemplateFormat.h"

namespace {

int fuzzCustomPapers(const uint8_t* data, size_t size)
{
    CTemplateFormat::setCustomLayoutsFilePath(
        fuzzing::scratchFile(QStringLiteral("CustomPapers.plist"), data, size));
    CTemplateFormat::resetSharedLayouts();
    for (const LayoutPtr& layout : CTemplateFormat::loadCustomLayouts()) {
        CTemplateFormat::layoutPreview(*layout, QSizeF(64, 64));
        CTemplateFormat::layoutFormatFromDataRepresentation(
            CTemplateFormat::layoutListRepresentation(*layout));
    }
    CTemplateFormat::resetSharedLayouts();
    return 0;
}

} // namespace

PLENWICK_FUZZER(custompapers, fuzzCustomPapers)
