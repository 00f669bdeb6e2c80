// Text properties of the component wrapper: font, size, colour, alignment,
// spacing, lists, styles, kerning, baseline, hyphenation, capitalisation,
// wrapping of other text around the object, and the edits of linked text
// frames.
//
// While the object's text is being typed in, the alignment, colour and size
// commands go to the in-place editor (through the window, as commands of the
// text view) so that only the selected characters change and the editor's
// own undo records them; the getters then answer the editor's typing
// attributes. Whether a text is being typed in is the text layer's answer
// (CDDText::isEditing with the shared editor, or the linked frame's block),
// never a question about keyboard focus.

#include "inspector/CComponent.h"

#include "inspector/ComponentClass.h"
#include "inspector/ComponentValues.h"
#include "inspector/IComponentWindow.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVDefComponentText.h"
#include "objects/CQVTextExt.h"
#include "platform/strings/StringTable.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextStorage.h"
#include "platform/undo/UndoManager.h"
#include "text/CCTextExtContainer.h"
#include "text/CDDText.h"
#include "text/ITextExtOwner.h"
#include "text/SharedFieldEditor.h"
#include "text/TextBlockEditor.h"

#include <QDebug>
#include <QFont>

using namespace componentvalues;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

// Class ID of circular text. The colour and size commands below treat such a component differently
// from other text.
constexpr int kCircleTextClass = 4;
// When the stored alignment is 255, setTextAlignment does not keep its upper bits but replaces the
// whole value.
constexpr unsigned kWholeAlignment = 255;

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

void refused(const char* key, const QVariant& value)
{
    qWarning().noquote() << "CComponent: refused value for" << key << ":" << value;
}

bool isOn(const QVariant& value)
{
    return applies(value) && value.toBool();
}

// The stored horizontal alignment of a paragraph style.
qint64 alignmentOf(ParagraphStyle::Alignment alignment)
{
    // The numbers are the stored ones and not the order of the enumeration: justified is 4 and
    // natural is 3. They agree with the action table in setTextAlignment, where 4 sends the
    // justify command and 3 sends none.
    switch (alignment) {
    case ParagraphStyle::Alignment::Left:
        return 0;
    case ParagraphStyle::Alignment::Center:
        return 1;
    case ParagraphStyle::Alignment::Right:
        return 2;
    case ParagraphStyle::Alignment::Justified:
        return 4;
    case ParagraphStyle::Alignment::Natural:
        return 3;
    }
    return 0;
}

std::optional<QFont> fontArgument(const QVariant& value)
{
    // Only a variant that really holds a QFont passes. Qt could convert a string to a font, but
    // such a value is refused here.
    if (value.metaType() != QMetaType::fromType<QFont>())
        return std::nullopt;
    return value.value<QFont>();
}

} // namespace

// ---- Editing state ---------------------------------------------------------------------

bool CComponent::textIsBeingEdited() const
{
    if (!m_comp)
        return false;
    // A linked frame answers for itself and is asked first; the shared editor plays no part for
    // it. For other text both the text's own flag and an existing shared editor are required, and
    // editorTypingAttributes relies on the second when it dereferences that editor.
    if (auto* frame = dynamic_cast<CQVTextExt*>(m_comp))
        return frame->isEditing();
    const CDDText* text = m_comp->GetText();
    return text && text->isEditing() && CDDText::sharedEditor();
}

std::optional<TextAttributes> CComponent::editorTypingAttributes() const
{
    if (!textIsBeingEdited())
        return std::nullopt;
    if (auto* frame = dynamic_cast<CQVTextExt*>(m_comp)) {
        if (TextBlockEditor* editor = frame->textBlock().getEditor())
            return editor->typingAttributes();
        // A frame can count as being edited while its block has no editor. The getters then get no
        // typing attributes and fall back to the values of the component.
        return std::nullopt;
    }
    return CDDText::sharedEditor()->typingAttributes();
}

// ---- Style, alignment, colour --------------------------------------------------------------

QVariant CComponent::canChangeTextStyle() const
{
    return m_comp ? flag(m_comp->canChangeTextStyle()) : notApplicable();
}

