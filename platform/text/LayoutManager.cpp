#include "platform/text/LayoutManager.h"

#include "platform/text/Hyphenator.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextShadow.h"
#include "platform/text/TextStorage.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <cmath>

namespace platform::text {

namespace {

using P = TextAttributes::Property;

// How often a line is proposed again when its real height differs from the
// guess (a container may answer a taller proposal elsewhere).
constexpr int kMaxProposals = 4;

ParagraphStyle styleOf(const QTextBlock& block)
{
    const QTextBlockFormat bf = block.blockFormat();
    if (bf.hasProperty(P::ParagraphStyleProperty)) {
        const QVariant v = bf.property(P::ParagraphStyleProperty);
        if (v.metaType() == QMetaType::fromType<ParagraphStyle>())
            return v.value<ParagraphStyle>();
    }
    return ParagraphStyle::defaultStyle();
}

QFont fontOf(const QTextCharFormat& f, const QTextDocument* doc)
{
    QFont font = f.font();
    return font.resolve(doc->defaultFont());
}

// The height a line of this font takes: ascent, descent and leading.
double defaultLineHeight(const QFont& font)
{
    const QFontMetricsF m(font, TextAttributes::layoutDevice());
    return m.ascent() + m.descent() + std::max(0.0, m.leading());
}

bool needsCarefulDrawing(const QTextCharFormat& f)
{
    return (f.hasProperty(P::BaselineOffsetProperty) &&
            f.doubleProperty(P::BaselineOffsetProperty) != 0.0) ||
           (f.hasProperty(P::StrokeWidthProperty) &&
            f.doubleProperty(P::StrokeWidthProperty) != 0.0) ||
           f.hasProperty(P::ShadowProperty);
}

QTextOption optionFor(const ParagraphStyle& ps)
{
    QTextOption opt;
    opt.setUseDesignMetrics(true);
    opt.setAlignment(ps.qtAlignment());
    switch (ps.lineBreakMode) {
    case ParagraphStyle::CharWrapping:
        opt.setWrapMode(QTextOption::WrapAnywhere);
        break;
    case ParagraphStyle::Clipping:
    case ParagraphStyle::TruncatingHead:
    case ParagraphStyle::TruncatingTail:
    case ParagraphStyle::TruncatingMiddle:
        opt.setWrapMode(QTextOption::NoWrap);
        break;
    default:
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        break;
    }
    QList<QTextOption::Tab> tabs;
    tabs.reserve(ps.tabStops.size());
    for (const TextTab& t : ps.tabStops)
        tabs.append(t.toQtTab());
    opt.setTabs(tabs);
    opt.setTabStopDistance(ps.defaultTabInterval > 0 ? ps.defaultTabInterval : 28.0);
    return opt;
}

double lineHeightFor(double natural, const ParagraphStyle& ps)
{
    double h = natural;
    if (ps.lineHeightMultiple > 0)
        h *= ps.lineHeightMultiple;
    if (ps.minimumLineHeight > 0)
        h = std::max(h, ps.minimumLineHeight);
    if (ps.maximumLineHeight > 0)
        h = std::min(h, ps.maximumLineHeight);
    return h;
}

} // namespace

struct LayoutManager::HyphenatedBlock
{
    std::unique_ptr<QTextLayout> layout;
    // Offsets in the stored paragraph before which a soft hyphen stands in
    // the layout's text, ascending.
    std::vector<int> points;

    // A stored offset lies after the hyphens inserted at or before it, so
    // that a line broken at a hyphen starts with the next stored character.
    int toLayout(int offset) const
    {
        return offset +
               int(std::upper_bound(points.begin(), points.end(), offset) - points.begin());
    }
    // A layout offset counts the hyphens that stand before it (the j-th
    // stands at points[j] + j).
    int toStorage(int offset) const
    {
        size_t lo = 0;
        size_t hi = points.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (points[mid] + int(mid) < offset)
                lo = mid + 1;
            else
                hi = mid;
        }
        return offset - int(lo);
    }
};

LayoutManager::LayoutManager(QObject* parent) : QObject(parent) {}

LayoutManager::~LayoutManager()
{
    for (TextContainer* c : mContainers)
        c->setLayoutManager(nullptr);
    if (mStorage)
        mStorage->removeLayoutManager(this);
}

