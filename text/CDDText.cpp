#include "text/CDDText.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPen.h"
#include "platform/graphics/BezierPath.h"
#include "platform/graphics/PointText.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/RtfReader.h"
#include "platform/text/RtfWriter.h"
#include "platform/text/TextArchiveCoders.h"
#include "platform/text/TextAttributeNames.h"
#include "text/CCircleTextContainer.h"
#include "text/SharedFieldEditor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtDebug>
#include <cmath>
#include <numbers>

namespace attr = platform::text::attr;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextContainer;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

constexpr double kHuge = 1.0e6;
// The justify-kern search converges in one or a few steps; this bounds it
// for texts whose width does not follow the kern.
constexpr int kMaxJustifySteps = 64;

SharedFieldEditor* gSharedEditor = nullptr;
// The one text open in the shared editor; there is one editor, so there is
// at most one such text.
CDDText* gEditedText = nullptr;

const QString kDefaultAttributesKey = QStringLiteral("Default Attributes Key");

TextRange whole(const TextStorage& s)
{
    return TextRange(0, s.length());
}

// Measures with the container made as large as the layout can use, and
// gives it its size back afterwards.
class EnlargedContainer
{
public:
    explicit EnlargedContainer(TextContainer* c, bool enlarge = true) : mContainer(c)
    {
        mSize = c->containerSize();
        if (enlarge)
            c->setContainerSize(QSizeF(kHuge, kHuge));
    }
    ~EnlargedContainer() { mContainer->setContainerSize(mSize); }

private:
    TextContainer* mContainer;
    QSizeF mSize;
};

double lineHeightOf(const QFont& font)
{
    const QFontMetricsF m(font, platform::pointMetricsDevice());
    return m.ascent() + m.descent() + std::max(0.0, m.leading());
}

} // namespace

ParagraphStyle::Alignment getNSTextAlignment(textAlignment alignment)
{
    switch (alignment) {
    case 0:
        return ParagraphStyle::Alignment::Left;
    case 1:
        return ParagraphStyle::Alignment::Center;
    case 2:
        return ParagraphStyle::Alignment::Right;
    case 4:
        return ParagraphStyle::Alignment::Justified;
    default:
        return ParagraphStyle::Alignment::Natural;
    }
}

textAlignment getTextAlignment(unsigned alignment)
{
    switch (ParagraphStyle::Alignment(alignment)) {
    case ParagraphStyle::Alignment::Center:
        return textAlignmentCenter;
    case ParagraphStyle::Alignment::Justified:
        return textAlignmentJustified;
    case ParagraphStyle::Alignment::Right:
        return textAlignmentRight;
    default:
        return textAlignmentLeft;
    }
}

CDDText::CDDText(bool circle)
    : mLayoutManager(std::make_unique<CCLayoutManager>()),
      mSpacingLayoutManager(std::make_unique<CCLayoutManager>()), mDefText(QStringLiteral("M")),
      mSpacingTextContainer(std::make_unique<TextContainer>(QSizeF(kHuge, kHuge))),
      // A text on a circle lays out into lines as long as its ellipse, so its
      // own container is the circle container the drawing works in.
      mMainContainer(circle ? std::make_unique<CCircleTextContainer>(QSizeF(kHuge, kHuge))
                            : std::make_unique<TextContainer>(QSizeF(kHuge, kHuge))),
      _textColorCash(0.f, 0.f, 0.f, 1.f), _backColorCash(1.f, 1.f, 1.f, 1.f),
      m_bIsCircleText(circle)
{
    mMainContainer->setLineFragmentPadding(1.0);
    mSpacingTextContainer->setLineFragmentPadding(0.0);
    mLayoutManager->addTextContainer(mMainContainer.get());
    mSpacingLayoutManager->addTextContainer(mSpacingTextContainer.get());
    mContents.addLayoutManager(mLayoutManager.get());
    mDefText.addLayoutManager(mSpacingLayoutManager.get());
    if (gSharedEditor)
        gSharedEditor->watchTextStorage(mContents);
}

