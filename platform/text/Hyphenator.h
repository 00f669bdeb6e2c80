#pragma once

// Where the words of a paragraph may be divided at the end of a line. A
// layout manager with a hyphenator and a hyphenation factor lets its lines
// break there, showing a hyphen at the break; the stored text is not
// changed.

#include <QString>
#include <vector>

namespace platform::text {

class Hyphenator
{
public:
    virtual ~Hyphenator() = default;

    // The offsets in the paragraph's text (UTF-16 units, each inside a
    // word) before which a line may break with a hyphen, ascending.
    virtual std::vector<int> hyphenationPoints(const QString& paragraph) const = 0;
};

} // namespace platform::text
