#pragma once

// The value of the "QVTextTag" attribute: the run belongs to the data field
// whose tag is the value's integer. Tags are compared by their integer; the
// decimal string of the tag is the key under which fields are gathered.

#include <QMetaType>
#include <QString>
#include <QVariant>

class CCTextTagAttribute
{
public:
    CCTextTagAttribute() = default;
    explicit CCTextTagAttribute(int tag) : _tag(tag) {}

    static CCTextTagAttribute textTagAttribute(int tag) { return CCTextTagAttribute(tag); }
    // From anything that answers an integer value, such as a decimal string;
    // what does not read as a number gives tag 0.
    static CCTextTagAttribute textTagAttributeWithKey(const QVariant& key);

    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    bool isEqualTo(const CCTextTagAttribute& other) const { return _tag == other._tag; }
    bool operator==(const CCTextTagAttribute& other) const { return isEqualTo(other); }
    bool operator!=(const CCTextTagAttribute& other) const { return !isEqualTo(other); }

    // The tag as a decimal string.
    QString description() const { return QString::number(_tag); }

private:
    int _tag = 0;
};

Q_DECLARE_METATYPE(CCTextTagAttribute)