QVariant CComponent::textAlignment() const
{
    if (!isOn(canChangeTextStyle()))
        return notApplicable();
    if (const std::optional<TextAttributes> typing = editorTypingAttributes()) {
        const std::optional<ParagraphStyle> style = typing->paragraphStyle();
        // Typing attributes without a paragraph style are shown as left aligned, which is 0.
        return integer(style ? alignmentOf(style->alignment) : 0);
    }
    // The low three bits hold the horizontal alignment; vAlignment reads its two bits from
    // position 4 upwards. A stored 0x21 means horizontal 1 and vertical 2.
    return integer(m_comp->GetAlignment() & 7u);
}

void CComponent::setTextAlignment(const QVariant& value)
{
    const std::optional<qint64> alignment = whole(value);
    if (!alignment || *alignment < 0 || *alignment > 7)
        return refused("textAlignment", value);
    if (textIsBeingEdited()) {
        static const char* const actions[] = {"alignLeft:", "alignCenter:", "alignRight:", nullptr,
                                              "alignJustified:"};
        // The table has five entries, so the bound is tested before the lookup. While text is
        // being edited, 3 and 5 to 7 have no command and are dropped; the component itself is not
        // changed in this branch.
        if (*alignment <= 4 && actions[*alignment]) {
            if (IComponentWindow* window = windowController())
                window->sendAction(QString::fromLatin1(actions[*alignment]));
        }
        return;
    }
    applyStep(
        {"textAlignment", "Alignment"}, integer(*alignment),
        [&] {
            const unsigned current = m_comp->GetAlignment();
            const unsigned a = unsigned(*alignment);
            // The upper four bits are kept so that the vertical alignment survives. With 0x21
            // stored, a new value of 2 gives 0x20 | 2 = 0x22. With 255 stored, the result is just
            // 2.
            m_comp->SetAlignment(current == kWholeAlignment ? a : ((current & 0xF0u) | a));
        },
        [&](CQVCoreDoc& doc) { doc.getDefText().SetAlignment(unsigned(*alignment)); });
}

QVariant CComponent::vAlignment() const
{
    if (!isOn(canChangeTextStyle()))
        return notApplicable();
    return integer((m_comp->GetAlignment() >> 4) & 3u);
}

void CComponent::setVAlignment(const QVariant& value)
{
    const std::optional<qint64> alignment = whole(value);
    if (!alignment || *alignment < 0 || *alignment > 3)
        return refused("vAlignment", value);
    applyStep({"vAlignment", "Change Vertical Expansion"}, integer(*alignment), [&] {
        // The counterpart of setTextAlignment: the low four bits stay and the rest is rebuilt.
        // With 0x21 stored, a vertical value of 1 gives 0x10 | 0x01 = 0x11.
        m_comp->SetAlignment((unsigned(*alignment) << 4) | (m_comp->GetAlignment() & 0xFu));
    });
}

QVariant CComponent::textColor() const
{
    if (!isOn(canChangeTextStyle()))
        return notApplicable();
    if (const std::optional<TextAttributes> typing = editorTypingAttributes()) {
        // Typed text may carry no colour of its own. The invalid colour this gives is shown as
        // black.
        const QColor c = typing->foregroundColor();
        return QVariant(c.isValid() ? c : QColor(Qt::black));
    }
    return color(m_comp->GetTextColor());
}

void CComponent::setTextColor(const QVariant& value)
{
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("textColor", value);
    // During editing the colour goes to the window as a command and the method ends there, even
    // without a window, so the whole text is never recoloured by accident.
    if (textIsBeingEdited()) {
        if (IComponentWindow* window = windowController())
            window->sendActionWithArgument(QStringLiteral("changeColor:"), QVariant(*c));
        return;
    }
    // A circular text being edited in place takes colours from its editor.
    if (m_comp && m_comp->getClassID() == kCircleTextClass && m_comp->isEditing())
        return;
    const CDDColor model(*c);
    applyStep(
        {"textColor", "Text Color"}, QVariant(*c), [&] { m_comp->SetTextColor(&model); },
        [&](CQVCoreDoc& doc) { doc.getDefText().SetTextColor(&model); });
}

// ---- Font and size ---------------------------------------------------------------------------

QVariant CComponent::textFont() const
{
    if (!isOn(canChangeTextStyle()))
        return notApplicable();
    if (const std::optional<TextAttributes> typing = editorTypingAttributes())
        return QVariant(typing->font());
    return QVariant(m_comp->GetFont(nullptr));
}

void CComponent::setTextFont(const QVariant& value)
{
    const std::optional<QFont> font = fontArgument(value);
    if (!font)
        return refused("textFont", value);
    applyStep(
        {"textFont", "Set Font"}, QVariant(*font), [&] { m_comp->SetFont(*font); },
        [&](CQVCoreDoc& doc) { doc.getDefText().SetFont(*font); });
}

