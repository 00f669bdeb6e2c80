#pragma once

// The raster card images of a print job, kept within a byte budget: the
// image used longest ago goes first when a new one would not fit. An image
// larger than the whole budget is handed back but not kept.

#include <QImage>
#include <list>
#include <map>
#include <tuple>

class CardImageCache
{
public:
    // What an image shows: a design (by identity), its side and, for a
    // person merge, the person's index (-1 otherwise).
    struct Key
    {
        const void* design = nullptr;
        int side = 0;
        int person = -1;
        auto operator<=>(const Key&) const = default;
    };

    static constexpr qint64 kDefaultBudget = 256LL * 1024 * 1024;

    explicit CardImageCache(qint64 budget = kDefaultBudget)
        : m_budget(budget)
    {}

    // The image for the key, now the most recently used; null when absent.
    QImage find(const Key& key);
    // Keeps the image for the key, evicting the least recently used images
    // until the whole fits the budget.
    void insert(const Key& key, const QImage& image);
    void clear();

    qint64 budget() const { return m_budget; }
    // A smaller budget evicts at once.
    void setBudget(qint64 budget);
    qint64 bytes() const { return m_bytes; }
    // The most bytes held at any time since the cache was made.
    qint64 peakBytes() const { return m_peak; }
    int count() const { return int(m_entries.size()); }

private:
    using Entry = std::pair<Key, QImage>;
    void evictTo(qint64 limit);

    qint64 m_budget;
    qint64 m_bytes = 0;
    qint64 m_peak = 0;
    std::list<Entry> m_entries; // most recently used first
    std::map<Key, std::list<Entry>::iterator> m_index;
};
