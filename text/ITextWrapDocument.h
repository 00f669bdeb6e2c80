#pragma once

// What a linked text frame needs of the document its frame lies in: the wrap
// outlines of the objects its lines must avoid. The document model
// implements it; the frame container asks while the text is laid out, so
// layout works without any window (printing, export).

#include "drawing/DrawingEnums.h"

#include <QRectF>
#include <vector>

class CDDWrappingPath;

namespace platform::text {
class TextContainer;
}

class ITextWrapDocument
{
public:
    virtual ~ITextWrapDocument() = default;

    // The wrap outlines that the text of the frame owning the container has
    // to avoid within rect (container coordinates): the rectangle moved by
    // (dx, dy) into page coordinates and its corners turned by angle about
    // (cx, cy) give the area; the outlines are those of the objects above
    // the frame in the frame's own layer, topmost first, whose wrap type is
    // not 3 and whose bounds meet the area (a shared edge does not count).
    // Mode 5 takes every such outline, another mode only outlines of that
    // wrap type. Empty when no side holds the frame. The outlines belong to
    // their objects; the caller neither keeps nor destroys them.
    virtual std::vector<CDDWrappingPath*>
    GetIntersectPathForRect(const QRectF& rect, double dx, double dy, double cx, double cy,
                            double angle, const platform::text::TextContainer* container,
                            textWrap mode) const = 0;
};
