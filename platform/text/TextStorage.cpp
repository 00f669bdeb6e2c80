#include "platform/text/TextStorage.h"

#include "platform/text/LayoutManager.h"
#include "platform/text/TextAttributeNames.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <limits>

namespace platform::text {

namespace {

constexpr QChar kParagraphSeparator(0x2029);

// One stretch of characters with one format: the text of a fragment, or the
// separator that ends a paragraph (whose character format is the one Qt keeps
// as the next block's).
struct Piece
{
    int position = 0;
    QString text;
    QTextCharFormat chars;
    QTextBlockFormat block; // of the paragraph the characters belong to
    bool separator = false;
};

template <typename F> void forEachPiece(const QTextDocument* doc, TextRange range, F&& f)
{
    if (range.isEmpty())
        return;
    for (QTextBlock b = doc->findBlock(range.location); b.isValid(); b = b.next()) {
        if (b.position() >= range.end())
            break;
        const QTextBlockFormat bf = b.blockFormat();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const TextRange fr(frag.position(), frag.length());
            const TextRange part = fr.intersected(range);
            if (part.isEmpty())
                continue;
            Piece p;
            p.position = part.location;
            p.text = frag.text().mid(part.location - fr.location, part.length);
            p.chars = frag.charFormat();
            p.block = bf;
            f(p);
        }
        const QTextBlock next = b.next();
        const int sep = b.position() + b.length() - 1;
        if (next.isValid() && range.contains(sep)) {
            Piece p;
            p.position = sep;
            p.text = QString(kParagraphSeparator);
            p.chars = next.charFormat();
            p.block = bf;
            p.separator = true;
            f(p);
        }
    }
}

void setParagraphStyleFrom(QTextBlock block, const QTextBlockFormat& from)
{
    QTextBlockFormat bf = block.blockFormat();
    const int id = TextAttributes::ParagraphStyleProperty;
    if (from.hasProperty(id))
        bf.setProperty(id, from.property(id));
    else
        bf.clearProperty(id);
    if (bf == block.blockFormat())
        return;
    QTextCursor c(block);
    c.setBlockFormat(bf);
}

// Gives every paragraph whose first character lies in the range (a range
// that reaches the end of the text also takes the empty last paragraph) the
// paragraph style of `from`, or none when `from` has no style.
void setParagraphStylesInRange(QTextDocument* doc, TextRange r, int length,
                               const QTextBlockFormat& from)
{
    for (QTextBlock b = doc->findBlock(r.location); b.isValid(); b = b.next()) {
        const int p = b.position();
        if (p >= r.end() && !(p == length && r.end() == length))
            break;
        if (p >= r.location)
            setParagraphStyleFrom(b, from);
    }
}

QList<int> propertiesOf(QLatin1StringView key)
{
    using P = TextAttributes::Property;
    if (key == attr::Font)
        return {QTextFormat::FontFamilies, QTextFormat::FontFamily, QTextFormat::FontPointSize,
                QTextFormat::FontWeight, QTextFormat::FontItalic};
    if (key == attr::ForegroundColor)
        return {QTextFormat::ForegroundBrush};
    if (key == attr::BackgroundColor)
        return {QTextFormat::BackgroundBrush};
    if (key == attr::Kern)
        return {QTextFormat::FontLetterSpacing, QTextFormat::FontLetterSpacingType};
    if (key == attr::Underline)
        return {QTextFormat::FontUnderline, QTextFormat::TextUnderlineStyle,
                P::UnderlineStyleProperty};
    if (key == attr::BaselineOffset)
        return {P::BaselineOffsetProperty};
    if (key == attr::StrokeWidth)
        return {P::StrokeWidthProperty};
    if (key == attr::StrokeColor)
        return {P::StrokeColorProperty};
    if (key == attr::Shadow)
        return {P::ShadowProperty};
    if (key == attr::TextTag)
        return {P::TextTagProperty};
    if (key == attr::TextList)
        return {P::TextListProperty};
    if (key == attr::AnchorText)
        return {P::AnchorTextProperty};
    if (key == attr::Attachment)
        return {P::AttachmentProperty};
    return {};
}

// The document's own layout is never made: this stand-in keeps Qt from
// building one, gives every block the point-sized metrics device and passes
// the document's changes on.
class StorageDocumentLayout : public QAbstractTextDocumentLayout
{
public:
    using Listener = std::function<void(int, int, int)>;
    StorageDocumentLayout(QTextDocument* doc, Listener listener)
        : QAbstractTextDocumentLayout(doc), mListener(std::move(listener))
    {
        setPaintDevice(TextAttributes::layoutDevice());
    }

    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return QSizeF(); }
    QRectF frameBoundingRect(QTextFrame*) const override { return QRectF(); }
    QRectF blockBoundingRect(const QTextBlock&) const override { return QRectF(); }
    void documentChanged(int from, int removed, int added) override
    {
        if (mListener)
            mListener(from, removed, added);
    }