QVariant CComponent::textFontSize() const
{
    // The typing attributes are asked first, so during editing the size shown is that of the text
    // being typed and not that of the whole component.
    if (const std::optional<TextAttributes> typing = editorTypingAttributes())
        return single(float(typing->font().pointSizeF()));
    const QVariant font = textFont();
    if (!applies(font))
        return notApplicable();
    return single(float(font.value<QFont>().pointSizeF()));
}

void CComponent::setTextFontSize(const QVariant& value)
{
    const std::optional<double> size = finite(value);
    if (!size || *size <= 0.0)
        return refused("textFontSize", value);
    if (textIsBeingEdited()) {
        // The font panel's font: the typed font at the new size.
        const std::optional<TextAttributes> typing = editorTypingAttributes();
        // Starting from the typed font keeps its family and style; only the point size is
        // replaced. If the editor gives no attributes, the component's font is the starting point.
        QFont font = typing ? typing->font() : m_comp->GetFont(nullptr);
        font.setPointSizeF(*size);
        if (IComponentWindow* window = windowController())
            window->sendActionWithArgument(QStringLiteral("modifyFontViaPanel:"), QVariant(font));
        return;
    }
    // The size is narrowed to float once, and the same number serves as the step's new value and
    // as the size written to the component.
    const float stored = float(*size);
    applyStep(
        {"textFontSize", "Set Font"}, single(stored), [&] { m_comp->SetFontSize(stored); },
        [&](CQVCoreDoc& doc) { doc.getDefText().SetFontSize(*size); });
}

QVariant CComponent::textIncreseFontSize() const
{
    // These two keys hold no state. They answer true when the command can be used, and the setters
    // below ignore their argument and test only whether the key applies.
    return isOn(canChangeTextStyle()) ? flag(true) : notApplicable();
}

QVariant CComponent::textDecreseFontSize() const
{
    return textIncreseFontSize();
}

void CComponent::setTextIncreseFontSize(const QVariant&)
{
    if (!applies(textIncreseFontSize()))
        return;
    // Circular text takes this route even when it is not being edited. The first check has already
    // shown that there is a component, so the class ID can be read. Growing passes 3 to the
    // window's font command and shrinking passes 4.
    if (textIsBeingEdited() || m_comp->getClassID() == kCircleTextClass) {
        if (IComponentWindow* window = windowController())
            window->sendActionWithArgument(QStringLiteral("modifyFont:"), qint64(3));
        return;
    }
    changeFontSize(1.0);
}

void CComponent::setTextDecreseFontSize(const QVariant&)
{
    if (!applies(textDecreseFontSize()))
        return;
    if (textIsBeingEdited() || m_comp->getClassID() == kCircleTextClass) {
        if (IComponentWindow* window = windowController())
            window->sendActionWithArgument(QStringLiteral("modifyFont:"), qint64(4));
        return;
    }
    changeFontSize(-1.0);
}

// Changes the size by a step and undoes it with the opposite step, not with a remembered size. A
// step of 1 registers -1, and when undo runs that, the call registers 1 again for redo.
void CComponent::changeFontSize(double step)
{
    // The test for a finite step is needed because the step is converted to int below, and that
    // conversion is undefined for infinity and NaN.
    if (!isOn(canChangeTextStyle()) || !std::isfinite(step))
        return;
    // The document's default text moves by the same step. Undo comes through this method as well,
    // so the default moves back together with the component.
    if (CQVCoreDoc* doc = modelDocument())
        doc->getDefText().ChangeFontSize(double(int(step)));
    registerInvocation([step](CComponent& wrapper) { wrapper.changeFontSize(-step); });
    willChangeValueForKey(QStringLiteral("textFontSize"));
    m_comp->ChangeFontSize(step);
    didChangeValueForKey(QStringLiteral("textFontSize"));
    invalidate();
    selectionChanged();
    nameAction("Set Font", false);
}

// ---- Spacing and lists -------------------------------------------------------------------------

QVariant CComponent::textBetweenCharecter() const
{
    return isOn(canChangeTextStyle()) ? single(m_comp->GetSpacingCharacter()) : notApplicable();
}