void LayoutManager::replaceTextStorage(TextStorage* storage)
{
    if (storage == mStorage)
        return;
    if (mStorage)
        mStorage->removeLayoutManager(this);
    if (storage)
        storage->addLayoutManager(this);
}

void LayoutManager::setTextStorage(TextStorage* storage)
{
    mStorage = storage;
    truncateFrom(0);
}

void LayoutManager::processEditing(int from, int, int)
{
    truncateFrom(std::max(0, from));
}

void LayoutManager::addTextContainer(TextContainer* container)
{
    insertTextContainer(container, int(mContainers.size()));
}

void LayoutManager::insertTextContainer(TextContainer* container, int index)
{
    if (!container)
        return;
    if (container->layoutManager() && container->layoutManager() != this)
        container->layoutManager()->removeTextContainerAtIndex(
            container->layoutManager()->indexOfTextContainer(container));
    if (indexOfTextContainer(container) >= 0)
        return;
    index = std::clamp(index, 0, int(mContainers.size()));
    // Lines before the new container stay; the rest are laid out again.
    auto firstAffected = std::find_if(mLines.begin(), mLines.end(),
                                      [&](const LineFragment& l) { return l.container >= index; });
    const int from = firstAffected != mLines.end() ? firstAffected->characters.location
                     : mFinished && mOverflow      ? mFirstUnlaid
                                                   : numberOfCharacters();
    mContainers.insert(mContainers.begin() + index, container);
    container->setLayoutManager(this);
    truncateFrom(from);
}

void LayoutManager::removeTextContainerAtIndex(int index)
{
    if (index < 0 || index >= int(mContainers.size()))
        return;
    TextContainer* c = mContainers[size_t(index)];
    textContainerChangedGeometry(c);
    mContainers.erase(mContainers.begin() + index);
    c->setLayoutManager(nullptr);
    truncateFrom(mLines.empty() ? 0 : mLines.back().characters.end());
}

void LayoutManager::forgetTextContainer(TextContainer* container)
{
    const int index = indexOfTextContainer(container);
    if (index < 0)
        return;
    textContainerChangedGeometry(container);
    mContainers.erase(mContainers.begin() + index);
    truncateFrom(mLines.empty() ? 0 : mLines.back().characters.end());
}

void LayoutManager::setHyphenationFactor(float factor)
{
    if (factor == mHyphenationFactor)
        return;
    mHyphenationFactor = factor;
    truncateFrom(0);
}

void LayoutManager::setHyphenator(const Hyphenator* hyphenator)
{
    if (hyphenator == mHyphenator)
        return;
    mHyphenator = hyphenator;
    truncateFrom(0);
}

std::unique_ptr<LayoutManager::HyphenatedBlock>
LayoutManager::hyphenatedBlock(const QTextBlock& block) const
{
    if (!mHyphenator || mHyphenationFactor < 0.05f)
        return nullptr;
    const QString text = block.text();
    if (text.isEmpty())
        return nullptr;
    std::vector<int> points;
    for (int p : mHyphenator->hyphenationPoints(text)) {
        if (p > 0 && p < text.size() && (points.empty() || p > points.back()) &&
            text.at(p - 1) != QChar::SoftHyphen && text.at(p) != QChar::SoftHyphen)
            points.push_back(p);
    }
    if (points.empty())
        return nullptr;
    QString shown;
    shown.reserve(text.size() + qsizetype(points.size()));
    int from = 0;
    for (int p : points) {
        shown += QStringView(text).mid(from, p - from);
        shown += QChar::SoftHyphen;
        from = p;
    }
    shown += QStringView(text).mid(from);

    auto hb = std::make_unique<HyphenatedBlock>();
    hb->points = std::move(points);
    hb->layout = std::make_unique<QTextLayout>(shown, block.document()->defaultFont(),
                                               TextAttributes::layoutDevice());
    QList<QTextLayout::FormatRange> formats;
    const int bp = block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        QTextLayout::FormatRange r;
        r.start = hb->toLayout(f.position() - bp);
        r.length = hb->toLayout(f.position() + f.length() - bp) - r.start;
        r.format = f.charFormat();
        formats.append(r);
    }
    hb->layout->setFormats(formats);
    return hb;
}

