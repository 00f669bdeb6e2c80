#include "platform/ui/TextEditingView.h"

#include "platform/strings/StringTable.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/RtfReader.h"
#include "platform/text/RtfWriter.h"
#include "platform/text/TextArchiveCoders.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextTab.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/RulerMarker.h"
#include "platform/ui/RulerView.h"
#include "platform/ui/SpellChecker.h"
#include "platform/undo/UndoManager.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace platform {

namespace attr = text::attr;
using text::LayoutManager;
using text::ParagraphStyle;
using text::TextContainer;
using text::TextTab;
using LineFragment = LayoutManager::LineFragment;

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");
const QString kRtfdMime = QStringLiteral("text/rtfd");
const QString kFirstLineIndentTag = QStringLiteral("NSFirstLineHeadIndentRulerMarkerTag");
const QString kHeadIndentTag = QStringLiteral("NSHeadIndentRulerMarkerTag");
const QString kTailIndentTag = QStringLiteral("NSTailIndentRulerMarkerTag");

std::vector<TextEditingView*>& liveViews()
{
    static std::vector<TextEditingView*> views;
    return views;
}

QString actionName(const char* english)
{
    return localized(QStringLiteral("cc"), QString::fromLatin1(english));
}

text::TextRange clampRange(text::TextRange r, int length)
{
    const int s = std::clamp(r.location, 0, length);
    const int e = std::clamp(r.end(), s, length);
    return text::TextRange(s, e - s);
}

QTextLine qtLineOf(const QTextDocument* doc, const LineFragment& l, int* blockPosition = nullptr,
                   int* textEnd = nullptr)
{
    const QTextBlock block = doc->findBlockByNumber(l.block);
    if (blockPosition)
        *blockPosition = block.position();
    if (textEnd)
        *textEnd = block.position() + block.length() - 1;
    return block.isValid() && block.layout() ? block.layout()->lineAt(l.lineInBlock) : QTextLine();
}

// The last line of its paragraph: the caret at its end stands before the
// paragraph separator, not at the start of the next line.
bool endsParagraph(const QTextDocument* doc, const LineFragment& l)
{
    int textEnd = 0;
    qtLineOf(doc, l, nullptr, &textEnd);
    return l.characters.end() >= textEnd;
}

double xOfIndex(const QTextDocument* doc, const LineFragment& l, int index)
{
    int bp = 0;
    int textEnd = 0;
    const QTextLine line = qtLineOf(doc, l, &bp, &textEnd);
    if (!line.isValid())
        return l.usedRect.left();
    return line.cursorToX(std::min(index, textEnd) - bp);
}

int indexAtX(const QTextDocument* doc, const LineFragment& l, double x,
             TextEditingView::Affinity* affinity)
{
    int bp = 0;
    int textEnd = 0;
    const QTextLine line = qtLineOf(doc, l, &bp, &textEnd);
    const bool last = l.characters.end() >= textEnd;
    const int caretEnd = last ? textEnd : l.characters.end();
    int index = line.isValid() ? bp + line.xToCursor(x, QTextLine::CursorBetweenCharacters)
                               : l.characters.location;
    index = std::clamp(index, l.characters.location, std::max(l.characters.location, caretEnd));
    if (affinity)
        *affinity = !last && index == l.characters.end() ? TextEditingView::Affinity::Upstream
                                                         : TextEditingView::Affinity::Downstream;
    return index;
}

bool lastParagraphIsEmpty(const QTextDocument* doc)
{
    return doc->lastBlock().length() <= 1;
}

// A marker picture of the ruler, drawn in the window text colour.
QImage markerImage(const std::function<void(QPainter&)>& draw, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1.5));
    p.setBrush(QApplication::palette().color(QPalette::WindowText));
    draw(p);
    return image;
}

QImage drawTabImage(TextTab::Type type)
{
    return markerImage(
        [type](QPainter& p) {
            switch (type) {
            case TextTab::Type::Left:
                p.drawLine(QPointF(1, 1), QPointF(1, 7));
                p.drawLine(QPointF(1, 7), QPointF(7, 7));
                break;
            case TextTab::Type::Right:
                p.drawLine(QPointF(7, 1), QPointF(7, 7));
                p.drawLine(QPointF(1, 7), QPointF(7, 7));
                break;
            case TextTab::Type::Center:
                p.drawLine(QPointF(4, 1), QPointF(4, 7));
                p.drawLine(QPointF(1, 7), QPointF(7, 7));
                break;
            case TextTab::Type::Decimal:
                p.drawLine(QPointF(4, 1), QPointF(4, 7));
                p.drawLine(QPointF(1, 7), QPointF(7, 7));
                p.drawEllipse(QPointF(6.5, 3), 0.8, 0.8);
                break;
            }
        },
        QSize(9, 8));
}

QImage drawIndentImage(bool pointingDown)
{
    return markerImage(
        [pointingDown](QPainter& p) {
            QPolygonF tri;
            if (pointingDown)
                tri << QPointF(0.5, 0.5) << QPointF(8.5, 0.5) << QPointF(4.5, 5.5);
            else
                tri << QPointF(0.5, 5.5) << QPointF(8.5, 5.5) << QPointF(4.5, 0.5);
            p.drawPolygon(tri);
        },
        QSize(9, 6));
}

// The pictures are made once: the ruler asks for them at every selection
// change.
const QImage& tabImage(TextTab::Type type)
{
    static const QImage images[] = {
        drawTabImage(TextTab::Type::Left), drawTabImage(TextTab::Type::Right),
        drawTabImage(TextTab::Type::Center), drawTabImage(TextTab::Type::Decimal)};
    const int i = std::clamp(int(type), 0, 3);
    return images[i];
}

const QImage& indentImage(bool pointingDown)
{
    static const QImage down = drawIndentImage(true);
    static const QImage up = drawIndentImage(false);
    return pointingDown ? down : up;
}

} // namespace

// One registered change: what the range `current` held before it, and the
// selections before and after. Undo puts the snapshot back and registers the
// reverse change, which redo runs. Snapshots cover whole paragraphs, so that
// putting one back restores paragraph styles as well.
struct TextEditingView::Edit
{
    QPointer<QTextDocument> document;
    TextStorage* storage = nullptr;
    QPointer<UndoManager> manager;
    QPointer<TextEditingView> view;
    TextRange current;
    TextStorage snapshot;
    TextRange selectionBefore;
    TextRange selectionAfter;
    qint64 registeredCount = 0;
    bool dead = false;
};

// Where a caret stands: its line (or the empty line after a final paragraph
// separator), the container that holds it and its x in container coordinates.
struct TextEditingView::LinePlace
{
    bool extra = false;
    LineFragment line;
    int container = -1;
    double x = 0.0;
    double top = 0.0;
    double height = 0.0;
};

QString TextEditingView::attributedTextMimeType()
{
    return QStringLiteral("application/x-plenwick-attributed-string");
}

QString TextEditingView::rtfMimeType()
{
    return kRtfMime;
}

QString TextEditingView::rtfdMimeType()
{
    return kRtfdMime;
}

TextEditingView::TextEditingView(QWidget* parent) : QWidget(parent)
{
    liveViews().push_back(this);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
}

TextEditingView::~TextEditingView()
{
    auto& views = liveViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    detach();
}

// ---- What the view shows -------------------------------------------------------

bool TextEditingView::isAttached() const
{
    if (!m_document || !m_layoutManager || !m_container)
        return false;
    const TextStorage* storage = m_layoutManager->textStorage();
    return storage && storage->document() == m_document &&
           m_layoutManager->indexOfTextContainer(m_container) >= 0;
}

TextContainer* TextEditingView::textContainer() const
{
    return isAttached() ? m_container : nullptr;
}

LayoutManager* TextEditingView::layoutManager() const
{
    return isAttached() ? m_layoutManager.data() : nullptr;
}

text::TextStorage* TextEditingView::textStorage() const
{
    return isAttached() ? m_layoutManager->textStorage() : nullptr;
}

TextEditingView* TextEditingView::textViewForContainer(const TextContainer* container)
{
    if (!container)
        return nullptr;
    for (TextEditingView* v : liveViews()) {
        if (v->m_container == container && v->isAttached())
            return v;
    }
    return nullptr;
}

void TextEditingView::detach()
{
    disconnect(m_contentsConnection);
    disconnect(m_layoutConnection);
    m_container = nullptr;
    m_layoutManager = nullptr;
    m_document = nullptr;
    m_cursor = QTextCursor();
    m_typingEdit.reset();
    m_markedText.clear();
    m_goalX.reset();
    m_spellCacheOffset = -1;
}

