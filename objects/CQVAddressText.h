#pragma once

// A text box bound to one field of a contact: a text category (what the
// field holds), an address type (which of the contact's entries) and a
// to/from side of the address panel. The merge of a contact hands every
// object the contact's value for each category it reports; the object takes
// the value only when side, category and address type are all its own.
//
// Plain address texts come only from stored documents; the field tool and
// the change of category make named texts, which derive from this class.

#include "objects/CQVText.h"

#include <QString>
#include <functional>

class CQVAddressText : public CQVText
{
public:
    // 0: never enabled; 1: always; 2: while it holds text or is edited.
    enum fieldMode : int
    {
        fieldModeNever = 0,
        fieldModeAlways = 1,
        fieldModeWithText = 2,
    };

    // Answers the country code ("us", "ca", ...) of an address format, that
    // is the name of its country part; empty when it has none. The address
    // formats belong to the contacts layer, which registers this at start-up;
    // an empty function removes it.
    using CountryCodeHook = std::function<QString(const CAddressFormat*)>;
    static void setCountryCodeHook(CountryCodeHook hook);

    explicit CQVAddressText(const CQVComponent* style);
    CQVAddressText(bool toFrom, textCategory category, addressType type, const CQVComponent* style);
    CQVAddressText(double x, double y, textCategory category, const CQVComponent* style);
    ~CQVAddressText() override;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 9; }
    bool sizeDependsOnContents() const override { return true; }
    // An empty field is hit anywhere strictly inside its (turned) box.
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;

    textCategory GetTextCategory() const override { return mTextCategory; }
    // Also gives the placeholder the category's name.
    void SetTextCategory(textCategory category) override;
    CQVComponent* GetObjectForTextCategory(textCategory category) override;
    const CQVComponent* GetObjectForTextCategory(textCategory category) const override;
    int GetContainTextCategories(textCategory* categories, int capacity) const override;
    bool setFormat(const CAddressFormat* format, int mode) override;
    void SetString(const CDDString& string) override { CQVText::SetString(string); }
    // Takes the value only when side, category and address type are its own.
    void SetString2(bool toFrom, textCategory category, addressType type, const CDDString& value,
                    textCategory containerCategory, bool flag) override;
    bool isFieldEditor() const override { return true; }
    compType getType() const override { return compType(5); }
    int GetMenuAllowMask() const override { return 16; }
    addressType GetAddressType() const override { return mAddressType; }
    void SetAddressType(addressType type) override { mAddressType = type; }
    bool IsPreferredAddress() const override { return mPreferred; }
    void SetPreferredAddress(bool preferred) override { mPreferred = preferred; }
    bool GetToFrom() const override { return mToFrom; }
    void SetToFrom(bool toFrom) override { mToFrom = toFrom; }
    void selectAll() override;
    // Without a misspelt word, tells the window to go on with the next
    // object; otherwise edits the field and selects the first one.
    void spellCheckingForNextSubComponent() override;

    // ---- The address field's own operations --------------------------------
    // Opens the shared field editor on the field, as an address field.
    virtual void startEditTextInPanel(void* context);
    virtual bool canCombineToAddressPanel() const { return true; }
    virtual void setMode(int mode) { mFieldMode = mode; }
    virtual int getMode() const { return mFieldMode; }
    virtual double GetPaddedLeftSizeX() const { return 0.0; }
    // The room kept right of the field when fields share a line of the
    // address panel, less twice the text's container padding.
    virtual double GetPaddedRightSizeX() const;
    virtual double GetPaddedTopSizeY() const { return 0.0; }
    virtual double GetPaddedBottomSizeY() const { return 0.0; }
    virtual bool isEnabled(bool force) const;
    virtual void SetLocation(int) {}

    // 0 for an address format of the US, 2 of Canada, 1 for any other.
    int addressFormatKind() const { return mFormatKind; }

protected:
    // The field's defaults, after the text box's own.
    void initAddressText();
    // The spelling step over `field`'s text (this object's own, or a member
    // it edits), reported for this object.
    void checkSpellingOfField(CQVAddressText& field);

    int mFieldMode = fieldModeWithText;
    textCategory mTextCategory = textCategoryPlainText;
    bool mToFrom = true;
    addressType mAddressType = addressTypeWork;
    bool mPreferred = true;
    int mFormatKind = 1;
};
