#include "objects/PageObjectKinds.h"

#include "model/CQVComponentFactory.h"
#include "objects/CQVBoxField.h"

void registerPageObjectKinds()
{
    // Each kind of page object adds its maker here, keyed by its class ID.
    CQVComponentFactory::registerMaker(CQVComponentFactory::classBoxField, [](CQVComponent* style) {
        return std::make_unique<CQVBoxField>(style);
    });
}