void TextEditingView::setTextContainer(TextContainer* container)
{
    if (container && container == m_container && isAttached())
        return;
    detach();
    LayoutManager* manager = container ? container->layoutManager() : nullptr;
    TextStorage* storage = manager ? manager->textStorage() : nullptr;
    if (storage) {
        m_container = container;
        m_layoutManager = manager;
        m_document = storage->document();
        m_cursor = QTextCursor(m_document);
        // The views of one layout manager share their selection.
        for (TextEditingView* v : liveViews()) {
            if (v != this && v->isAttached() && v->m_layoutManager == manager) {
                m_cursor.setPosition(v->m_cursor.anchor());
                m_cursor.setPosition(v->m_cursor.position(), QTextCursor::KeepAnchor);
                m_affinity = v->m_affinity;
                m_typingAttributes = v->m_typingAttributes;
                break;
            }
        }
        m_contentsConnection = connect(m_document, &QTextDocument::contentsChange, this,
                                       [this](int, int, int) { storageChanged(); });
        m_layoutConnection = connect(manager, &LayoutManager::layoutInvalidated, this,
                                     [this](int) { layoutChanged(); });
        if (!storage->isEmpty())
            updateTypingAttributesFromSelection();
    }
    update();
    updateRuler();
    textContainerDidChange();
}

void TextEditingView::setTextContainerOrigin(const QPointF& origin)
{
    m_containerOrigin = origin;
    update();
}

void TextEditingView::storageChanged()
{
    if (!m_applyingChange)
        breakUndoCoalescing();
    m_spellCacheOffset = -1;
    update();
}

void TextEditingView::layoutChanged()
{
    // This runs while the layout is being invalidated, also when a container
    // is destroyed: only ask for a repaint and a later fit here.
    update();
    if (m_verticallyResizable)
        QTimer::singleShot(0, this, &TextEditingView::sizeToFit);
}

// ---- Look and size ----------------------------------------------------------------

void TextEditingView::setScale(double pixelsPerPoint)
{
    if (pixelsPerPoint > 0 && std::isfinite(pixelsPerPoint) && pixelsPerPoint != m_scale) {
        m_scale = pixelsPerPoint;
        update();
    }
}

void TextEditingView::setFrameInParent(const QRectF& frame, const QTransform& toParentPixels)
{
    const double s = std::hypot(toParentPixels.m11(), toParentPixels.m12());
    setScale(s > 0 ? s : 1.0);
    setGeometry(toParentPixels.mapRect(frame).toAlignedRect());
}

void TextEditingView::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    setAttribute(Qt::WA_TranslucentBackground, !draws);
    setAutoFillBackground(false);
    update();
}

void TextEditingView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void TextEditingView::setVerticallyResizable(bool resizable)
{
    m_verticallyResizable = resizable;
    if (resizable)
        sizeToFit();
}

void TextEditingView::setMinSize(const QSizeF& size)
{
    m_minSize = size;
}

void TextEditingView::setMaxSize(const QSizeF& size)
{
    m_maxSize = size;
}

void TextEditingView::sizeToFit()
{
    if (!m_verticallyResizable || !isAttached())
        return;
    const QRectF used = m_layoutManager->usedRectForTextContainer(m_container);
    double h = used.isNull() ? 0.0 : used.bottom() + m_containerOrigin.y();
    h = std::clamp(h, m_minSize.height(), std::max(m_minSize.height(), m_maxSize.height()));
    const int pixels = int(std::ceil(h * m_scale));
    if (pixels != height())
        resize(width(), pixels);
}

QSize TextEditingView::sizeHint() const
{
    return QSize(int(std::ceil(std::max(m_minSize.width(), 100.0) * m_scale)),
                 int(std::ceil(std::max(m_minSize.height(), 15.0) * m_scale)));
}

// ---- Selection -----------------------------------------------------------------------

text::TextRange TextEditingView::selectedRange() const
{
    const TextStorage* storage = textStorage();
    if (!storage || m_cursor.isNull())
        return TextRange();
    const int len = storage->length();
    const int a = std::clamp(m_cursor.anchor(), 0, len);
    const int p = std::clamp(m_cursor.position(), 0, len);
    return TextRange(std::min(a, p), std::abs(a - p));
}

int TextEditingView::focusIndex() const
{
    const TextStorage* storage = textStorage();
    if (!storage || m_cursor.isNull())
        return 0;
    return std::clamp(m_cursor.position(), 0, storage->length());
}

void TextEditingView::setSelection(int anchor, int position, Affinity affinity, bool stillSelecting)
{
    m_pendingAnchor = anchor;
    setSelectedRange(TextRange(std::min(anchor, position), std::abs(position - anchor)), affinity,
                     stillSelecting);
    m_pendingAnchor = -1;
}

void TextEditingView::setSelectedRange(TextRange range, Affinity affinity, bool stillSelecting)
{
    (void)stillSelecting;
    TextStorage* storage = textStorage();
    if (!storage)
        return;
    const TextRange r = clampRange(range, storage->length());
    int anchor = r.location;
    int position = r.end();
    if (r.length > 0 && m_pendingAnchor == r.end())
        std::swap(anchor, position);
    m_cursor.setPosition(anchor);
    m_cursor.setPosition(position, QTextCursor::KeepAnchor);
    m_affinity = affinity;
    if (!m_keepTypingAttributes)
        updateTypingAttributesFromSelection();
    reportSelectedFont();
    if (!m_verticalMove)
        m_goalX.reset();
    syncSiblingSelections();
    restartCaretBlink();
    update();
    updateRuler();
    emit selectionDidChange();
}

void TextEditingView::reportSelectedFont()
{
    // The font panel and the Bold and Italic items work from the font of
    // what is selected here: the typing font at a caret, else the first
    // selected run's, marked as one of several when the runs differ.
    const TextStorage* storage = textStorage();
    if (!storage || !hasFocus())
        return;
    const TextRange selected = selectedRange();
    QFont font = m_typingAttributes.font();
    bool several = false;
    if (selected.length > 0) {
        font = storage->attributesAt(selected.location).font();
        for (const auto& run : storage->runs()) {
            if (run.range.intersects(selected) && run.attributes.font() != font) {
                several = true;
                break;
            }
        }
    }
    FontManager::sharedFontManager()->setSelectedFont(font, several);
}

void TextEditingView::syncSiblingSelections()
{
    for (TextEditingView* v : liveViews()) {
        if (v == this || !v->isAttached() || v->m_layoutManager != m_layoutManager)
            continue;
        v->m_cursor.setPosition(m_cursor.anchor());
        v->m_cursor.setPosition(m_cursor.position(), QTextCursor::KeepAnchor);
        v->m_affinity = m_affinity;
        v->m_typingAttributes = m_typingAttributes;
        v->m_goalX = m_goalX;
        v->update();
    }
}

void TextEditingView::updateTypingAttributesFromSelection()
{
    const TextStorage* storage = textStorage();
    if (!storage || storage->isEmpty())
        return;
    const TextRange r = selectedRange();
    int index = r.length > 0 ? r.location : r.location - 1;
    index = std::clamp(index, 0, storage->length() - 1);
    m_typingAttributes = storage->attributesAt(index);
}

void TextEditingView::setTypingAttributes(const TextAttributes& attributes)
{
    m_typingAttributes = attributes;
    syncSiblingSelections();
}

text::TextAttributes TextEditingView::typingAttributesForInsertion(int index) const
{
    TextAttributes a = m_typingAttributes;
    if (!m_document)
        return a;
    const QTextBlock block = m_document->findBlock(index);
    const int id = TextAttributes::ParagraphStyleProperty;
    // An empty paragraph takes the style typed into it.
    if (block.isValid() && block.length() <= 1 && a.paragraphStyle())
        return a;
    if (block.isValid() && block.blockFormat().hasProperty(id))
        a.insert(attr::ParagraphStyle, block.blockFormat().property(id));
    else
        a.remove(attr::ParagraphStyle);
    return a;
}

text::TextRange TextEditingView::rangeForUserCharacterAttributeChange() const
{
    return selectedRange();
}

text::TextRange TextEditingView::rangeForUserParagraphAttributeChange() const
{
    const TextStorage* storage = textStorage();
    return storage ? storage->paragraphRange(selectedRange()) : TextRange();
}

