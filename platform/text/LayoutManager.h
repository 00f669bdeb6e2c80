#pragma once

// Lays a TextStorage out into an ordered list of TextContainers and answers
// the questions of the text system about the result.
//
// Each paragraph is a QTextLayout (the document block's own). Its lines go
// one after the other into the first container, each placed where the
// container's line fragment answer puts it, and when a container has no more
// room the lines continue in the next one. Text that finds no room in any
// container is not laid out.
//
// Glyphs are counted as characters: a glyph index is the index of the
// character it shows. Geometry is in container coordinates (points, y down).
// Layout is lazy: a query lays out as much text as it needs; changes to the
// storage or to a container's geometry invalidate from there on.
//
// Metrics are printer metrics: design metrics, no hinting, one point per
// unit whatever device the text is later drawn on.

#include "platform/text/TextRange.h"

#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <vector>

class QPainter;
class QTextBlock;
class QTextLayout;

namespace platform::text {

class Hyphenator;
class TextContainer;
class TextStorage;

class LayoutManager : public QObject
{
    Q_OBJECT

public:
    // One laid-out line: which container holds it, its line fragment (the
    // whole slot the container gave it, spacing included) and used rectangle
    // (where its glyphs are, padding included), and where its baseline lies
    // below the fragment's top.
    struct LineFragment
    {
        int block = 0;        // paragraph number
        int lineInBlock = 0;  // line of that paragraph's layout
        int container = 0;    // index into textContainers()
        TextRange characters; // the paragraph separator belongs to the last line
        QRectF rect;
        QRectF usedRect;
        double baseline = 0.0; // from rect.top()
        QPointF lineOrigin;    // where the QTextLine is positioned, container coordinates
    };

    explicit LayoutManager(QObject* parent = nullptr);
    ~LayoutManager() override;

    TextStorage* textStorage() const { return mStorage; }
    // Moves this manager to another storage (or none): it leaves the old
    // one's list and joins the new one's.
    void replaceTextStorage(TextStorage* storage);

    // ---- Containers (not owned; a container leaves when destroyed) ---------
    const std::vector<TextContainer*>& textContainers() const { return mContainers; }
    void addTextContainer(TextContainer* container);
    virtual void insertTextContainer(TextContainer* container, int index);
    virtual void removeTextContainerAtIndex(int index);
    int indexOfTextContainer(const TextContainer* container) const;

    // ---- Invalidation ------------------------------------------------------
    // Lays the text out again from the first character of this container on.
    void textContainerChangedGeometry(TextContainer* container);
    // Lays the text out again from this character on.
    void invalidateLayout(int fromCharacter);

    // ---- Layout queries -----------------------------------------------------
    void ensureLayoutForTextContainer(TextContainer* container);
    void ensureLayoutForCharacterRange(TextRange range);

    int numberOfCharacters() const;
    // Whether a character (glyph) with this index exists in the text, laid
    // out or not.
    bool isValidCharacterIndex(int index) const;
    // The characters laid out in the container.
    TextRange characterRangeForTextContainer(TextContainer* container);
    // The container that holds the character; null when it is not laid out.
    TextContainer* textContainerForCharacterIndex(int index, TextRange* effectiveRange = nullptr);
    // The line that holds the character; its line fragment and used
    // rectangle. Empty rectangles when the character is not laid out.
    const LineFragment* lineFragmentForCharacterIndex(int index);
    QRectF lineFragmentRectForCharacterIndex(int index, TextRange* lineRange = nullptr);
    QRectF lineFragmentUsedRectForCharacterIndex(int index, TextRange* lineRange = nullptr);
    // Where the character's glyph starts: x from the fragment's left, y of
    // the baseline from the fragment's top.
    QPointF locationForCharacterIndex(int index);
    // The lines of a container, in order.
    std::vector<LineFragment> lineFragmentsForTextContainer(TextContainer* container);
    // The union of the used rectangles of a container's lines.
    QRectF usedRectForTextContainer(TextContainer* container);
    // The area of the characters in the container: their extent on each line
    // and the full height of those lines. An empty range gives the line the
    // index lies in, with no width; in an empty text, the line where text
    // would start.
    QRectF boundingRectForCharacterRange(TextRange range, TextContainer* container);
    // The rectangle a line would take at the end of the text when the text is
    // empty or ends with a paragraph separator; empty otherwise.
    QRectF extraLineFragmentRect();

