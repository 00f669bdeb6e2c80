#include "objects/PageObjectKinds.h"

#include "model/CQVComponentFactory.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVApertureTitleField.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVCircleText.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQVPicture.h"
#include "objects/CQVSmartField.h"
#include "objects/CQVTable.h"
#include "objects/CQVTextExt.h"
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
    registerKind<CQVBoxField>(CQVComponentFactory::classBoxField);
    registerKind<CQVFilledBasicShape>(CQVComponentFactory::classFilledBasicShape);
    registerKind<CQVCircleText>(CQVComponentFactory::classCircleText);
    registerKind<CQVNamedText>(CQVComponentFactory::classNamedText);
    registerKind<CQVAddressText>(CQVComponentFactory::classAddressText);
    registerKind<CQVCounterField>(CQVComponentFactory::classCounterField);
    registerKind<CQVFileField>(CQVComponentFactory::classFileField);
    registerKind<CQVSmartField>(CQVComponentFactory::classSmartField);
    registerKind<CQViPhotoTitleField>(CQVComponentFactory::classIPhotoTitle);
    registerKind<CQVApertureTitleField>(CQVComponentFactory::classApertureTitle);
    registerKind<CQVPhotosTitleField>(CQVComponentFactory::classPhotosTitle);
    // A frame is read into a frame of the default size.
    CQVComponentFactory::registerMaker(CQVComponentFactory::classTextExt, [](CQVComponent*) {
        return std::make_unique<CQVTextExt>(0.0, 0.0, 240.0, 180.0);
    });
    // Pictures and tables take their look from their record, not from the style.
    CQVComponentFactory::registerMaker(CQVComponentFactory::classPicture,
                                       [](CQVComponent*) { return std::make_unique<CQVPicture>(); });
    CQVComponentFactory::registerMaker(CQVComponentFactory::classTable,
                                       [](CQVComponent*) { return std::make_unique<CQVTable>(); });
}
