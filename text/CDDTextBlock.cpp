#include "text/CDDTextBlock.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPen.h"
#include "platform/graphics/BezierPath.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextTab.h"
#include "text/ITextExtOwner.h"
#include "text/PatternHyphenator.h"
#include "text/TextBlockEditor.h"
#include "text/VerticalTextFramesetter.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace attr = platform::text::attr;
using platform::text::LayoutManager;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;
using platform::text::TextTab;

namespace {

const QString kDefaultAttributesKey = QStringLiteral("Default Attributes Key");

CDDTextBlock::EditorFactory& editorFactory()
{
    static CDDTextBlock::EditorFactory factory;
    return factory;
}

// One chain: its storage and the layout manager that lays it out into the
// containers of its frames. The blocks of the chain share it; it goes with
// the last of them.
struct Chain;

std::unordered_map<const LayoutManager*, std::weak_ptr<TextStorage>>& chains()
{
    static std::unordered_map<const LayoutManager*, std::weak_ptr<TextStorage>> map;
    return map;
}

struct Chain
{
    TextStorage storage;
    // Declared after the storage: the manager leaves it before it goes.
    CCLayoutManager manager;

    Chain()
    {
        manager.setHyphenator(&PatternHyphenator::english());
        manager.setHyphenationFactor(0.0f);
        storage.addLayoutManager(&manager);
    }
    ~Chain() { chains().erase(&manager); }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
};

std::shared_ptr<TextStorage> makeChain()
{
    auto chain = std::make_shared<Chain>();
    std::shared_ptr<TextStorage> storage(chain, &chain->storage);
    chains()[&chain->manager] = storage;
    return storage;
}

TextRange whole(const TextStorage& s)
{
    return TextRange(0, s.length());
}

QFont fontOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QFont ? v.value<QFont>() : TextAttributes::defaultFont();
}

std::optional<CCTextList> listOf(const QVariant& v)
{
    if (v.isValid() && v.metaType() == QMetaType::fromType<CCTextList>())
        return v.value<CCTextList>();
    return std::nullopt;
}

std::optional<int> tagOf(const QVariant& v)
{
    if (v.isValid() && v.metaType() == QMetaType::fromType<CCTextTagAttribute>())
        return v.value<CCTextTagAttribute>().tag();
    return std::nullopt;
}

// The runs of one attribute's values within the limit, in order.
std::vector<std::pair<TextRange, QVariant>> runsOf(const TextStorage& s, QLatin1StringView key,
                                                   TextRange limit)
{
    std::vector<std::pair<TextRange, QVariant>> runs;
    for (int at = limit.location; at < limit.end();) {
        TextRange r;
        const QVariant v = s.attributeAt(key, at, &r, limit);
        if (r.length <= 0)
            break;
        runs.emplace_back(r, v);
        at = r.end();
    }
    return runs;
}

bool isParagraphSeparator(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar(0x2029);
}

// The paragraph without its separator.
TextRange contentOf(const TextStorage& s, TextRange paragraph)
{
    if (paragraph.length > 0 && isParagraphSeparator(s.string().at(paragraph.end() - 1)))
        return TextRange(paragraph.location, paragraph.length - 1);
    return paragraph;
}

// The list run a paragraph starts with, limited to its content; empty when
// the paragraph starts with none.
TextRange listRunAt(const TextStorage& s, TextRange paragraph, std::optional<CCTextList>* list)
{
    const TextRange content = contentOf(s, paragraph);
    TextRange run;
    const QVariant v = s.attributeAt(attr::TextList, paragraph.location, &run, content);
    *list = listOf(v);
    if (!*list)
        return TextRange(paragraph.location, 0);
    return TextRange(paragraph.location, std::max(0, run.intersected(content).length));
}

// The marker part of a list run: up to and including its second tab, so
// that text which took the list attribute by typing after a marker is not
// taken for marker.
TextRange markerPart(const TextStorage& s, TextRange run)
{
    const QString text = s.substring(run);
    const int first = int(text.indexOf(QLatin1Char('\t')));
    const int second = first >= 0 ? int(text.indexOf(QLatin1Char('\t'), first + 1)) : -1;
    return second >= 0 ? TextRange(run.location, second + 1) : run;
}

QColor knobColor()
{
    return QGuiApplication::palette().color(QPalette::Dark);
}

void turnAbout(QPainter* painter, const QRectF& r, double angle)
{
    if (angle == 0.0)
        return;
    const QPointF c = r.center();
    painter->translate(c);
    painter->rotate(angle * 180.0 / std::numbers::pi);
    painter->translate(-c);
}

} // namespace