    Listener mListener;
};

} // namespace

class TextStorage::Private
{
public:
    Private()
    {
        doc = std::make_unique<QTextDocument>();
        doc->setUndoRedoEnabled(false);
        doc->setDocumentLayout(
            new StorageDocumentLayout(doc.get(), [this](int from, int removed, int added) {
                changed(from, removed, added);
            }));
        doc->setDocumentMargin(0);
        doc->setDefaultFont(TextAttributes::layoutFont(TextAttributes::defaultFont()));
        doc->setUseDesignMetrics(true);
    }

    ~Private()
    {
        // The document outlives nothing that listens to it.
        static_cast<StorageDocumentLayout*>(doc->documentLayout())->mListener = nullptr;
    }

    void changed(int from, int removed, int added)
    {
        runsValid = false;
        stringValid = false;
        pendingFrom = std::min(pendingFrom, from);
        if (editDepth == 0)
            flush(removed, added);
    }

    void flush(int removed, int added)
    {
        if (pendingFrom == std::numeric_limits<int>::max())
            return;
        const int from = pendingFrom;
        pendingFrom = std::numeric_limits<int>::max();
        const auto managers = layoutManagers;
        for (LayoutManager* m : managers)
            m->processEditing(from, removed, added);
    }

    const std::vector<Run>& buildRuns()
    {
        if (runsValid)
            return runs;
        runs.clear();
        QHash<quint64, TextAttributes> cache;
        auto attributesOf = [&](const QTextCharFormat& c, int cIndex, const QTextBlockFormat& b,
                                int bIndex) -> const TextAttributes& {
            const quint64 key = (quint64(quint32(cIndex)) << 32) | quint32(bIndex);
            auto it = cache.find(key);
            if (it == cache.end())
                it = cache.insert(key, TextAttributes::fromFormats(c, b));
            return *it;
        };
        auto push = [&](int pos, int len, const TextAttributes& a) {
            if (len <= 0)
                return;
            if (!runs.empty() && runs.back().range.end() == pos && runs.back().attributes == a) {
                runs.back().range.length += len;
                return;
            }
            runs.push_back(Run{TextRange(pos, len), a});
        };
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextBlockFormat bf = b.blockFormat();
            const int bIndex = b.blockFormatIndex();
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                push(frag.position(), frag.length(),
                     attributesOf(frag.charFormat(), frag.charFormatIndex(), bf, bIndex));
            }
            const QTextBlock next = b.next();
            if (next.isValid())
                push(b.position() + b.length() - 1, 1,
                     attributesOf(next.charFormat(), next.charFormatIndex(), bf, bIndex));
        }
        runsValid = true;
        return runs;
    }

    const Run* runAt(int index)
    {
        const auto& r = buildRuns();
        auto it = std::upper_bound(r.begin(), r.end(), index,
                                   [](int i, const Run& run) { return i < run.range.location; });
        if (it == r.begin())
            return nullptr;
        --it;
        return it->range.contains(index) ? &*it : nullptr;
    }

    int length() const { return std::max(0, doc->characterCount() - 1); }

    TextRange clamp(TextRange r) const
    {
        const int len = length();
        const int s = std::clamp(r.location, 0, len);
        const int e = std::clamp(r.end(), s, len);
        return TextRange(s, e - s);
    }

    // Inserts the pieces at the cursor, giving every paragraph that starts
    // with an inserted character the paragraph style it had in the source.
    void insertPieces(QTextCursor& c, const std::vector<Piece>& pieces)
    {
        if (pieces.empty())
            return;
        const int start = c.position();
        const bool startsParagraph = c.block().position() == start;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            if (!p.separator) {
                c.insertText(p.text, p.chars);
                continue;
            }
            c.insertBlock(c.block().blockFormat(), p.chars);
            if (i + 1 < pieces.size())
                setParagraphStyleFrom(c.block(), pieces[i + 1].block);
        }
        if (startsParagraph)
            setParagraphStyleFrom(doc->findBlock(start), pieces.front().block);
    }

    std::unique_ptr<QTextDocument> doc;
    std::vector<LayoutManager*> layoutManagers;
    std::vector<Run> runs;
    bool runsValid = false;
    QString string;
    bool stringValid = false;
    int editDepth = 0;
    int pendingFrom = std::numeric_limits<int>::max();
};

