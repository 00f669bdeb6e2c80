#include "model/CQVDocument.h"

#include "drawing/CDDArchive.h"
#include "model/CQVComponent.h"
#include "model/CQVComponentFactory.h"
#include "model/IPictureSource.h"

CQVDocument::CQVDocument()
{
    // The base's single page is empty: nothing to park.
    for (qvSide* page : mPages)
        delete page;
    mPages.clear();
    mPages.push_back(new qvSide(nullptr));
    mPages.push_back(new qvSide(nullptr));
}

CQVDocument::~CQVDocument() = default;

bool CQVDocument::Serialize(const CDDArchive& archive)
{
    const bool complete = CQVCoreDoc::Serialize(archive);
    if (archive.IsStoring()) {
        archive.SetData("First Name", mFirstName);
        archive.SetData("Last Name", mLastName);
    } else {
        archive.GetData("First Name", mFirstName);
        archive.GetData("Last Name", mLastName);
    }
    return complete;
}

void CQVDocument::SetPersonName(const CDDString& first, const CDDString& last)
{
    mFirstName = first;
    mLastName = last;
}

void CQVDocument::UpdateImagesByPerson(const QVariant& image, const QString& dataRef)
{
    for (int page = 0; page < 2; ++page) {
        for (const bool background : {true, false}) {
            for (CQVComponent* component : GetComponents(page, background, false, 0)) {
                if (component->getClassID() != CQVComponentFactory::classPicture)
                    continue;
                const auto* picture = dynamic_cast<const IPictureSource*>(component);
                if (!picture || !picture->getPictureSourceState() ||
                    picture->getPictureSource() != 0)
                    continue;
                component->SetObjectData(image);
                component->setDataRef(CDDString(dataRef));
            }
        }
    }
}