// ---- Construction -----------------------------------------------------------

CDDTextBlock::CDDTextBlock(double width, double height) : _textColorCash(0.f, 0.f, 0.f, 1.f)
{
    std::shared_ptr<TextStorage> storage = makeChain();
    CCLayoutManager* manager = static_cast<CCLayoutManager*>(storage->layoutManagers().front());
    setTextStorageForOwning(storage);
    _textContainer = std::make_unique<CCTextExtContainer>(QSizeF(width, height), this);
    if (TextBlockEditor* editor = getEditor())
        editor->setTextContainer(nullptr);
    manager->addTextContainer(_textContainer.get());
    SetInsetOffset(0.0);
}

CDDTextBlock::~CDDTextBlock()
{
    if (m_editor) {
        m_editor->setTextContainer(nullptr);
        _textContainer->setTextView(nullptr);
    }
    m_editor.reset();
    _framesetter.reset();
    // The container leaves its chain first (the others are numbered anew),
    // then the chain's storage is let go, and with the last frame the chain.
    if (LayoutManager* manager = _textContainer->layoutManager())
        manager->removeTextContainerAtIndex(manager->indexOfTextContainer(_textContainer.get()));
    _textContainer.reset();
    _textStorageForOwning.reset();
}

void CDDTextBlock::setEditorFactory(EditorFactory factory)
{
    editorFactory() = std::move(factory);
}

std::shared_ptr<TextStorage> CDDTextBlock::chainStorageOf(const LayoutManager* manager)
{
    const auto it = chains().find(manager);
    return it == chains().end() ? nullptr : it->second.lock();
}

CCLayoutManager* CDDTextBlock::layoutManager() const
{
    return qobject_cast<CCLayoutManager*>(_textContainer->layoutManager());
}

TextStorage* CDDTextBlock::textStorage() const
{
    const LayoutManager* manager = _textContainer->layoutManager();
    return manager ? manager->textStorage() : nullptr;
}

void CDDTextBlock::setTextStorageForOwning(std::shared_ptr<TextStorage> storage)
{
    if (storage != _textStorageForOwning)
        _textStorageForOwning = std::move(storage);
}

bool CDDTextBlock::isEditing() const
{
    return _textContainer->textView() != nullptr;
}

TextRange CDDTextBlock::editorSelection() const
{
    return isEditing() ? _textContainer->textView()->selectedRange() : TextRange();
}

bool CDDTextBlock::IsHaveSelect() const
{
    return isEditing() && editorSelection().length > 0;
}

TextBlockEditor* CDDTextBlock::getEditor()
{
    if (!m_editor && editorFactory())
        m_editor = editorFactory()(*this);
    return m_editor.get();
}

void CDDTextBlock::startEditing()
{
    if (isEditing())
        return;
    TextBlockEditor* editor = getEditor();
    if (!editor)
        return;
    editor->setTextContainer(_textContainer.get());
    _textContainer->setTextView(editor);
    const QRectF frame = _textContainer->bounds();
    editor->setFrame(frame);
    editor->setMaxSize(frame.size());
    editor->showInDocumentView();
    const TextStorage* s = textStorage();
    if (!s || s->isEmpty()) {
        TextAttributes typing = editor->typingAttributes();
        typing.setFont(CCEnvironment::defaultFont());
        editor->setTypingAttributes(typing);
    }
}

void CDDTextBlock::endEditing()
{
    if (isEditing()) {
        TextBlockEditor* editor = _textContainer->textView();
        editor->removeFromDocumentView();
        SetHighlightedDataField(0);
        editor->setTextContainer(nullptr);
        _textContainer->setTextView(nullptr);
        editor->setFrameRotation(0.0);
    }
    invalidateVTextLayout();
}

void CDDTextBlock::recalculateTextContainerBounds()
{
    const ITextExtOwner* owner = _textContainer->owner();
    if (!owner)
        return;
    const QRectF f = owner->textExtFrame();
    const double inset = GetInsetOffset();
    // The inset is taken off vertically here; on the sides it is the line
    // fragment padding.
    _textContainer->setBounds(
        QRectF(f.x(), f.y() + inset, f.width(), std::max(0.0, f.height() - 2 * inset)));
    if (LayoutManager* manager = _textContainer->layoutManager())
        manager->textContainerChangedGeometry(_textContainer.get());
    if (isEditing())
        _textContainer->textView()->setFrame(f);
}

void CDDTextBlock::SetInsetOffset(double inset)
{
    _textContainer->setLineFragmentPadding(inset);
    recalculateTextContainerBounds();
    invalidateVTextLayout();
}