std::optional<TextEditingView::LinePlace> TextEditingView::caretLine(int index,
                                                                     Affinity affinity) const
{
    if (!isAttached())
        return std::nullopt;
    LayoutManager* lm = m_layoutManager;
    const QTextDocument* doc = m_document;
    const int len = lm->numberOfCharacters();
    index = std::clamp(index, 0, len);
    auto place = [&](const LineFragment& l, int at) {
        LinePlace p;
        p.line = l;
        p.container = l.container;
        p.x = xOfIndex(doc, l, at);
        p.top = l.usedRect.top();
        p.height = l.usedRect.height();
        return p;
    };
    if (affinity == Affinity::Upstream && index > 0) {
        if (const LineFragment* before = lm->lineFragmentForCharacterIndex(index - 1);
            before && before->characters.end() == index && !endsParagraph(doc, *before))
            return place(*before, index);
    }
    if (index < len) {
        const LineFragment* l = lm->lineFragmentForCharacterIndex(index);
        if (!l)
            return std::nullopt;
        return place(*l, index);
    }
    if (!lastParagraphIsEmpty(doc)) {
        const LineFragment* l = lm->lineFragmentForCharacterIndex(len - 1);
        if (!l)
            return std::nullopt;
        return place(*l, len);
    }
    // The empty line after the text: the container it is in answers its
    // rectangle; the later containers are asked first (see the layout
    // manager's answer for a container that holds the last line).
    if (lm->extraLineFragmentRect().isEmpty() && len > 0)
        return std::nullopt;
    const auto& containers = lm->textContainers();
    for (int i = int(containers.size()) - 1; i >= 0; --i) {
        const QRectF r =
            lm->boundingRectForCharacterRange(TextRange(len, 0), containers[size_t(i)]);
        if (r.height() <= 0)
            continue;
        LinePlace p;
        p.extra = true;
        p.container = i;
        p.x = r.x();
        p.top = r.y();
        p.height = r.height();
        return p;
    }
    return std::nullopt;
}

TextContainer* TextEditingView::containerForCaret(int index, Affinity affinity) const
{
    const auto p = caretLine(index, affinity);
    if (!p || p->container < 0)
        return nullptr;
    const auto& containers = m_layoutManager->textContainers();
    return size_t(p->container) < containers.size() ? containers[size_t(p->container)] : nullptr;
}

QRectF TextEditingView::caretRectForIndex(int index, Affinity affinity) const
{
    const auto p = caretLine(index, affinity);
    if (!p || p->container != m_layoutManager->indexOfTextContainer(m_container))
        return QRectF();
    return QRectF(p->x + m_containerOrigin.x(), p->top + m_containerOrigin.y(), 0, p->height);
}

int TextEditingView::characterIndexForPoint(const QPointF& point, Affinity* affinity) const
{
    if (affinity)
        *affinity = Affinity::Downstream;
    if (!isAttached())
        return 0;
    LayoutManager* lm = m_layoutManager;
    const QPointF p = point - m_containerOrigin;
    const std::vector<LineFragment> lines = lm->lineFragmentsForTextContainer(m_container);
    if (lines.empty())
        return lm->characterRangeForTextContainer(m_container).location;
    const int len = lm->numberOfCharacters();
    if (p.y() >= lines.back().rect.bottom() && lines.back().characters.end() >= len &&
        lastParagraphIsEmpty(m_document)) {
        const QRectF extra = lm->boundingRectForCharacterRange(TextRange(len, 0), m_container);
        if (extra.height() > 0 && extra.top() >= lines.back().rect.bottom() - 1e-6)
            return len;
    }
    // Below the last line: the end of the last line.
    if (p.y() >= lines.back().rect.bottom())
        return indexAtX(m_document, lines.back(), lines.back().rect.right() + 1.0, affinity);
    const LineFragment* hit = &lines.back();
    for (const LineFragment& l : lines) {
        if (p.y() < l.rect.bottom()) {
            hit = &l;
            break;
        }
    }
    return indexAtX(m_document, *hit, p.x(), affinity);
}

void TextEditingView::scrollRangeToVisible(TextRange range)
{
    if (!isAttached())
        return;
    QRectF r = caretRectForIndex(range.location, m_affinity);
    const QRectF e = caretRectForIndex(range.end(), m_affinity);
    if (r.isNull())
        r = e;
    else if (!e.isNull())
        r = r.united(e);
    if (r.isNull())
        return;
    const QRectF pixels(r.x() * m_scale, r.y() * m_scale, std::max(1.0, r.width() * m_scale),
                        r.height() * m_scale);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
            const QPoint c = mapTo(area->widget(), pixels.center().toPoint());
            area->ensureVisible(c.x(), c.y(), int(pixels.width() / 2) + 2,
                                int(pixels.height() / 2) + 2);
            return;
        }
        // Another scroll area (the canvas's) moves what it shows by its
        // scroll bars' values, in pixels.
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area || qobject_cast<QScrollArea*>(w) || !area->viewport()->isAncestorOf(this))
            continue;
        const QRect wanted = QRect(mapTo(area->viewport(), pixels.topLeft().toPoint()),
                                   pixels.size().toSize())
                                 .adjusted(-2, -2, 2, 2);
        const QRect visible = area->viewport()->rect();
        const auto shift = [](int low, int high, int visibleLow, int visibleHigh) {
            if (high > visibleHigh)
                return std::min(high - visibleHigh, low - visibleLow);
            return low < visibleLow ? low - visibleLow : 0;
        };
        QScrollBar* horizontal = area->horizontalScrollBar();
        QScrollBar* vertical = area->verticalScrollBar();
        horizontal->setValue(horizontal->value() +
                             shift(wanted.left(), wanted.right(), visible.left(), visible.right()));
        vertical->setValue(vertical->value() +
                           shift(wanted.top(), wanted.bottom(), visible.top(), visible.bottom()));
        return;
    }
}

// ---- Editing -------------------------------------------------------------------------

UndoManager* TextEditingView::undoManager() const
{
    return m_undoManager;
}

void TextEditingView::setUndoManager(UndoManager* manager)
{
    breakUndoCoalescing();
    m_undoManager = manager;
}

bool TextEditingView::textShouldBeginEditing()
{
    return true;
}

void TextEditingView::breakUndoCoalescing()
{
    m_typingEdit.reset();
}

bool TextEditingView::canExtendTyping(TextRange range) const
{
    const std::shared_ptr<Edit>& e = m_typingEdit;
    if (!e || e->dead || e->document != m_document || !e->manager || e->manager != undoManager() ||
        e->manager->isUndoing() || e->manager->isRedoing())
        return false;
    // The typing step is still the newest: either the group it went into is
    // still open, or it closed and nothing came after it.
    const UndoManager* m = e->manager;
    const bool newest = m->groupingLevel() > 0 ? m->changeCount() == e->registeredCount
                                               : m->changeCount() == e->registeredCount + 1;
    return newest && range.location >= e->current.location && range.end() <= e->current.end();
}

void TextEditingView::registerEdit(const std::shared_ptr<Edit>& edit)
{
    UndoManager* m = edit->manager;
    if (!m)
        return;
    m->registerUndo([edit] { revertEdit(edit); });
    edit->registeredCount = m->changeCount();
}

void TextEditingView::revertEdit(const std::shared_ptr<Edit>& edit)
{
    edit->dead = true;
    if (!edit->document || !edit->storage)
        return;
    TextStorage* storage = edit->storage;
    const TextRange current = clampRange(edit->current, storage->length());

    auto inverse = std::make_shared<Edit>();
    inverse->document = edit->document;
    inverse->storage = storage;
    inverse->manager = edit->manager;
    inverse->view = edit->view;
    inverse->snapshot = storage->attributedSubstring(current);
    inverse->current = TextRange(current.location, edit->snapshot.length());
    inverse->selectionBefore = edit->selectionAfter;
    inverse->selectionAfter = edit->selectionBefore;

    storage->replaceCharacters(current, edit->snapshot);
    if (edit->manager)
        edit->manager->registerUndo([inverse] { revertEdit(inverse); });

    TextEditingView* view = edit->view;
    if (!view || view->textStorage() != storage) {
        view = nullptr;
        for (TextEditingView* v : liveViews()) {
            if (v->textStorage() == storage) {
                view = v;
                break;
            }
        }
    }
    if (view) {
        view->breakUndoCoalescing();
        view->setSelectedRange(edit->selectionBefore, Affinity::Downstream, false);
        view->scrollRangeToVisible(view->selectedRange());
    }
}

bool TextEditingView::changeText(TextRange range, const TextStorage& text,
                                 const QString& actionName, bool typing)
{
    TextStorage* storage = textStorage();
    if (!storage || !m_editable)
        return false;
    if (!m_editingBegun) {
        if (!textShouldBeginEditing())
            return false;
        m_editingBegun = true;
        emit textDidBeginEditing();
        storage = textStorage();
        if (!storage)
            return false;
    }
    range = clampRange(range, storage->length());
    if (range.isEmpty() && text.isEmpty())
        return false;
    const bool deletingSelection = range.length > 0 && selectedRange() == range && text.isEmpty();
    const TextAttributes deletedLook =
        range.length > 0 ? storage->attributesAt(range.location) : TextAttributes();

    UndoManager* manager = m_allowsUndo ? undoManager() : nullptr;
    const bool extend = typing && manager && canExtendTyping(range);
    std::shared_ptr<Edit> edit;
    if (manager && manager->isUndoRegistrationEnabled() && !extend) {
        edit = std::make_shared<Edit>();
        edit->document = m_document;
        edit->storage = storage;
        edit->manager = manager;
        edit->view = this;
        // One more character on the right takes in the next paragraph when
        // a paragraph separator is replaced, so that its style comes back.
        edit->current = storage->paragraphRange(TextRange(range.location, range.length + 1));
        edit->snapshot = storage->attributedSubstring(edit->current);
        edit->selectionBefore = selectedRange();
    }

    m_applyingChange = true;
    storage->replaceCharacters(range, text);
    m_applyingChange = false;

    const int delta = text.length() - range.length;
    const TextRange caret(range.location + text.length(), 0);
    if (extend) {
        m_typingEdit->current.length += delta;
        m_typingEdit->selectionAfter = caret;
    } else if (edit) {
        edit->current.length += delta;
        edit->selectionAfter = caret;
        registerEdit(edit);
        if (!actionName.isEmpty())
            manager->setActionNameOnlyIfEmpty(actionName);
        m_typingEdit = typing ? edit : nullptr;
    } else {
        m_typingEdit.reset();
    }

    // Deleting a selection, or the whole text, leaves the look of what was
    // deleted for what is typed next.
    const bool keepLook = !deletedLook.isEmpty() && (deletingSelection || storage->isEmpty());
    if (keepLook)
        m_typingAttributes = deletedLook;
    m_keepTypingAttributes = keepLook || (typing && !text.isEmpty());
    setSelection(caret.location, caret.location, Affinity::Downstream);
    m_keepTypingAttributes = false;
    emit textDidChange();
    return true;
}

