#pragma once

// Lists repeat the same few keys in every dictionary, and the archives of
// documents the same short values ("YES", "0", "Text"): decoding each once
// and sharing the QString saves time and memory for large lists. One cache
// serves one read; both property-list readers use it.

#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::plist {

class StringCache
{
public:
    QString get(std::string_view view)
    {
        const auto found = strings_.find(view);
        if (found != strings_.end())
            return found->second;
        QString decoded = QString::fromUtf8(view.data(), qsizetype(view.size()));
        if (strings_.size() < kMaxEntries)
            strings_.emplace(std::string(view), decoded);
        return decoded;
    }

private:
    static constexpr size_t kMaxEntries = 4096;
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> strings_;
};

} // namespace platform::plist