namespace {

std::vector<Piece> piecesOf(const QTextDocument* doc, TextRange range)
{
    std::vector<Piece> pieces;
    forEachPiece(doc, range, [&](const Piece& p) { pieces.push_back(p); });
    return pieces;
}

} // namespace

TextStorage::TextStorage() : d(std::make_unique<Private>()) {}

TextStorage::TextStorage(const QString& text, const TextAttributes& attributes) : TextStorage()
{
    if (text.isEmpty())
        return;
    const QTextCharFormat cf = attributes.charFormat();
    QTextBlockFormat bf;
    if (const auto style = attributes.paragraphStyle())
        bf.setProperty(TextAttributes::ParagraphStyleProperty, QVariant::fromValue(*style));
    QTextCursor c(d->doc.get());
    c.beginEditBlock();
    c.setBlockFormat(bf);
    c.setBlockCharFormat(cf);
    qsizetype from = 0;
    auto isSeparator = [](QChar ch) {
        return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == kParagraphSeparator;
    };
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i]))
            continue;
        if (i > from)
            c.insertText(text.mid(from, i - from), cf);
        if (i < text.size())
            c.insertBlock(bf, cf);
        // A carriage return and line feed end one paragraph, not two.
        if (i + 1 < text.size() && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    c.endEditBlock();
}

TextStorage::TextStorage(const TextStorage& other) : TextStorage()
{
    setAttributedString(other);
}

TextStorage& TextStorage::operator=(const TextStorage& other)
{
    if (this != &other)
        setAttributedString(other);
    return *this;
}

TextStorage::~TextStorage()
{
    const auto managers = d->layoutManagers;
    for (LayoutManager* m : managers)
        m->setTextStorage(nullptr);
}

QTextDocument* TextStorage::document() const
{
    return d->doc.get();
}

int TextStorage::length() const
{
    return d->length();
}

QString TextStorage::string() const
{
    if (!d->stringValid) {
        QString s = d->doc->toRawText();
        s.replace(kParagraphSeparator, QLatin1Char('\n'));
        d->string = s;
        d->stringValid = true;
    }
    return d->string;
}

QString TextStorage::substring(TextRange range) const
{
    const TextRange r = d->clamp(range);
    return string().mid(r.location, r.length);
}

TextAttributes TextStorage::attributesAt(int index, TextRange* longestRange) const
{
    return attributesAt(index, longestRange, TextRange(0, length()));
}

TextAttributes TextStorage::attributesAt(int index, TextRange* longestRange, TextRange limit) const
{
    const Run* run = d->runAt(index);
    if (!run) {
        if (longestRange)
            *longestRange = TextRange(index, 0);
        return TextAttributes();
    }
    if (longestRange)
        *longestRange = run->range.intersected(limit);
    return run->attributes;
}

QVariant TextStorage::attributeAt(QLatin1StringView key, int index, TextRange* longestRange) const
{
    return attributeAt(key, index, longestRange, TextRange(0, length()));
}