bool TextEditingView::replaceCharacters(TextRange range, const TextStorage& text,
                                        const QString& actionName)
{
    breakUndoCoalescing();
    const bool changed = changeText(range, text, actionName, false);
    breakUndoCoalescing();
    return changed;
}

void TextEditingView::changeAttributes(TextRange range,
                                       const std::function<void(TextStorage&)>& apply,
                                       const QString& actionName)
{
    TextStorage* storage = textStorage();
    if (!storage || !m_editable || !apply)
        return;
    if (!m_editingBegun) {
        if (!textShouldBeginEditing())
            return;
        m_editingBegun = true;
        emit textDidBeginEditing();
        storage = textStorage();
        if (!storage)
            return;
    }
    breakUndoCoalescing();
    range = clampRange(range, storage->length());
    UndoManager* manager = m_allowsUndo ? undoManager() : nullptr;
    std::shared_ptr<Edit> edit;
    if (manager && manager->isUndoRegistrationEnabled()) {
        edit = std::make_shared<Edit>();
        edit->document = m_document;
        edit->storage = storage;
        edit->manager = manager;
        edit->view = this;
        edit->current = storage->paragraphRange(TextRange(range.location, range.length + 1));
        edit->snapshot = storage->attributedSubstring(edit->current);
        edit->selectionBefore = edit->selectionAfter = selectedRange();
    }
    const int before = storage->length();
    m_applyingChange = true;
    storage->beginEditing();
    apply(*storage);
    storage->endEditing();
    m_applyingChange = false;
    if (edit) {
        edit->current.length += storage->length() - before;
        registerEdit(edit);
        if (!actionName.isEmpty())
            manager->setActionNameOnlyIfEmpty(actionName);
    }
    update();
    updateRuler();
    emit textDidChange();
}

void TextEditingView::insertText(const QString& text)
{
    if (!isAttached() || text.isEmpty())
        return;
    const TextRange r = selectedRange();
    changeText(r, TextStorage(text, typingAttributesForInsertion(r.location)), actionName("Typing"),
               true);
}

void TextEditingView::insertAttributedText(const TextStorage& text, const QString& name)
{
    if (!isAttached())
        return;
    breakUndoCoalescing();
    changeText(selectedRange(), text, name, false);
    breakUndoCoalescing();
}

void TextEditingView::insertNewline()
{
    insertText(QStringLiteral("\n"));
}

void TextEditingView::insertLineBreak()
{
    insertText(QString(QChar(QChar::LineSeparator)));
}

void TextEditingView::insertTab()
{
    insertText(QStringLiteral("\t"));
}

void TextEditingView::insertBacktab() {}

void TextEditingView::deleteBackward()
{
    if (!isAttached())
        return;
    const TextRange r = selectedRange();
    if (r.length > 0) {
        changeText(r, TextStorage(), actionName("Typing"), true);
        return;
    }
    if (r.location == 0)
        return;
    QTextCursor c(m_document);
    c.setPosition(r.location);
    c.movePosition(QTextCursor::PreviousCharacter);
    const int from = std::min(c.position(), r.location - 1);
    changeText(TextRange(from, r.location - from), TextStorage(), actionName("Typing"), true);
}

void TextEditingView::deleteForward()
{
    TextStorage* storage = textStorage();
    if (!storage)
        return;
    const TextRange r = selectedRange();
    if (r.length > 0) {
        changeText(r, TextStorage(), actionName("Typing"), true);
        return;
    }
    if (r.location >= storage->length())
        return;
    QTextCursor c(m_document);
    c.setPosition(r.location);
    c.movePosition(QTextCursor::NextCharacter);
    const int to = std::max(c.position(), r.location + 1);
    changeText(TextRange(r.location, to - r.location), TextStorage(), actionName("Typing"), true);
}

void TextEditingView::deleteToWordBoundary(bool backward)
{
    if (!isAttached())
        return;
    const TextRange r = selectedRange();
    if (r.length > 0) {
        if (backward)
            deleteBackward();
        else
            deleteForward();
        return;
    }
    QTextCursor c(m_document);
    c.setPosition(r.location);
    c.movePosition(backward ? QTextCursor::PreviousWord : QTextCursor::NextWord);
    const int from = std::min(c.position(), r.location);
    const int to = std::max(c.position(), r.location);
    if (to > from)
        changeText(TextRange(from, to - from), TextStorage(), actionName("Typing"), true);
}

void TextEditingView::deleteWordBackward()
{
    deleteToWordBoundary(true);
}

void TextEditingView::deleteWordForward()
{
    deleteToWordBoundary(false);
}

void TextEditingView::deleteSelection()
{
    const TextRange r = selectedRange();
    if (r.length > 0)
        replaceCharacters(r, TextStorage(), actionName("Delete"));
}

// ---- Moving ----------------------------------------------------------------------------

void TextEditingView::moveTo(int position, bool modifySelection, Affinity affinity)
{
    if (!isAttached())
        return;
    breakUndoCoalescing();
    if (modifySelection)
        setSelection(m_cursor.anchor(), position, affinity);
    else
        setSelection(position, position, affinity);
}

void TextEditingView::moveLeft()
{
    if (!isAttached())
        return;
    const TextRange r = selectedRange();
    if (r.length > 0) {
        moveTo(r.location, false);
        return;
    }
    QTextCursor c(m_document);
    c.setPosition(r.location);
    c.movePosition(QTextCursor::PreviousCharacter);
    moveTo(c.position(), false);
}

void TextEditingView::moveRight()
{
    if (!isAttached())
        return;
    const TextRange r = selectedRange();
    if (r.length > 0) {
        moveTo(r.end(), false);
        return;
    }
    QTextCursor c(m_document);
    c.setPosition(r.location);
    c.movePosition(QTextCursor::NextCharacter);
    moveTo(c.position(), false);
}

void TextEditingView::moveLeftAndModifySelection()
{
    if (!isAttached())
        return;
    QTextCursor c(m_document);
    c.setPosition(focusIndex());
    c.movePosition(QTextCursor::PreviousCharacter);
    moveTo(c.position(), true);
}

void TextEditingView::moveRightAndModifySelection()
{
    if (!isAttached())
        return;
    QTextCursor c(m_document);
    c.setPosition(focusIndex());
    c.movePosition(QTextCursor::NextCharacter);
    moveTo(c.position(), true);
}

void TextEditingView::moveVertically(int direction, bool modifySelection)
{
    if (!isAttached())
        return;
    const TextRange r = selectedRange();
    const int from = modifySelection || r.length == 0 ? focusIndex()
                     : direction < 0                  ? r.location
                                                      : r.end();
    const auto place =
        caretLine(from, r.length == 0 || modifySelection ? m_affinity : Affinity::Downstream);
    if (!place)
        return; // the caret is in text that no container shows
    const double x = m_goalX.value_or(place->x);
    LayoutManager* lm = m_layoutManager;
    const int len = lm->numberOfCharacters();
    int index = direction < 0 ? 0 : len;
    Affinity affinity = Affinity::Downstream;
    if (direction < 0) {
        const int before = place->extra ? len - 1 : place->line.characters.location - 1;
        if (before >= 0) {
            if (const LineFragment* l = lm->lineFragmentForCharacterIndex(before))
                index = indexAtX(m_document, *l, x, &affinity);
        }
    } else if (!place->extra) {
        const int after = place->line.characters.end();
        if (after < len) {
            if (const LineFragment* l = lm->lineFragmentForCharacterIndex(after))
                index = indexAtX(m_document, *l, x, &affinity);
            else
                index = after;
        }
    }
    m_verticalMove = true;
    moveTo(index, modifySelection, affinity);
    m_verticalMove = false;
    m_goalX = x;
    syncSiblingSelections();
}

