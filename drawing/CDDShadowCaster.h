#pragma once

// What a drop shadow needs of the object that casts it. Page objects live in
// the document model above the drawing layer; the page-object base derives
// from this interface with operations of the same names, so that every page
// object can hand itself to CDDShadow::draw.

#include "drawing/DrawingEnums.h"

class CDDColor;
class CDDDrawer;

class CDDShadowCaster
{
public:
    virtual ~CDDShadowCaster() = default;

    // The unrotated bounds in points, and the turn about their centre.
    virtual double GetOriginX() const = 0;
    virtual double GetOriginY() const = 0;
    virtual double GetSizeX() const = 0;
    virtual double GetSizeY() const = 0;
    virtual double GetAngle() const = 0;
    virtual bool IsFlipX() const = 0;
    virtual bool IsFlipY() const = 0;

    // What the silhouette depends on: a change of these rebuilds it.
    virtual float GetStrokeWidth() const = 0;
    virtual const CDDColor* GetStrokeColor() const = 0;
    virtual const CDDColor* GetFillColor() const = 0;

    // Pictures cast a shadow as transparent as their image.
    virtual int getClassID() const = 0;
    virtual fillType GetFillingType() const = 0;
    virtual float GetImageOpacity() const = 0;

    // Draws the object. The shadow calls it with the drawer's shadow pass set
    // on a drawer of its own, turned so that the object comes out upright and
    // unmirrored; the object must not draw its own shadow then.
    virtual void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) = 0;
};
