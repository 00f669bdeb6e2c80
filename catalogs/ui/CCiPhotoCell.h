#pragma once

// How a cell of a photo import grid looks: the thumbnail fitted into the box
// above the caption, with a soft shadow, the caption centred under it (or
// starting just inside the box and cut at its end when it is wider), and a
// rounded yellow frame around a selected thumbnail.
//
// The thumbnail is read the first time the cell is drawn, decoded at the size
// of the cell (a large photo is never decoded whole) and registered under its
// path, so that every grid showing the photo again reuses it. A thumbnail
// that cannot be read leaves the cell empty; the next drawing tries again.

#include "catalogs/CCiPhotoCellData.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

class CCiPhotoCell
{
public:
    CCiPhotoCell() = delete;

    // The thumbnail's box inside a cell's drawing rectangle.
    static QRectF pictureBox(const QRectF& drawingRect);
    // The picture of that size fitted into the box, whole points, centred.
    static QRectF imageRectForBox(const QSizeF& imageSize, const QRectF& box);
    // The thumbnail's rectangle in the cell; empty without a thumbnail.
    static QRectF imageRectForBounds(const CCiPhotoCellData& cell, const QRectF& drawingRect);

    // Loads the thumbnail when the cell has none yet; true when it has one.
    static bool loadImage(CCiPhotoCellData& cell, const QRectF& drawingRect,
                          qreal devicePixelRatio);
    // Draws the cell into its frame (loading the thumbnail first).
    static void drawInteriorWithFrame(QPainter& painter, CCiPhotoCellData& cell,
                                      const QRectF& frame, bool selected, qreal devicePixelRatio);
};
