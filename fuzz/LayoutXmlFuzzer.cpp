// Stock files of sheet layouts: read, checked and previewed, as the layout
// chooser shows them. A layout the reader lets through must preview
// quickly, whatever its numbers.

#include "fuzz/FuzzHarness.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/LayoutSheetCheck.h"

#include <QPainter>

namespace {

void preview(const LayoutList& layouts)
{
    for (const LayoutPtr& layout : layouts) {
        layoutSheetProblem(*layout);
        CTemplateFormat::layoutPreview(*layout, QSizeF(64, 64));
    }
}

int fuzzLayoutXml(const uint8_t* data, size_t size)
{
    LayoutList layouts;
    CTemplateFormat::readFormatFile(fuzzing::scratchFile(QStringLiteral("formats.xml"), data, size),
                                    layouts);
    preview(layouts);
    return 0;
}

} // namespace

PLENWICK_FUZZER(layoutxml, fuzzLayoutXml)
