/*
 * Holds the images in a list ordered by last use, with a map from key to list position; both and
 * the byte count must change together. A hit in find moves to the front, so evictTo, which drops
 * from the back, removes the longest unused first.
 */
#include "layouts/CardImageCache.h"

QImage CardImageCache::find(const Key& key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return QImage();
    // Splicing moves the node itself, so the iterator in the index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return it->second->second;
}

void CardImageCache::insert(const Key& key, const QImage& image)
{
    if (const auto it = m_index.find(key); it != m_index.end()) {
        m_bytes -= it->second->second.sizeInBytes();
        m_entries.erase(it->second);
        m_index.erase(it);
    }
    const qint64 size = image.sizeInBytes();
    if (image.isNull() || size > m_budget)
        return;
    // With a budget of 100 and 70 held, an image of 40 first evicts down to at most 60.
    evictTo(m_budget - size);
    m_entries.emplace_front(key, image);
    m_index[key] = m_entries.begin();
    m_bytes += size;
    m_peak = std::max(m_peak, m_bytes);
}

void CardImageCache::clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void CardImageCache::setBudget(qint64 budget)
{
    m_budget = budget;
    evictTo(budget);
}

void CardImageCache::evictTo(qint64 limit)
{
    while (m_bytes > limit && !m_entries.empty()) {
        m_bytes -= m_entries.back().second.sizeInBytes();
        m_index.erase(m_entries.back().first);
        m_entries.pop_back();
    }
}