void CComponent::setTextBetweenCharecter(const QVariant& value)
{
    const std::optional<double> kern = finite(value);
    if (!kern)
        return refused("textBetweenCharecter", value);
    applyStep({"textBetweenCharecter", "Change Character Spacing"}, single(float(*kern)),
              [&] { m_comp->SetSpacingCharacter(float(*kern)); });
}

QVariant CComponent::textBetweenLine() const
{
    return isOn(canChangeTextStyle()) ? single(m_comp->GetSpacingLine()) : notApplicable();
}

void CComponent::setTextBetweenLine(const QVariant& value)
{
    const std::optional<double> spacing = finite(value);
    if (!spacing)
        return refused("textBetweenLine", value);
    applyStep({"textBetweenLine", "Change Line Spacing"}, single(float(*spacing)),
              [&] { m_comp->SetSpacingLine(float(*spacing)); });
}

QVariant CComponent::textBeforeParagraph() const
{
    return isOn(canChangeTextStyle()) ? single(m_comp->GetSpacingBeforeParagraph())
                                      : notApplicable();
}

void CComponent::setTextBeforeParagraph(const QVariant& value)
{
    const std::optional<double> spacing = finite(value);
    if (!spacing || *spacing < 0.0)
        return refused("textBeforeParagraph", value);
    applyStep({"textBeforeParagraph", "Change Paragraph Spacing"}, single(float(*spacing)),
              [&] { m_comp->SetSpacingBeforeParagraph(float(*spacing)); });
}

QVariant CComponent::textAfterParagraph() const
{
    return isOn(canChangeTextStyle()) ? single(m_comp->GetSpacingAfterParagraph())
                                      : notApplicable();
}

void CComponent::setTextAfterParagraph(const QVariant& value)
{
    const std::optional<double> spacing = finite(value);
    if (!spacing || *spacing < 0.0)
        return refused("textAfterParagraph", value);
    applyStep({"textAfterParagraph", "Change Paragraph Spacing"}, single(float(*spacing)),
              [&] { m_comp->SetSpacingAfterParagraph(float(*spacing)); });
}

QVariant CComponent::textInsetMargin() const
{
    // The order matters: canChangeTextStyle also covers a missing component, so m_comp can be used
    // in the second test. textListType is built the same way.
    if (!isOn(canChangeTextStyle()) || !m_comp->canSetInsetOffset())
        return notApplicable();
    return real(m_comp->GetInsetOffset());
}

void CComponent::setTextInsetMargin(const QVariant& value)
{
    const std::optional<double> inset = finite(value);
    if (!inset || *inset < 0.0)
        return refused("textInsetMargin", value);
    // The inset is rounded to float precision and widened again, so that the value given to the
    // step equals the value written. An input of 0.1 becomes about 0.100000001.
    const double stored = double(float(*inset));
    applyStep({"textInsetMargin", "Change Inset Margin"}, real(stored),
              [&] { m_comp->SetInsetOffset(stored); });
}

QVariant CComponent::textListType() const
{
    if (!isOn(canChangeTextStyle()) || !m_comp->canSetListType())
        return notApplicable();
    return integer(m_comp->GetListType());
}

void CComponent::setTextListType(const QVariant& value)
{
    const std::optional<qint64> type = whole(value);
    if (!type || *type < 0 || *type > 4)
        return refused("textListType", value);
    applyStep({"textListType", "Change List"}, integer(*type),
              [&] { m_comp->SetListType(listType(*type)); });
}

// ---- Styles, kerning, baseline ---------------------------------------------------------------------

QVariant CComponent::textStyleAction() const
{
    return isOn(canChangeTextStyle()) ? flag(true) : notApplicable();
}

// Shared by bold, italic, outline and underline. It takes the attributed text before and after the
// toggle and hands both to setTextAttributedString for undo, so undo restores the exact earlier
// text and does not toggle a second time.
void CComponent::styleToggle(const char* actionName, const std::function<void()>& toggle)
{
    if (!applies(textStyleAction()))
        return;
    nameAction(actionName, false);
    // This must come before the toggle, because the toggle changes the text in place and the old
    // version could not be recovered afterwards.
    const TextStorage old = m_comp->GetAttributedString();
    toggle();
    setTextAttributedString(m_comp->GetAttributedString(), old);
    nameAction(actionName, false);
}

void CComponent::setTextBold(const QVariant&)
{
    // The new state is the opposite of the component's own font, read when the toggle runs. The
    // argument of the setter is not used.
    styleToggle("Bold", [this] { m_comp->setBold(!m_comp->GetFont(nullptr).bold()); });
}