const QTextLayout* LayoutManager::layoutOfBlock(const QTextBlock& block) const
{
    const size_t n = size_t(block.blockNumber());
    if (n < mHyphenated.size() && mHyphenated[n])
        return mHyphenated[n]->layout.get();
    return block.layout();
}

int LayoutManager::layoutOffset(int blockNumber, int offset) const
{
    const size_t n = size_t(blockNumber);
    if (blockNumber >= 0 && n < mHyphenated.size() && mHyphenated[n])
        return mHyphenated[n]->toLayout(offset);
    return offset;
}

int LayoutManager::indexOfTextContainer(const TextContainer* container) const
{
    auto it = std::find(mContainers.begin(), mContainers.end(), container);
    return it == mContainers.end() ? -1 : int(it - mContainers.begin());
}

void LayoutManager::textContainerChangedGeometry(TextContainer* container)
{
    const int index = indexOfTextContainer(container);
    if (index < 0)
        return;
    auto first = std::find_if(mLines.begin(), mLines.end(),
                              [&](const LineFragment& l) { return l.container >= index; });
    if (first != mLines.end())
        truncateFrom(first->characters.location);
    else if (mFinished)
        truncateFrom(mOverflow ? mFirstUnlaid : numberOfCharacters());
}

void LayoutManager::invalidateLayout(int fromCharacter)
{
    truncateFrom(std::max(0, fromCharacter));
}

void LayoutManager::truncateFrom(int fromCharacter)
{
    int block = 0;
    if (mStorage) {
        const QTextBlock b = mStorage->document()->findBlock(fromCharacter);
        block = b.isValid() ? b.blockNumber() : std::max(0, mStorage->document()->blockCount() - 1);
    }
    while (!mLines.empty() && mLines.back().block >= block)
        mLines.pop_back();
    mNextBlock = block;
    if (mLines.empty()) {
        mNextBlock = 0;
        mNextContainer = 0;
        mNextY = 0.0;
    } else {
        mNextBlock = mLines.back().block + 1;
        mNextContainer = mLines.back().container;
        mNextY = mLines.back().rect.bottom();
    }
    mFinished = false;
    mOverflow = false;
    mFirstUnlaid = 0;
    mExtraLine = QRectF();
    mExtraLineContainer = -1;
    emit layoutInvalidated(fromCharacter);
}

template <typename Done> void LayoutManager::layOutUntil(Done done)
{
    while (!mFinished && !done()) {
        if (!layOutNextBlock())
            break;
    }
}