CDDText::~CDDText()
{
    // The editor works on this text's storage and container: it must let go
    // of them before they go.
    endEditing();
}

CDDText& CDDText::operator=(const CDDText& other)
{
    if (this != &other)
        mContents = other.mContents;
    return *this;
}

void CDDText::copy(const CDDText* other)
{
    if (!other || other == this)
        return;
    mContents = other->mContents;
    mDefText = other->mDefText;
}

SharedFieldEditor* CDDText::sharedEditor()
{
    return gSharedEditor;
}

void CDDText::setSharedEditor(SharedFieldEditor* editor)
{
    if (editor == gSharedEditor)
        return;
    // The outgoing editor is going away (or is no longer the one the
    // application edits with), so it cannot be asked to close: the edited
    // text leaves editing on its own, keeping its look.
    if (CDDText* edited = gEditedText) {
        gEditedText = nullptr;
        edited->m_bIsEditing = false;
        edited->m_bIsNewText = false;
        edited->_editorWithScrolling = false;
        if (!edited->mContents.isEmpty())
            edited->setWholeDefText(edited->mContents.attributesAt(0));
    }
    gSharedEditor = editor;
}

// ---- In-place editing -------------------------------------------------------

void CDDText::startEditing(double x, double y, double w, double h, textAlignment,
                           QInputEvent* event, bool isAddress, double, bool isTableCell,
                           bool caretAtEnd, bool withScrolling)
{
    if (!gSharedEditor || m_bIsEditing)
        return;
    if (gEditedText)
        gEditedText->endEditing();
    m_bIsEditing = true;
    _editorWithScrolling = withScrolling;
    gEditedText = this;
    // Kept in single precision, as the editor's frame always was.
    _editorFrame =
        QRectF(float(x + _inset), float(y + _inset), float(w - 2 * _inset), float(h - 2 * _inset));
    gSharedEditor->openEdit(*this, _editorFrame, event, isAddress, isTableCell, caretAtEnd,
                            withScrolling);
}

void CDDText::endEditing()
{
    if (!m_bIsEditing)
        return;
    m_bIsEditing = false;
    m_bIsNewText = false;
    _editorWithScrolling = false;
    if (gEditedText == this)
        gEditedText = nullptr;
    const bool haveEditor = gSharedEditor != nullptr;
    const TextAttributes typing = haveEditor ? gSharedEditor->closeEdit(*this) : TextAttributes();
    // The default look: that of the first character, or, for a text emptied
    // during the edit, the look typing would have given it.
    if (!mContents.isEmpty())
        setWholeDefText(mContents.attributesAt(0));
    else if (haveEditor)
        setWholeDefText(typing);
}

void CDDText::selectAll()
{
    if (m_bIsEditing && gSharedEditor)
        gSharedEditor->selectAllText();
}

// ---- Reading ----------------------------------------------------------------

CDDString CDDText::getString() const
{
    return CDDString(mContents.string());
}

TextAttributes CDDText::GetFontAttr(bool* mixed) const
{
    if (!mContents.isEmpty()) {
        TextRange run;
        const TextAttributes a = mContents.attributesAt(0, &run);
        if (mixed && run.end() < mContents.length())
            *mixed = true;
        return a;
    }
    if (mixed)
        *mixed = false;
    return mDefText.attributesAt(0);
}

bool CDDText::IsEqualFontAttr(const TextAttributes& attributes) const
{
    bool mixed = false;
    const TextAttributes a = GetFontAttr(&mixed);
    return !mixed && a == attributes;
}

QFont CDDText::GetFont(bool* mixed) const
{
    if (m_bIsEditing && gSharedEditor) {
        if (mixed)
            *mixed = false;
        return gSharedEditor->typingAttributes().font();
    }
    if (!mContents.isEmpty()) {
        TextRange run;
        const QVariant f = mContents.attributeAt(attr::Font, 0, &run);
        if (mixed && run.end() < mContents.length())
            *mixed = true;
        return f.typeId() == QMetaType::QFont ? f.value<QFont>() : TextAttributes::defaultFont();
    }
    if (mixed)
        *mixed = false;
    return mDefText.attributesAt(0).font();
}

