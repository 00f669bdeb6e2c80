#pragma once

// The text container of one linked text frame. All frames of a chain hand
// their containers, in chain order, to the chain's one layout manager, which
// fills the first, continues in the second and so on. The container knows
// where its frame lies on the page (origin and rotation), which frame owns
// it and its place in the chain, and it shapes every line: it asks the
// frame's document for the wrap outlines of the objects above the frame that
// cross the line, and shortens, moves or drops the line so that the text
// avoids them.
//
// Container coordinates: (x, y) lies at (originX + x, originY + y) on the
// page before the rotation, which turns it by the angle about the centre of
// the container rectangle.

#include "platform/text/TextContainer.h"

#include <QRectF>
#include <QSizeF>

class CDDTextBlock;
class ITextExtOwner;
class TextBlockEditor;

class CCTextExtContainer : public platform::text::TextContainer
{
public:
    // The block keeps the storage of the chain the container belongs to.
    explicit CCTextExtContainer(const QSizeF& size, CDDTextBlock* block = nullptr);

    void setIndex(int index) override { _index = index; }
    int index() const { return _index; }

    ITextExtOwner* owner() const { return _owner; }
    void setOwner(ITextExtOwner* owner) { _owner = owner; }
    CDDTextBlock* textBlock() const { return mBlock; }

    void setAngle(double angle) { mdAngle = angle; }
    double getAngle() const { return mdAngle; }
    void setOriginX(double x) { mdOriginX = x; }
    double getOriginX() const { return mdOriginX; }
    void setOriginY(double y) { mdOriginY = y; }
    double getOriginY() const { return mdOriginY; }
    // The container's size and page origin from the rectangle.
    void setBounds(const QRectF& bounds);
    QRectF bounds() const;

    // The editor that shows this container while the frame is edited.
    TextBlockEditor* textView() const { return mTextView; }
    void setTextView(TextBlockEditor* view) { mTextView = view; }

    bool isSimpleRectangularTextContainer() const override { return false; }
    // The line for the proposed rectangle, around the wrap outlines of the
    // objects above the frame; a line that finds no room moves down by its
    // own height until it fits. None below the bottom, without height or
    // from the right edge on: the rest of the text goes to the next frame.
    QRectF lineFragmentRect(const QRectF& proposed) const override;

protected:
    void setLayoutManager(platform::text::LayoutManager* manager) override;

private:
    double mdOriginX = 0.0;
    double mdOriginY = 0.0;
    double mdAngle = 0.0;
    ITextExtOwner* _owner = nullptr;
    int _index = 0;
    CDDTextBlock* mBlock = nullptr;
    TextBlockEditor* mTextView = nullptr;
};
