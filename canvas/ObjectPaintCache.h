#pragma once

// The canvas's bitmaps of page objects. An object is painted once into a
// bitmap at the painter's zoom, device pixel ratio and sub-pixel offset, and
// while it stays as it was the bitmap is copied in its place: outlines are
// filled, text laid out and drawn, shadows blurred and pictures scaled once
// per change of the object instead of once per repaint.
//
// A bitmap holds while the object's appearance generation (see
// CQVComponent::appearanceGeneration), its geometry, the flags it is drawn
// with and the painter's zoom and offset within a pixel are the same as
// when it was made. Only kinds whose drawing depends on nothing but their
// own state are kept (shapes, filled shapes, pictures, barcodes and plain
// text boxes), and only while they are not being edited, are drawn unturned
// when they are text, and are painted fully opaque over what lies below
// them; everything else is drawn by the caller as before.
//
// The bitmap gives the object's picture composed on its own, then laid over
// the page: the same picture as drawing in place, up to rounding of one
// step in a colour channel along antialiased edges.
//
// Memory is bounded: the bitmaps together take at most the capacity (the
// least recently painted go first), and an object whose bitmap alone would
// take more than kLargestEntryBytes is always drawn in place.
//
// Main thread only.

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <cstdint>
#include <list>
#include <unordered_map>

class CDDDrawer;
class CQVComponent;
class QPainter;

class ObjectPaintCache
{
public:
    // 48 MiB: the objects in view of a full-screen canvas at 400 % with room
    // to scroll back and forth.
    static constexpr std::int64_t kDefaultCapacityBytes = 48ll * 1024 * 1024;
    // 8 MiB, about 1,450 pixels square.
    static constexpr std::int64_t kLargestEntryBytes = 8ll * 1024 * 1024;

    explicit ObjectPaintCache(std::int64_t capacityBytes = kDefaultCapacityBytes);

    // Paints the object with the drawer's painter from its bitmap, making the
    // bitmap first when there is none that holds. `extent` is the object's
    // paint extent in page points (canvas/PaintExtent.h). False when the
    // object is not kept: then nothing was painted and the caller draws it.
    bool paint(CQVComponent& object, CDDDrawer& drawer, const QRectF& extent, bool selected,
               bool highlighted);

    // Whether the kind of the object is one that may be kept.
    static bool keepsKind(const CQVComponent& object);

    void clear();
    std::int64_t capacityBytes() const { return m_capacity; }
    // Drops the least recently painted bitmaps until the rest fit.
    void setCapacityBytes(std::int64_t bytes);
    std::int64_t bytes() const { return m_bytes; }
    int entries() const { return int(m_entries.size()); }
    // How many bitmaps were made, and how many paints came from one.
    int made() const { return m_made; }
    int reused() const { return m_reused; }

private:
    struct Key
    {
        std::uint64_t generation = 0;
        std::uint64_t partGeneration = 0; // a filled shape's picture
        QRectF bounds;
        double angle = 0.0;
        double scale = 0.0; // device pixels per point
        double pixelRatio = 1.0;
        QPointF phase; // the painter's offset within a device pixel
        bool selected = false;
        bool highlighted = false;
        bool dropTarget = false;
        bool glyphPaths = false;
        bool operator==(const Key&) const = default;
    };
    struct Entry
    {
        const CQVComponent* object = nullptr;
        Key key;
        QImage image;  // device pixels, premultiplied
        QPoint offset; // of the image, from the painter's whole-pixel origin
        std::int64_t bytes = 0;
    };

    // What the object would be drawn with now; false when it cannot be kept.
    bool keyFor(const CQVComponent& object, const CDDDrawer& drawer, bool selected,
                bool highlighted, Key& key) const;
    // Draws the object into a new bitmap; false when it cannot be kept.
    bool make(CQVComponent& object, CDDDrawer& drawer, QPainter& painter, const QRectF& extent,
              bool selected, bool highlighted, const Key& key, Entry& entry);
    void drop(std::list<Entry>::iterator at);

    std::int64_t m_capacity;
    std::int64_t m_bytes = 0;
    std::list<Entry> m_entries; // the most recently painted first
    std::unordered_map<const CQVComponent*, std::list<Entry>::iterator> m_index;
    int m_made = 0;
    int m_reused = 0;
};
