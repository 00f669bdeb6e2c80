#include "catalogs/CatalogReferences.h"

#include <algorithm>
#include <cmath>

namespace catalog {

int fitColumns(double newWidth, double oldWidth, int currentColumns, bool liveResize)
{
    const double threshold = newWidth <= oldWidth ? 0.4 : 0.5;
    int columns = int(std::floor(std::max(0.0, newWidth) / kColumnPitch));
    const double rest = newWidth - kColumnPitch * columns;
    if (rest > threshold * kColumnPitch || columns == 0)
        ++columns;
    if (liveResize && currentColumns > 0) {
        if (newWidth > oldWidth)
            columns = std::max(columns, currentColumns);
        else if (newWidth < oldWidth)
            columns = std::min(columns, currentColumns);
    }
    return columns;
}

} // namespace catalog
