#pragma once

// A pass over a binary property list before libplist reads it.
//
// libplist follows object references recursively without a depth limit, and
// copies an object once for every reference to it, so a small file can nest
// deep enough to overflow the stack or share objects into an exponential
// tree. This pass walks the object graph once, without recursion, and
// rejects cycles, references out of range, truncated objects, object kinds
// the value mapping has no place for, and trees too deep or too large.

#include <QByteArrayView>
#include <QString>
#include <unordered_set>

namespace platform::plist {

class BinaryChecker
{
public:
    // An empty string when libplist may read the bytes, else what is wrong.
    // Unsigned integers from 2^63 on are stored 16 bytes wide; their values
    // go into *unsignedValues, since libplist hands every integer over as
    // the same 64 bits.
    static QString check(QByteArrayView bytes, std::unordered_set<quint64>* unsignedValues = nullptr);
};

} // namespace platform::plist