QVariant TextStorage::attributeAt(QLatin1StringView key, int index, TextRange* longestRange,
                                  TextRange limit) const
{
    const auto& runs = d->buildRuns();
    const Run* run = d->runAt(index);
    if (!run) {
        if (longestRange)
            *longestRange = TextRange(index, 0);
        return QVariant();
    }
    const QVariant value = run->attributes.value(key);
    if (longestRange) {
        const qsizetype at = run - runs.data();
        qsizetype first = at;
        qsizetype last = at;
        while (first > 0 && runs[first - 1].range.end() > limit.location &&
               runs[first - 1].attributes.value(key) == value)
            --first;
        while (last + 1 < qsizetype(runs.size()) && runs[last + 1].range.location < limit.end() &&
               runs[last + 1].attributes.value(key) == value)
            ++last;
        const TextRange whole(runs[first].range.location,
                              runs[last].range.end() - runs[first].range.location);
        *longestRange = whole.intersected(limit);
    }
    return value;
}

const std::vector<TextStorage::Run>& TextStorage::runs() const
{
    return d->buildRuns();
}

void TextStorage::setAttributes(const TextAttributes& attributes, TextRange range)
{
    const TextRange r = d->clamp(range);
    if (r.isEmpty())
        return;
    beginEditing();
    QTextCursor c(d->doc.get());
    c.beginEditBlock();
    c.setPosition(r.location);
    c.setPosition(r.end(), QTextCursor::KeepAnchor);
    c.setCharFormat(attributes.charFormat());
    QTextBlockFormat from;
    if (const auto style = attributes.paragraphStyle())
        from.setProperty(TextAttributes::ParagraphStyleProperty, QVariant::fromValue(*style));
    setParagraphStylesInRange(d->doc.get(), r, length(), from);
    c.endEditBlock();
    endEditing();
}

void TextStorage::addAttributes(const TextAttributes& attributes, TextRange range)
{
    const TextRange r = d->clamp(range);
    if (r.isEmpty() || attributes.isEmpty())
        return;
    beginEditing();
    QTextCursor c(d->doc.get());
    c.beginEditBlock();
    TextAttributes chars = attributes;
    chars.remove(attr::ParagraphStyle);
    if (!chars.isEmpty()) {
        c.setPosition(r.location);
        c.setPosition(r.end(), QTextCursor::KeepAnchor);
        c.mergeCharFormat(chars.charFormat());
    }
    if (const auto style = attributes.paragraphStyle()) {
        QTextBlockFormat from;
        from.setProperty(TextAttributes::ParagraphStyleProperty, QVariant::fromValue(*style));
        setParagraphStylesInRange(d->doc.get(), r, length(), from);
    }
    c.endEditBlock();
    endEditing();
}

void TextStorage::addAttribute(QLatin1StringView key, const QVariant& value, TextRange range)
{
    TextAttributes a;
    a.insert(key, value);
    if (a.isEmpty())
        removeAttribute(key, range);
    else
        addAttributes(a, range);
}

void TextStorage::removeAttribute(QLatin1StringView key, TextRange range)
{
    const TextRange r = d->clamp(range);
    if (r.isEmpty())
        return;
    beginEditing();
    QTextCursor c(d->doc.get());
    c.beginEditBlock();
    if (key == attr::ParagraphStyle) {
        setParagraphStylesInRange(d->doc.get(), r, length(), QTextBlockFormat());
    } else {
        const QList<int> ids = propertiesOf(key);
        if (!ids.isEmpty()) {
            const std::vector<Piece> pieces = piecesOf(d->doc.get(), r);
            for (const Piece& p : pieces) {
                QTextCharFormat f = p.chars;
                bool had = false;
                for (int id : ids) {
                    had = had || f.hasProperty(id);
                    f.clearProperty(id);
                }
                if (!had)
                    continue;
                c.setPosition(p.position);
                c.setPosition(p.position + int(p.text.size()), QTextCursor::KeepAnchor);
                c.setCharFormat(f);
            }
        }
    }
    c.endEditBlock();
    endEditing();
}

void TextStorage::replaceCharacters(TextRange range, const QString& text)
{
    const TextRange r = d->clamp(range);
    const int len = length();
    int from = r.location;
    if (r.isEmpty())
        from = r.location > 0 ? r.location - 1 : 0;
    TextAttributes a = from < len ? attributesAt(from) : TextAttributes();
    // The new characters join the paragraph they are put into.
    const QTextBlock target = d->doc->findBlock(r.location);
    if (target.blockFormat().hasProperty(TextAttributes::ParagraphStyleProperty))
        a.insert(attr::ParagraphStyle,
                 target.blockFormat().property(TextAttributes::ParagraphStyleProperty));
    else
        a.remove(attr::ParagraphStyle);
    replaceCharacters(r, TextStorage(text, a));
}

