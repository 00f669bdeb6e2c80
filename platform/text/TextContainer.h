#pragma once

// A region that a layout manager fills with lines of text. The layout
// manager proposes a line rectangle (container coordinates: origin top left,
// y down) and the container answers where the line fragment really goes.
// This base class is a plain box of its size; containers of other shapes (a
// circle, a frame that flows around objects) answer the question their way.

#include <QRectF>
#include <QSizeF>

namespace platform::text {

class LayoutManager;

class TextContainer
{
public:
    explicit TextContainer(const QSizeF& size = QSizeF(1.0e6, 1.0e6));
    virtual ~TextContainer();

    TextContainer(const TextContainer&) = delete;
    TextContainer& operator=(const TextContainer&) = delete;

    QSizeF containerSize() const { return mSize; }
    // Lays the text out again from this container on when the size changes.
    void setContainerSize(const QSizeF& size);

    // Blank space at both ends of every line fragment.
    double lineFragmentPadding() const { return mPadding; }
    void setLineFragmentPadding(double padding);

    LayoutManager* layoutManager() const { return mLayoutManager; }

    // False for containers whose lines are not all the box width.
    virtual bool isSimpleRectangularTextContainer() const { return true; }

    // The line fragment for the proposed rectangle, or an empty rectangle
    // when the container has no room for the line at or below it (the rest
    // of the text then goes to the next container). A fragment may lie lower
    // than proposed; the next line is proposed below it.
    virtual QRectF lineFragmentRect(const QRectF& proposed) const;

    // The container's place in its layout manager's list, told to it when
    // containers are inserted or removed. Containers that keep a chain
    // position (linked frames) take it; others need not.
    virtual void setIndex(int index) { (void)index; }

protected:
    // Called by the layout manager when the container joins (or, with null,
    // leaves) it.
    virtual void setLayoutManager(LayoutManager* manager) { mLayoutManager = manager; }

private:
    friend class LayoutManager;
    QSizeF mSize;
    double mPadding = 5.0;
    LayoutManager* mLayoutManager = nullptr;
};

} // namespace platform::text