void CComponent::setTextItalic(const QVariant&)
{
    styleToggle("Italic", [this] { m_comp->setItalic(!m_comp->GetFont(nullptr).italic()); });
}

void CComponent::setTextOutline(const QVariant&)
{
    styleToggle("Outline", [this] { m_comp->outline(); });
}

void CComponent::setTextUnderline(const QVariant&)
{
    styleToggle("Underline", [this] { m_comp->underline(); });
}

void CComponent::kerning(bool tighten)
{
    if (!applies(textStyleAction()))
        return;
    // The inverse is a step in the other direction. Run by undo, the call registers the original
    // direction again, which gives redo.
    registerInvocation([tighten](CComponent& wrapper) { wrapper.kerning(!tighten); });
    // Kerning changes the character spacing, so the change is announced under that key although
    // the command has keys of its own.
    willChangeValueForKey(QStringLiteral("textBetweenCharecter"));
    if (tighten)
        m_comp->tightenKerning();
    else
        m_comp->loosenKerning();
    didChangeValueForKey(QStringLiteral("textBetweenCharecter"));
    invalidate();
    selectionChanged();
    nameAction(tighten ? "Tighten Kerning" : "Loosen Kerning", false);
}

void CComponent::setTextTightenKerning(const QVariant&)
{
    kerning(true);
}

void CComponent::setTextLoosenKerning(const QVariant&)
{
    kerning(false);
}

void CComponent::setTextBaseline(const QVariant& value)
{
    const std::optional<double> offset = finite(value);
    if (!offset)
        return refused("textBaseline", value);
    if (!applies(textStyleAction()))
        return;
    const TextStorage old = m_comp->GetAttributedString();
    m_comp->setBaseline(float(*offset));
    // The baseline has already been set on the component, so this call only records the old and
    // new text for undo and refreshes the display.
    setTextAttributedString(m_comp->GetAttributedString(), old);
}

void CComponent::setTextChangeBaseline(const QVariant& value)
{
    const std::optional<double> step = finite(value);
    if (!step)
        return refused("textChangeBaseline", value);
    if (!applies(textStyleAction()))
        return;
    const double delta = *step;
    // The inverse goes through the key with the negated step: raising by 2 registers -2, and
    // undoing that registers 2 for redo.
    registerInvocation([delta](CComponent& wrapper) {
        wrapper.setValueForKey(-delta, QStringLiteral("textChangeBaseline"));
    });
    m_comp->changeBaseline(delta);
    invalidate();
    selectionChanged();
    nameAction("Change Baseline", false);
}

QVariant CComponent::textHyphenation() const
{
    return isOn(canChangeTextStyle()) ? flag(m_comp->IsHyphenation()) : notApplicable();
}

void CComponent::setTextHyphenation(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("textHyphenation", value);
    const QVariant current = textHyphenation();
    if (!applies(current) || current.toBool() == *on)
        return;
    // Two inverses are registered here: the flag under its key, and the whole text through
    // setTextAttributedString below. The text before the change is read ahead of SetHyphenation
    // for that purpose.
    registerInverse(QStringLiteral("textHyphenation"), current);
    const TextStorage old = m_comp->GetAttributedString();
    m_comp->SetHyphenation(*on);
    setTextAttributedString(m_comp->GetAttributedString(), old);
    nameAction("Hyphenation", false);
}

// Records a change of the whole text. On a direct call the caller has already changed the
// component, so the text is not written again; only undo and redo write newText. The two texts
// swap places in each registered inverse, which lets undo and redo alternate.
void CComponent::setTextAttributedString(const TextStorage& newText, const TextStorage& oldText)
{
    if (!m_comp)
        return;
    registerInvocation([newText, oldText](CComponent& wrapper) {
        wrapper.setTextAttributedString(oldText, newText);
    });
    platform::UndoManager* undo = undoManager();
    if (undo && (undo->isUndoing() || undo->isRedoing()))
        m_comp->SetAttributedString(newText);
    invalidate();
    selectionChanged();
    // The general name is used only when neither undo nor redo has a name, so a more precise name
    // given by the caller is kept.
    if (undo && undo->undoActionName().isEmpty() && undo->redoActionName().isEmpty())
        nameAction("Set Attributed String", false);
}

// ---- Wrapping of other text ------------------------------------------------------------------------

