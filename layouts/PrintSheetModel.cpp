/*
 * Works out what a print sheet offers and shows from plain numbers and lists, and keeps up to four
 * views for reuse. The offered sides become menu items, whose tags are the side values that the
 * notes, page counts, notices and cache slots branch on. The sheet count is for one side, and
 * pageCount doubles it when both are printed. Only the cache holds state; it makes its views
 * through the factory passed to it.
 */
#include "layouts/PrintSheetModel.h"

#include "layouts/CPrintingView.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

} // namespace

PrintSheetModel::SidesOffered PrintSheetModel::sidesOffered(const std::vector<DesignSides>& designs,
                                                            int printSide)
{
    // One design with content is enough to offer a side. Asking for both sides or duplex adds
    // neither by itself.
    SidesOffered offered;
    for (const DesignSides& design : designs) {
        if (!design.frontEmpty || printSide == CPrintingView::kPrintSideFront)
            offered.front = true;
        if (!design.backEmpty || printSide == CPrintingView::kPrintSideBack)
            offered.back = true;
    }
    return offered;
}

std::vector<PrintSideItem> PrintSheetModel::sideItems(SidesOffered offered)
{
    std::vector<PrintSideItem> items;
    if (offered.front)
        items.push_back({QStringLiteral("Front"), CPrintingView::kPrintSideFront});
    if (offered.back)
        items.push_back({QStringLiteral("Back Side"), CPrintingView::kPrintSideBack});
    if (offered.both()) {
        items.push_back({QStringLiteral("Both Sides"), CPrintingView::kPrintSideBoth});
        items.push_back({QStringLiteral("Duplex"), CPrintingView::kPrintSideDuplex});
    }
    return items;
}

int PrintSheetModel::selectedSideIndex(const std::vector<PrintSideItem>& items, int printSide)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].tag == printSide)
            return int(i);
    }
    // A side that is no longer offered, such as duplex when only fronts are, falls back to the
    // first item.
    return items.empty() ? -1 : 0;
}

QString PrintSheetModel::sideNotesPage(int printSide)
{
    if (printSide == CPrintingView::kPrintSideBoth || printSide == CPrintingView::kPrintSideDuplex)
        return QStringLiteral("two_sided");
    if (printSide == CPrintingView::kPrintSideBack)
        return QStringLiteral("back");
    return QStringLiteral("front");
}

int PrintSheetModel::documentCount(const std::vector<PrintDesignPtr>& documentList)
{
    int runs = 0;
    const PrintDesign* previous = nullptr;
    for (size_t i = 0; i < documentList.size(); ++i) {
        const PrintDesign* current = documentList[i].get();
        // Designs are compared by address, so the list A, A, B, A has 3 runs. The test for the
        // first index lets a leading null count as a run as well.
        if (i == 0 || current != previous)
            ++runs;
        previous = current;
    }
    return runs;
}

PrintSheetModel::CardCount PrintSheetModel::defaultCardCount(int personCount, int designCount,
                                                             int documentCount,
                                                             int largestPhotoList,
                                                             int cardsPerSheet)
{
    if (personCount > 0)
        return {personCount, personCount, QStringLiteral("people")};
    // The count and the number shown can differ: 3 designs in 2 runs give 3 cards but show 2
    // documents.
    if (designCount > 1)
        return {designCount, documentCount, QStringLiteral("documents")};
    const int count = largestPhotoList > 0 ? largestPhotoList : std::max(cardsPerSheet, 0);
    return {count, 1, QStringLiteral("person")};
}

int PrintSheetModel::sheets(qint64 startFrom, qint64 cardsCount, qint64 cardsPerSheet)
{
    if (cardsPerSheet <= 0)
        return 1;
    // Places skipped before the first card count as used: starting at 3 with 10 cards and 8 per
    // sheet uses 12 places, 1.5 sheets, so 2. Single precision rounds totals above 16777216, so a
    // wider type could change the result for very large jobs.
    const float used = float(startFrom - 1 + cardsCount);
    const float sheets = std::ceil(used / float(cardsPerSheet));
    if (!(sheets > 0.0f))
        return 0;
    // float(INT_MAX) rounds up to 2147483648, so a value below it fits an int and the rest are
    // capped.
    return sheets >= float(INT_MAX) ? INT_MAX : int(sheets);
}

int PrintSheetModel::pageCount(int sheets, int printSide)
{
    const bool twoSided =
        printSide == CPrintingView::kPrintSideBoth || printSide == CPrintingView::kPrintSideDuplex;
    if (!twoSided)
        return sheets;
    // The cap is tested before doubling, as a signed overflow would be undefined.
    return sheets > INT_MAX / 2 ? INT_MAX : sheets * 2;
}

QString PrintSheetModel::doubleSidedNoticeFormat(int printSide)
{
    if (printSide == CPrintingView::kPrintSideDuplex)
        return QStringLiteral("Attention: duplex double-sided cards");
    if (printSide == CPrintingView::kPrintSideBoth)
        return QStringLiteral("Attention: double-sided cards");
    return QString();
}

QString PrintSheetModel::doubleSidedNotice(int printSide, int sheets)
{
    const QString key = doubleSidedNoticeFormat(printSide);
    if (key.isEmpty())
        return QString();
    QString text = platform::localized(QStringLiteral("pw"), key);
    // The number is put in by text replacement, so a translation may place "%d" anywhere or leave
    // it out.
    text.replace(QLatin1String("%d"), QString::number(sheets));
    return text;
}

std::optional<int> PrintSheetModel::typedValue(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // toInt fails on empty text, fractions and numbers beyond int. The test against 1 holds even
    // when the minimum is 0 or less.
    if (!ok || value < 1 || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// With an area of 500, a preview of 300 sits at 100. A preview of 800 may lie between -300 and 0:
// 20 becomes 0, -400 becomes -300 and -100 stays.
double PrintSheetModel::checkBounds(double origin, double childExtent, double extent)
{
    if (extent > childExtent)
        return (extent - childExtent) * 0.5;
    if (origin > 0.0)
        return 0.0;
    if (origin + childExtent < extent)
        return extent - childExtent;
    return origin;
}

// ---- Cached views -------------------------------------------------------------------------------

int PrintViewCache::slotFor(int printSide, bool raster)
{
    if (printSide == CPrintingView::kPrintSideFront)
        return raster ? 0 : 1;
    if (printSide == CPrintingView::kPrintSideBack)
        return raster ? 2 : 3;
    return -1;
}

PrintViewCache::ViewPtr PrintViewCache::choose(int printSide, bool raster, bool fresh,
                                               const Factory& factory)
{
    const int slot = slotFor(printSide, raster);
    if (slot >= 0 && !fresh && m_slots[size_t(slot)])
        return m_slots[size_t(slot)];
    ViewPtr view = factory ? factory(printSide, raster) : nullptr;
    // A fresh view replaces the cached one, while others holding the old pointer keep it alive. A
    // null from the factory is stored too, which leaves the slot empty, so the next call tries
    // again.
    if (slot >= 0)
        m_slots[size_t(slot)] = view;
    return view;
}

PrintViewCache::ViewPtr PrintViewCache::cached(int slot) const
{
    // The result of slotFor can be passed straight in: -1 gives null, and no view is made here.
    return slot >= 0 && slot < int(m_slots.size()) ? m_slots[size_t(slot)] : nullptr;
}

void PrintViewCache::clear()
{
    for (ViewPtr& view : m_slots)
        view.reset();
}