double CDDTextBlock::GetInsetOffset() const
{
    return _textContainer->lineFragmentPadding();
}

std::optional<TextStorage> CDDTextBlock::getAttributedString() const
{
    if (const TextStorage* s = textStorage())
        return *s;
    return std::nullopt;
}

TextRange CDDTextBlock::frameCharacterRange() const
{
    LayoutManager* manager = _textContainer->layoutManager();
    return manager ? manager->characterRangeForTextContainer(_textContainer.get()) : TextRange();
}

// ---- Hyphenation, fields, baseline ------------------------------------------

void CDDTextBlock::SetHyphenation(bool hyphenation)
{
    // The value asked for, whatever the current state.
    if (CCLayoutManager* manager = layoutManager())
        manager->setHyphenationFactor(hyphenation ? 1.0f : 0.0f);
    invalidateVTextLayout();
}

bool CDDTextBlock::IsHyphenation() const
{
    const CCLayoutManager* manager = layoutManager();
    return manager && manager->hyphenationFactor() >= 0.05f;
}

void CDDTextBlock::SetHighlightedDataField(textTagAttribute tag)
{
    if (CCLayoutManager* manager = layoutManager())
        manager->setHighlightedDataField(tag);
}

textTagAttribute CDDTextBlock::GetHighlightedDataField() const
{
    const CCLayoutManager* manager = layoutManager();
    return manager ? manager->getHighlightedDataField() : 0;
}

void CDDTextBlock::setBaseline(float offset)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    s->addAttribute(attr::BaselineOffset, double(offset), whole(*s));
}

namespace {

// Adds the delta to a numeric attribute of every run of the whole text (0
// where none is set).
void addToEachRun(TextStorage& s, QLatin1StringView key, double delta)
{
    s.beginEditing();
    for (const auto& [range, value] : runsOf(s, key, whole(s)))
        s.addAttribute(key, value.toDouble() + delta, range);
    s.endEditing();
}

} // namespace

void CDDTextBlock::changeBaseline(double delta)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    addToEachRun(*s, attr::BaselineOffset, delta);
    invalidateVTextLayout();
}

void CDDTextBlock::changeKerning(double delta)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    addToEachRun(*s, attr::Kern, delta);
    invalidateVTextLayout();
}

// ---- Scopes and paragraphs --------------------------------------------------

std::vector<TextRange> CDDTextBlock::scopeRanges() const
{
    const TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return {};
    const int tag = GetHighlightedDataField();
    if (tag == 0)
        return {whole(*s)};
    std::vector<TextRange> out;
    for (const auto& [range, value] : runsOf(*s, attr::TextTag, whole(*s))) {
        if (tagOf(value) == tag)
            out.push_back(range);
    }
    return out;
}

std::vector<TextRange> CDDTextBlock::allParagraphs() const
{
    const TextStorage* s = textStorage();
    return s ? s->paragraphs() : std::vector<TextRange>();
}

std::vector<TextRange> CDDTextBlock::paragraphsRangeForRange(TextRange range) const
{
    const TextStorage* s = textStorage();
    return s ? s->paragraphsTouching(range) : std::vector<TextRange>();
}

std::vector<TextStorage> CDDTextBlock::paragraphsForRange(TextRange range) const
{
    std::vector<TextStorage> out;
    if (const TextStorage* s = textStorage()) {
        for (const TextRange& p : paragraphsRangeForRange(range))
            out.push_back(s->attributedSubstring(p));
    }
    return out;
}

std::vector<TextRange> CDDTextBlock::paragraphsRangeForSelection() const
{
    if (!isEditing())
        return {};
    return paragraphsRangeForRange(editorSelection());
}

std::vector<TextRange> CDDTextBlock::targetParagraphs(bool skipEmpty) const
{
    std::vector<TextRange> out =
        isEditing() ? paragraphsRangeForRange(editorSelection()) : allParagraphs();
    if (skipEmpty)
        std::erase_if(out, [](const TextRange& p) { return p.length <= 0; });
    return out;
}

// ---- Replacing the text -----------------------------------------------------

void CDDTextBlock::setString(const CDDString& string, const TextAttributes* attributes)
{
    TextStorage* s = textStorage();
    if (!s)
        return;
    const QString text = string.getData();
    if (s->string() == text)
        return;
    const TextStorage replacement(text, attributes ? *attributes : TextAttributes());
    if (!isEditing()) {
        s->setAttributedString(replacement);
        return;
    }
    // Through the editor, so that the user can undo it.
    TextBlockEditor* editor = _textContainer->textView();
    editor->setSelectedRange(frameCharacterRange());
    if (text.isEmpty())
        editor->deleteSelection();
    else
        editor->insertText(replacement);
    editor->setSelectedRange(frameCharacterRange());
}

