#pragma once

// One thumbnail cell of a picture catalog, as a value: what the cell shows
// (its image reference, caption and record), and where its thumbnail stands
// (loaded, loading, failed). The generation is the fill of the catalog the
// cell belongs to: a thumbnail that arrives for an older fill is dropped.

#include "platform/image/Image.h"

#include <QString>
#include <QVariantMap>

struct CCPictCellData
{
    QString _imageRef;
    QString _imageHint;
    QVariantMap _itemDictionary;
    // The thumbnail (or picture) the cell shows; empty while none is loaded.
    platform::Image image;
    QString toolTip;
    // A file the thumbnail is read from in place of the one the reference
    // names (the photo libraries keep their own thumbnails).
    QString thumbnailPath;
    bool _isFullImageExist = true;
    int _imageWidthInPixels = 0;
    int _imageHeightInPixels = 0;
    bool _isImageLoaded = false;
    bool _isImageLoading = false;
    // A load was tried and gave no picture; not tried again until the
    // reference changes.
    bool loadFailed = false;
    quint64 generation = 0;

    // A new reference drops the loaded state and the failure mark; a null one
    // also removes the image.
    void setImageReference(const QString& reference)
    {
        _imageRef = reference;
        _isImageLoaded = false;
        loadFailed = false;
        if (reference.isNull())
            image = platform::Image();
    }
    // nil is ignored, as for the record a cell keeps.
    void setItemDictionary(const QVariantMap& record)
    {
        if (!record.isEmpty())
            _itemDictionary = record;
    }
    // Neither a reference nor an image: the cell draws nothing.
    bool isEmpty() const { return _imageRef.isEmpty() && image.isNull(); }
};