void TextEditingView::moveUp()
{
    moveVertically(-1, false);
}

void TextEditingView::moveDown()
{
    moveVertically(1, false);
}

void TextEditingView::moveUpAndModifySelection()
{
    moveVertically(-1, true);
}

void TextEditingView::moveDownAndModifySelection()
{
    moveVertically(1, true);
}

void TextEditingView::moveWordLeft(bool modifySelection)
{
    if (!isAttached())
        return;
    QTextCursor c(m_document);
    c.setPosition(modifySelection ? focusIndex() : selectedRange().location);
    c.movePosition(QTextCursor::PreviousWord);
    moveTo(c.position(), modifySelection);
}

void TextEditingView::moveWordRight(bool modifySelection)
{
    if (!isAttached())
        return;
    QTextCursor c(m_document);
    c.setPosition(modifySelection ? focusIndex() : selectedRange().end());
    c.movePosition(QTextCursor::NextWord);
    moveTo(c.position(), modifySelection);
}

void TextEditingView::moveToBeginningOfLine(bool modifySelection)
{
    if (!isAttached())
        return;
    const int from = modifySelection ? focusIndex() : selectedRange().location;
    const auto place = caretLine(from, m_affinity);
    if (!place || place->extra)
        return;
    moveTo(place->line.characters.location, modifySelection);
}

void TextEditingView::moveToEndOfLine(bool modifySelection)
{
    if (!isAttached())
        return;
    const int from = modifySelection ? focusIndex() : selectedRange().end();
    const auto place = caretLine(from, m_affinity);
    if (!place || place->extra)
        return;
    if (endsParagraph(m_document, place->line)) {
        int textEnd = 0;
        qtLineOf(m_document, place->line, nullptr, &textEnd);
        moveTo(textEnd, modifySelection);
    } else {
        moveTo(place->line.characters.end(), modifySelection, Affinity::Upstream);
    }
}

void TextEditingView::moveToBeginningOfDocument(bool modifySelection)
{
    moveTo(0, modifySelection);
}

void TextEditingView::moveToEndOfDocument(bool modifySelection)
{
    if (const TextStorage* storage = textStorage())
        moveTo(storage->length(), modifySelection);
}

void TextEditingView::selectAll()
{
    if (const TextStorage* storage = textStorage()) {
        breakUndoCoalescing();
        setSelection(0, storage->length(), Affinity::Downstream);
    }
}

void TextEditingView::followCaretIntoItsContainer()
{
    if (!isAttached())
        return;
    const auto place = caretLine(focusIndex(), m_affinity);
    if (!place || place->container < 0)
        return;
    const auto& containers = m_layoutManager->textContainers();
    if (size_t(place->container) >= containers.size())
        return;
    TextContainer* holder = containers[size_t(place->container)];
    if (holder == m_container)
        return;
    TextEditingView* next = textViewForContainer(holder);
    if (!next || next == this)
        return;
    next->m_goalX = m_goalX;
    next->setFocus(Qt::OtherFocusReason);
    next->scrollRangeToVisible(TextRange(focusIndex(), 0));
}

// ---- Clipboard and drops ---------------------------------------------------------------

QMimeData* TextEditingView::mimeDataForRange(TextRange range) const
{
    auto* data = new QMimeData;
    const TextStorage* storage = textStorage();
    if (!storage)
        return data;
    const TextStorage part = storage->attributedSubstring(range);
    QString error;
    const QByteArray archived = text::TextArchiveCoders::archivedAttributedString(part, &error);
    if (!archived.isEmpty())
        data->setData(attributedTextMimeType(), archived);
    else
        qWarning() << "The copied text could not be archived:" << error;
    data->setData(kRtfMime, text::RtfWriter::write(part));
    data->setText(part.string());
    return data;
}

std::optional<text::TextStorage> TextEditingView::textFromMimeData(const QMimeData* data,
                                                                   bool plain) const
{
    if (!data)
        return std::nullopt;
    const int at = selectedRange().location;
    if (!plain) {
        if (data->hasFormat(attributedTextMimeType())) {
            QString error;
            auto text = text::TextArchiveCoders::unarchiveAttributedString(
                data->data(attributedTextMimeType()), &error);
            if (text)
                return text;
            qWarning() << "The pasted text could not be read:" << error;
        }
        if (data->hasFormat(kRtfdMime)) {
            QString error;
            auto text = text::RtfReader::readRtfd(data->data(kRtfdMime), &error);
            if (text)
                return text;
            qWarning() << "The pasted RTFD could not be read:" << error;
        }
        for (const QString& type : {kRtfMime, kRtfMimeAlt}) {
            if (!data->hasFormat(type))
                continue;
            QString error;
            auto text = text::RtfReader::read(data->data(type), &error);
            if (text)
                return text;
            qWarning() << "The pasted RTF could not be read:" << error;
        }
    }
    QString string;
    if (data->hasText()) {
        string = data->text();
    } else if (data->hasFormat(attributedTextMimeType())) {
        if (auto text = text::TextArchiveCoders::unarchiveAttributedString(
                data->data(attributedTextMimeType())))
            string = text->string();
    } else if (data->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        string = paths.join(QLatin1Char('\n'));
    }
    if (string.isEmpty())
        return std::nullopt;
    return TextStorage(string, typingAttributesForInsertion(at));
}

void TextEditingView::copy()
{
    const TextRange r = selectedRange();
    if (r.length > 0)
        QGuiApplication::clipboard()->setMimeData(mimeDataForRange(r));
}

void TextEditingView::cut()
{
    const TextRange r = selectedRange();
    if (r.length == 0 || !m_editable)
        return;
    copy();
    replaceCharacters(r, TextStorage(), actionName("Cut"));
}

void TextEditingView::paste()
{
    if (!isAttached() || !m_editable)
        return;
    auto text = textFromMimeData(QGuiApplication::clipboard()->mimeData(), false);
    if (!text)
        return;
    willPasteText(*text);
    replaceCharacters(selectedRange(), *text, actionName("Paste"));
}

void TextEditingView::pasteAsPlainText()
{
    if (!isAttached() || !m_editable)
        return;
    auto text = textFromMimeData(QGuiApplication::clipboard()->mimeData(), true);
    if (!text)
        return;
    willPasteText(*text);
    replaceCharacters(selectedRange(), *text, actionName("Paste"));
}

void TextEditingView::undo()
{
    breakUndoCoalescing();
    if (UndoManager* m = undoManager())
        m->undo();
}

void TextEditingView::redo()
{
    breakUndoCoalescing();
    if (UndoManager* m = undoManager())
        m->redo();
}

bool TextEditingView::acceptsDrag(const QMimeData* data) const
{
    return data && (data->hasFormat(attributedTextMimeType()) || data->hasFormat(kRtfMime) ||
                    data->hasFormat(kRtfMimeAlt) || data->hasFormat(kRtfdMime) || data->hasText() ||
                    data->hasColor());
}

void TextEditingView::dragEnterEvent(QDragEnterEvent* event)
{
    if (isAttached() && m_editable && acceptsDrag(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TextEditingView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isAttached() && m_editable && acceptsDrag(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TextEditingView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!isAttached() || !m_editable || !acceptsDrag(data)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
    if (data->hasColor() && !data->hasText()) {
        changeColor(qvariant_cast<QColor>(data->colorData()));
        return;
    }
    const int at = characterIndexForPoint(event->position() / m_scale);
    breakUndoCoalescing();
    setSelection(at, at, Affinity::Downstream);
    const auto text = textFromMimeData(data, false);
    if (!text)
        return;
    if (replaceCharacters(TextRange(at, 0), *text, actionName("Drop")))
        setSelection(at, at + text->length(), Affinity::Downstream);
}

// ---- Input methods -------------------------------------------------------------------

void TextEditingView::inputMethodEvent(QInputMethodEvent* event)
{
    TextStorage* storage = textStorage();
    if (!storage || !m_editable) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        TextRange r = selectedRange();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            const int start =
                std::clamp(r.location + event->replacementStart(), 0, storage->length());
            r = clampRange(TextRange(start, event->replacementLength()), storage->length());
        }
        m_markedText.clear();
        changeText(r, TextStorage(event->commitString(), typingAttributesForInsertion(r.location)),
                   actionName("Typing"), true);
    }
    m_markedText = event->preeditString();
    m_markedCaret = int(m_markedText.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            m_markedCaret = std::clamp(a.start, 0, int(m_markedText.size()));
    }
    update();
    event->accept();
}

void TextEditingView::unmarkText()
{
    if (m_markedText.isEmpty())
        return;
    // The input method commits its text itself when it can; what it leaves
    // is committed here, so that nothing typed is lost.
    if (hasFocus())
        QGuiApplication::inputMethod()->commit();
    if (m_markedText.isEmpty())
        return;
    const QString text = m_markedText;
    m_markedText.clear();
    insertText(text);
    QGuiApplication::inputMethod()->reset();
}

QVariant TextEditingView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TextStorage* storage = textStorage();
    switch (query) {
    case Qt::ImEnabled:
        return storage != nullptr && m_editable;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle: {
        const QRectF r = caretRectForIndex(focusIndex(), m_affinity);
        return QRectF(r.x() * m_scale, r.y() * m_scale, 1.0, r.height() * m_scale);
    }
    case Qt::ImFont: {
        QFont f = m_typingAttributes.font();
        f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * m_scale))));
        return f;
    }
    default:
        break;
    }
    if (!storage)
        return QVariant();
    const TextRange paragraph = storage->paragraphRange(TextRange(focusIndex(), 0));
    switch (query) {
    case Qt::ImCursorPosition:
        return focusIndex() - paragraph.location;
    case Qt::ImAnchorPosition:
        return std::clamp(m_cursor.anchor(), 0, storage->length()) - paragraph.location;
    case Qt::ImSurroundingText:
        return storage->substring(paragraph);
    case Qt::ImCurrentSelection:
        return storage->substring(selectedRange());
    default:
        return QVariant();
    }
}