bool CDDText::IsEqualFont(const QFont& font) const
{
    bool mixed = false;
    const QFont f = GetFont(&mixed);
    return !mixed && f == TextAttributes::normalizedFont(font);
}

textAlignment CDDText::GetAlignment() const
{
    std::optional<ParagraphStyle> style;
    if (!mContents.isEmpty())
        style = mContents.attributesAt(0).paragraphStyle();
    if (!style)
        style = mDefText.attributesAt(0).paragraphStyle();
    return style ? getTextAlignment(unsigned(style->alignment)) : textAlignmentLeft;
}

int CDDText::inspectedIndex() const
{
    if (!m_bIsEditing || !gSharedEditor)
        return 0;
    int at = getEditorSelectedRange().location;
    if (at >= mContents.length())
        at = mContents.length() - 1;
    return std::max(0, at);
}

const CDDColor* CDDText::getTextColor() const
{
    QColor c;
    if (!mContents.isEmpty()) {
        int index = 0;
        if (m_bIsEditing && gSharedEditor) {
            const TextRange sel = gSharedEditor->selectedRange();
            if (sel.length > 0)
                return nullptr;
            index = sel.location >= mContents.length() ? mContents.length() - 1 : sel.location;
        }
        c = mContents.attributesAt(std::max(0, index)).foregroundColor();
    } else {
        c = mDefText.attributesAt(0).foregroundColor();
    }
    _textColorCash = c.isValid() ? CDDColor(c) : defaultTextColor();
    return &_textColorCash;
}

float CDDText::GetSpacingCharacter() const
{
    if (mContents.isEmpty())
        return 0.f;
    return float(mContents.attributesAt(inspectedIndex()).kern());
}

float CDDText::GetParagraphSpacing(paragraphSpacingType type) const
{
    if (mContents.isEmpty())
        return 0.f;
    int index = 0;
    if (m_bIsEditing && gSharedEditor) {
        index = getEditorSelectedRange().location;
        if (index >= mContents.length())
            return 0.f;
    }
    const auto style = mContents.attributesAt(index).paragraphStyle();
    if (!style)
        return 0.f;
    return float(style->spacingOfType(type));
}

double CDDText::getSpaceXSpacing(const char* sample) const
{
    const QFontMetricsF m(GetFont(), platform::pointMetricsDevice());
    return m.horizontalAdvance(QString::fromUtf8(sample ? sample : ""));
}

double CDDText::getDefXSpacing() const
{
    const QRectF used = mSpacingLayoutManager->lineFragmentUsedRectForCharacterIndex(0);
    return used.width() - 2 * mMainContainer->lineFragmentPadding();
}

double CDDText::minSizeY() const
{
    const auto font = GetFontAttr().fontIfAny();
    return font ? lineHeightOf(*font) : 0.0;
}

std::vector<TextRange> CDDText::allParagraphs() const
{
    return mContents.paragraphs();
}

std::vector<TextRange> CDDText::paragraphsRangeForRange(TextRange range) const
{
    return mContents.paragraphsTouching(range);
}

std::vector<TextStorage> CDDText::paragraphsForRange(TextRange range) const
{
    std::vector<TextStorage> out;
    for (const TextRange& p : paragraphsRangeForRange(range))
        out.push_back(mContents.attributedSubstring(p));
    return out;
}

TextRange CDDText::getEditorSelectedRange()
{
    if (!gSharedEditor)
        return TextRange();
    const TextRange r = gSharedEditor->selectedRange();
    if (r.length == 0)
        return TextRange(0, gSharedEditor->textLength());
    return r;
}

std::vector<TextRange> CDDText::paragraphsRangeForSelection() const
{
    return paragraphsRangeForRange(getEditorSelectedRange());
}

// ---- Writing ----------------------------------------------------------------

void CDDText::setWholeDefText(const TextAttributes& attributes)
{
    mDefText.setAttributes(attributes, whole(mDefText));
}