bool LayoutManager::layOutNextBlock()
{
    if (mFinished)
        return false;
    if (!mStorage || mContainers.empty()) {
        mFinished = true;
        mOverflow = mStorage && mStorage->length() > 0;
        mFirstUnlaid = mLines.empty() ? 0 : mLines.back().characters.end();
        didCompleteLayoutForTextContainer(nullptr, true);
        return false;
    }
    QTextDocument* doc = mStorage->document();
    const QTextBlock block = doc->findBlockByNumber(mNextBlock);
    if (!block.isValid()) {
        mFinished = true;
        mFirstUnlaid = numberOfCharacters();
        didCompleteLayoutForTextContainer(
            mContainers[size_t(std::min<int>(mNextContainer, int(mContainers.size()) - 1))], true);
        return false;
    }
    const bool lastBlock = !block.next().isValid();
    const int textLength = block.length() - 1;
    const ParagraphStyle ps = styleOf(block);

    if (lastBlock && textLength == 0) {
        // The empty paragraph at the end: no characters, but the place where
        // a caret or new text would go.
        const double h = lineHeightFor(defaultLineHeight(fontOf(block.charFormat(), doc)), ps);
        while (mNextContainer < int(mContainers.size())) {
            TextContainer* c = mContainers[size_t(mNextContainer)];
            const double before = ps.paragraphSpacingBefore;
            const QRectF frag = c->lineFragmentRect(
                QRectF(0, mNextY, c->containerSize().width(), before + h + ps.lineSpacing));
            if (!frag.isEmpty()) {
                mExtraLine = frag;
                mExtraLineContainer = mNextContainer;
                break;
            }
            if (mNextContainer + 1 >= int(mContainers.size()))
                break;
            didCompleteLayoutForTextContainer(c, false);
            ++mNextContainer;
            mNextY = 0.0;
        }
        ++mNextBlock;
        mFinished = true;
        mFirstUnlaid = numberOfCharacters();
        didCompleteLayoutForTextContainer(
            mContainers[size_t(std::min<int>(mNextContainer, int(mContainers.size()) - 1))], true);
        return false;
    }

    bool special = false;
    for (auto it = block.begin(); !it.atEnd() && !special; ++it)
        special = needsCarefulDrawing(it.fragment().charFormat());
    if (int(mBlockSpecial.size()) <= mNextBlock)
        mBlockSpecial.resize(size_t(mNextBlock) + 1, 0);
    mBlockSpecial[size_t(mNextBlock)] = special ? 1 : 0;

    if (int(mHyphenated.size()) <= mNextBlock)
        mHyphenated.resize(size_t(mNextBlock) + 1);
    mHyphenated[size_t(mNextBlock)] = hyphenatedBlock(block);
    const HyphenatedBlock* hyphenated = mHyphenated[size_t(mNextBlock)].get();
    QTextLayout* tl = hyphenated ? hyphenated->layout.get() : block.layout();
    // Line offsets of the layout, as offsets in the stored paragraph.
    auto stored = [hyphenated](int offset) {
        return hyphenated ? hyphenated->toStorage(offset) : offset;
    };
    if (ps == ParagraphStyle::defaultStyle()) {
        static const QTextOption defaultOption = optionFor(ParagraphStyle::defaultStyle());
        tl->setTextOption(defaultOption);
    } else {
        tl->setTextOption(optionFor(ps));
    }
    tl->setCacheEnabled(true);
    tl->beginLayout();
    // The first guess comes from the paragraph's first character: the
    // block's own format is not the text's and may be any size.
    const QTextBlock::iterator first = block.begin();
    double estimate = defaultLineHeight(
        fontOf(first.atEnd() ? block.charFormat() : first.fragment().charFormat(), doc));
    int lineNo = 0;
    while (true) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        const bool firstLine = lineNo == 0;
        const double indent = firstLine ? ps.firstLineHeadIndent : ps.headIndent;
        const double before = firstLine ? ps.paragraphSpacingBefore : 0.0;
        bool placed = false;
        LineFragment lf;
        for (int attempt = 0; !placed;) {
            if (mNextContainer >= int(mContainers.size())) {
                mFinished = true;
                mOverflow = true;
                mFirstUnlaid = block.position() + stored(line.textStart());
                tl->endLayout();
                didCompleteLayoutForTextContainer(nullptr, true);
                return false;
            }
            TextContainer* c = mContainers[size_t(mNextContainer)];
            const double pad = c->lineFragmentPadding();
            // Breaks the line for a fragment of this width; answers its
            // height, with room for characters raised or lowered against the
            // rest of the line. A shift the whole line shares takes no room:
            // a line raised as a whole is drawn higher, not pushed down by
            // as much as it rises.
            double extraAscent = 0.0;
            double extraDescent = 0.0;
            auto fitLineTo = [&](double fragmentWidth) {
                double avail = fragmentWidth - 2 * pad - indent;
                if (ps.tailIndent < 0)
                    avail += ps.tailIndent;
                else if (ps.tailIndent > 0)
                    avail = std::min(avail, ps.tailIndent - indent - pad);
                line.setLineWidth(std::max(0.0, avail));
                extraAscent = 0.0;
                extraDescent = 0.0;
                if (special) {
                    const int ls = block.position() + stored(line.textStart());
                    const int le =
                        block.position() + stored(line.textStart() + line.textLength());
                    std::optional<double> lowest;
                    std::optional<double> highest;
                    for (auto it = block.begin(); !it.atEnd(); ++it) {
                        const QTextFragment f = it.fragment();
                        if (f.position() >= le || f.position() + f.length() <= ls)
                            continue;
                        const double off =
                            f.charFormat().doubleProperty(P::BaselineOffsetProperty);
                        lowest = std::min(lowest.value_or(off), off);
                        highest = std::max(highest.value_or(off), off);
                    }
                    if (lowest) {
                        const double shared =
                            *lowest > 0 ? *lowest : (*highest < 0 ? *highest : 0.0);
                        extraAscent = *highest - shared;
                        extraDescent = shared - *lowest;
                    }
                }
                const double natural = line.ascent() + extraAscent + line.descent() +
                                       extraDescent + std::max<double>(0.0, line.leading());
                return lineHeightFor(natural, ps);
            };
            const QRectF proposed(0, mNextY, c->containerSize().width(),
                                  before + estimate + ps.lineSpacing);
            const QRectF frag = c->lineFragmentRect(proposed);
            if (frag.isEmpty()) {
                // A guess taller than the line is no reason to leave the
                // container: the line itself may still fit, as the last line
                // of a box sized to its text does.
                if (attempt + 1 < kMaxProposals) {
                    const double real = fitLineTo(c->containerSize().width());
                    if (real < estimate - 1e-9) {
                        estimate = real;
                        ++attempt;
                        continue;
                    }
                }
                didCompleteLayoutForTextContainer(c, false);
                ++mNextContainer;
                mNextY = 0.0;
                continue;
            }
            const double h = fitLineTo(frag.width());
            const bool lastLine = stored(line.textStart() + line.textLength()) >= textLength;
            const double after = lastLine ? ps.paragraphSpacing : 0.0;
            const double total = before + h + ps.lineSpacing + after;
            if (total - after > proposed.height() + 1e-9 && attempt + 1 < kMaxProposals &&
                std::abs(h - estimate) > 1e-9) {
                estimate = h;
                ++attempt;
                continue;
            }
            lf.block = mNextBlock;
            lf.lineInBlock = lineNo;
            lf.container = mNextContainer;
            const int start = block.position() + stored(line.textStart());
            const int end = lastLine
                                ? block.position() + block.length() - (lastBlock ? 1 : 0)
                                : block.position() + stored(line.textStart() + line.textLength());
            lf.characters = TextRange(start, end - start);
            lf.rect = QRectF(frag.x(), frag.y(), frag.width(), total);
            const double ascent = line.ascent() + extraAscent;
            lf.baseline = before + ascent;
            lf.lineOrigin = QPointF(frag.x() + pad + indent, frag.y() + before + extraAscent);
            line.setPosition(lf.lineOrigin);
            const double naturalWidth = line.naturalTextWidth();
            double shift = 0.0;
            if (ps.alignment == ParagraphStyle::Alignment::Right)
                shift = line.width() - naturalWidth;
            else if (ps.alignment == ParagraphStyle::Alignment::Center)
                shift = (line.width() - naturalWidth) / 2;
            lf.usedRect = QRectF(lf.lineOrigin.x() + std::max(0.0, shift) - pad, frag.y() + before,
                                 naturalWidth + 2 * pad, h);
            mNextY = frag.y() + total;
            estimate = h;
            placed = true;
        }
        mLines.push_back(lf);
        ++lineNo;
    }
    tl->endLayout();
    ++mNextBlock;
    return true;
}