QVariant CComponent::textHasWrap() const
{
    return m_comp ? flag(m_comp->GetWrapType() != textWrapNone) : notApplicable();
}

void CComponent::setTextHasWrap(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("textHasWrap", value);
    // On writes type 4 and off writes type 3. Switching wrapping on again therefore gives type 4
    // and not the type that was chosen before.
    applyStep({"textHasWrap", "Toggle Wrapping"}, flag(*on),
              [&] { m_comp->SetWrapType(textWrap(*on ? 4 : 3)); });
}

QVariant CComponent::textWrapType() const
{
    if (!isOn(textHasWrap()))
        return notApplicable();
    return integer(m_comp->GetWrapType());
}

void CComponent::setTextWrapType(const QVariant& value)
{
    const std::optional<qint64> type = whole(value);
    if (!type || *type < 0 || *type > 4)
        return refused("textWrapType", value);
    applyStep({"textWrapType", "Change Wrapping Type"}, integer(*type),
              [&] { m_comp->SetWrapType(textWrap(*type)); });
}

QVariant CComponent::textWrapInset() const
{
    if (!isOn(textHasWrap()))
        return notApplicable();
    return real(m_comp->GetInset());
}

void CComponent::setTextWrapInset(const QVariant& value)
{
    const std::optional<double> inset = finite(value);
    if (!inset || *inset < 0.0)
        return refused("textWrapInset", value);
    applyStep({"textWrapInset", "Change Wrapping Inset"}, real(*inset),
              [&] { m_comp->SetInset(*inset); });
}

// ---- Capitalisation ------------------------------------------------------------------------------------

QVariant CComponent::canSetTextCapitalization() const
{
    // Always answers true or false, never not applicable; without a component it is false. That is
    // why the callers below use toBool directly and may use m_comp once it is true.
    return flag(m_comp && m_comp->canSetTextCapitalization());
}

QVariant CComponent::textCapitalization() const
{
    if (!canSetTextCapitalization().toBool())
        return notApplicable();
    return integer(m_comp->textCapitalization());
}

void CComponent::setTextCapitalization(const QVariant& value)
{
    const std::optional<qint64> kind = whole(value);
    if (!kind || *kind < 0 || *kind > 7)
        return refused("textCapitalization", value);
    // The step has no action name. When the change comes through compCapitalization, that setter
    // names the action itself.
    applyStep({"textCapitalization", nullptr}, integer(*kind),
              [&] { m_comp->setTextCapitalization(enTextCapitalization(*kind)); });
}

QVariant CComponent::compCapitalization() const
{
    if (!canSetTextCapitalization().toBool())
        return notApplicable();
    // Only the low three bits are shown, which matches the range of 0 to 7 that the setter
    // accepts. textCapitalization returns the stored value unmasked.
    return integer(m_comp->textCapitalization() & 7);
}

// Wraps the textCapitalization key in announcements of its own. The real value and its inverse
// belong to textCapitalization; this method adds one registration on either side, the refresh and
// the action name.
void CComponent::setCompCapitalization(const QVariant& value)
{
    const std::optional<qint64> kind = whole(value);
    if (!kind || *kind < 0 || *kind > 7)
        return refused("compCapitalization", value);
    if (!canSetTextCapitalization().toBool())
        return;
    platform::UndoManager* undo = undoManager();
    const bool replaying = undo && (undo->isUndoing() || undo->isRedoing());
    // The check for an equal value is skipped during undo and redo. The calls made then carry a
    // placeholder value and must still register themselves for the opposite direction and refresh
    // the display.
    if (!replaying && compCapitalization().toLongLong() == *kind)
        return;
    // Registered before and after the real change, so that undo and redo
    // both end by announcing this key once the text has its value back.
    registerInverse(QStringLiteral("compCapitalization"), integer(0));
    // Undo and redo must not write here: the value they pass is the fixed 0 from the
    // registrations, and the real one comes back through the inverse of textCapitalization.
    if (!replaying)
        setValueForKey(integer(*kind), QStringLiteral("textCapitalization"));
    registerInverse(QStringLiteral("compCapitalization"), integer(0));
    invalidate();
    selectionChanged();
    nameAction("Change Capitalization", false);
}

QVariant CComponent::textUppercase() const
{
    // Uppercase is kind 1, lowercase 2 and capitalize 4. The stored value is compared as a whole,
    // so at most one of the three keys reads true.
    return flag(canSetTextCapitalization().toBool() && m_comp->textCapitalization() == 1);
}