void CDDText::setAttributedString(const TextStorage& text)
{
    mContents.setAttributedString(text);
    setWholeDefText(GetFontAttr());
    m_bIsNewText = false;
}

void CDDText::setString(const CDDString& string, const TextAttributes* attributes)
{
    const QString s = string.getData();
    if (mContents.string() == s)
        return;
    const TextStorage replacement(s, attributes ? *attributes : TextAttributes());
    if (m_bIsEditing && gSharedEditor)
        gSharedEditor->replaceAllText(replacement);
    else
        mContents.setAttributedString(replacement);
    setWholeDefText(GetFontAttr());
    m_bIsNewText = false;
}

void CDDText::SetFontAttr(const TextAttributes* attributes, bool)
{
    if (!attributes)
        return;
    if (!mContents.isEmpty()) {
        mContents.setAttributes(*attributes, whole(mContents));
        if (m_bIsEditing && gSharedEditor)
            gSharedEditor->setTypingAttributes(*attributes);
    }
    setWholeDefText(*attributes);
}

void CDDText::SetFontAttr(const AttributeConverter& converter, bool keepColor)
{
    if (!converter)
        return;
    if (!mContents.isEmpty()) {
        const QColor current = mContents.attributesAt(0).foregroundColor();
        const std::vector<TextStorage::Run> runs = mContents.runs();
        mContents.beginEditing();
        for (const TextStorage::Run& run : runs) {
            TextAttributes converted = converter(run.attributes);
            if (keepColor && converted.contains(attr::ForegroundColor))
                converted.insert(attr::ForegroundColor,
                                 current.isValid() ? QVariant(current) : QVariant());
            mContents.setAttributes(converted, run.range);
        }
        mContents.endEditing();
    }
    setWholeDefText(converter(mDefText.attributesAt(0)));
}

template <typename F> void CDDText::forEachRunOf(TextStorage& storage, QLatin1StringView key, F&& f)
{
    std::vector<std::pair<TextRange, QVariant>> runs;
    for (int at = 0; at < storage.length();) {
        TextRange r;
        const QVariant v = storage.attributeAt(key, at, &r);
        if (r.length <= 0)
            break;
        runs.emplace_back(r, v);
        at = r.end();
    }
    storage.beginEditing();
    for (const auto& [range, value] : runs)
        f(range, value);
    storage.endEditing();
}

void CDDText::SetFont(const QFont& font)
{
    SetFont(FontConverter([font](const QFont&) { return font; }));
}

void CDDText::SetFont(const FontConverter& converter)
{
    if (!converter)
        return;
    forEachRunOf(mContents, attr::Font, [&](TextRange r, const QVariant& v) {
        const QFont old =
            v.typeId() == QMetaType::QFont ? v.value<QFont>() : TextAttributes::defaultFont();
        mContents.addAttribute(attr::Font, QVariant::fromValue(converter(old)), r);
    });
    const QFont def = converter(mDefText.attributesAt(0).font());
    mDefText.addAttribute(attr::Font, QVariant::fromValue(def), whole(mDefText));
}

void CDDText::SetDefaultFont()
{
    SetFont(CCEnvironment::defaultFont());
}

void CDDText::SetFontSize(double size)
{
    auto convert = [size](TextStorage& s) {
        forEachRunOf(s, attr::Font, [&](TextRange r, const QVariant& v) {
            QFont f =
                v.typeId() == QMetaType::QFont ? v.value<QFont>() : TextAttributes::defaultFont();
            f.setPointSizeF(double(float(size)));
            s.addAttribute(attr::Font, QVariant::fromValue(f), r);
        });
    };
    convert(mContents);
    convert(mDefText);
}

void CDDText::ChangeFontSize(double delta)
{
    auto convert = [delta](TextStorage& s) {
        forEachRunOf(s, attr::Font, [&](TextRange r, const QVariant& v) {
            QFont f =
                v.typeId() == QMetaType::QFont ? v.value<QFont>() : TextAttributes::defaultFont();
            const double size = f.pointSizeF() + delta;
            if (size > 0)
                f.setPointSizeF(double(float(size)));
            s.addAttribute(attr::Font, QVariant::fromValue(f), r);
        });
    };
    convert(mContents);
    convert(mDefText);
}