// ---- Spelling --------------------------------------------------------------------------

SpellChecker* TextEditingView::spellChecker() const
{
    return m_spellChecker ? m_spellChecker : SpellChecker::shared();
}

void TextEditingView::setContinuousSpellCheckingEnabled(bool enabled)
{
    if (enabled == m_continuousSpellChecking)
        return;
    m_continuousSpellChecking = enabled;
    m_spellCacheOffset = -1;
    update();
}

void TextEditingView::toggleContinuousSpellChecking()
{
    setContinuousSpellCheckingEnabled(!m_continuousSpellChecking);
}

bool TextEditingView::checkSpelling()
{
    const TextStorage* storage = textStorage();
    SpellChecker* checker = spellChecker();
    if (!storage || !checker)
        return false;
    const auto found =
        checker->checkSpellingOfString(storage->string(), selectedRange().end(), true);
    if (!found)
        return false;
    breakUndoCoalescing();
    setSelection(found->location, found->end(), Affinity::Downstream);
    scrollRangeToVisible(*found);
    return true;
}

std::vector<text::TextRange> TextEditingView::markedMisspellings() const
{
    std::vector<TextRange> out;
    SpellChecker* checker = spellChecker();
    if (!m_continuousSpellChecking || !checker || !isAttached())
        return out;
    const TextRange shown = m_layoutManager->characterRangeForTextContainer(m_container);
    const QString string = m_layoutManager->textStorage()->string();
    const QString part = string.mid(shown.location, shown.length);
    if (m_spellCacheOffset != shown.location || part != m_spellCacheText) {
        m_spellCacheRanges = checker->misspelledRanges(string, shown);
        m_spellCacheText = part;
        m_spellCacheOffset = shown.location;
    }
    // The word being typed is not marked until the caret leaves it.
    const TextRange sel = selectedRange();
    for (const TextRange& r : m_spellCacheRanges) {
        if (hasFocus() && sel.length == 0 && r.end() == sel.location)
            continue;
        out.push_back(r);
    }
    return out;
}

// ---- Attributes ------------------------------------------------------------------------

void TextEditingView::changeColor(const QColor& color)
{
    if (!isAttached() || !color.isValid())
        return;
    const TextRange r = rangeForUserCharacterAttributeChange();
    if (r.length == 0) {
        m_typingAttributes.insert(attr::ForegroundColor, color);
        syncSiblingSelections();
        return;
    }
    changeAttributes(
        r, [&](TextStorage& s) { s.addAttribute(attr::ForegroundColor, color, r); },
        actionName("Set Color"));
}

void TextEditingView::changeFontOfSelection(const QFont& font)
{
    setCharacterAttribute(rangeForUserCharacterAttributeChange(), attr::Font,
                          QVariant::fromValue(font), actionName("Set Font"));
}

void TextEditingView::convertFontsOfSelection(const std::function<QFont(const QFont&)>& convert)
{
    if (!isAttached() || !convert)
        return;
    const TextRange r = rangeForUserCharacterAttributeChange();
    if (r.length == 0) {
        m_typingAttributes.setFont(convert(m_typingAttributes.font()));
        syncSiblingSelections();
        return;
    }
    changeAttributes(
        r,
        [&](TextStorage& s) {
            // Each run keeps what the change leaves alone (its family, size
            // or traits).
            std::vector<std::pair<TextRange, QFont>> fonts;
            for (const TextStorage::Run& run : s.runs()) {
                const int from = std::max(run.range.location, r.location);
                const int to = std::min(run.range.location + run.range.length, r.location + r.length);
                if (from < to)
                    fonts.emplace_back(TextRange(from, to - from), convert(run.attributes.font()));
            }
            for (const auto& [range, f] : fonts)
                s.addAttribute(attr::Font, QVariant::fromValue(f), range);
        },
        actionName("Set Font"));
}

void TextEditingView::changeFontSizeBy(double step)
{
    if (!std::isfinite(step))
        return;
    convertFontsOfSelection([step](QFont f) {
        f.setPointSizeF(std::max(1.0, f.pointSizeF() + step));
        return f;
    });
}

void TextEditingView::setCharacterAttribute(TextRange r, QLatin1StringView key,
                                            const QVariant& value, const QString& name)
{
    if (!isAttached())
        return;
    if (r.length == 0) {
        m_typingAttributes.insert(key, value);
        syncSiblingSelections();
        return;
    }
    changeAttributes(
        r,
        [&](TextStorage& s) {
            if (value.isValid())
                s.addAttribute(key, value, r);
            else
                s.removeAttribute(key, r);
        },
        name);
}

void TextEditingView::useStandardLigatures()
{
    setCharacterAttribute(rangeForUserCharacterAttributeChange(), attr::Ligature, 1,
                          actionName("Use Standard Ligatures"));
}

void TextEditingView::turnOffLigatures()
{
    setCharacterAttribute(rangeForUserCharacterAttributeChange(), attr::Ligature, 0,
                          actionName("Turn Off Ligatures"));
}

void TextEditingView::useAllLigatures()
{
    setCharacterAttribute(rangeForUserCharacterAttributeChange(), attr::Ligature, 2,
                          actionName("Use All Ligatures"));
}

void TextEditingView::useStandardKerning()
{
    setCharacterAttribute(rangeForUserCharacterAttributeChange(), attr::Kern, QVariant(),
                          actionName("Use Standard Kerning"));
}

void TextEditingView::turnOffKerning()
{
    setCharacterAttribute(rangeForUserCharacterAttributeChange(), attr::Kern, 0.0,
                          actionName("Turn Off Kerning"));
}

void TextEditingView::tightenKerning()
{
    changeKernBy(-kKerningStep, actionName("Tighten Kerning"));
}

void TextEditingView::loosenKerning()
{
    changeKernBy(kKerningStep, actionName("Loosen Kerning"));
}

void TextEditingView::changeKernBy(double delta, const QString& name)
{
    changeNumberBy(attr::Kern, delta, name);
}

void TextEditingView::changeNumberBy(QLatin1StringView key, double delta, const QString& name)
{
    const TextRange r = rangeForUserCharacterAttributeChange();
    if (r.length == 0) {
        setCharacterAttribute(r, key, m_typingAttributes.value(key).toDouble() + delta, name);
        return;
    }
    // Each run keeps its own value, moved by one step (0 where none is
    // set). The runs are taken before any changes: a changed run may come to
    // equal its neighbour.
    changeAttributes(
        r,
        [&](TextStorage& s) {
            std::vector<std::pair<TextRange, double>> runs;
            for (int at = r.location; at < r.end();) {
                TextRange run;
                const QVariant value = s.attributeAt(key, at, &run);
                run = clampRange(TextRange(at, run.end() - at), r.end());
                runs.emplace_back(run, value.toDouble());
                at = std::max(run.end(), at + 1);
            }
            for (const auto& [run, value] : runs)
                s.addAttribute(key, value + delta, run);
        },
        name);
}

void TextEditingView::toggleCharacterAttribute(QLatin1StringView key, const QVariant& on,
                                               const QVariant& off, const QString& name)
{
    const TextRange r = rangeForUserCharacterAttributeChange();
    const TextStorage* storage = textStorage();
    const QVariant first = r.length > 0 && storage ? storage->attributeAt(key, r.location, nullptr)
                                                   : m_typingAttributes.value(key);
    const bool isOn = first.isValid() && first.toDouble() != 0.0;
    setCharacterAttribute(r, key, isOn ? off : on, name);
}

void TextEditingView::underline()
{
    toggleCharacterAttribute(attr::Underline, 1, QVariant(), actionName("Underline"));
}

void TextEditingView::outline()
{
    toggleCharacterAttribute(attr::StrokeWidth, kOutlineWidth, QVariant(), actionName("Outline"));
}