void LayoutManager::didCompleteLayoutForTextContainer(TextContainer*, bool) {}

void LayoutManager::ensureLayoutForTextContainer(TextContainer* container)
{
    const int index = indexOfTextContainer(container);
    layOutUntil([&] { return index < 0 || mNextContainer > index; });
}

void LayoutManager::ensureLayoutForCharacterRange(TextRange range)
{
    layOutUntil([&] { return !mLines.empty() && mLines.back().characters.end() > range.end(); });
}

int LayoutManager::numberOfCharacters() const
{
    return mStorage ? mStorage->length() : 0;
}

bool LayoutManager::isValidCharacterIndex(int index) const
{
    return index >= 0 && index < numberOfCharacters();
}

TextRange LayoutManager::characterRangeForTextContainer(TextContainer* container)
{
    const int index = indexOfTextContainer(container);
    if (index < 0)
        return TextRange();
    ensureLayoutForTextContainer(container);
    auto first = std::lower_bound(mLines.begin(), mLines.end(), index,
                                  [](const LineFragment& l, int i) { return l.container < i; });
    if (first == mLines.end() || first->container != index) {
        // An empty container sits where the text stopped before it.
        return TextRange(first == mLines.begin() ? 0 : std::prev(first)->characters.end(), 0);
    }
    auto last = std::lower_bound(first, mLines.end(), index + 1,
                                 [](const LineFragment& l, int i) { return l.container < i; });
    const int start = first->characters.location;
    return TextRange(start, std::prev(last)->characters.end() - start);
}

