#pragma once

// The text part of one linked text frame. A chain of frames is one text
// storage with one layout manager that holds the containers of all its frames
// in chain order: the first frame is filled first and the text flows on into
// the next. The block owns its frame's container and editor, keeps the
// storage of the chain it belongs to alive, applies the formatting commands
// the frame receives and draws the frame's share of the text.
//
// Operations on the text act on the whole storage of the chain (all frames),
// unless the frame is being edited: most then act on the editor's selection.
// Where the scope is "text or highlighted field", a highlighted data field
// (tag not 0) limits the change to the runs of that field.

#include "drawing/CDDColor.h"
#include "drawing/CDDString.h"
#include "platform/text/CCTextList.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextRange.h"
#include "platform/text/TextStorage.h"
#include "text/CCLayoutManager.h"
#include "text/CCTextExtContainer.h"
#include "text/CDDText.h"

#include <QFont>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDDDrawer;
class CDDPen;
class TextBlockEditor;
class VerticalTextFramesetter;

// The tag of a data field ("QVTextTag"); 0 is none.
using textTagAttribute = int;
// 0 no list, 1 numbers, 2 letters, 3 bullets, 4 dashes: the values of the
// page objects' listType, under a name of its own so that a page object
// can hold a block and see both.
using textListType = int;

class CDDTextBlock
{
public:
    using TextAttributes = platform::text::TextAttributes;
    using TextRange = platform::text::TextRange;
    using TextStorage = platform::text::TextStorage;
    using AttributeConverter = CDDText::AttributeConverter;
    using FontConverter = CDDText::FontConverter;
    // Makes the editor of a block; registered by the interface.
    using EditorFactory = std::function<std::unique_ptr<TextBlockEditor>(CDDTextBlock&)>;

    // A new frame of that size, as a chain of its own.
    CDDTextBlock(double width, double height);
    virtual ~CDDTextBlock();
    CDDTextBlock(const CDDTextBlock&) = delete;
    CDDTextBlock& operator=(const CDDTextBlock&) = delete;

    static void setEditorFactory(EditorFactory factory);

    // ---- Virtual operations ------------------------------------------------
    // Hyphenation lives in the chain's layout manager, so it holds for every
    // frame of the chain.
    virtual void SetHyphenation(bool hyphenation);
    virtual bool IsHyphenation() const;
    virtual bool canSetInsetOffset() const { return true; }
    // The inset is the container's line fragment padding on the sides and
    // is taken off the top and bottom of the container.
    virtual void SetInsetOffset(double inset);
    virtual double GetInsetOffset() const;
    virtual void SetHighlightedDataField(textTagAttribute tag);
    virtual textTagAttribute GetHighlightedDataField() const;
    virtual void setBaseline(float offset);
    virtual void changeBaseline(double delta);

    // ---- Plumbing ----------------------------------------------------------
    CCTextExtContainer* textContainer() const { return _textContainer.get(); }
    // The layout manager and storage of the chain the container is in;
    // null while it is in none.
    CCLayoutManager* layoutManager() const;
    TextStorage* textStorage() const;
    // Keeps a chain's storage (and with it its layout manager) alive.
    void setTextStorageForOwning(std::shared_ptr<TextStorage> storage);
    const std::shared_ptr<TextStorage>& textStorageForOwning() const
    {
        return _textStorageForOwning;
    }
    // The storage of the chain whose layout manager this is; null for a
    // layout manager that is no chain's.
    static std::shared_ptr<TextStorage>
    chainStorageOf(const platform::text::LayoutManager* manager);

    bool isEditing() const;
    bool IsHaveSelect() const;
    // Made on first use; null when the interface registered no maker.
    TextBlockEditor* getEditor();
    void startEditing();
    void endEditing();
    // The container follows the owner's frame: its rectangle less the inset
    // at top and bottom.
    void recalculateTextContainerBounds();
    // A copy of the whole chain's text; none without a storage.
    std::optional<TextStorage> getAttributedString() const;
    // The characters this frame shows.
    TextRange frameCharacterRange() const;

