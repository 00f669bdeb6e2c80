/*
 * Copies one field and moves its caption, phonetic link and delimiter to and from an archive,
 * after the base class has handled key and place.
 */
#include "contacts/CLeaf.h"

#include "drawing/CDDArchive.h"

CLeaf::CLeaf(textCategory key, int row, int column, const CDDString& label, fieldMode mode,
             const CDDString& text, const CDDString& delimiter, textCategory phoneticLink)
    : CPosition(key, row, column), mLabel(label), mMode(mode), mText(text), mDelimiter(delimiter),
      mPhoneticLink(phoneticLink)
{}

std::unique_ptr<CAddressFormat> CLeaf::clone() const
{
    // The copy starts from defaults and is filled member by member, so a member added to the class
    // has to be added here too, or copies lose it.
    auto copy = std::make_unique<CLeaf>();
    copyPositionTo(*copy);
    copy->mLabel = mLabel;
    copy->mMode = mMode;
    copy->mText = mText;
    copy->mDelimiter = mDelimiter;
    copy->mPhoneticLink = mPhoneticLink;
    copy->mCascadeDelimiter = mCascadeDelimiter;
    copy->mCascadeLink = mCascadeLink;
    return copy;
}

bool CLeaf::Serialize(const CDDArchive& archive)
{
    if (!CPosition::Serialize(archive))
        return false;
    if (archive.IsStoring()) {
        archive.SetData("label", mLabel);
        archive.SetData("phoneticLink", int(mPhoneticLink));
        archive.SetData("phoneticDelimiter", mDelimiter);
        return true;
    }
    archive.GetData("label", mLabel);
    // The link travels as an int, and the member changes only if the archive holds an entry.
    int link = mPhoneticLink;
    if (archive.GetData("phoneticLink", &link))
        mPhoneticLink = textCategory(link);
    archive.GetData("phoneticDelimiter", mDelimiter);
    return true;
}
