#pragma once

// A range of characters of a text: location and length, like the platform's
// ranges. Positions count UTF-16 units, one per paragraph separator.

#include <algorithm>

namespace platform::text {

class TextRange
{
public:
    int location = 0;
    int length = 0;

    constexpr TextRange() = default;
    constexpr TextRange(int loc, int len) : location(loc), length(len) {}

    constexpr int end() const { return location + length; }
    constexpr bool isEmpty() const { return length <= 0; }
    constexpr bool contains(int index) const { return index >= location && index < end(); }

    // The overlap; an empty range at the later start when there is none.
    constexpr TextRange intersected(const TextRange& o) const
    {
        const int s = std::max(location, o.location);
        const int e = std::min(end(), o.end());
        return e > s ? TextRange(s, e - s) : TextRange(s, 0);
    }
    constexpr bool intersects(const TextRange& o) const
    {
        return std::max(location, o.location) < std::min(end(), o.end());
    }
    constexpr TextRange united(const TextRange& o) const
    {
        const int s = std::min(location, o.location);
        return TextRange(s, std::max(end(), o.end()) - s);
    }

    constexpr bool operator==(const TextRange& o) const
    {
        return location == o.location && length == o.length;
    }
    constexpr bool operator!=(const TextRange& o) const { return !(*this == o); }
};

} // namespace platform::text