void CDDTextBlock::setAttributedString(const TextStorage* text)
{
    TextStorage* s = textStorage();
    if (!s)
        return;
    if (!isEditing()) {
        s->setAttributedString(text ? *text : TextStorage());
        return;
    }
    TextBlockEditor* editor = _textContainer->textView();
    editor->setSelectedRange(whole(*s));
    if (!text || text->isEmpty()) {
        editor->deleteSelection();
    } else {
        editor->insertText(*text);
        editor->setSelectedRange(TextRange(s->length(), 0));
    }
}

// ---- Formatting -------------------------------------------------------------

void CDDTextBlock::SetFontAttr(const TextAttributes* attributes, bool)
{
    TextStorage* s = textStorage();
    if (!attributes || !s || s->isEmpty())
        return;
    if (isEditing()) {
        TextBlockEditor* editor = _textContainer->textView();
        std::weak_ptr<TextStorage> owner = _textStorageForOwning;
        s->beginEditing();
        for (const TextRange& p : paragraphsRangeForRange(editorSelection())) {
            const TextAttributes previous = s->attributesAt(p.location);
            s->setAttributes(*attributes, p);
            editor->registerUndo([owner, previous, p] {
                if (auto storage = owner.lock()) {
                    if (p.end() <= storage->length())
                        storage->setAttributes(previous, p);
                }
            });
        }
        s->endEditing();
    } else {
        s->setAttributes(*attributes, whole(*s));
    }
    invalidateVTextLayout();
}

void CDDTextBlock::SetFontAttr(const AttributeConverter& converter, bool keepColor)
{
    TextStorage* s = textStorage();
    if (!converter || !s || s->isEmpty())
        return;
    const QColor current = s->attributesAt(0).foregroundColor();
    const std::vector<TextStorage::Run> runs = s->runs();
    s->beginEditing();
    for (const TextStorage::Run& run : runs) {
        TextAttributes converted = converter(run.attributes);
        if (keepColor && converted.contains(attr::ForegroundColor))
            converted.insert(attr::ForegroundColor,
                             current.isValid() ? QVariant(current) : QVariant());
        s->setAttributes(converted, run.range);
    }
    s->endEditing();
    invalidateVTextLayout();
}

void CDDTextBlock::changeFonts(const std::vector<TextRange>& ranges, const FontConverter& converter)
{
    TextStorage* s = textStorage();
    if (!converter || !s || s->isEmpty())
        return;
    s->beginEditing();
    for (const TextRange& limit : ranges) {
        for (const auto& [range, value] : runsOf(*s, attr::Font, limit))
            s->addAttribute(attr::Font, QVariant::fromValue(converter(fontOf(value))), range);
    }
    s->endEditing();
    invalidateVTextLayout();
}

void CDDTextBlock::SetFont(const QFont& font)
{
    SetFont(FontConverter([font](const QFont&) { return font; }));
}

void CDDTextBlock::SetFont(const FontConverter& converter)
{
    changeFonts(scopeRanges(), converter);
}

void CDDTextBlock::SetFontSize(double size)
{
    const TextStorage* s = textStorage();
    if (!s)
        return;
    changeFonts({whole(*s)}, [size](const QFont& f) {
        QFont out = f;
        out.setPointSizeF(double(float(size)));
        return out;
    });
}

void CDDTextBlock::ChangeFontSize(double delta)
{
    const TextStorage* s = textStorage();
    if (!s)
        return;
    changeFonts({whole(*s)}, [delta](const QFont& f) {
        QFont out = f;
        const double size = f.pointSizeF() + delta;
        if (size > 0)
            out.setPointSizeF(double(float(size)));
        return out;
    });
}

void CDDTextBlock::setBold(bool bold)
{
    const TextStorage* s = textStorage();
    if (!s)
        return;
    changeFonts({whole(*s)}, [bold](const QFont& f) {
        QFont out = f;
        out.setWeight(bold ? QFont::Bold : QFont::Normal);
        return out;
    });
}

void CDDTextBlock::setItalic(bool italic)
{
    const TextStorage* s = textStorage();
    if (!s)
        return;
    changeFonts({whole(*s)}, [italic](const QFont& f) {
        QFont out = f;
        out.setItalic(italic);
        return out;
    });
}

void CDDTextBlock::underline()
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    const int first = s->attributesAt(0).underlineStyle();
    s->addAttribute(attr::Underline, first == 0 ? 1 : 0, whole(*s));
    invalidateVTextLayout();
}