const LayoutManager::LineFragment* LayoutManager::lineAt(int index)
{
    if (!isValidCharacterIndex(index))
        return nullptr;
    layOutUntil([&] { return !mLines.empty() && mLines.back().characters.end() > index; });
    auto it =
        std::upper_bound(mLines.begin(), mLines.end(), index,
                         [](int i, const LineFragment& l) { return i < l.characters.location; });
    if (it == mLines.begin())
        return nullptr;
    --it;
    return it->characters.contains(index) ? &*it : nullptr;
}

TextContainer* LayoutManager::textContainerForCharacterIndex(int index, TextRange* effectiveRange)
{
    const LineFragment* l = lineAt(index);
    if (!l) {
        if (effectiveRange)
            *effectiveRange = TextRange();
        return nullptr;
    }
    TextContainer* c = mContainers[size_t(l->container)];
    if (effectiveRange)
        *effectiveRange = characterRangeForTextContainer(c);
    return c;
}

const LayoutManager::LineFragment* LayoutManager::lineFragmentForCharacterIndex(int index)
{
    return lineAt(index);
}

QRectF LayoutManager::lineFragmentRectForCharacterIndex(int index, TextRange* lineRange)
{
    const LineFragment* l = lineAt(index);
    if (lineRange)
        *lineRange = l ? l->characters : TextRange();
    return l ? l->rect : QRectF();
}

QRectF LayoutManager::lineFragmentUsedRectForCharacterIndex(int index, TextRange* lineRange)
{
    const LineFragment* l = lineAt(index);
    if (lineRange)
        *lineRange = l ? l->characters : TextRange();
    return l ? l->usedRect : QRectF();
}

QPointF LayoutManager::locationForCharacterIndex(int index)
{
    const LineFragment* l = lineAt(index);
    if (!l)
        return QPointF();
    const QTextBlock block = mStorage->document()->findBlockByNumber(l->block);
    const QTextLine line = layoutOfBlock(block)->lineAt(l->lineInBlock);
    const double x = line.cursorToX(layoutOffset(l->block, index - block.position()));
    return QPointF(x - l->rect.x(), l->baseline);
}

std::vector<LayoutManager::LineFragment>
LayoutManager::lineFragmentsForTextContainer(TextContainer* container)
{
    const int index = indexOfTextContainer(container);
    if (index < 0)
        return {};
    ensureLayoutForTextContainer(container);
    auto first = std::lower_bound(mLines.begin(), mLines.end(), index,
                                  [](const LineFragment& l, int i) { return l.container < i; });
    auto last = std::lower_bound(first, mLines.end(), index + 1,
                                 [](const LineFragment& l, int i) { return l.container < i; });
    return std::vector<LineFragment>(first, last);
}

QRectF LayoutManager::usedRectForTextContainer(TextContainer* container)
{
    QRectF used;
    for (const LineFragment& l : lineFragmentsForTextContainer(container))
        used = used.isNull() ? l.usedRect : used.united(l.usedRect);
    if (mExtraLineContainer >= 0 && mExtraLineContainer == indexOfTextContainer(container)) {
        const QRectF extra(mExtraLine.x(), mExtraLine.y(), 0, mExtraLine.height());
        used = used.isNull() ? extra : used.united(extra);
    }
    return used;
}

QRectF LayoutManager::extraLineFragmentRect()
{
    layOutUntil([] { return false; });
    return mExtraLine;
}

