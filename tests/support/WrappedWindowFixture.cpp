#include "tests/support/WrappedWindowFixture.h"

#include "document/CDocument.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentWrapperHooks.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "platform/kvc/KeyValueCoding.h"

namespace plenwick::test {

void WrappedWindowFixture::SetUp()
{
    DocumentWindowFixture::SetUp();
    ComponentWrapperHooks::install();
    CComponent::setDocumentLister([this] { return openDocuments(); });
    CCMainWindowController::setWrapperLookup([](const std::vector<CQVComponent*>& objects) {
        QVariantList wrappers;
        for (CComponent* wrapper : cComponentsFromQVComps(objects))
            wrappers << platform::kvc::KeyValueCoding::fromObject(wrapper);
        return wrappers;
    });
}

void WrappedWindowFixture::TearDown()
{
    DocumentWindowFixture::TearDown();
    CComponent::setDocumentLister({});
    ComponentWrapperHooks::uninstall();
}

} // namespace plenwick::test
