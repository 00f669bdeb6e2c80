#pragma once

// An inner address-format node: an ordered list of owned sub-formats (kept
// in row and column order by the builders) and a name, which for a
// country's block is the country code.

#include "contacts/CPosition.h"

#include <vector>

class CKnot : public CPosition
{
public:
    CKnot() = default;
    CKnot(textCategory key, const CDDString& name, int row, int column);
    ~CKnot() override;

    std::unique_ptr<CAddressFormat> clone() const override;
    int getClassID() const override { return 11; }
    bool Serialize(const CDDArchive& archive) override;

    const CDDString* name(textCategory key) const override;
    const CDDString* name() const override { return &mName; }
    bool setName(const CDDString& name, textCategory key) override;
    bool setName(const CDDString& name) override;

    CAddressFormat* addKey(textCategory key, int row, int column, const CDDString& label,
                           const CDDString& text, const CDDString& delimiter,
                           const CDDString& cascadeDelimiter, fieldMode mode,
                           textCategory phoneticLink, textCategory cascadeLink) override;
    CAddressFormat* addSubFormat(textCategory key, const CDDString& name, int row,
                                 int column) override;
    CAddressFormat* addSubFormat(std::unique_ptr<CAddressFormat> format) override;
    std::unique_ptr<CAddressFormat> setFormat(textCategory key, const CAddressFormat* format,
                                              bool keepAsIs) override;
    void eraseFormatWithKey(textCategory key) override;

    // The rows of the first and last sub-format; -1 without any.
    int getMinRow() const override;
    int getMaxRow() const override;

    bool isLinearFormat() const override { return mLinear; }
    // All sub-formats on the first one's row, one column after another.
    void convertToLinear() override;

    using CAddressFormat::getFormatWithKey;
    CAddressFormat* getFormatWithKey(textCategory key) override;
    const CDDString* labelForKey(textCategory key) const override;

    bool initEnumeration() override;
    bool nextRow() override;
    CAddressFormat* nextObjectInRow() override;
    bool sort() override;

    const std::vector<std::unique_ptr<CAddressFormat>>& subFormats() const { return mSubFormats; }

private:
    std::vector<std::unique_ptr<CAddressFormat>> mSubFormats;
    CDDString mName;
    bool mLinear = false;
    bool mFinished = false;
    int mCurrentRow = 0;
};
