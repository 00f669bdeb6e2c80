#include "text/VerticalTextFramesetter.h"

#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"

#include <QPainter>
#include <algorithm>

using platform::text::LayoutManager;
using platform::text::TextContainer;
using platform::text::TextRange;
using platform::text::TextStorage;

VerticalTextFramesetter::VerticalTextFramesetter(const TextStorage& text)
    : mText(text), mManager(std::make_unique<LayoutManager>()),
      mContainer(std::make_unique<TextContainer>(QSizeF(0, 0)))
{
    // Columns touch the frame's edges, as a typeset frame has no padding.
    mContainer->setLineFragmentPadding(0.0);
    mManager->addTextContainer(mContainer.get());
    mText.addLayoutManager(mManager.get());
}

VerticalTextFramesetter::~VerticalTextFramesetter() = default;

bool VerticalTextFramesetter::standsUpright(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF))
        return true;
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}

TextRange VerticalTextFramesetter::layOut(const QSizeF& size)
{
    if (size == mSize && !mColumns.empty())
        return mShown;
    mSize = size;
    // The container's lines are the columns: as long as the frame is high,
    // stacked across its width.
    mContainer->setContainerSize(QSizeF(std::max(0.0, size.height()), std::max(0.0, size.width())));
    mShown = mManager->characterRangeForTextContainer(mContainer.get());
    mColumns.clear();
    for (const LayoutManager::LineFragment& line :
         mManager->lineFragmentsForTextContainer(mContainer.get())) {
        const QRectF& r = line.rect;
        mColumns.push_back(Column{line.characters, QRectF(size.width() - r.y() - r.height(), r.x(),
                                                          r.height(), r.width())});
    }
    return mShown;
}

TextRange VerticalTextFramesetter::draw(QPainter* painter, const QRectF& rect, bool glyphsAsPaths)
{
    const TextRange shown = layOut(rect.size());
    if (!painter || shown.isEmpty())
        return shown;
    const QString text = mText.string();
    painter->save();
    // Container (u, v) lies at (right − v, top + u): the lines run down the
    // page and follow each other leftwards.
    painter->translate(rect.right(), rect.top());
    painter->rotate(90.0);
    for (const Column& column : mColumns) {
        int at = column.characters.location;
        const int end = std::min<int>(column.characters.end(), int(text.size()));
        while (at < end) {
            const bool upright = standsUpright(text.at(at));
            int next = at + 1;
            while (next < end && standsUpright(text.at(next)) == upright)
                ++next;
            if (!upright) {
                mManager->drawGlyphsForCharacterRange(TextRange(at, next - at), QPointF(0, 0),
                                                      painter, glyphsAsPaths);
            } else {
                // Each glyph turned back about the middle of its place.
                for (int i = at; i < next; ++i) {
                    const QPointF c =
                        mManager->boundingRectForCharacterRange(TextRange(i, 1), mContainer.get())
                            .center();
                    painter->save();
                    painter->translate(c);
                    painter->rotate(-90.0);
                    painter->translate(-c);
                    mManager->drawGlyphsForCharacterRange(TextRange(i, 1), QPointF(0, 0), painter,
                                                          glyphsAsPaths);
                    painter->restore();
                }
            }
            at = next;
        }
    }
    painter->restore();
    return shown;
}
