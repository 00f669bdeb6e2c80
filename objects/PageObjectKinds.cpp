#include "objects/PageObjectKinds.h"

#include "model/CQVComponentFactory.h"

void registerPageObjectKinds()
{
    // Each kind of page object adds its maker here, keyed by its class ID.
}
