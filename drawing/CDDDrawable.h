#pragma once

// What the drawing layer needs of an object it renders outside any window
// (PDF data and drag images): its drawing rectangle, its size and its draw
// operation. Page objects sit above the drawing layer, so they are reached
// through this interface; the document model implements it for its page
// objects (the drawing rectangle is GetDrawRect(left, top, right, bottom,
// false, false), the draw call Draw(drawer, false, false, false)).

#include <QRectF>
#include <QSizeF>

class CDDDrawer;

class CDDDrawable
{
public:
    virtual ~CDDDrawable() = default;

    // The area the object draws into, in page points.
    virtual QRectF drawableRect() const = 0;
    // The object's own width and height in points.
    virtual QSizeF drawableSize() const = 0;
    // Draws the object with the drawer, as printing does.
    virtual void drawWith(CDDDrawer& drawer) = 0;
};
