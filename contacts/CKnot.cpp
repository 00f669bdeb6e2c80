/*
 * Keeps the children of a node in one owned list and answers searches, edits and enumeration for
 * the whole subtree by passing them down. The row range and the start of an enumeration rely on
 * the list being in row and column order. addSubFormat restores that order after each insertion,
 * while reading keeps the stored order and a later setRow or setColumn on a child leaves the list
 * as it is. Enumeration state lives in the nodes, so a tree carries one traversal at a time.
 */
#include "contacts/CKnot.h"

#include "contacts/CLeaf.h"
#include "drawing/CDDArchive.h"

#include <algorithm>
#include <limits>

namespace {

const char* const kArrayKey = "array";

bool byPlace(const std::unique_ptr<CAddressFormat>& a, const std::unique_ptr<CAddressFormat>& b)
{
    return CAddressFormat::compare(a.get(), b.get());
}

} // namespace

CKnot::CKnot(textCategory key, const CDDString& name, int row, int column)
    : CPosition(key, row, column), mName(name)
{}

CKnot::~CKnot() = default;

std::unique_ptr<CAddressFormat> CKnot::clone() const
{
    auto copy = std::make_unique<CKnot>();
    copyPositionTo(*copy);
    copy->mName = mName;
    copy->mLinear = mLinear;
    // A child that cannot be copied is left out. The traversal state is not copied either, so the
    // copy needs its own initEnumeration.
    for (const auto& sub : mSubFormats) {
        if (std::unique_ptr<CAddressFormat> subCopy = sub->clone())
            copy->mSubFormats.push_back(std::move(subCopy));
    }
    return copy;
}

bool CKnot::Serialize(const CDDArchive& archive)
{
    if (!CPosition::Serialize(archive))
        return false;
    if (archive.IsStoring()) {
        archive.SetData("format ID", mName);
        archive.BeginArrayData();
        for (const auto& sub : mSubFormats) {
            // Each child writes into its own nested archive, which is then appended to the array.
            // One failing child makes the whole write answer false.
            CDDArchive child(&archive, nullptr, nullptr);
            if (!sub->Serialize(child) || !archive.SetData(kArrayKey, child))
                return false;
        }
        archive.EndArrayData(kArrayKey);
        return archive.SetData("isLinearFormat", mLinear);
    }

    archive.GetData("format ID", mName);
    CDDArchive holder(&archive, nullptr, nullptr);
    if (archive.GetData(kArrayKey, holder) && holder.array()) {
        // Children are replaced only once a stored array has been found; without one the present
        // children stay.
        mSubFormats.clear();
        const int count = holder.countObjectsInArray();
        for (int i = 0; i < count; ++i) {
            const CDDArchive element(&holder, i);
            // An element of another class is left out; the rest still reads.
            if (std::unique_ptr<CAddressFormat> node = SerializeFromArchive(element))
                mSubFormats.push_back(std::move(node));
        }
    }
    archive.GetData("isLinearFormat", &mLinear);
    return true;
}

const CDDString* CKnot::name(textCategory key) const
{
    const CAddressFormat* found = getFormatWithKey(key);
    if (!found)
        return nullptr;
    // This case must be answered here: calling name(key) on the found node would re-enter this
    // method without end when that node is this knot.
    if (found == this)
        return &mName;
    return found->name(key);
}

bool CKnot::setName(const CDDString& name, textCategory key)
{
    CAddressFormat* found = getFormatWithKey(key);
    if (!found)
        return false;
    if (found == this)
        mName = name;
    else
        found->setName(name, key);
    return true;
}

bool CKnot::setName(const CDDString& name)
{
    mName = name;
    return true;
}

CAddressFormat* CKnot::addKey(textCategory key, int row, int column, const CDDString& label,
                              const CDDString& text, const CDDString& delimiter, const CDDString&,
                              fieldMode mode, textCategory phoneticLink, textCategory)
{
    return addSubFormat(
        std::make_unique<CLeaf>(key, row, column, label, mode, text, delimiter, phoneticLink));
}

CAddressFormat* CKnot::addSubFormat(textCategory key, const CDDString& name, int row, int column)
{
    return addSubFormat(std::make_unique<CKnot>(key, name, row, column));
}

CAddressFormat* CKnot::addSubFormat(std::unique_ptr<CAddressFormat> format)
{
    if (!format)
        return nullptr;
    // The address is taken before the move empties format. Sorting moves the owning pointers and
    // not the nodes, so the answer stays valid.
    CAddressFormat* added = format.get();
    mSubFormats.push_back(std::move(format));
    // Stable, so a node added at an occupied place comes after those already there.
    std::stable_sort(mSubFormats.begin(), mSubFormats.end(), byPlace);
    return added;
}