void CDDText::setBold(bool bold)
{
    SetFont(FontConverter([bold](const QFont& f) {
        QFont out = f;
        out.setWeight(bold ? QFont::Bold : QFont::Normal);
        return out;
    }));
}

void CDDText::setItalic(bool italic)
{
    SetFont(FontConverter([italic](const QFont& f) {
        QFont out = f;
        out.setItalic(italic);
        return out;
    }));
}

void CDDText::outline()
{
    if (mContents.isEmpty())
        return;
    const double at0 = mContents.attributesAt(0).strokeWidth();
    mContents.addAttribute(attr::StrokeWidth, at0 == 0.0 ? 3.0 : 0.0, whole(mContents));
}

void CDDText::underline()
{
    if (mContents.isEmpty())
        return;
    const int at0 = mContents.attributesAt(0).underlineStyle();
    mContents.addAttribute(attr::Underline, at0 == 0 ? 1 : 0, whole(mContents));
}

void CDDText::setTextColor(const CDDColor& color)
{
    const QColor c = color.getData();
    const QVariant v = c.isValid() ? QVariant(c) : QVariant();
    mContents.addAttribute(attr::ForegroundColor, v, whole(mContents));
    mDefText.addAttribute(attr::ForegroundColor, v, whole(mDefText));
}

void CDDText::setBaseline(float offset)
{
    mContents.addAttribute(attr::BaselineOffset, double(offset), whole(mContents));
    mDefText.addAttribute(attr::BaselineOffset, double(offset), whole(mDefText));
}

void CDDText::changeBaseline(double delta)
{
    for (TextStorage* s : {&mContents, &mDefText}) {
        forEachRunOf(*s, attr::BaselineOffset, [&](TextRange r, const QVariant& v) {
            s->addAttribute(attr::BaselineOffset, v.toDouble() + delta, r);
        });
    }
}

double CDDText::baselineShiftReach() const
{
    double reach = 0.0;
    for (const TextStorage* s : {&mContents, &mDefText}) {
        for (int at = 0; at < s->length();) {
            TextRange r;
            const QVariant v = s->attributeAt(attr::BaselineOffset, at, &r);
            if (r.length <= 0)
                break;
            reach = std::max(reach, std::abs(v.toDouble()));
            at = r.end();
        }
    }
    return reach;
}

void CDDText::loosenKerning()
{
    for (TextStorage* s : {&mContents, &mDefText}) {
        forEachRunOf(*s, attr::Kern, [&](TextRange r, const QVariant& v) {
            s->addAttribute(attr::Kern, v.toDouble() + 0.1, r);
        });
    }
}

void CDDText::tightenKerning()
{
    for (TextStorage* s : {&mContents, &mDefText}) {
        forEachRunOf(*s, attr::Kern, [&](TextRange r, const QVariant& v) {
            s->addAttribute(attr::Kern, v.toDouble() - 0.1, r);
        });
    }
}

void CDDText::SetSpacingCharacter(float kern)
{
    if (mContents.isEmpty())
        return;
    const TextRange range =
        m_bIsEditing && gSharedEditor ? getEditorSelectedRange() : whole(mContents);
    mContents.addAttribute(attr::Kern, double(kern), range);
    mDefText.addAttribute(attr::Kern, double(kern), whole(mDefText));
    if (gSharedEditor)
        gSharedEditor->setTextContainerSize(QSizeF(kHuge, kHuge));
}

void CDDText::SetJustifiedSpacingCharacter(float kern)
{
    mContents.beginEditing();
    mContents.addAttribute(attr::Kern, 0.0, whole(mContents));
    if (mContents.length() >= 2)
        mContents.addAttribute(attr::Kern, double(kern), TextRange(0, mContents.length() - 1));
    mContents.endEditing();
    if (gSharedEditor)
        gSharedEditor->setTextContainerSize(QSizeF(kHuge, kHuge));
}

