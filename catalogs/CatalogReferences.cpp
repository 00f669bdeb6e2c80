/*
 * Fits the grid's column count with the catalog's 77-point pitch.
 */
#include "catalogs/CatalogReferences.h"

#include "foundation/ColumnFitting.h"

namespace catalog {

int fitColumns(double newWidth, double oldWidth, int currentColumns, bool liveResize)
{
    // The leading :: reaches the global function, which this one's name hides.
    return ::fitColumns(newWidth, oldWidth, kColumnPitch, 0.5, 0.4, liveResize, currentColumns);
}

} // namespace catalog