QRectF LayoutManager::boundingRectForCharacterRange(TextRange range, TextContainer* container)
{
    const int index = indexOfTextContainer(container);
    if (index < 0 || !mStorage)
        return QRectF();
    ensureLayoutForTextContainer(container);
    if (range.isEmpty()) {
        if (const LineFragment* l = lineAt(range.location); l && l->container == index) {
            const QPointF loc = locationForCharacterIndex(range.location);
            return QRectF(l->rect.x() + loc.x(), l->rect.y(), 0, l->rect.height());
        }
        layOutUntil([] { return false; });
        if (mExtraLineContainer == index)
            return QRectF(mExtraLine.x() + container->lineFragmentPadding(), mExtraLine.y(), 0,
                          mExtraLine.height());
        if (!mLines.empty() && range.location >= numberOfCharacters()) {
            const LineFragment& l = mLines.back();
            if (l.container == index)
                return QRectF(l.usedRect.right(), l.rect.y(), 0, l.rect.height());
        }
        return QRectF();
    }
    QRectF box;
    const QTextDocument* doc = mStorage->document();
    for (const LineFragment& l : mLines) {
        if (l.container != index || !l.characters.intersects(range))
            continue;
        const TextRange part = l.characters.intersected(range);
        const QTextBlock block = doc->findBlockByNumber(l.block);
        const QTextLine line = layoutOfBlock(block)->lineAt(l.lineInBlock);
        const int textEnd = block.position() + block.length() - 1;
        const double x1 = line.cursorToX(layoutOffset(l.block, part.location - block.position()));
        double x2 =
            line.cursorToX(layoutOffset(l.block, std::min(part.end(), textEnd) - block.position()));
        if (part.end() > textEnd)
            x2 = std::max(x2, l.rect.right() - container->lineFragmentPadding());
        const QRectF r(std::min(x1, x2), l.rect.y(), std::abs(x2 - x1), l.rect.height());
        box = box.isNull() ? r : box.united(r);
    }
    return box;
}

bool LayoutManager::containersHoldAllText()
{
    layOutUntil([] { return false; });
    return !mOverflow;
}

int LayoutManager::firstUnlaidCharacterIndex()
{
    layOutUntil([] { return false; });
    return mOverflow ? mFirstUnlaid : numberOfCharacters();
}

void LayoutManager::drawGlyphsForCharacterRange(TextRange range, const QPointF& origin,
                                                QPainter* painter, bool glyphsAsPaths)
{
    if (!painter || !mStorage || range.isEmpty())
        return;
    ensureLayoutForCharacterRange(range);
    painter->save();
    for (auto it = firstLineEndingAfter(range.location); it != mLines.end(); ++it) {
        if (it->characters.location >= range.end())
            break;
        if (it->characters.intersects(range))
            drawLine(*it, range, origin, painter, glyphsAsPaths, nullptr);
    }
    painter->restore();
}

QPainterPath LayoutManager::glyphOutlinesForCharacterRange(TextRange range, const QPointF& origin)
{
    QPainterPath out;
    if (!mStorage || range.isEmpty())
        return out;
    ensureLayoutForCharacterRange(range);
    for (auto it = firstLineEndingAfter(range.location); it != mLines.end(); ++it) {
        if (it->characters.location >= range.end())
            break;
        if (it->characters.intersects(range))
            drawLine(*it, range, origin, nullptr, true, &out);
    }
    out.setFillRule(Qt::WindingFill);
    return out;
}

std::vector<LayoutManager::LineFragment>::const_iterator
LayoutManager::firstLineEndingAfter(int index) const
{
    return std::upper_bound(mLines.begin(), mLines.end(), index,
                            [](int i, const LineFragment& l) { return i < l.characters.end(); });
}

