#pragma once

// One marker of a ruler: a tab stop or an indent of the paragraph being
// edited, or whatever else the ruler's client shows there. A value: the
// ruler keeps copies, and a marker handed to a menu or a client is a copy.
//
// The location is in the client's coordinates along the ruler; the image is
// drawn with its origin point on the ruler's marker line at that location.

#include <QImage>
#include <QMetaType>
#include <QPointF>
#include <QVariant>

namespace platform {

class RulerMarker
{
public:
    RulerMarker() = default;
    RulerMarker(double location, const QImage& image, const QPointF& imageOrigin,
                const QVariant& representedObject = QVariant())
        : m_location(location), m_image(image), m_imageOrigin(imageOrigin),
          m_representedObject(representedObject)
    {}

    double markerLocation() const { return m_location; }
    void setMarkerLocation(double location) { m_location = location; }

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    QPointF imageOrigin() const { return m_imageOrigin; }
    void setImageOrigin(const QPointF& origin) { m_imageOrigin = origin; }

    // What the marker stands for (a tab stop, the name of an indent).
    const QVariant& representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object) { m_representedObject = object; }

    bool isMovable() const { return m_movable; }
    void setMovable(bool movable) { m_movable = movable; }
    // Whether dragging it off the ruler removes it.
    bool isRemovable() const { return m_removable; }
    void setRemovable(bool removable) { m_removable = removable; }

    bool operator==(const RulerMarker& other) const
    {
        return m_location == other.m_location && m_imageOrigin == other.m_imageOrigin &&
               m_representedObject == other.m_representedObject && m_movable == other.m_movable &&
               m_removable == other.m_removable && m_image.size() == other.m_image.size();
    }
    bool operator!=(const RulerMarker& other) const { return !(*this == other); }

private:
    double m_location = 0.0;
    QImage m_image;
    QPointF m_imageOrigin;
    QVariant m_representedObject;
    bool m_movable = true;
    bool m_removable = false;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::RulerMarker)
