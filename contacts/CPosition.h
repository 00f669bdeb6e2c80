#pragma once

// An address-format node with a key (its text category) and a place (row
// and column). On its own it stands for one field without caption.

#include "contacts/CAddressFormat.h"

class CPosition : public CAddressFormat
{
public:
    CPosition() = default;
    CPosition(textCategory key, int row, int column);

    std::unique_ptr<CAddressFormat> clone() const override;
    int getClassID() const override { return 10; }
    bool Serialize(const CDDArchive& archive) override;

    int getMinRow() const override { return mRow; }
    int getMaxRow() const override { return mRow; }
    int getRow() const override { return mRow; }
    int getColumn() const override { return mColumn; }
    void setRow(int row) override { mRow = row; }
    void setColumn(int column) override { mColumn = column; }
    textCategory getTextCategory() const override { return mTextCategory; }
    void setTextCategory(textCategory category) override { mTextCategory = category; }

    using CAddressFormat::getFormatWithKey;
    CAddressFormat* getFormatWithKey(textCategory key) override;
    bool initEnumeration() override;
    CAddressFormat* nextObjectInRow() override;

protected:
    void copyPositionTo(CPosition& copy) const;

    textCategory mTextCategory = textCategoryNone;
    int mRow = 0;
    int mColumn = 0;
    // Set once the node has been handed out in the current enumeration.
    bool mEnumerated = false;
};