void CDDTextBlock::outline()
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    const double first = s->attributesAt(0).strokeWidth();
    s->addAttribute(attr::StrokeWidth, first == 0.0 ? 3.0 : 0.0, whole(*s));
    invalidateVTextLayout();
}

void CDDTextBlock::setTextColor(const CDDColor& color)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    const QColor c = color.getData();
    s->beginEditing();
    for (const TextRange& r : scopeRanges())
        s->addAttribute(attr::ForegroundColor, c.isValid() ? QVariant(c) : QVariant(), r);
    s->endEditing();
    invalidateVTextLayout();
}

void CDDTextBlock::SetAlignment(textAlignment alignment)
{
    TextStorage* s = textStorage();
    if (!s)
        return;
    if (!isEditing()) {
        if (s->isEmpty())
            return;
        const ParagraphStyle::Alignment a = getNSTextAlignment(alignment);
        s->beginEditing();
        for (const TextRange& p : allParagraphs()) {
            ParagraphStyle style = s->attributesAt(p.location)
                                       .paragraphStyle()
                                       .value_or(ParagraphStyle::defaultStyle());
            style.alignment = a;
            s->addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), p);
        }
        s->endEditing();
        return;
    }
    TextBlockEditor* editor = _textContainer->textView();
    switch (alignment) {
    case textAlignmentLeft:
        editor->align(ParagraphStyle::Alignment::Left);
        return;
    case textAlignmentCenter:
        editor->align(ParagraphStyle::Alignment::Center);
        return;
    case textAlignmentRight:
        editor->align(ParagraphStyle::Alignment::Right);
        return;
    default:
        break;
    }
    if (alignment == textAlignmentJustified)
        editor->align(ParagraphStyle::Alignment::Justified);
    TextRange range = editor->rangeForUserParagraphAttributeChange();
    if (range.length <= 0) {
        // An empty paragraph needs a character to carry its style.
        editor->setSelectedRange(TextRange(range.location, 0));
        editor->insertText(
            TextStorage(QStringLiteral(" "), s->attributesAt(std::max(0, range.location - 1))));
        range = TextRange(range.location, 1);
    }
    if (range.end() > s->length())
        return;
    ParagraphStyle style =
        s->attributesAt(range.location).paragraphStyle().value_or(ParagraphStyle::defaultStyle());
    style.alignment = alignment == textAlignmentJustified ? ParagraphStyle::Alignment::Justified
                                                          : ParagraphStyle::Alignment::Left;
    s->addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), range);
}

void CDDTextBlock::SetSpacingCharacter(float kern)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    TextRange range = whole(*s);
    if (isEditing()) {
        const TextRange sel = editorSelection();
        if (sel.length > 0) {
            range = sel;
        } else {
            // The word around the caret, with the space before it.
            const QString text = s->string();
            const int caret = std::clamp(sel.location, 0, int(text.size()));
            const int before = caret > 0 ? int(text.lastIndexOf(QLatin1Char(' '), caret - 1)) : -1;
            const int from = before >= 0 ? before : 0;
            const int after = int(text.indexOf(QLatin1Char(' '), caret));
            const int to = after >= 0 ? after : int(text.size());
            range = TextRange(from, to - from);
        }
    }
    if (range.length > 0)
        s->addAttribute(attr::Kern, double(kern), range);
    invalidateVTextLayout();
}

void CDDTextBlock::SetParagraphSpacing(paragraphSpacingType type, float value)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty() || type < 0 || type > 2)
        return;
    s->beginEditing();
    for (const TextRange& p : targetParagraphs(false)) {
        ParagraphStyle style =
            s->attributesAt(p.location).paragraphStyle().value_or(ParagraphStyle::defaultStyle());
        if (type == 0)
            style.lineSpacing = value;
        else if (type == 1)
            style.paragraphSpacingBefore = value;
        else
            style.paragraphSpacing = value;
        s->addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), p);
    }
    s->endEditing();
    invalidateVTextLayout();
}

void CDDTextBlock::AnchorText()
{
    TextStorage* s = textStorage();
    const TextRange sel = editorSelection();
    if (!s || sel.length <= 0 || sel.end() > s->length())
        return;
    if (s->attributeAt(attr::AnchorText, sel.location).toBool())
        s->removeAttribute(attr::AnchorText, sel);
    else
        s->addAttribute(attr::AnchorText, true, sel);
}

// ---- Lists ------------------------------------------------------------------

std::optional<CCTextList> CDDTextBlock::selectedTextList() const
{
    const TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return std::nullopt;
    for (const TextRange& p : targetParagraphs(false)) {
        std::optional<CCTextList> list;
        listRunAt(*s, p, &list);
        if (list)
            return list;
    }
    return std::nullopt;
}

