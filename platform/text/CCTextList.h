#pragma once

// The value of the "QVTextList" attribute: the paragraph is an item of a list
// of the value's list type (0 none, 1 numbers, 2 letters, 3 bullets, 4
// dashes). The paragraphs of one list carry the same list: copies of a value
// share its identity, so two lists of the same type stay apart.

#include <QMetaType>
#include <QString>
#include <cstdint>

class CCTextList
{
public:
    // A new list of type 0, distinct from every other list.
    CCTextList();
    explicit CCTextList(int listType);

    int listType() const { return _listType; }
    void setListType(int type) { _listType = type; }

    // Whether both values are the same list (whatever their types now are).
    bool isSameList(const CCTextList& other) const { return _identity == other._identity; }

    bool operator==(const CCTextList& other) const
    {
        return _identity == other._identity && _listType == other._listType;
    }
    bool operator!=(const CCTextList& other) const { return !(*this == other); }

    // The marker text of item n (counted from 0), between two tabs: "1.",
    // "A.", the bullet, "-". Letters run A to Z, then AA, AB and so on; a list
    // of another type makes no marker.
    QString bulletMarkerForLineNumber(int n) const;

private:
    int _listType = 0;
    std::uint64_t _identity = 0;
};

Q_DECLARE_METATYPE(CCTextList)