void CDDText::SetParagraphSpacing(paragraphSpacingType type, float value)
{
    if (type < 0 || type > 2)
        return;
    const std::vector<TextRange> paragraphs =
        m_bIsEditing && gSharedEditor ? paragraphsRangeForRange(getEditorSelectedRange())
                                      : allParagraphs();
    mContents.beginEditing();
    for (const TextRange& p : paragraphs) {
        ParagraphStyle style = mContents.attributesAt(p.location)
                                   .paragraphStyle()
                                   .value_or(ParagraphStyle::defaultStyle());
        if (type == 0)
            style.lineSpacing = value;
        else if (type == 1)
            style.paragraphSpacingBefore = value;
        else
            style.paragraphSpacing = value;
        mContents.addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), p);
    }
    mContents.endEditing();
    if (gSharedEditor)
        gSharedEditor->setTextContainerSize(QSizeF(kHuge, kHuge));
}

bool CDDText::SetAlignment(textAlignment alignment)
{
    ParagraphStyle::Alignment a = ParagraphStyle::Alignment::Left;
    if (alignment & 2)
        a = ParagraphStyle::Alignment::Right;
    else if (alignment & 1)
        a = ParagraphStyle::Alignment::Center;
    else if (alignment & 4)
        a = ParagraphStyle::Alignment::Justified;

    // Only the alignment changes: each paragraph keeps its own line and
    // paragraph spacing and its tabs.
    ParagraphStyle def =
        mDefText.attributesAt(0).paragraphStyle().value_or(ParagraphStyle::defaultStyle());
    def.alignment = a;
    mDefText.addAttribute(attr::ParagraphStyle, QVariant::fromValue(def), whole(mDefText));
    if (mContents.isEmpty())
        return true;
    const auto first = mContents.attributesAt(0).paragraphStyle();
    if (first && first->alignment == a) {
        updateCash();
        return true;
    }
    mContents.beginEditing();
    for (const TextRange& p : allParagraphs()) {
        ParagraphStyle style = mContents.attributesAt(p.location)
                                   .paragraphStyle()
                                   .value_or(ParagraphStyle::defaultStyle());
        style.alignment = a;
        mContents.addAttribute(attr::ParagraphStyle, QVariant::fromValue(style), p);
    }
    mContents.endEditing();
    updateCash();
    return true;
}