void CComponent::setTextUppercase(const QVariant& value)
{
    // Any value other than 1 switches to 0, no capitalisation, whichever kind was active. Going
    // through compCapitalization gives the three switches the same undo handling and action name.
    setValueForKey(integer(value.toLongLong() == 1 ? 1 : 0), QStringLiteral("compCapitalization"));
}

QVariant CComponent::textLowercase() const
{
    return flag(canSetTextCapitalization().toBool() && m_comp->textCapitalization() == 2);
}

void CComponent::setTextLowercase(const QVariant& value)
{
    setValueForKey(integer(value.toLongLong() == 1 ? 2 : 0), QStringLiteral("compCapitalization"));
}

QVariant CComponent::textCapitalize() const
{
    return flag(canSetTextCapitalization().toBool() && m_comp->textCapitalization() == 4);
}

void CComponent::setTextCapitalize(const QVariant& value)
{
    setValueForKey(integer(value.toLongLong() == 1 ? 4 : 0), QStringLiteral("compCapitalization"));
}

// ---- Linked text frames ------------------------------------------------------------------------------------

void CComponent::insertAttributedString(const TextStorage& text, int index)
{
    auto* frame = dynamic_cast<CQVTextExt*>(m_comp);
    TextStorage* storage = frame ? frame->textStorage() : nullptr;
    // An index equal to the length is allowed and appends. Without a linked frame there is no
    // storage and nothing happens.
    if (!storage || index < 0 || index > storage->length())
        return;
    // The inverse needs the length of the inserted text: five characters put in at index 3
    // register a deletion of five characters from location 3.
    const TextRange inserted(index, text.length());
    registerInvocation(
        [inserted](CComponent& wrapper) { wrapper.deleteCharactersInRange(inserted); });
    storage->insert(text, index);
}

void CComponent::deleteCharactersInRange(const TextRange& range)
{
    auto* frame = dynamic_cast<CQVTextExt*>(m_comp);
    TextStorage* storage = frame ? frame->textStorage() : nullptr;
    if (!storage || range.location < 0 || range.length < 0 ||
        range.location + range.length > storage->length())
        return;
    // The removed part is copied with its attributes before the deletion, because the inverse has
    // to insert it again at the same place.
    const TextStorage removed = storage->attributedSubstring(range);
    const int at = range.location;
    registerInvocation(
        [removed, at](CComponent& wrapper) { wrapper.insertAttributedString(removed, at); });
    storage->deleteCharacters(range);
}

namespace {

// Picks the first layout manager of the storage, or the last one if asked. It returns null when
// there is none or when it is not a CCLayoutManager, so callers have to check the result.
CCLayoutManager* firstManager(platform::text::TextStorage* storage, bool last)
{
    if (!storage || storage->layoutManagers().empty())
        return nullptr;
    return qobject_cast<CCLayoutManager*>(last ? storage->layoutManagers().back()
                                               : storage->layoutManagers().front());
}

// Redraws the object behind every container of the chain, since adding or removing one frame can
// move text in the others. Containers of another type or without an owner are skipped.
void invalidateOwners(IComponentWindow* window, const platform::text::LayoutManager* manager)
{
    if (!window || !manager)
        return;
    for (platform::text::TextContainer* container : manager->textContainers()) {
        const auto* frame = dynamic_cast<CCTextExtContainer*>(container);
        if (frame && frame->owner())
            window->invalidateObject(
                dynamic_cast<const CQVComponent*>(frame->owner()));
    }
}

} // namespace

// Takes a frame out of a chain of linked text frames. The inverse is insertTextContainer with the
// same container, storage and index, and that call in turn registers this one.
void CComponent::removeTextContainerAtIndex(int index, TextStorage* storage)
{
    CCLayoutManager* manager = firstManager(storage, false);
    if (!manager)
        return;
    const auto& containers = manager->textContainers();
    // An index outside the chain gives a null container. No inverse is then registered, and the
    // method returns before the chain is touched.
    auto* container = index >= 0 && index < int(containers.size())
                          ? dynamic_cast<CCTextExtContainer*>(containers[size_t(index)])
                          : nullptr;
    // The chain's storage stays alive with the inverse.
    std::shared_ptr<TextStorage> chain = CDDTextBlock::chainStorageOf(manager);
    if (container) {
        registerInvocation([container, chain, index](CComponent& wrapper) {
            wrapper.insertTextContainer(container, chain.get(), index);
        });
    }
    if (platform::UndoManager* undo = undoManager())
        undo->setActionNameOnlyIfEmpty(QStringLiteral("UNCONNECT_TEXT_EXT"));
    if (!container)
        return;
    manager->removeTextContainerAtIndex(index);
    invalidateOwners(windowController(), manager);
    // The removed container is no longer in the manager's list, so invalidateOwners did not reach
    // its owner. It is redrawn separately here.
    if (IComponentWindow* window = windowController()) {
        if (container->owner())
            window->invalidateObject(
                dynamic_cast<const CQVComponent*>(container->owner()));
    }
}