    // ---- Formatting ----------------------------------------------------------
    void setString(const CDDString& string, const TextAttributes* attributes);
    // None empties the text.
    void setAttributedString(const TextStorage* text);
    void SetFontAttr(const TextAttributes* attributes, bool keepColor);
    void SetFontAttr(const AttributeConverter& converter, bool keepColor);
    void SetFont(const QFont& font);
    void SetFont(const FontConverter& converter);
    void SetFontSize(double size);
    void ChangeFontSize(double delta);
    void setBold(bool bold);
    void setItalic(bool italic);
    void underline();
    void outline();
    void setTextColor(const CDDColor& color);
    void changeKerning(double delta);
    void SetAlignment(textAlignment alignment);
    void SetSpacingCharacter(float kern);
    // One kerning step (0.1 point) closer or wider for every run of the
    // whole text, as the plain text objects do.
    void tightenKerning() { changeKerning(-0.1); }
    void loosenKerning() { changeKerning(0.1); }
    void SetParagraphSpacing(paragraphSpacingType type, float value);
    void SetSpacingLine(float v) { SetParagraphSpacing(0, v); }
    void SetSpacingBeforeParagraph(float v) { SetParagraphSpacing(1, v); }
    void SetSpacingAfterParagraph(float v) { SetParagraphSpacing(2, v); }
    // Toggles anchored text over the editor's selection.
    void AnchorText();
    void SetListType(textListType type);
    void SetVerticalForms(bool vertical) { _bVerticalForms = vertical; }

    // ---- Queries -------------------------------------------------------------
    QFont GetFont(bool* mixed = nullptr) const;
    TextAttributes GetFontAttr(bool* mixed = nullptr) const;
    // Null while the editor has a range selected.
    const CDDColor* getTextColor() const;
    textAlignment GetAlignment() const;
    float GetSpacingCharacter() const;
    float GetParagraphSpacing(paragraphSpacingType type) const;
    float GetSpacingLine() const { return GetParagraphSpacing(0); }
    float GetSpacingBeforeParagraph() const { return GetParagraphSpacing(1); }
    float GetSpacingAfterParagraph() const { return GetParagraphSpacing(2); }
    textListType GetListType() const;
    bool IsVerticalForms() const { return _bVerticalForms; }
    bool isNeedDrawSpecialDot() const { return _isNeedDrawSpecialDot; }
    // The distinct data-field tags of the text as decimal strings, in order
    // of first occurrence.
    QStringList containDataFields() const;

    std::vector<TextRange> paragraphsRangeForRange(TextRange range) const;
    std::vector<TextStorage> paragraphsForRange(TextRange range) const;
    std::vector<TextRange> paragraphsRangeForSelection() const;
    // The list of the first paragraph (of the selection while editing, else
    // of the text) that starts with a list marker.
    std::optional<CCTextList> selectedTextList() const;
    // Gives every item of the list its marker again, numbered in order.
    void updateTextList(const CCTextList& list);

    // Gives a plain replacement text the look of this text, field by field.
    void copyAttributesToString(TextStorage* target) const;

    // Sets the vertical text up again from the current text.
    void invalidateVTextLayout();
    const VerticalTextFramesetter* framesetter() const { return _framesetter.get(); }

    // ---- Drawing -------------------------------------------------------------
    void draw(double x, double y, double width, double height, bool frameOutline, bool filled,
              const CDDColor* fillColor, textAlignment unused, const CDDDrawer* drawer,
              double angle, const CDDColor* strokeColor, const CDDPen* pen, bool glyphOutlines,
              bool drawWhileEditing);

private:
    // The ranges a "text or highlighted field" change applies to.
    std::vector<TextRange> scopeRanges() const;
    std::vector<TextRange> allParagraphs() const;
    // The selected paragraphs while editing, else all; the empty last line
    // left out when asked.
    std::vector<TextRange> targetParagraphs(bool skipEmpty) const;
    TextRange editorSelection() const;
    void changeFonts(const std::vector<TextRange>& ranges, const FontConverter& converter);
    void createList(textListType type);

    std::unique_ptr<CCTextExtContainer> _textContainer;
    std::shared_ptr<TextStorage> _textStorageForOwning;
    std::unique_ptr<TextBlockEditor> m_editor;
    bool _bVerticalForms = false;
    bool _isNeedDrawSpecialDot = false;
    mutable CDDColor _textColorCash;
    std::unique_ptr<VerticalTextFramesetter> _framesetter;
    double __bulletTab1Location = 10.0;
    double __bulletTab2Location = 35.0;
};
