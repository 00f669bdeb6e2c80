#include "objects/PageObjectKinds.h"

#include "model/CQVComponentFactory.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVApertureTitleField.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQVSmartField.h"
#include "objects/CQVTable.h"
#include "objects/CQViPhotoTitleField.h"

#include <memory>

namespace {

template <typename Kind> void registerKind(int classID)
{
    CQVComponentFactory::registerMaker(
        classID, [](CQVComponent* style) { return std::make_unique<Kind>(style); });
}

} // namespace

void registerPageObjectKinds()
{
    // Each kind of page object adds its maker here, keyed by its class ID.
    registerKind<CQVNamedText>(CQVComponentFactory::classNamedText);
    registerKind<CQVAddressText>(CQVComponentFactory::classAddressText);
    registerKind<CQVCounterField>(CQVComponentFactory::classCounterField);
    registerKind<CQVFileField>(CQVComponentFactory::classFileField);
    registerKind<CQVSmartField>(CQVComponentFactory::classSmartField);
    registerKind<CQViPhotoTitleField>(CQVComponentFactory::classIPhotoTitle);
    registerKind<CQVApertureTitleField>(CQVComponentFactory::classApertureTitle);
    registerKind<CQVPhotosTitleField>(CQVComponentFactory::classPhotosTitle);
    // A table takes its look from its record, not from the style.
    CQVComponentFactory::registerMaker(CQVComponentFactory::classTable,
                                       [](CQVComponent*) { return std::make_unique<CQVTable>(); });
}
