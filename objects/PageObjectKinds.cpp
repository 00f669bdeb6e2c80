#include "objects/PageObjectKinds.h"

#include "model/CQVComponentFactory.h"
#include "objects/CQVTable.h"

#include <memory>

void registerPageObjectKinds()
{
    // Each kind of page object adds its maker here, keyed by its class ID.
    // A table takes its look from its record, not from the style.
    CQVComponentFactory::registerMaker(CQVComponentFactory::classTable,
                                       [](CQVComponent*) { return std::make_unique<CQVTable>(); });
}