textListType CDDTextBlock::GetListType() const
{
    const auto list = selectedTextList();
    return list ? list->listType() : 0;
}

void CDDTextBlock::createList(textListType type)
{
    TextStorage* s = textStorage();
    const CCTextList list(type);
    int shift = 0;
    int k = 0;
    int lastEnd = -1;
    s->beginEditing();
    for (const TextRange& original : targetParagraphs(true)) {
        const int start = original.location + shift;
        const QString marker = list.bulletMarkerForLineNumber(k++);
        if (!marker.isEmpty()) {
            TextAttributes a = s->attributesAt(start);
            a.remove(attr::TextTag);
            a.insert(attr::TextList, QVariant::fromValue(list));
            s->insert(TextStorage(marker, a), start);
            shift += int(marker.size());
        }
        const TextRange paragraph(start, original.length + int(marker.size()));
        ParagraphStyle style =
            s->attributesAt(start).paragraphStyle().value_or(ParagraphStyle::defaultStyle());
        QList<TextTab>& tabs = style.tabStops;
        const bool hasListTabs =
            (tabs.size() > 0 && tabs[0].isListTab()) || (tabs.size() > 1 && tabs[1].isListTab());
        if (!hasListTabs) {
            QList<TextTab> moved;
            for (int i : {0, 1}) {
                TextTab tab(TextTab::Type::Left,
                            i == 0 ? __bulletTab1Location : __bulletTab2Location);
                tab.setListTab(true);
                moved.append(tab);
            }
            // The paragraph's own stops move behind the marker.
            for (const TextTab& t : tabs)
                moved.append(TextTab(t.type(),
                                     t.location() + __bulletTab1Location + __bulletTab2Location,
                                     t.options()));
            tabs = moved;
        }
        style.headIndent = tabs.size() > 1 ? tabs[1].location() : __bulletTab2Location;
        s->addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), paragraph);
        lastEnd = contentOf(*s, paragraph).end();
    }
    s->endEditing();
    if (isEditing() && lastEnd >= 0)
        _textContainer->textView()->setSelectedRange(TextRange(lastEnd, 0));
}

void CDDTextBlock::SetListType(textListType type)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    const std::optional<CCTextList> current = selectedTextList();
    if (!current) {
        if (type != 0)
            createList(type);
        return;
    }

    const std::vector<TextRange> targets = targetParagraphs(true);
    if (type == 0 && !targets.empty()) {
        // A paragraph that holds nothing but its marker goes.
        const TextRange first = targets.front();
        std::optional<CCTextList> list;
        const TextRange run = listRunAt(*s, first, &list);
        if (list && run.length > 0 && run == contentOf(*s, first)) {
            s->deleteCharacters(run);
            return;
        }
    }

    CCTextList retyped = *current;
    retyped.setListType(type);
    s->beginEditing();
    // Every item of the list takes the new type.
    for (const auto& [range, value] : runsOf(*s, attr::TextList, whole(*s))) {
        if (const auto list = listOf(value); list && list->isSameList(*current))
            s->addAttribute(attr::TextList, QVariant::fromValue(retyped), range);
    }
    // From the last paragraph up, so that insertions leave the earlier
    // ranges as they are.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        std::optional<CCTextList> list;
        const TextRange run = listRunAt(*s, *it, &list);
        if (list && !list->isSameList(retyped) && run.length > 0) {
            // Another list's marker becomes this list's.
            s->addAttribute(attr::TextList, QVariant::fromValue(retyped), run);
            continue;
        }
        // A placeholder that the renumbering turns into the marker: the
        // paragraph's own text stays.
        TextAttributes a = s->attributesAt(it->location);
        a.insert(attr::TextList, QVariant::fromValue(retyped));
        s->insert(TextStorage(QStringLiteral(" "), a), it->location);
    }
    s->endEditing();
    updateTextList(retyped);
}

