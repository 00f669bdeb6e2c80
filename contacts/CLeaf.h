#pragma once

// One field of an address format: its caption, how it is shown, its text,
// the text placed between it and the next field, and the category whose
// phonetic reading belongs to it.

#include "contacts/CPosition.h"

class CLeaf : public CPosition
{
public:
    CLeaf() = default;
    CLeaf(textCategory key, int row, int column, const CDDString& label, fieldMode mode,
          const CDDString& text, const CDDString& delimiter, textCategory phoneticLink);

    std::unique_ptr<CAddressFormat> clone() const override;
    int getClassID() const override { return 12; }
    // Mode and text are not stored: a leaf read back has mode -1 and no text.
    bool Serialize(const CDDArchive& archive) override;

    const CDDString* getLabel() const override { return &mLabel; }
    void setLabel(const CDDString& label) override { mLabel = label; }
    fieldMode getMode() const override { return mMode; }
    const CDDString* getText() const override { return &mText; }
    const CDDString* getDelimiter() const override { return &mDelimiter; }
    textCategory getPhoneticLink() const override { return mPhoneticLink; }
    const CDDString* getCascadeDelimiter() const override { return &mCascadeDelimiter; }
    textCategory getCascadeLink() const override { return mCascadeLink; }

    // A leaf answers its caption whatever the key.
    const CDDString* labelForKey(textCategory key) const override { return &mLabel; }

private:
    CDDString mLabel;
    fieldMode mMode = -1;
    CDDString mText;
    CDDString mDelimiter;
    textCategory mPhoneticLink = textCategoryNone;
    // No operation sets these two.
    CDDString mCascadeDelimiter;
    textCategory mCascadeLink = textCategoryNone;
};
