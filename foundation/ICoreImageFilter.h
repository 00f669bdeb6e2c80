#pragma once

// What the image-effects plug-in offers: a dialog that edits or crops a
// picture, and the result. The plug-in is a Qt plug-in whose root object
// implements this interface (Q_INTERFACES(ICoreImageFilter)).

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QtPlugin>

class ICoreImageFilter
{
public:
    virtual ~ICoreImageFilter() = default;

    virtual bool GLIFShowDialog(const QImage& image, const QRectF& rect) = 0;

    // Runs the dialog on the image; true when the user confirmed it.
    virtual bool CIFShowDialog(const QImage& image, bool useSelection, const QRectF& rect) = 0;

    // The newer form that also learns the size of the source picture. Callers
    // use it only when supportsSourceSize() says the plug-in has it.
    virtual bool supportsSourceSize() const { return false; }
    virtual bool CIFShowDialog(const QImage& image, bool useSelection, const QRectF& rect,
                               const QSizeF& sourceSize)
    {
        return CIFShowDialog(image, useSelection, rect);
    }

    // The selection the user made, and whether there is one.
    virtual QRectF CIFSelectionRect() const = 0;
    virtual bool CIFIsSelected() const = 0;

    virtual QImage CIFOutputImage() const = 0;
};

#define ICoreImageFilter_iid "org.plenwick.ICoreImageFilter/1.0"
Q_DECLARE_INTERFACE(ICoreImageFilter, ICoreImageFilter_iid)
