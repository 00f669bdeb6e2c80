#include "foundation/SheetGrid.h"

#include <cmath>

namespace {

bool inRange(double length)
{
    return std::isfinite(length) && std::abs(length) <= kMaxSheetLength;
}

// Whether count cards of `card` with `space` between them, from `margin`,
// lie on a paper of length `paper` (0: unknown).
bool fits(double paper, double margin, double card, double space, qint64 count)
{
    if (paper <= 0.0)
        return true;
    const double extent = margin + double(count) * card + double(count - 1) * space;
    return margin >= -kSheetEdgeSlack && extent <= paper + kSheetEdgeSlack;
}

} // namespace

QString sheetGridProblem(const SheetGrid& g)
{
    for (const double length : {g.pageWidth, g.pageHeight, g.leftMargin, g.topMargin, g.cardWidth,
                                g.cardHeight, g.hSpace, g.vSpace}) {
        if (!inRange(length))
            return QStringLiteral("a length of %1 points is out of range").arg(length);
    }
    if (g.pageWidth < 0.0 || g.pageHeight < 0.0)
        return QStringLiteral("the paper has a negative size");
    if (g.columns < 0 || g.rows < 0 || g.columns > kMaxSheetGridCount ||
        g.rows > kMaxSheetGridCount)
        return QStringLiteral("%1 columns and %2 rows are more than a sheet can hold (at most %3 "
                              "either way)")
            .arg(g.columns)
            .arg(g.rows)
            .arg(kMaxSheetGridCount);
    if (g.columns == 0 || g.rows == 0)
        return {};
    if (!(g.cardWidth > 0.0) || !(g.cardHeight > 0.0))
        return QStringLiteral("its cards have no size");
    if ((g.columns > 1 && !(g.cardWidth + g.hSpace > 0.0)) ||
        (g.rows > 1 && !(g.cardHeight + g.vSpace > 0.0)))
        return QStringLiteral("its spacing puts every card on top of the one before");
    if (!fits(g.pageWidth, g.leftMargin, g.cardWidth, g.hSpace, g.columns) ||
        !fits(g.pageHeight, g.topMargin, g.cardHeight, g.vSpace, g.rows))
        return QStringLiteral("its %1 x %2 cards do not fit its paper").arg(g.columns).arg(g.rows);
    return {};
}