std::unique_ptr<CAddressFormat> CKnot::setFormat(textCategory key, const CAddressFormat* format,
                                                 bool keepAsIs)
{
    if (!format)
        return nullptr;
    for (auto& sub : mSubFormats) {
        if (sub->getTextCategory() != key) {
            // Deeper levels are searched in list order before the next child is looked at. They
            // receive true, so the linear conversion below applies to direct children of the knot
            // first called.
            if (std::unique_ptr<CAddressFormat> replaced = sub->setFormat(key, format, true))
                return replaced;
            continue;
        }
        std::unique_ptr<CAddressFormat> copy = format->clone();
        if (!copy)
            return nullptr;
        if (!keepAsIs) {
            // The lookup runs before the swap. With key 104 it can find the very block being
            // replaced, whose linear layout then passes on to the copy.
            const CAddressFormat* country = getFormatWithKey(kCountryKey);
            if (country && country->isLinearFormat())
                copy->convertToLinear();
        }
        // The copy takes over the old place, so the list stays in order without sorting. Its own
        // key is kept, even if it differs from the one searched for.
        copy->setRow(sub->getRow());
        copy->setColumn(sub->getColumn());
        // The old node has to leave the slot first, since assigning over it would delete it
        // instead of handing it to the caller.
        std::unique_ptr<CAddressFormat> replaced = std::move(sub);
        sub = std::move(copy);
        return replaced;
    }
    return nullptr;
}

// Removes each direct child with the key, duplicates included, and does not look deeper. The nodes
// are deleted, so pointers to them from earlier lookups become invalid.
void CKnot::eraseFormatWithKey(textCategory key)
{
    std::erase_if(mSubFormats, [key](const auto& sub) { return sub->getTextCategory() == key; });
}

int CKnot::getMinRow() const
{
    return mSubFormats.empty() ? -1 : mSubFormats.front()->getRow();
}

int CKnot::getMaxRow() const
{
    return mSubFormats.empty() ? -1 : mSubFormats.back()->getRow();
}

void CKnot::convertToLinear()
{
    if (!mSubFormats.empty()) {
        // Row and column are read before the loop rewrites the first child. Children at (2, 1),
        // (2, 4) and (3, 0) end up at (2, 1), (2, 2) and (2, 3). Nested knots are moved but keep
        // their inner layout.
        const int row = mSubFormats.front()->getRow();
        const qint64 column = mSubFormats.front()->getColumn();
        for (size_t i = 0; i < mSubFormats.size(); ++i) {
            // A column read from a document may sit at the end of the range.
            const qint64 next =
                std::min<qint64>(column + qint64(i), std::numeric_limits<int>::max());
            mSubFormats[i]->setRow(row);
            mSubFormats[i]->setColumn(int(next));
        }
    }
    mLinear = true;
}

CAddressFormat* CKnot::getFormatWithKey(textCategory key)
{
    // The knot itself comes before its descendants, and among duplicates the first in list order
    // wins.
    if (key == mTextCategory)
        return this;
    for (const auto& sub : mSubFormats) {
        if (CAddressFormat* found = sub->getFormatWithKey(key))
            return found;
    }
    return nullptr;
}

const CDDString* CKnot::labelForKey(textCategory key) const
{
    for (const auto& sub : mSubFormats) {
        if (const CDDString* label = sub->labelForKey(key))
            return label;
    }
    return nullptr;
}

bool CKnot::initEnumeration()
{
    if (mSubFormats.empty())
        return false;
    mFinished = false;
    mCurrentRow = mSubFormats.front()->getRow();
    // Children restart as well, or fields handed out in an earlier traversal would be missing from
    // this one.
    for (const auto& sub : mSubFormats)
        sub->initEnumeration();
    return true;
}

CAddressFormat* CKnot::nextObjectInRow()
{
    if (mFinished)
        return nullptr;
    for (const auto& sub : mSubFormats) {
        if (sub->getRow() != mCurrentRow)
            continue;
        // A child with nothing left in its row answers null and is passed over, so repeated calls
        // walk through the row field by field.
        if (CAddressFormat* next = sub->nextObjectInRow())
            return next;
    }
    return nullptr;
}

bool CKnot::nextRow()
{
    if (mFinished)
        return false;
    // Nested knots use up their own rows before the outer row moves on. If row 0 holds a leaf and
    // a knot with rows 0 and 1, and row 1 holds a leaf, the traversal has three rows.
    for (const auto& sub : mSubFormats) {
        if (sub->getRow() == mCurrentRow && sub->nextRow())
            return true;
    }
    // Rows are consecutive: a gap ends the enumeration.
    const qint64 following = qint64(mCurrentRow) + 1;
    for (const auto& sub : mSubFormats) {
        if (sub->getRow() == following) {
            mCurrentRow = int(following);
            return true;
        }
    }
    mFinished = true;
    return false;
}

// Needed after places were changed directly or a tree was read, since neither puts the list in
// order.
bool CKnot::sort()
{
    std::stable_sort(mSubFormats.begin(), mSubFormats.end(), byPlace);
    for (const auto& sub : mSubFormats)
        sub->sort();
    return true;
}