void LayoutManager::drawLine(const LineFragment& l, TextRange range, const QPointF& origin,
                             QPainter* painter, bool glyphsAsPaths, QPainterPath* collect)
{
    const QTextDocument* doc = mStorage->document();
    const QTextBlock block = doc->findBlockByNumber(l.block);
    const QTextLayout* tl = layoutOfBlock(block);
    const QTextLine line = tl->lineAt(l.lineInBlock);
    const int bp = block.position();
    const int textEnd = bp + block.length() - 1;
    const TextRange part = l.characters.intersected(
        TextRange(range.location, std::min(range.end(), textEnd) - range.location));
    if (part.isEmpty())
        return;
    const bool special = size_t(l.block) < mBlockSpecial.size() && mBlockSpecial[size_t(l.block)];
    const bool wholeLine = part.location <= l.characters.location &&
                           part.end() >= std::min(l.characters.end(), textEnd);
    if (painter && !collect && !special && !glyphsAsPaths && wholeLine) {
        painter->setPen(QColor(Qt::black));
        line.draw(painter, origin);
        return;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const TextRange piece = TextRange(f.position(), f.length()).intersected(part);
        if (piece.isEmpty())
            continue;
        const QTextCharFormat fmt = f.charFormat();
        const QColor color =
            fmt.hasProperty(QTextFormat::ForegroundBrush) ? fmt.foreground().color() : Qt::black;
        const double rise = fmt.doubleProperty(P::BaselineOffsetProperty);
        const double stroke = fmt.doubleProperty(P::StrokeWidthProperty);
        const QColor strokeColor = fmt.hasProperty(P::StrokeColorProperty)
                                       ? fmt.colorProperty(P::StrokeColorProperty)
                                       : color;
        const std::optional<TextShadow> shadow =
            fmt.hasProperty(P::ShadowProperty)
                ? std::optional<TextShadow>(fmt.property(P::ShadowProperty).value<TextShadow>())
                : std::nullopt;
        const QPointF at = origin + QPointF(0, -rise);
        const double x1 = line.cursorToX(layoutOffset(l.block, piece.location - bp));
        const double x2 = line.cursorToX(layoutOffset(l.block, piece.end() - bp));
        if (painter && !collect && fmt.hasProperty(QTextFormat::BackgroundBrush)) {
            painter->fillRect(QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(),
                                     std::abs(x2 - x1), line.ascent() + line.descent()),
                              fmt.background());
        }
        const bool asPath = glyphsAsPaths || stroke != 0.0 || collect;
        // Glyphs as outlines: collected, or filled and stroked as the run's
        // outline setting says, over their shadow.
        const auto paintPath = [&](const QPainterPath& path, double size) {
            if (collect) {
                collect->addPath(path);
                return;
            }
            if (shadow)
                painter->fillPath(path.translated(shadow->offset.width(), shadow->offset.height()),
                                  shadow->color);
            if (glyphsAsPaths) {
                if (stroke != 0.0)
                    painter->strokePath(path, QPen(color, size / 30.0));
                else
                    painter->fillPath(path, color);
                return;
            }
            // An outlined run: a positive width strokes only, a negative one
            // fills and strokes; the width is a percentage of the size.
            if (stroke < 0)
                painter->fillPath(path, color);
            painter->strokePath(path, QPen(strokeColor, size * std::abs(stroke) / 100.0));
        };

        const int runFrom = layoutOffset(l.block, piece.location - bp);
        const QList<QGlyphRun> runs =
            line.glyphRuns(runFrom, layoutOffset(l.block, piece.end() - bp) - runFrom);
        for (QGlyphRun run : runs) {
            // The underline is drawn below, for the whole piece.
            run.setUnderline(false);
            if (!asPath) {
                if (shadow) {
                    painter->setPen(shadow->color);
                    painter->drawGlyphRun(
                        at + QPointF(shadow->offset.width(), shadow->offset.height()), run);
                }
                painter->setPen(color);
                painter->drawGlyphRun(at, run);
                continue;
            }
            QPainterPath path;
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
                QPainterPath gp = raw.pathForGlyph(glyphs[g]);
                gp.translate(positions[g]);
                path.addPath(gp);
            }
            path.translate(at);
            path.setFillRule(Qt::WindingFill);
            paintPath(path, raw.pixelSize());
        }

        // The underline lies under the piece at the piece's own baseline, raised
        // or lowered with it. The painter's glyph runs would place it without
        // the run's offset (and, under a scaled painter, off the text), and
        // outlines carry none.
        if (!fmt.fontUnderline() && fmt.intProperty(P::UnderlineStyleProperty) == 0)
            continue;
        const QFont font = fontOf(fmt, doc);
        const QFontMetricsF m(font, TextAttributes::layoutDevice());
        const double thickness = std::max(m.lineWidth(), 0.05);
        // As far below the baseline as the plain drawing of a line puts it,
        // so that text keeps its underline where it was when raised.
        double below = std::ceil(m.underlinePos()) + 0.5;
        if (m.underlinePos() <= m.descent())
            below = std::min(below, m.descent() - 0.5);
        const QRectF bar =
            QRectF(std::min(x1, x2), line.y() + line.ascent() + below - thickness / 2,
                   std::abs(x2 - x1), thickness)
                .translated(at);
        if (asPath) {
            QPainterPath path;
            path.addRect(bar);
            paintPath(path, font.pointSizeF());
            continue;
        }
        if (shadow)
            painter->fillRect(bar.translated(shadow->offset.width(), shadow->offset.height()),
                              shadow->color);
        painter->fillRect(bar, color);
    }
}

} // namespace platform::text
