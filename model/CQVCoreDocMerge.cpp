// The values the document hands its objects instead of typed text: the card
// number to per-card fields while cards are printed, and the date, page
// number and page count to smart fields.

#include "drawing/CDDVariant.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/QVComponentGeometry.h"

#include <QDateTime>
#include <algorithm>
#include <iterator>

namespace {

// The smart-field categories that take the side's number and the page
// count: the page number, the page count and both together.
constexpr int kPageNumberCategories[] = {131, 132, 133};

bool isPageNumberCategory(int category)
{
    return std::find(std::begin(kPageNumberCategories), std::end(kPageNumberCategories),
                     category) != std::end(kPageNumberCategories);
}

// A layer as the drivers see it: groups answer with their members.
CQVCoreDoc::ComponentList resolved(const CQVCoreDoc::ComponentList& layer)
{
    return GetRespondingComponentsFromComponents(layer, qvSituationMembers);
}

} // namespace

template <typename Operation> void CQVCoreDoc::forEachPerCardField(Operation operation)
{
    for (const std::vector<qvSide*>* sides : {&mMasterPages, &mPages}) {
        for (const qvSide* side : *sides) {
            for (const ComponentList* layer : {&side->mBackComponents, &side->mForeComponents}) {
                for (CQVComponent* component : resolved(*layer)) {
                    if (component->haveIterator())
                        operation(component);
                }
            }
        }
    }
}

void CQVCoreDoc::clearObjects()
{
    forEachPerCardField([](CQVComponent* component) { component->Clear(); });
}

void CQVCoreDoc::setValueObjects(int n)
{
    forEachPerCardField([n](CQVComponent* component) { component->SetValue(n); });
}

void CQVCoreDoc::resetObjects()
{
    forEachPerCardField([](CQVComponent* component) { component->Reset(); });
}

void CQVCoreDoc::DrawCounterComponents(int page, CDDDrawer* drawer)
{
    const qvSide* side = getPage(unsigned(page), false);
    if (!side)
        return;
    for (const ComponentList* layer : {&side->mBackComponents, &side->mForeComponents}) {
        for (CQVComponent* component : resolved(*layer)) {
            if (component->haveIterator())
                component->Draw(drawer, false, false, true);
        }
    }
}

void CQVCoreDoc::giveSmartValues(const qvSide* side, int number, bool placeholders) const
{
    const int pageCount = int(mPages.size());
    for (const ComponentList* layer : {&side->mBackComponents, &side->mForeComponents}) {
        for (CQVComponent* component : resolved(*layer)) {
            const textCategory category = component->GetTextCategory();
            // Most objects take no smart value; a value is not even made for
            // them, since making one reads the clock and the time zone.
            if (category != textCategoryDateTime && !isPageNumberCategory(category))
                continue;
            // Each field gets a value of its own, made when it is handed over.
            CDDVariant value = category == textCategoryDateTime
                                   ? CDDVariant(QVariant(QDateTime::currentDateTime()))
                                   : CDDVariant();
            if (isPageNumberCategory(category))
                value.SetIntValues(number, pageCount);
            if (value.mKind == CDDVariant::kindEmpty)
                continue;
            value.SetStringValue1(getDocumentAuthor());
            value.SetStringValue2(getDocumentName());
            value.mFlag = placeholders;
            component->SetValue2(value);
        }
    }
}

void CQVCoreDoc::validateObjectsValue(bool placeholders) const
{
    // A master page is numbered by its own position, counted against the
    // pages, until a page shows it (validateMasterPageObjectsValueForPage).
    for (int i = 0; i < int(mMasterPages.size()); ++i)
        giveSmartValues(mMasterPages[size_t(i)], i + 1, placeholders);
    for (int i = 0; i < int(mPages.size()); ++i)
        giveSmartValues(mPages[size_t(i)], i + 1, placeholders);
}

void CQVCoreDoc::validateMasterPageObjectsValueForPage(int page) const
{
    if (const qvSide* master = getMasterPageForPage(unsigned(page)))
        giveSmartValues(master, page + 1, false);
}