    // Whether all of the text is laid out in the containers.
    bool containersHoldAllText();
    // The first character that found no room, or the text's length.
    int firstUnlaidCharacterIndex();

    // ---- Hyphenation -------------------------------------------------------
    // How readily words are divided at line ends: below 0.05 never, from
    // there on wherever the hyphenator allows (the line then shows a hyphen
    // at the break; the text itself is not changed). 0 when made.
    float hyphenationFactor() const { return mHyphenationFactor; }
    void setHyphenationFactor(float factor);
    // Where words may be divided; not owned, and it must outlive its use
    // here. Without one no word is divided.
    const Hyphenator* hyphenator() const { return mHyphenator; }
    void setHyphenator(const Hyphenator* hyphenator);

    // ---- Drawing -----------------------------------------------------------
    // Draws the laid-out glyphs of the range, each container's lines offset
    // by origin (the container's top left on the painter). With
    // glyphsAsPaths every glyph is drawn as its outline: filled, or stroked
    // with a line of a thirtieth of its size where the text is outlined.
    void drawGlyphsForCharacterRange(TextRange range, const QPointF& origin, QPainter* painter,
                                     bool glyphsAsPaths = false);
    // The outlines of the laid-out glyphs of the range, placed like drawing.
    QPainterPath glyphOutlinesForCharacterRange(TextRange range, const QPointF& origin);

    // ---- For TextStorage and TextContainer ---------------------------------
    void setTextStorage(TextStorage* storage);
    void processEditing(int from, int removed, int added);
    void forgetTextContainer(TextContainer* container);

signals:
    // The layout from this character on is no longer valid.
    void layoutInvalidated(int fromCharacter);

protected:
    // Layout reached a container's end (atEnd false, the next container
    // follows) or the end of the work: the text ended in container (atEnd
    // true), or the text ran out of containers (container null, atEnd true).
    virtual void didCompleteLayoutForTextContainer(TextContainer* container, bool atEnd);

private:
    struct BlockInfo;
    // A paragraph laid out with soft hyphens at its hyphenation points, in a
    // layout of its own; positions map between the two texts.
    struct HyphenatedBlock;
    std::unique_ptr<HyphenatedBlock> hyphenatedBlock(const QTextBlock& block) const;
    // The layout that holds the lines of a laid-out paragraph, and offsets
    // in the paragraph's stored text to and from offsets in that layout.
    const QTextLayout* layoutOfBlock(const QTextBlock& block) const;
    int layoutOffset(int blockNumber, int offset) const;
    void truncateFrom(int fromCharacter);
    // Lays out paragraphs until the predicate holds or the work is done.
    template <typename Done> void layOutUntil(Done done);
    bool layOutNextBlock();
    bool layoutComplete() const { return mFinished; }
    const LineFragment* lineAt(int index);
    std::vector<LineFragment>::const_iterator firstLineEndingAfter(int index) const;
    void drawLine(const LineFragment& line, TextRange range, const QPointF& origin,
                  QPainter* painter, bool glyphsAsPaths, QPainterPath* collect);

    TextStorage* mStorage = nullptr;
    std::vector<TextContainer*> mContainers;
    std::vector<LineFragment> mLines;
    std::vector<int> mBlockSpecial; // per laid-out block: 1 when it needs the careful drawing
    // Where the next paragraph goes.
    int mNextBlock = 0;
    int mNextContainer = 0;
    double mNextY = 0.0;
    bool mFinished = false; // all text laid out or no room left
    bool mOverflow = false; // stopped for want of room
    int mFirstUnlaid = 0;
    QRectF mExtraLine;
    int mExtraLineContainer = -1;
    std::vector<std::unique_ptr<HyphenatedBlock>> mHyphenated; // per laid-out block, or null
    float mHyphenationFactor = 0.0f;
    const Hyphenator* mHyphenator = nullptr;
};

} // namespace platform::text
