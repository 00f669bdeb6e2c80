#pragma once

// The model layer's string value. It holds one immutable string and is cheap
// to copy (the text is shared). A value made by a constructor always holds a
// string (empty by default); only setData with a null string makes it hold
// none, and such a value compares unequal to everything and is not empty.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class CDDText;

class CDDString
{
public:
    CDDString();
    // A null QString gives the empty string.
    CDDString(const QString& string); // NOLINT(google-explicit-constructor): a string value

    // A copy of the text's plain characters. The text lives above this
    // layer: these two are defined with it, for the code that links it.
    explicit CDDString(const CDDText& text);
    CDDString& operator=(const CDDText& text);

    CDDString(const CDDString&) = default;
    CDDString& operator=(const CDDString&) = default;
    ~CDDString() = default;

    // The held string; a null QString when none is held.
    QString getData() const;
    // Stores the string; a null QString stores none.
    void setData(const QString& string);

    bool isEmpty() const;
    bool operator==(const CDDString& other) const;
    bool operator!=(const CDDString& other) const { return !(*this == other); }
    bool isEqualToData(const QString& string) const;
    QByteArray UTF8String() const;
    void appendString(const CDDString& other);

    // New strings for the name and address composition. The caller owns them.
    static std::unique_ptr<CDDString>
    createStringByAppendingString(const QString& suffix, const CDDString& reference,
                                  const CDDString& base, bool check, bool requireInReference);
    static std::unique_ptr<CDDString>
    createStringByRemovingString(const QString& suffix, const CDDString& unused,
                                 const CDDString& base, bool unusedCheck, bool unusedRequire);
    static std::unique_ptr<CDDString> createStringWithCapitalize(const CDDString& s,
                                                                 bool upperSingle);
    static std::unique_ptr<CDDString> createStringWithUppercase(const CDDString& s);

    // The default text of new text objects.
    static CDDString createDefTextLabel();
    // n in base 26 with the letters as digits: 0 A, 25 Z, 26 BA, 676 BAA.
    static CDDString getAlphasFromInt(int n, bool upper);
    // "Master A" for master page 0, "Master B" for 1, ...
    static CDDString getNameForMasterPage(int index);
    // The country code whose country names match the text, or the empty string.
    static CDDString getCountryCodeFromString(const CDDString& text);

private:
    std::optional<QString> mString;
};