void CDDTextBlock::updateTextList(const CCTextList& list)
{
    TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return;
    auto carries = [&](TextRange p) {
        std::optional<CCTextList> l;
        listRunAt(*s, p, &l);
        return l && l->isSameList(list);
    };
    auto laterCarries = [&](int from) {
        for (int at = from; at < s->length();) {
            const TextRange p = s->paragraphRange(TextRange(at, 0));
            if (p.length <= 0)
                break;
            if (carries(p))
                return true;
            at = p.end();
        }
        return false;
    };
    auto markerAttributes = [&](int at) {
        TextAttributes a = s->attributesAt(at);
        a.remove(attr::TextTag);
        a.insert(attr::TextList, QVariant::fromValue(list));
        return a;
    };

    s->beginEditing();
    int n = 0;
    bool started = false;
    for (int at = 0; at < s->length();) {
        TextRange p = s->paragraphRange(TextRange(at, 0));
        if (p.length <= 0)
            break;
        if (carries(p)) {
            started = true;
            std::optional<CCTextList> l;
            const TextRange run = markerPart(*s, listRunAt(*s, p, &l));
            const QString marker = list.bulletMarkerForLineNumber(n++);
            s->replaceCharacters(run, TextStorage(marker, markerAttributes(p.location)));
            p.length += int(marker.size()) - run.length;
        } else if (started && laterCarries(p.end())) {
            // A paragraph between items of the list becomes an item.
            const QString marker = list.bulletMarkerForLineNumber(n++);
            s->insert(TextStorage(marker, markerAttributes(p.location)), p.location);
            p.length += int(marker.size());
        }
        at = p.end();
    }
    // After a final line break inside the list a new item starts.
    const QString text = s->string();
    if (text.endsWith(QLatin1Char('\n'))) {
        const TextRange last = s->paragraphRange(TextRange(int(text.size()) - 1, 0));
        TextRange run;
        const auto l = listOf(s->attributeAt(attr::TextList, last.location, &run));
        if (l && l->isSameList(list) && run.end() >= s->length()) {
            const int paragraphs = int(allParagraphs().size());
            s->append(TextStorage(list.bulletMarkerForLineNumber(paragraphs),
                                  markerAttributes(last.location)));
        }
    }
    s->endEditing();
}

// ---- Queries ----------------------------------------------------------------

QFont CDDTextBlock::GetFont(bool* mixed) const
{
    if (isEditing()) {
        if (mixed)
            *mixed = false;
        return _textContainer->textView()->typingAttributes().font();
    }
    const TextStorage* s = textStorage();
    const TextRange frame = frameCharacterRange();
    if (!s || frame.length <= 0)
        return CCEnvironment::defaultFont();
    TextRange run;
    const QVariant f = s->attributeAt(attr::Font, frame.location, &run);
    if (mixed && run.end() < frame.end())
        *mixed = true;
    return fontOf(f);
}

TextAttributes CDDTextBlock::GetFontAttr(bool* mixed) const
{
    const TextStorage* s = textStorage();
    const TextRange frame = frameCharacterRange();
    if (!s || frame.length <= 0)
        return TextAttributes();
    TextRange run;
    const TextAttributes a = s->attributesAt(frame.location, &run);
    if (mixed && run.end() < frame.end())
        *mixed = true;
    return a;
}

const CDDColor* CDDTextBlock::getTextColor() const
{
    const TextStorage* s = textStorage();
    if (IsHaveSelect())
        return nullptr;
    if (!s || s->isEmpty())
        return &_textColorCash;
    int index = 0;
    if (const int tag = GetHighlightedDataField(); tag != 0) {
        for (const auto& [range, value] : runsOf(*s, attr::TextTag, whole(*s))) {
            if (tagOf(value) == tag) {
                index = range.location;
                break;
            }
        }
    } else if (isEditing()) {
        index = std::min(editorSelection().location, s->length() - 1);
    }
    const QColor c = s->attributesAt(std::max(0, index)).foregroundColor();
    _textColorCash = c.isValid() ? CDDColor(c) : CDDColor(0.f, 0.f, 0.f, 1.f);
    return &_textColorCash;
}

textAlignment CDDTextBlock::GetAlignment() const
{
    const TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return textAlignmentLeft;
    const int at = isEditing() ? std::min(editorSelection().location, s->length() - 1) : 0;
    // A paragraph without a style of its own has the default style's
    // (natural) alignment, which reads as left.
    const ParagraphStyle style =
        s->attributesAt(std::max(0, at)).paragraphStyle().value_or(ParagraphStyle::defaultStyle());
    return getTextAlignment(unsigned(style.alignment));
}

float CDDTextBlock::GetSpacingCharacter() const
{
    const TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return 0.f;
    const int at = isEditing() ? std::min(editorSelection().location, s->length() - 1) : 0;
    return float(s->attributesAt(std::max(0, at)).kern());
}

float CDDTextBlock::GetParagraphSpacing(paragraphSpacingType type) const
{
    const TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return 0.f;
    const int at = isEditing() ? editorSelection().location : 0;
    if (at >= s->length())
        return 0.f;
    const auto style = s->attributesAt(at).paragraphStyle();
    if (!style)
        return 0.f;
    return float(style->spacingOfType(type));
}