void TextStorage::replaceCharacters(TextRange range, const TextStorage& text)
{
    if (&text == this) {
        const TextStorage copy(text);
        replaceCharacters(range, copy);
        return;
    }
    const TextRange r = d->clamp(range);
    const std::vector<Piece> pieces = piecesOf(text.d->doc.get(), TextRange(0, text.length()));
    beginEditing();
    QTextCursor c(d->doc.get());
    c.beginEditBlock();
    c.setPosition(r.location);
    if (!r.isEmpty()) {
        c.setPosition(r.end(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    d->insertPieces(c, pieces);
    c.endEditBlock();
    endEditing();
}

void TextStorage::setAttributedString(const TextStorage& text)
{
    if (&text == this)
        return;
    replaceCharacters(TextRange(0, length()), text);
    if (text.isEmpty()) {
        // An emptied storage keeps nothing of its old look in the one
        // remaining paragraph.
        QTextCursor c(d->doc.get());
        c.setBlockFormat(QTextBlockFormat());
        c.setBlockCharFormat(QTextCharFormat());
    }
}

TextStorage TextStorage::attributedSubstring(TextRange range) const
{
    TextStorage out;
    const TextRange r = d->clamp(range);
    const std::vector<Piece> pieces = piecesOf(d->doc.get(), r);
    QTextCursor c(out.d->doc.get());
    c.beginEditBlock();
    out.d->insertPieces(c, pieces);
    c.endEditBlock();
    return out;
}

void TextStorage::beginEditing()
{
    ++d->editDepth;
}

void TextStorage::endEditing()
{
    if (d->editDepth > 0 && --d->editDepth == 0)
        d->flush(-1, -1);
}

TextRange TextStorage::paragraphRange(TextRange range) const
{
    const TextRange r = d->clamp(range);
    const QTextBlock first = d->doc->findBlock(r.location);
    const QTextBlock last = d->doc->findBlock(r.isEmpty() ? r.location : r.end() - 1);
    const int start = first.position();
    int end = last.position() + last.length();
    if (!last.next().isValid())
        end -= 1; // the document's own final separator is no character
    return TextRange(start, std::max(0, end - start));
}

std::vector<TextRange> TextStorage::paragraphs() const
{
    std::vector<TextRange> out;
    const int len = length();
    for (int at = 0; at < len;) {
        const TextRange p = paragraphRange(TextRange(at, 0));
        if (p.length <= 0)
            break;
        out.push_back(p);
        at = p.end();
    }
    return out;
}

std::vector<TextRange> TextStorage::paragraphsTouching(TextRange range) const
{
    const TextRange r = range.length == 0 ? TextRange(range.location, 1) : range;
    const std::vector<TextRange> all = paragraphs();
    std::vector<TextRange> out;
    for (const TextRange& p : all) {
        if (p.intersects(r))
            out.push_back(p);
    }
    if (out.empty() && !all.empty())
        out.push_back(all.back());
    return out;
}

bool TextStorage::operator==(const TextStorage& other) const
{
    if (string() != other.string())
        return false;
    const auto& a = runs();
    const auto& b = other.runs();
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].range != b[i].range || a[i].attributes != b[i].attributes)
            return false;
    }
    return true;
}

void TextStorage::addLayoutManager(LayoutManager* manager)
{
    if (!manager || std::find(d->layoutManagers.begin(), d->layoutManagers.end(), manager) !=
                        d->layoutManagers.end())
        return;
    d->layoutManagers.push_back(manager);
    manager->setTextStorage(this);
}

void TextStorage::removeLayoutManager(LayoutManager* manager)
{
    auto it = std::find(d->layoutManagers.begin(), d->layoutManagers.end(), manager);
    if (it == d->layoutManagers.end())
        return;
    d->layoutManagers.erase(it);
    manager->setTextStorage(nullptr);
}

const std::vector<LayoutManager*>& TextStorage::layoutManagers() const
{
    return d->layoutManagers;
}

} // namespace platform::text
