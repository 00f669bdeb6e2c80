#pragma once

// One cell of a photo import grid: which photo it shows and, once drawn, its
// thumbnail. Cells are values the grid keeps by index.

#include "platform/image/Image.h"

#include <QString>
#include <QVariantMap>

struct CCiPhotoCellData
{
    // The photo's image key in the reader (iPhoto, Aperture).
    QString _imageIndex;
    // The album the photo was listed from.
    qsizetype _albumIndex = -1;
    // The thumbnail file, also the name its loaded image is registered under;
    // empty for a cell without thumbnail (it draws nothing).
    QString _imageRef;
    // The caption under the thumbnail.
    QString _imageName;
    // The Photos media record.
    QVariantMap _itemDictionary;
    bool _isImageLoaded = false;
    platform::Image image;

    bool hasPhoto() const { return !_imageIndex.isEmpty() || !_itemDictionary.isEmpty(); }
};