void CComponent::insertTextContainer(CCTextExtContainer* container, TextStorage* storage,
                                     int index)
{
    if (!container || !storage)
        return;
    // A container that already belongs to this storage is left alone; otherwise it would be linked
    // a second time and an undo step registered for nothing.
    if (container->layoutManager() && container->layoutManager()->textStorage() == storage)
        return;
    CCLayoutManager* manager = firstManager(storage, true);
    if (!manager)
        return;
    std::shared_ptr<TextStorage> chain = CDDTextBlock::chainStorageOf(manager);
    // The chain the frame leaves, if any: undo puts the frame back there, so
    // that it shows its own text again.
    platform::text::LayoutManager* former = container->layoutManager();
    std::shared_ptr<TextStorage> formerChain =
        former ? CDDTextBlock::chainStorageOf(former) : nullptr;
    // The position in the old chain has to be read before the container is taken out below; -1
    // stands for a frame that was in no chain.
    const int formerIndex = former ? former->indexOfTextContainer(container) : -1;
    registerInvocation([chain, index, container, formerChain, formerIndex](CComponent& wrapper) {
        // Undo first takes the frame out of the new chain, which also registers the redo. It goes
        // back to its old chain only if it belongs to no layout manager by then, so it cannot end
        // up in two chains.
        wrapper.removeTextContainerAtIndex(index, chain.get());
        if (formerChain && !container->layoutManager()) {
            if (platform::text::LayoutManager* back =
                    firstManager(formerChain.get(), true))
                back->insertTextContainer(container, formerIndex);
        }
    });
    if (platform::UndoManager* undo = undoManager())
        undo->setActionNameOnlyIfEmpty(QStringLiteral("CONNECT_TEXT_EXT"));
    // The container leaves its old chain before it joins the new one, because it can report only
    // one layout manager at a time.
    if (former)
        former->removeTextContainerAtIndex(former->indexOfTextContainer(container));
    manager->insertTextContainer(container, index);
    invalidateOwners(windowController(), manager);
}

// ---- Choice lists ------------------------------------------------------------------------------------------

const ChoiceList& ComponentClass::textAlignments() const
{
    // Built on the first call and kept, so the localized titles stay as they were at that moment.
    // The numbers are the stored alignments; 3, natural alignment, is not offered, although the
    // textAlignment getter can report it.
    static const ChoiceList list{
        choiceEntry(0, cc("Align Left")),
        choiceEntry(1, cc("Center")),
        choiceEntry(2, cc("Align Right")),
        choiceEntry(4, cc("Justify")),
    };
    return list;
}

const ChoiceList& ComponentClass::textVAlignments() const
{
    static const ChoiceList list{choiceEntry(0, QString()), choiceEntry(1, QString()),
                                 choiceEntry(2, QString())};
    return list;
}

const ChoiceList& ComponentClass::textListTypes() const
{
    // The entries stand in the order in which they are listed, not by number: both bullet kinds, 3
    // and 4, come before the numbered kinds 1 and 2. The numbers are what setTextListType stores,
    // so reordering entries must not renumber them.
    static const ChoiceList list{
        choiceEntry(0, cc("none")),
        choiceEntry(3, cc("Bullet (.)")),
        choiceEntry(4, cc("Hyphen Bullet ( ⁃ )")),
        choiceEntry(1, cc("Numeric (1, 2, 3, …)")),
        choiceEntry(2, cc("Alpha (A, B, C, …)")),
    };
    return list;
}

const ChoiceList& ComponentClass::textWrapTypes() const
{
    // Type 3 is left out: it is the value that setTextHasWrap writes to switch wrapping off.
    static const ChoiceList list{choiceEntry(0, QString()), choiceEntry(1, QString()),
                                 choiceEntry(2, QString()), choiceEntry(4, QString())};
    return list;
}
