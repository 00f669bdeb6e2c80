#pragma once

// The value handed to a smart field: empty, up to three integers (page number
// and page count), or an object (a date); plus a placeholder flag and two
// texts that travel with it.

#include "drawing/CDDString.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class CDDVariant
{
public:
    enum Kind : std::int32_t
    {
        kindEmpty = 0,
        kindIntegers = 1,
        kindObject = 3,
    };

    // Empty, holding the current date as its object.
    CDDVariant();
    explicit CDDVariant(int value);
    explicit CDDVariant(const QVariant& object);

    CDDVariant(const CDDVariant&) = default;
    CDDVariant& operator=(const CDDVariant&) = default;
    ~CDDVariant() = default;

    void SetIntValues(int a, int b);
    void SetIntValues(int a, int b, int c);
    void SetStringValue1(const CDDString& s);
    void SetStringValue2(const CDDString& s);

    // Integers: the first as "%i"; an object: its description in the user's
    // locale (a date in the long form); anything else: the empty string.
    QString GetStringValue() const;

    std::int32_t mKind = kindEmpty;
    std::int32_t mValue1 = 0;
    std::int32_t mValue2 = 0;
    std::int32_t mValue3 = 0;
    QVariant mObject;
    // Set by callers that want the formatter's placeholder texts shown.
    bool mFlag = false;
    // Null when none.
    QString mString1;
    QString mString2;
};
