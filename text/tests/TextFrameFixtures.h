#pragma once

// Linked text frames without the page-object layer: a frame object that owns
// a text block, and a document that answers the wrap query over two layers
// of objects the way the document model does (the frame's own layer, from
// the top down to the frame).

#include "drawing/CDDWrappingPath.h"
#include "foundation/GeometryHelpers.h"
#include "platform/text/TextAttributes.h"
#include "text/CDDTextBlock.h"
#include "text/ITextExtOwner.h"
#include "text/ITextWrapDocument.h"

#include <QFont>
#include <QPolygonF>
#include <memory>
#include <vector>

namespace plenwick::test {

inline platform::text::TextAttributes frameFont(double size = 12)
{
    platform::text::TextAttributes a;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    a.setFont(font);
    return a;
}

// The outline of a rectangle turned by the angle about its centre, as the
// page-object base builds it.
inline CDDWrappingPath wrapOutline(const QRectF& r, textWrap type, double angle = 0.0)
{
    return CDDWrappingPath(platform::BezierPath::rect(r), type, 0.0, angle, false, false);
}

class FakeWrapDocument;

class FakeFrame : public ITextExtOwner
{
public:
    FakeFrame(const QRectF& frame, double angle = 0.0)
        : mFrame(frame), block(frame.width(), frame.height())
    {
        block.textContainer()->setOwner(this);
        block.textContainer()->setAngle(angle);
        block.recalculateTextContainerBounds();
    }
    QRectF textExtFrame() const override { return mFrame; }
    const ITextWrapDocument* textWrapDocument() const override { return document; }

    QRectF mFrame;
    const ITextWrapDocument* document = nullptr;
    CDDTextBlock block;
};

class FakeWrapDocument : public ITextWrapDocument
{
public:
    struct Item
    {
        bool background = false;
        FakeFrame* frame = nullptr;
        std::shared_ptr<CDDWrappingPath> outline;
    };

    // Stacks an object on top of its layer.
    void addObstacle(const CDDWrappingPath& outline, bool background = false)
    {
        items.push_back(Item{background, nullptr, std::make_shared<CDDWrappingPath>(outline)});
    }
    void addFrame(FakeFrame* frame, bool background = false)
    {
        frame->document = this;
        items.push_back(Item{background, frame, nullptr});
    }

    std::vector<CDDWrappingPath*>
    GetIntersectPathForRect(const QRectF& rect, double dx, double dy, double cx, double cy,
                            double angle, const platform::text::TextContainer* container,
                            textWrap mode) const override
    {
        ++queries;
        int frameIndex = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].frame && items[i].frame->block.textContainer() == container)
                frameIndex = int(i);
        }
        if (frameIndex < 0)
            return {};
        const bool layer = items[size_t(frameIndex)].background;
        QPolygonF corners;
        for (QPointF p : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
            double x = p.x() + dx;
            double y = p.y() + dy;
            if (angle != 0.0)
                rotatePoint(&x, &y, angle, cx, cy);
            corners << QPointF(float(x), float(y));
        }
        const QRectF area = corners.boundingRect();
        std::vector<CDDWrappingPath*> out;
        for (int i = int(items.size()) - 1; i > frameIndex; --i) {
            const Item& item = items[size_t(i)];
            if (item.background != layer || !item.outline)
                continue;
            const textWrap type = item.outline->getWrapType();
            if (type == textWrapNone || !item.outline->getPath()->bounds().intersects(area))
                continue;
            if (int(mode) == 5 || type == mode)
                out.push_back(item.outline.get());
        }
        return out;
    }

    std::vector<Item> items;
    mutable int queries = 0;
};

} // namespace plenwick::test
