#include "foundation/ColumnFitting.h"

#include <algorithm>
#include <cmath>

int fitColumns(double newWidth, double oldWidth, double pitch, double growFraction,
               double shrinkFraction, bool liveResize, int currentColumns)
{
    if (!(pitch > 0) || !std::isfinite(newWidth))
        return std::max(1, currentColumns);
    const bool grows = newWidth > oldWidth;
    const double fraction = grows ? growFraction : shrinkFraction;
    const double width = std::max(0.0, newWidth);
    // Far more columns than any screen shows still fits an int.
    int columns = int(std::min(std::floor(width / pitch), 1.0e6));
    const double rest = width - pitch * columns;
    if (rest > fraction * pitch || columns == 0)
        ++columns;
    if (liveResize && currentColumns > 0)
        columns = newWidth < oldWidth ? std::min(columns, currentColumns)
                                      : std::max(columns, currentColumns);
    return columns;
}
