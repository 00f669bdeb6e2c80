#pragma once

// The small element tree the stock and paper-size files are read into.
// Element names keep their spelling; callers compare them without case.

#include <QString>
#include <vector>

namespace layoutxml {

struct Element
{
    QString name;
    // The text that the element starts with (its first child node), when it
    // has one; null otherwise.
    QString text;
    bool hasContent = false;
    bool childSeen = false;
    std::vector<Element> children;

    bool is(const char* other) const { return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0; }
};

// Files larger than this are refused.
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// Reads the file and gives the root's complete child elements in order. A
// fault in the XML keeps the entries read before it and logs where it was.
// False, with the message "Format XML was not found", when the file cannot
// be read; false when it holds no root element or refuses to parse at all.
bool readEntries(const QString& path, std::vector<Element>& entries);

// The text of the element when it has content.
inline const QString* content(const Element& e)
{
    return e.hasContent ? &e.text : nullptr;
}

} // namespace layoutxml