void CDDText::copyAttributesToString(TextStorage* target) const
{
    if (!target || mContents.isEmpty())
        return;
    QHash<QString, TextAttributes> entries;
    std::optional<TextAttributes> firstCollected;
    for (const TextStorage::Run& run : mContents.runs()) {
        const QVariant tag = run.attributes.value(attr::TextTag);
        const QString key = tag.isValid() ? QString::number(tag.value<CCTextTagAttribute>().tag())
                                          : kDefaultAttributesKey;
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
    if (target->isEmpty())
        return;
    target->beginEditing();
    if (target->attributesAt(0).paragraphStyle())
        target->removeAttribute(attr::ParagraphStyle, whole(*target));
    const std::vector<TextStorage::Run> runs = target->runs();
    for (const TextStorage::Run& run : runs) {
        const QVariant tag = run.attributes.value(attr::TextTag);
        const QString key =
            tag.isValid() ? QString::number(tag.value<CCTextTagAttribute>().tag()) : QString();
        const auto it = entries.constFind(key);
        target->addAttributes(
            it != entries.constEnd() && !key.isEmpty() ? *it : entries.value(kDefaultAttributesKey),
            run.range);
    }
    target->endEditing();
}

void CDDText::setBackColor(const CDDColor* color)
{
    if (!color)
        return;
    const QColor c = color->getData();
    mContents.addAttribute(attr::BackgroundColor, c.isValid() ? QVariant(c) : QVariant(),
                           whole(mContents));
}

const CDDColor* CDDText::getBackColor() const
{
    if (mContents.isEmpty())
        return &_backColorCash;
    if (m_bIsEditing && gSharedEditor && gSharedEditor->selectedRange().length > 0) {
        if (const CDDColor* c = getTextColor())
            _backColorCash = *c;
        return &_backColorCash;
    }
    const QColor c = mContents.attributesAt(0).backgroundColor();
    if (c.isValid())
        _backColorCash = CDDColor(c);
    return &_backColorCash;
}

void CDDText::setDefText(const CDDString& text)
{
    mDefText.replaceCharacters(whole(mDefText), text.getData());
}

double CDDText::getLineOffsetX() const
{
    if (mContents.isEmpty())
        return 0.0;
    return mLayoutManager->locationForCharacterIndex(0).x();
}

// ---- Measuring --------------------------------------------------------------

double CDDText::getContSizeX() const
{
    EnlargedContainer enlarged(mMainContainer.get());
    double widest = 3.0;
    for (const auto& line : mLayoutManager->lineFragmentsForTextContainer(mMainContainer.get()))
        widest = std::max(widest, line.usedRect.width());
    return widest + 1.0;
}

double CDDText::getContSizeY() const
{
    if (mContents.isEmpty()) {
        EnlargedContainer enlarged(mSpacingTextContainer.get());
        return mSpacingLayoutManager
            ->boundingRectForCharacterRange(TextRange(0, 0), mSpacingTextContainer.get())
            .height();
    }
    EnlargedContainer enlarged(mMainContainer.get());
    return mLayoutManager->boundingRectForCharacterRange(whole(mContents), mMainContainer.get())
        .height();
}

double CDDText::GetBaseLineOffset() const
{
    if (mContents.isEmpty()) {
        const QFontMetricsF m(GetFont(), platform::pointMetricsDevice());
        return lineHeightOf(GetFont()) - m.descent();
    }
    const TextRange laid = mLayoutManager->characterRangeForTextContainer(mMainContainer.get());
    EnlargedContainer enlarged(mMainContainer.get(), laid.length < mContents.length());
    return mLayoutManager->lineFragmentRectForCharacterIndex(0).y() +
           mLayoutManager->locationForCharacterIndex(0).y();
}

double CDDText::getCharacterSpacingForJustifyAligment(double width)
{
    const int len = mContents.length();
    mContents.addAttribute(attr::Kern, 0.0, whole(mContents));
    if (len <= 1)
        return 0.0;
    const double w0 = getContSizeX();
    double k = 0.0;
    for (int step = 0; step < kMaxJustifySteps; ++step) {
        const double current = getContSizeX();
        if (std::abs(width - current) <= 0.1)
            break;
        const double kern = mContents.attributesAt(0).kern();
        const double d = len > 2 ? len - 1 : len;
        k = kern + (width - current) / d;
        if (k < 0)
            return 0.0;
        mContents.addAttribute(attr::Kern, k, TextRange(0, len - 1));
        if (getContSizeX() == w0)
            break;
    }
    return k;
}

// ---- Drawing ----------------------------------------------------------------

void CDDText::draw(double x, double y, double w, double h, bool focusRing, bool fillBack,
                   const CDDColor* backColor, textAlignment, bool, const CDDDrawer* drawer,
                   double angle, const CDDShadow*, const CDDColor* outlineColor, const CDDPen* pen,
                   bool glyphsAsPaths, bool ignoreEditing, bool clipOverflow) const
{
    QPainter* painter = drawer ? drawer->painter() : nullptr;
    if (!painter)
        return;
    mLayoutManager->settleOwedRelayout();
    const bool editing = m_bIsEditing && !ignoreEditing;
    const double degrees = angle * 180.0 / std::numbers::pi;
    auto turn = [&](double cx, double cy) {
        painter->translate(cx, cy);
        painter->rotate(degrees);
        painter->translate(-cx, -cy);
    };

    if ((fillBack && backColor) || outlineColor) {
        const QRectF box =
            editing ? QRectF(_editorFrame.topLeft(), QSizeF(w, h)) : QRectF(x, y, w, h);
        platform::BezierPath path = platform::BezierPath::rect(box);
        painter->save();
        if (angle != 0.0 && !editing)
            turn(x + w / 2, y + h / 2);
        if (fillBack && backColor) {
            backColor->set(painter);
            path.fill(*painter);
        }
        if (outlineColor) {
            outlineColor->set(painter);
            if (pen)
                pen->set(&path);
            path.stroke(*painter);
        }
        painter->restore();
    }

    if (editing) {
        const QRectF frame(x, y, w, h);
        if (_editorFrame != frame) {
            _editorFrame = angle == 0.0 ? frame : QRectF(_editorFrame.topLeft(), frame.size());
            if (gSharedEditor)
                gSharedEditor->setEditorFrame(_editorFrame);
        }
        drawer->peStrokRect(_editorFrame, float(1.0 / std::max(drawer->mScale, 1e-9)),
                            CDDDrawer::knobColor());
        return;
    }
    if (mContents.isEmpty())
        return;

    TextContainer* container = mMainContainer.get();
    QRectF r(x + _inset, y + _inset, w - 2 * _inset, h - 2 * _inset);
    painter->save();
    container->setContainerSize(r.size());
    TextRange range = mLayoutManager->characterRangeForTextContainer(container);
    if (clipOverflow) {
        if (mLayoutManager->isValidCharacterIndex(range.end())) {
            // Lay out the partly visible last line too, so that it shows cut
            // by the box rather than not at all.
            container->setContainerSize(QSizeF(r.width(), kHuge));
            TextRange lineRange;
            mLayoutManager->lineFragmentRectForCharacterIndex(range.end(), &lineRange);
            const TextRange shown = range.united(lineRange);
            const double height =
                mLayoutManager->boundingRectForCharacterRange(shown, container).bottom();
            container->setContainerSize(QSizeF(r.width(), height));
            range = mLayoutManager->characterRangeForTextContainer(container);
        }
        r = drawer->peAdjusting(r);
        painter->setClipRect(r, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (range.length > 0) {
        painter->save();
        if (angle != 0.0)
            turn(x + w / 2, y + h / 2);
        if (focusRing) {
            QPen ring(QColor(0x3d, 0x8b, 0xf7, 0x80));
            ring.setWidthF(3.0 / std::max(drawer->mScale, 1e-9));
            painter->setPen(ring);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
        }
        mLayoutManager->drawGlyphsForCharacterRange(range, r.topLeft(), painter, glyphsAsPaths);
        painter->restore();
    }
    painter->restore();
}

// ---- Archive values ---------------------------------------------------------

QByteArray CDDText::contentsRTFD() const
{
    return platform::text::RtfWriter::writeRtfd(mContents);
}

QByteArray CDDText::defaultTextRTFD() const
{
    return platform::text::RtfWriter::writeRtfd(mDefText);
}

QByteArray CDDText::contentsKeyedArchive() const
{
    QString error;
    const QByteArray data =
        platform::text::TextArchiveCoders::archivedAttributedString(mContents, &error);
    if (data.isEmpty())
        qWarning() << "The text could not be archived:" << error;
    return data;
}

bool CDDText::setFontAttributesFromRTFD(const QByteArray& rtfd)
{
    const auto text = platform::text::RtfReader::readRtfd(rtfd);
    if (!text)
        return false;
    if (!text->isEmpty()) {
        const TextAttributes attributes = text->attributesAt(0);
        SetFontAttr(&attributes, false);
    }
    return true;
}

bool CDDText::setTextFromRTFD(const QByteArray& rtfd)
{
    const auto text = platform::text::RtfReader::readRtfd(rtfd);
    if (!text)
        return false;
    setAttributedString(*text);
    return true;
}

bool CDDText::setTextFromKeyedArchive(const QByteArray& data, QString* error)
{
    const auto text = platform::text::TextArchiveCoders::unarchiveAttributedString(data, error);
    if (!text)
        return false;
    setAttributedString(*text);
    return true;
}

// ---- The string value of a text ---------------------------------------------------

CDDString::CDDString(const CDDText& text) : CDDString(text.getString()) {}

CDDString& CDDString::operator=(const CDDText& text)
{
    return *this = text.getString();
}
