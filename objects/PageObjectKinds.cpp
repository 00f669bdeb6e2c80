#include "objects/PageObjectKinds.h"

#include "model/CQVComponentFactory.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVPicture.h"

void registerPageObjectKinds()
{
    // Each kind of page object adds its maker here, keyed by its class ID.
    CQVComponentFactory::registerMaker(CQVComponentFactory::classBoxField, [](CQVComponent* style) {
        return std::make_unique<CQVBoxField>(style);
    });
    CQVComponentFactory::registerMaker(CQVComponentFactory::classPicture, [](CQVComponent*) {
        return std::make_unique<CQVPicture>();
    });
}
