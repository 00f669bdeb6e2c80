/*
 * Copies each card geometry of a layout, together with the sheet size, into a SheetGrid for
 * checking and returns a message for the first one that fails.
 */
#include "layouts/LayoutSheetCheck.h"

#include "foundation/SheetGrid.h"
#include "layouts/CTemplateFormat.h"

QString layoutSheetProblem(const CTemplateFormat& layout)
{
    const QSizeF sheet = layout.sheetSize();
    for (int i = 0; i < layout.labelCount(); ++i) {
        const CLabelFormat& card = *layout.labelAtIndex(i);
        SheetGrid grid;
        grid.pageWidth = sheet.width();
        grid.pageHeight = sheet.height();
        grid.leftMargin = card.leftMargin();
        grid.topMargin = card.topMargin();
        grid.cardWidth = card.width();
        grid.cardHeight = card.height();
        grid.hSpace = card.getHSpace();
        grid.vSpace = card.getVSpace();
        grid.columns = card.getColumns();
        grid.rows = card.getRows();
        // A problem found by the grid check takes precedence over the size test below, which is
        // written as not greater than zero so that NaN counts as no size too.
        QString problem = sheetGridProblem(grid);
        // A sheet of no size cannot show or print anything.
        if (problem.isEmpty() && (!(sheet.width() > 0.0) || !(sheet.height() > 0.0)))
            problem = QStringLiteral("its paper has no size");
        if (!problem.isEmpty())
            return QStringLiteral("The sheet layout \"%1\" is not used: %2.").arg(layout.ID(), problem);
    }
    return {};
}
