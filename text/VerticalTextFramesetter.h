#pragma once

// Vertical text of a linked text frame: the whole text set in columns that
// run from the top of the frame down, the first column at the right edge and
// each next one to its left. Latin and other horizontal scripts lie turned a
// quarter to the right along the column; Han, kana and Hangul stand upright.
//
// The framesetter works on its own copy of the text, taken when it is made,
// and lays it out with the text engine into a container whose lines are the
// columns: the container's width is the column length (the frame's height)
// and its height the frame's width.

#include "platform/text/TextRange.h"
#include "platform/text/TextStorage.h"

#include <QRectF>
#include <QSizeF>
#include <memory>
#include <vector>

class QPainter;

namespace platform::text {
class LayoutManager;
class TextContainer;
} // namespace platform::text

class VerticalTextFramesetter
{
public:
    struct Column
    {
        platform::text::TextRange characters;
        // The column in the frame rectangle, relative to its top-left corner.
        QRectF rect;
    };

    explicit VerticalTextFramesetter(const platform::text::TextStorage& text);
    ~VerticalTextFramesetter();
    VerticalTextFramesetter(const VerticalTextFramesetter&) = delete;
    VerticalTextFramesetter& operator=(const VerticalTextFramesetter&) = delete;

    const platform::text::TextStorage& text() const { return mText; }

    // Lays the text out for a frame of that size; answers the characters
    // that found room.
    platform::text::TextRange layOut(const QSizeF& size);
    // The columns of the last layout, right to left.
    const std::vector<Column>& columns() const { return mColumns; }

    // Lays out for the rectangle and draws the columns in it; with
    // glyphsAsPaths every glyph is drawn as its outline. Answers the
    // characters shown.
    platform::text::TextRange draw(QPainter* painter, const QRectF& rect, bool glyphsAsPaths);

private:
    // Where a glyph of the column stands upright instead of lying turned.
    static bool standsUpright(QChar c);

    platform::text::TextStorage mText;
    std::unique_ptr<platform::text::LayoutManager> mManager;
    std::unique_ptr<platform::text::TextContainer> mContainer;
    std::vector<Column> mColumns;
    platform::text::TextRange mShown;
    QSizeF mSize;
};
