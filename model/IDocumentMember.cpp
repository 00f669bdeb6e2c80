#include "model/IDocumentMember.h"

#include "model/CQVComponent.h"
#include "model/CQVGroup.h"

void tellContainingDocument(CQVComponent* object, const CQVCoreDoc* document)
{
    if (!object)
        return;
    if (auto* member = dynamic_cast<IDocumentMember*>(object))
        member->setContainingDocument(document);
    if (const auto* group = dynamic_cast<const CQVGroup*>(object)) {
        for (CQVComponent* inner : group->getComponents())
            tellContainingDocument(inner, document);
    }
}

void tellContainingDocument(const std::vector<CQVComponent*>& objects, const CQVCoreDoc* document)
{
    for (CQVComponent* object : objects)
        tellContainingDocument(object, document);
}
