/*
 * Holds the key and place that knots and leaves share, and behaves as a tree of one field in
 * searches and enumerations.
 */
#include "contacts/CPosition.h"

#include "drawing/CDDArchive.h"

CPosition::CPosition(textCategory key, int row, int column)
    : mTextCategory(key), mRow(row), mColumn(column)
{}

// Leaves mEnumerated out, so a copy counts as not yet handed out, whatever the state of its
// source.
void CPosition::copyPositionTo(CPosition& copy) const
{
    copy.mReserved = mReserved;
    copy.mTextCategory = mTextCategory;
    copy.mRow = mRow;
    copy.mColumn = mColumn;
}

std::unique_ptr<CAddressFormat> CPosition::clone() const
{
    auto copy = std::make_unique<CPosition>();
    copyPositionTo(*copy);
    return copy;
}

bool CPosition::Serialize(const CDDArchive& archive)
{
    if (!CAddressFormat::Serialize(archive))
        return false;
    if (archive.IsStoring()) {
        archive.SetData("tc", int(mTextCategory));
        archive.SetData("row", mRow);
        archive.SetData("col", mColumn);
        return true;
    }
    int category = mTextCategory;
    if (archive.GetData("tc", &category))
        mTextCategory = textCategory(category);
    archive.GetData("row", &mRow);
    archive.GetData("col", &mColumn);
    return true;
}

CAddressFormat* CPosition::getFormatWithKey(textCategory key)
{
    return key == mTextCategory ? this : nullptr;
}

bool CPosition::initEnumeration()
{
    mEnumerated = false;
    return true;
}

CAddressFormat* CPosition::nextObjectInRow()
{
    // Hands itself out once after each initEnumeration, then answers null, which lets
    // CKnot::nextObjectInRow go on to the next child.
    if (mEnumerated)
        return nullptr;
    mEnumerated = true;
    return this;
}