void TextEditingView::unscript()
{
    setCharacterAttribute(rangeForUserCharacterAttributeChange(), attr::BaselineOffset, QVariant(),
                          actionName("Use Default Baseline"));
}

void TextEditingView::superscript()
{
    changeNumberBy(attr::BaselineOffset, kSuperscriptStep, actionName("Superscript"));
}

void TextEditingView::subscript()
{
    changeNumberBy(attr::BaselineOffset, -kSuperscriptStep, actionName("Subscript"));
}

void TextEditingView::raiseBaseline()
{
    changeNumberBy(attr::BaselineOffset, 1.0, actionName("Raise Baseline"));
}

void TextEditingView::lowerBaseline()
{
    changeNumberBy(attr::BaselineOffset, -1.0, actionName("Lower Baseline"));
}

void TextEditingView::changeParagraphStyle(const std::function<void(ParagraphStyle&)>& change,
                                           const QString& name)
{
    TextStorage* storage = textStorage();
    if (!storage)
        return;
    auto styleAt = [](const TextStorage& s, int at) {
        return s.attributesAt(at).paragraphStyle().value_or(ParagraphStyle::defaultStyle());
    };
    const TextRange r = rangeForUserParagraphAttributeChange();
    if (r.length > 0) {
        changeAttributes(
            r,
            [&](TextStorage& s) {
                for (int at = r.location; at < r.end();) {
                    const TextRange p = s.paragraphRange(TextRange(at, 0));
                    if (p.length <= 0)
                        break;
                    ParagraphStyle style = styleAt(s, p.location);
                    change(style);
                    TextAttributes a;
                    a.setParagraphStyle(style);
                    s.addAttributes(a, p);
                    at = p.end();
                }
            },
            name);
    }
    // What is typed next takes the paragraph's style; in an empty paragraph,
    // which has no character to carry it, the typing attributes hold it.
    if (storage->isEmpty() || r.length == 0) {
        ParagraphStyle style =
            m_typingAttributes.paragraphStyle().value_or(ParagraphStyle::defaultStyle());
        change(style);
        m_typingAttributes.setParagraphStyle(style);
    } else {
        m_typingAttributes.setParagraphStyle(styleAt(*storage, r.location));
    }
    syncSiblingSelections();
    updateRuler();
}

void TextEditingView::alignLeft()
{
    changeParagraphStyle([](ParagraphStyle& s) { s.alignment = ParagraphStyle::Alignment::Left; },
                         actionName("Set Alignment"));
}

void TextEditingView::alignCenter()
{
    changeParagraphStyle([](ParagraphStyle& s) { s.alignment = ParagraphStyle::Alignment::Center; },
                         actionName("Set Alignment"));
}

void TextEditingView::alignRight()
{
    changeParagraphStyle([](ParagraphStyle& s) { s.alignment = ParagraphStyle::Alignment::Right; },
                         actionName("Set Alignment"));
}

void TextEditingView::alignJustified()
{
    changeParagraphStyle(
        [](ParagraphStyle& s) { s.alignment = ParagraphStyle::Alignment::Justified; },
        actionName("Set Alignment"));
}

// ---- Ruler -------------------------------------------------------------------------------

void TextEditingView::setRulerView(RulerView* ruler)
{
    m_ruler = ruler;
    if (ruler && m_usesRuler && hasFocus()) {
        ruler->setClientView(this);
        updateRuler();
    }
}

double TextEditingView::tabBase() const
{
    const double padding = m_container && isAttached() ? m_container->lineFragmentPadding() : 0.0;
    return m_containerOrigin.x() + padding;
}

void TextEditingView::updateRuler()
{
    if (!m_ruler || m_ruler->clientView() != this)
        return;
    const TextStorage* storage = textStorage();
    if (!storage) {
        m_ruler->setMarkers({});
        return;
    }
    std::optional<ParagraphStyle> style;
    if (storage->isEmpty())
        style = m_typingAttributes.paragraphStyle();
    else
        style =
            storage->attributesAt(rangeForUserParagraphAttributeChange().location).paragraphStyle();
    const ParagraphStyle ps = style.value_or(ParagraphStyle::defaultStyle());
    const double base = tabBase();
    QList<RulerMarker> markers;
    for (const TextTab& tab : ps.tabStops) {
        RulerMarker m(base + tab.location(), tabImage(tab.type()), QPointF(4, 8),
                      QVariant::fromValue(tab));
        m.setRemovable(true);
        markers.append(m);
    }
    markers.append(RulerMarker(base + ps.firstLineHeadIndent, indentImage(true), QPointF(4, 14),
                               kFirstLineIndentTag));
    markers.append(
        RulerMarker(base + ps.headIndent, indentImage(false), QPointF(4, 7), kHeadIndentTag));
    const double width = m_container->containerSize().width();
    const double tail = ps.tailIndent > 0 ? base + ps.tailIndent
                                          : m_containerOrigin.x() + width -
                                                m_container->lineFragmentPadding() + ps.tailIndent;
    markers.append(RulerMarker(tail, indentImage(false), QPointF(4, 7), kTailIndentTag));
    m_ruler->setMarkers(markers);
}

void TextEditingView::rulerDidMoveMarker(RulerView*, const RulerMarker& from, const RulerMarker& to)
{
    const QVariant object = from.representedObject();
    const double base = tabBase();
    const double at = to.markerLocation() - base;
    if (object.metaType() == QMetaType::fromType<TextTab>()) {
        const TextTab old = object.value<TextTab>();
        changeParagraphStyle(
            [&](ParagraphStyle& s) {
                const qsizetype i = s.tabStops.indexOf(old);
                if (i < 0)
                    return;
                s.tabStops[i] = TextTab(old.type(), std::max(0.0, at), old.options());
                std::stable_sort(
                    s.tabStops.begin(), s.tabStops.end(),
                    [](const TextTab& a, const TextTab& b) { return a.location() < b.location(); });
            },
            actionName("Move Tab"));
        return;
    }
    const QString tag = object.toString();
    if (tag != kFirstLineIndentTag && tag != kHeadIndentTag && tag != kTailIndentTag)
        return;
    const double right = m_container && isAttached()
                             ? m_containerOrigin.x() + m_container->containerSize().width() -
                                   m_container->lineFragmentPadding()
                             : 0.0;
    changeParagraphStyle(
        [&](ParagraphStyle& s) {
            if (tag == kFirstLineIndentTag)
                s.firstLineHeadIndent = std::max(0.0, at);
            else if (tag == kHeadIndentTag)
                s.headIndent = std::max(0.0, at);
            else if (s.tailIndent > 0)
                s.tailIndent = std::max(0.0, at);
            else
                s.tailIndent = std::min(0.0, to.markerLocation() - right);
        },
        actionName("Set Indent"));
}

void TextEditingView::rulerDidAddMarker(RulerView*, const RulerMarker& marker)
{
    const QVariant object = marker.representedObject();
    if (object.metaType() != QMetaType::fromType<TextTab>())
        return;
    const TextTab kind = object.value<TextTab>();
    const TextTab tab(kind.type(), std::max(0.0, marker.markerLocation() - tabBase()),
                      kind.options());
    changeParagraphStyle(
        [&](ParagraphStyle& s) {
            s.tabStops.append(tab);
            std::stable_sort(
                s.tabStops.begin(), s.tabStops.end(),
                [](const TextTab& a, const TextTab& b) { return a.location() < b.location(); });
        },
        actionName("Add Tab"));
}

void TextEditingView::rulerDidRemoveMarker(RulerView*, const RulerMarker& marker)
{
    const QVariant object = marker.representedObject();
    if (object.metaType() != QMetaType::fromType<TextTab>())
        return;
    const TextTab tab = object.value<TextTab>();
    changeParagraphStyle([&](ParagraphStyle& s) { s.tabStops.removeOne(tab); },
                         actionName("Remove Tab"));
}

// ---- Events ------------------------------------------------------------------------------

