#pragma once

// What a view that takes dropped page objects tells the sources of a drag
// about itself: the style new objects take, the size a shape kind gets, and
// its scale, so that a dragged shape looks under the pointer as it will look
// when dropped. The canvas implements it; drag sources look for it at the
// focus.

#include <QSizeF>

class CQVComponent;

class CCDropProperties
{
public:
    virtual ~CCDropProperties() = default;

    // The document's default box style; null without one.
    virtual CQVComponent* getDefComponent() const = 0;
    // The size a new object of the shape kind gets.
    virtual QSizeF getComponentSizeByComponentType(int componentType) const = 0;
    // A length in points as the view shows it.
    virtual double getPointAfterConvertation(double value) const = 0;
};
