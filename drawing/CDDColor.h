#pragma once

// The model layer's colour value: one colour held as a private copy, white
// by default. A colour-less value (no colour at all) also exists; it comes
// from setData with an invalid colour and from reading a stored empty colour.

#include <QColor>
#include <optional>

class QPainter;

class CDDColor
{
public:
    CDDColor();
    CDDColor(float r, float g, float b, float a);
    // An invalid QColor gives a colour-less value.
    explicit CDDColor(const QColor& color);

    CDDColor(const CDDColor&) = default;
    CDDColor& operator=(const CDDColor&) = default;
    ~CDDColor() = default;

    // The colour; an invalid QColor when the value is colour-less.
    QColor getData() const;
    void setData(const QColor& color);

    void setRGBA(float r, float g, float b, float a);
    // The alpha component; 0 for a colour-less value.
    float getOpacity() const;
    // The same colour with the given alpha; a colour-less value stays so.
    void setOpacity(float alpha);

    // Equal when both colours have the same colour model and components. Two
    // colour-less values are equal too: the linked colour setters of page
    // objects stop on equality, and would call each other without end if a
    // colour-less value never equalled the one just stored.
    bool operator==(const CDDColor& other) const;
    bool operator!=(const CDDColor& other) const { return !(*this == other); }

    // Takes the other's colour; a null pointer changes nothing.
    void copy(const CDDColor* other);

    // Makes the colour the painter's current fill and stroke colour. A
    // colour-less value leaves the painter's colours as they are.
    void set(QPainter* painter) const;

private:
    std::optional<QColor> mColor;
};