QStringList CDDTextBlock::containDataFields() const
{
    QStringList tags;
    const TextStorage* s = textStorage();
    if (!s || s->isEmpty())
        return tags;
    for (const auto& [range, value] : runsOf(*s, attr::TextTag, whole(*s))) {
        if (const auto tag = tagOf(value)) {
            const QString key = QString::number(*tag);
            if (!tags.contains(key))
                tags.append(key);
        }
    }
    return tags;
}

void CDDTextBlock::copyAttributesToString(TextStorage* target) const
{
    const TextStorage* s = textStorage();
    if (!target || target->isEmpty() || !s || s->isEmpty())
        return;
    QHash<QString, TextAttributes> entries;
    std::optional<TextAttributes> firstCollected;
    for (const TextStorage::Run& run : s->runs()) {
        if (run.attributes.contains(attr::TextList))
            continue;
        const auto tag = tagOf(run.attributes.value(attr::TextTag));
        const QString key = tag ? QString::number(*tag) : kDefaultAttributesKey;
        if (entries.contains(key))
            continue;
        entries.insert(key, run.attributes);
        if (!firstCollected)
            firstCollected = run.attributes;
    }
    if (!entries.contains(kDefaultAttributesKey) && firstCollected) {
        TextAttributes def = *firstCollected;
        def.remove(attr::TextTag);
        entries.insert(kDefaultAttributesKey, def);
    }
    target->beginEditing();
    if (target->attributesAt(0).paragraphStyle())
        target->removeAttribute(attr::ParagraphStyle, whole(*target));
    const std::vector<TextStorage::Run> runs = target->runs();
    for (const TextStorage::Run& run : runs) {
        const auto tag = tagOf(run.attributes.value(attr::TextTag));
        const auto it = tag ? entries.constFind(QString::number(*tag)) : entries.constEnd();
        target->addAttributes(it != entries.constEnd() ? *it : entries.value(kDefaultAttributesKey),
                              run.range);
    }
    target->endEditing();
}

// ---- Vertical text and drawing ----------------------------------------------

void CDDTextBlock::invalidateVTextLayout()
{
    const TextStorage* s = textStorage();
    if (!_bVerticalForms || !s || s->isEmpty())
        return;
    _framesetter = std::make_unique<VerticalTextFramesetter>(*s);
}

void CDDTextBlock::draw(double x, double y, double width, double height, bool frameOutline,
                        bool filled, const CDDColor* fillColor, textAlignment,
                        const CDDDrawer* drawer, double angle, const CDDColor* strokeColor,
                        const CDDPen* pen, bool glyphOutlines, bool drawWhileEditing)
{
    QPainter* painter = drawer ? drawer->painter() : nullptr;
    if (!painter)
        return;
    const QRectF rect(x, y, width, height);

    if ((filled && fillColor) || strokeColor) {
        platform::BezierPath path = platform::BezierPath::rect(rect);
        painter->save();
        turnAbout(painter, rect, angle);
        if (filled && fillColor) {
            fillColor->set(painter);
            path.fill(*painter);
        }
        if (strokeColor) {
            strokeColor->set(painter);
            if (pen)
                pen->set(&path);
            path.stroke(*painter);
        }
        painter->restore();
    }

    const bool editing = isEditing();
    TextStorage* s = textStorage();
    if ((!editing || drawWhileEditing) && s && !s->isEmpty()) {
        const double inset = GetInsetOffset();
        QPointF origin(x, y);
        if (inset > 0)
            origin.setY(height <= 3 * inset ? y + height / 2 : y + inset);
        const TextRange range = frameCharacterRange();
        if (range.length > 0 || _bVerticalForms) {
            painter->save();
            turnAbout(painter, rect, angle);
            if (!_bVerticalForms) {
                layoutManager()->drawGlyphsForCharacterRange(range, origin, painter, glyphOutlines);
            } else {
                // The whole text from its first character, in every frame.
                if (!_framesetter || _framesetter->text() != *s)
                    invalidateVTextLayout();
                const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
                const TextRange shown =
                    _framesetter->draw(painter, box.isValid() ? box : QRectF(), glyphOutlines);
                _isNeedDrawSpecialDot = shown.length < _framesetter->text().length();
            }
            painter->restore();
        }
    }

    if ((frameOutline && !strokeColor && drawer->isDrawingToScreen()) ||
        (editing && !drawWhileEditing)) {
        painter->save();
        turnAbout(painter, rect, angle);
        drawer->peStrokRect(rect, float(1.0 / std::max(drawer->mScale, 1e-9)), knobColor());
        painter->restore();
    }
}