bool TextEditingView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Backtab are the text's, not the focus chain's.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isAttached() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (isAttached() &&
            (typed || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
             key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
             key->matches(QKeySequence::Delete) || key->matches(QKeySequence::Backspace) ||
             key->matches(QKeySequence::MoveToNextWord) ||
             key->matches(QKeySequence::MoveToPreviousWord) ||
             key->matches(QKeySequence::MoveToStartOfDocument) ||
             key->matches(QKeySequence::MoveToEndOfDocument))) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::ParentChange: {
        // Only the moves into a window and out of it count, not moves
        // between parents.
        const bool inWindow = parentWidget() != nullptr;
        if (inWindow)
            viewDidMoveToWindow();
        else if (m_inWindow)
            viewWillMoveToWindow(nullptr);
        m_inWindow = inWindow;
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

bool TextEditingView::interpretKeyEvent(QKeyEvent* e)
{
    using K = QKeySequence;
    if (e->matches(K::MoveToNextChar))
        moveRight();
    else if (e->matches(K::MoveToPreviousChar))
        moveLeft();
    else if (e->matches(K::SelectNextChar))
        moveRightAndModifySelection();
    else if (e->matches(K::SelectPreviousChar))
        moveLeftAndModifySelection();
    else if (e->matches(K::MoveToNextLine))
        moveDown();
    else if (e->matches(K::MoveToPreviousLine))
        moveUp();
    else if (e->matches(K::SelectNextLine))
        moveDownAndModifySelection();
    else if (e->matches(K::SelectPreviousLine))
        moveUpAndModifySelection();
    else if (e->matches(K::MoveToNextWord))
        moveWordRight(false);
    else if (e->matches(K::MoveToPreviousWord))
        moveWordLeft(false);
    else if (e->matches(K::SelectNextWord))
        moveWordRight(true);
    else if (e->matches(K::SelectPreviousWord))
        moveWordLeft(true);
    else if (e->matches(K::MoveToStartOfLine))
        moveToBeginningOfLine(false);
    else if (e->matches(K::MoveToEndOfLine))
        moveToEndOfLine(false);
    else if (e->matches(K::SelectStartOfLine))
        moveToBeginningOfLine(true);
    else if (e->matches(K::SelectEndOfLine))
        moveToEndOfLine(true);
    else if (e->matches(K::MoveToStartOfDocument))
        moveToBeginningOfDocument(false);
    else if (e->matches(K::MoveToEndOfDocument))
        moveToEndOfDocument(false);
    else if (e->matches(K::SelectStartOfDocument))
        moveToBeginningOfDocument(true);
    else if (e->matches(K::SelectEndOfDocument))
        moveToEndOfDocument(true);
    else if (e->matches(K::SelectAll))
        selectAll();
    else if (e->matches(K::Copy))
        copy();
    else if (e->matches(K::Cut))
        cut();
    else if (e->key() == Qt::Key_V && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        pasteAsPlainText();
    else if (e->matches(K::Paste))
        paste();
    else if (e->matches(K::Undo))
        undo();
    else if (e->matches(K::Redo))
        redo();
    else if (e->matches(K::DeleteStartOfWord))
        deleteWordBackward();
    else if (e->matches(K::DeleteEndOfWord))
        deleteWordForward();
    else if (e->matches(K::Delete))
        deleteForward();
    else if (e->matches(K::Backspace) ||
             (e->key() == Qt::Key_Backspace && !(e->modifiers() & Qt::ControlModifier)))
        deleteBackward();
    else if (e->matches(K::InsertLineSeparator))
        insertLineBreak();
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        insertNewline();
    else if (e->key() == Qt::Key_Backtab)
        insertBacktab();
    else if (e->key() == Qt::Key_Tab)
        insertTab();
    else {
        QString text = e->text();
        if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        text.removeIf([](QChar c) { return !c.isPrint() && c != QLatin1Char('\t'); });
        if (text.isEmpty())
            return false;
        insertText(text);
    }
    return true;
}

void TextEditingView::keyPressEvent(QKeyEvent* event)
{
    if (!isAttached() || !interpretKeyEvent(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    followCaretIntoItsContainer();
    scrollRangeToVisible(TextRange(focusIndex(), 0));
}

void TextEditingView::mousePressEvent(QMouseEvent* event)
{
    if (!isAttached() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    unmarkText();
    breakUndoCoalescing();
    Affinity affinity = Affinity::Downstream;
    const int at = characterIndexForPoint(event->position() / m_scale, &affinity);
    const bool triple =
        m_doubleClickTime.isValid() &&
        m_doubleClickTime.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (event->position() - m_doubleClickPos).manhattanLength() < 6;
    m_doubleClickTime.invalidate();
    if (triple) {
        const TextRange p = m_layoutManager->textStorage()->paragraphRange(TextRange(at, 0));
        setSelection(p.location, p.end(), Affinity::Downstream);
        m_selecting = false;
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        setSelection(m_cursor.anchor(), at, affinity, true);
    else
        setSelection(at, at, affinity, true);
    m_clickAnchor = m_cursor.anchor();
    m_selecting = true;
    event->accept();
}

void TextEditingView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !isAttached() || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    Affinity affinity = Affinity::Downstream;
    const int at = characterIndexForPoint(event->position() / m_scale, &affinity);
    setSelection(m_clickAnchor, at, affinity, true);
    event->accept();
}

void TextEditingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_selecting || !isAttached()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    setSelection(m_cursor.anchor(), m_cursor.position(), m_affinity, false);
    event->accept();
}

void TextEditingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isAttached() || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int at = characterIndexForPoint(event->position() / m_scale);
    QTextCursor c(m_document);
    c.setPosition(at);
    c.select(QTextCursor::WordUnderCursor);
    setSelection(c.anchor(), c.position(), Affinity::Downstream);
    m_selecting = false;
    m_doubleClickTime.start();
    m_doubleClickPos = event->position();
    event->accept();
}

void TextEditingView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    restartCaretBlink();
    if (m_usesRuler && m_ruler) {
        m_ruler->setClientView(this);
        updateRuler();
    }
    update();
}

void TextEditingView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_caretTimer.stop();
    breakUndoCoalescing();
    m_editingBegun = false;
    update();
}

void TextEditingView::restartCaretBlink()
{
    m_caretVisible = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_caretTimer.start(flash / 2, this);
    else
        m_caretTimer.stop();
}

void TextEditingView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_caretTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_caretVisible = !m_caretVisible;
    update();
}

void TextEditingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_drawsBackground)
        p.fillRect(rect(), m_backgroundColor);
    if (!isAttached())
        return;
    LayoutManager* lm = m_layoutManager;
    p.scale(m_scale, m_scale);
    p.translate(m_containerOrigin);
    const TextRange shown = lm->characterRangeForTextContainer(m_container);
    const std::vector<LineFragment> lines = lm->lineFragmentsForTextContainer(m_container);
    const double padding = m_container->lineFragmentPadding();

    const TextRange sel = selectedRange();
    if (sel.length > 0) {
        const QColor highlight = hasFocus()
                                     ? palette().color(QPalette::Active, QPalette::Highlight)
                                     : palette().color(QPalette::Inactive, QPalette::Highlight);
        for (const LineFragment& l : lines) {
            if (sel.end() <= l.characters.location || sel.location >= l.characters.end())
                continue;
            const int from = std::max(sel.location, l.characters.location);
            int textEnd = 0;
            qtLineOf(m_document, l, nullptr, &textEnd);
            const int lineEnd = endsParagraph(m_document, l) ? textEnd : l.characters.end();
            const double x1 = xOfIndex(m_document, l, from);
            const double x2 =
                sel.end() > lineEnd ? l.rect.right() - padding : xOfIndex(m_document, l, sel.end());
            p.fillRect(QRectF(std::min(x1, x2), l.rect.top(), std::abs(x2 - x1), l.rect.height()),
                       highlight);
        }
    }

    lm->drawGlyphsForCharacterRange(shown, QPointF(0, 0), &p);

    // Misspelled words: a wavy red line under each.
    const std::vector<TextRange> misspelled = markedMisspellings();
    if (!misspelled.empty()) {
        QPen pen(QColor(220, 0, 0));
        pen.setCosmetic(true);
        p.setPen(pen);
        for (const TextRange& word : misspelled) {
            for (const LineFragment& l : lines) {
                if (!l.characters.intersects(word))
                    continue;
                const TextRange part = l.characters.intersected(word);
                const double x1 = xOfIndex(m_document, l, part.location);
                const double x2 = xOfIndex(m_document, l, part.end());
                const double y = l.rect.top() + l.baseline + 2.0;
                QPainterPath wave(QPointF(std::min(x1, x2), y));
                const double step = 1.5;
                int k = 0;
                for (double x = std::min(x1, x2) + step; x <= std::max(x1, x2) + 0.01; x += step)
                    wave.lineTo(x, y + ((++k % 2) ? 1.2 : 0.0));
                p.drawPath(wave);
            }
        }
    }

    const QRectF caret = caretRectForIndex(focusIndex(), m_affinity).translated(-m_containerOrigin);
    if (!m_markedText.isEmpty() && !caret.isNull()) {
        QFont f = m_typingAttributes.font();
        f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF()))));
        p.setFont(f);
        const QFontMetricsF fm(f);
        const QRectF box(caret.x(), caret.y(), fm.horizontalAdvance(m_markedText), caret.height());
        p.fillRect(box, palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Text));
        const double baseline = caret.y() + fm.ascent();
        p.drawText(QPointF(caret.x(), baseline), m_markedText);
        p.drawLine(QPointF(box.left(), baseline + 1.5), QPointF(box.right(), baseline + 1.5));
    } else if (hasFocus() && m_caretVisible && sel.length == 0 && !caret.isNull()) {
        QPen pen(palette().color(QPalette::Text));
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawLine(caret.topLeft(), caret.bottomLeft());
    }
}

} // namespace platform
