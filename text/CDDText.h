#pragma once

// The attributed text of a single-frame text object (text box, named and
// address text, per-card fields, text on a circle) and of a document's
// default text style. It owns the text, a one-character carrier of the
// default attributes ("M") that the text takes while it is empty, and the
// layout objects that measure and draw it. Measurements are printer metrics
// in points.

#include "drawing/CDDColor.h"
#include "drawing/CDDString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextRange.h"
#include "platform/text/TextStorage.h"
#include "text/CCLayoutManager.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CDDDrawer;
class CDDPen;
class CDDShadow;
class QInputEvent;
class SharedFieldEditor;

// Alignment as the system stores it, tested bit by bit: 0 left, 1 centre,
// 2 right, 4 justified; text on a circle adds direction bits 0x20 and 0x40.
using textAlignment = unsigned int;
inline constexpr textAlignment textAlignmentLeft = 0;
inline constexpr textAlignment textAlignmentCenter = 1;
inline constexpr textAlignment textAlignmentRight = 2;
inline constexpr textAlignment textAlignmentJustified = 4;

// Which spacing of a paragraph style: 0 line spacing, 1 before the
// paragraph, 2 after it.
using paragraphSpacingType = int;

// 0 left, 1 centred, 2 right, 4 justified, anything else natural.
platform::text::ParagraphStyle::Alignment getNSTextAlignment(textAlignment alignment);
// Centred 1, justified 4, right 2, anything else 0.
textAlignment getTextAlignment(unsigned alignment);

class CDDText
{
public:
    using TextAttributes = platform::text::TextAttributes;
    using TextRange = platform::text::TextRange;
    using TextStorage = platform::text::TextStorage;
    // A font manager's conversion of a run's attributes or font.
    using AttributeConverter = std::function<TextAttributes(const TextAttributes&)>;
    using FontConverter = std::function<QFont(const QFont&)>;

    explicit CDDText(bool circle = false);
    ~CDDText();
    CDDText(const CDDText&) = delete;
    // Takes the other's contents; the default attributes stay.
    CDDText& operator=(const CDDText& other);

    // The in-place editor texts are edited with; none until the interface
    // registers one. Texts made while an editor is registered report their
    // storage changes to it. An edit open when the editor is replaced or
    // goes away ends with it.
    static SharedFieldEditor* sharedEditor();
    static void setSharedEditor(SharedFieldEditor* editor);

    // ---- In-place editing ----------------------------------------------------
    // Opens the edit of this text in the shared editor, in the object's
    // frame (x, y, w, h: points on the page). The alignment and the angle
    // are not used: the editor is not turned. The event that started the
    // edit (a key, or a mouse press) reaches the editor. Only one text is
    // edited at a time, so the edit of another text ends first. Nothing
    // happens without a registered editor or when this text is already
    // being edited.
    void startEditing(double x, double y, double w, double h, textAlignment alignment,
                      QInputEvent* event, bool isAddress, double angle, bool isTableCell,
                      bool caretAtEnd, bool withScrolling);
    // Closes the edit; the text takes the look of its first character, or,
    // when emptied, the look typing would have given it. Nothing when the
    // text is not being edited.
    void endEditing();
    // While editing, selects the whole text in the editor.
    void selectAll();

    // ---- Reading -----------------------------------------------------------
    CDDString getString() const;
    TextStorage getAttributedString() const { return mContents; }
    // The storage itself, for views and archives that work on it.
    TextStorage& contents() { return mContents; }
    const TextStorage& contents() const { return mContents; }
    const TextStorage& defaultText() const { return mDefText; }
    bool isEmpty() const { return mContents.isEmpty(); }
    platform::text::TextContainer* getContainer() const { return mMainContainer.get(); }
    CCLayoutManager* layoutManager() const { return mLayoutManager.get(); }
    double getContOffsetX() const { return mMainContainer->lineFragmentPadding(); }
    double GetInsetOffset() const { return _inset; }
    void SetInsetOffset(double inset) { _inset = inset; }
    bool isEditing() const { return m_bIsEditing; }
    bool isNewText() const { return m_bIsNewText; }
    bool isCircleText() const { return m_bIsCircleText; }

    TextAttributes GetFontAttr(bool* mixed = nullptr) const;
    bool IsEqualFontAttr(const TextAttributes& attributes) const;
    QFont GetFont(bool* mixed = nullptr) const;
    bool IsEqualFont(const QFont& font) const;
    textAlignment GetAlignment() const;
    // Null while editing with a range selected.
    const CDDColor* getTextColor() const;
    float GetSpacingCharacter() const;
    float GetParagraphSpacing(paragraphSpacingType type) const;
    float GetSpacingLine() const { return GetParagraphSpacing(0); }
    float GetSpacingBeforeParagraph() const { return GetParagraphSpacing(1); }
    float GetSpacingAfterParagraph() const { return GetParagraphSpacing(2); }
    double getSpaceXSpacing(const char* sample) const;
    double getDefXSpacing() const;
    double minSizeY() const;
    std::vector<TextRange> paragraphsRangeForRange(TextRange range) const;
    std::vector<TextStorage> paragraphsForRange(TextRange range) const;
    static TextRange getEditorSelectedRange();
    std::vector<TextRange> paragraphsRangeForSelection() const;
    bool isEqualToString(const QString& string) const { return mContents.string() == string; }

    // ---- Writing -------------------------------------------------------------
    void setAttributedString(const TextStorage& text);
    void setString(const CDDString& string, const TextAttributes* attributes);
    void SetFontAttr(const TextAttributes* attributes, bool keepColor);
    void SetFontAttr(const AttributeConverter& converter, bool keepColor);
    void SetFont(const QFont& font);
    void SetFont(const FontConverter& converter);
    void SetDefaultFont();
    void SetFontSize(double size);
    void ChangeFontSize(double delta);
    void setBold(bool bold);
    void setItalic(bool italic);
    void outline();
    void underline();
    void setTextColor(const CDDColor& color);
    void setBaseline(float offset);
    void changeBaseline(double delta);
    // How far the farthest raised or lowered run is shifted: its glyphs may
    // reach that much beyond the lines the text is laid out in.
    double baselineShiftReach() const;
    void loosenKerning();
    void tightenKerning();
    void SetSpacingCharacter(float kern);
    void SetJustifiedSpacingCharacter(float kern);
    void SetParagraphSpacing(paragraphSpacingType type, float value);
    void SetSpacingLine(float v) { SetParagraphSpacing(0, v); }
    void SetSpacingBeforeParagraph(float v) { SetParagraphSpacing(1, v); }
    void SetSpacingAfterParagraph(float v) { SetParagraphSpacing(2, v); }
    bool SetAlignment(textAlignment alignment);
    // Gives a plain replacement text the look of this text, field by field.
    void copyAttributesToString(TextStorage* target) const;

    void setBackColor(const CDDColor* color);
    const CDDColor* getBackColor() const;
    static CDDColor defaultTextColor() { return CDDColor(0.f, 0.f, 0.f, 1.f); }
    void setDefText(const CDDString& text);
    double getLineOffsetX() const;
    void updateCash() { mShadowCash = QImage(); }
    void copy(const CDDText* other);

    // ---- Measuring -----------------------------------------------------------
    double getContSizeX() const;
    double getContSizeY() const;
    double GetBaseLineOffset() const;
    // The kern that stretches a one-line text to the width; the search ends
    // after a bounded number of steps.
    double getCharacterSpacingForJustifyAligment(double width);

    // ---- Drawing -------------------------------------------------------------
    void draw(double x, double y, double w, double h, bool focusRing, bool fillBack,
              const CDDColor* backColor, textAlignment alignment, bool unused,
              const CDDDrawer* drawer, double angle, const CDDShadow* shadow,
              const CDDColor* outlineColor, const CDDPen* pen, bool glyphsAsPaths,
              bool ignoreEditing, bool clipOverflow) const;

    // ---- Archive values ------------------------------------------------------
    // The conversions the document archive stores a text with (it chooses
    // the keys; CDDTextArchiveCoder connects the two).
    // RTFD of the contents, of the default-look carrier, and the keyed
    // archive of the contents as an attributed string (empty when it cannot
    // be archived).
    QByteArray contentsRTFD() const;
    QByteArray defaultTextRTFD() const;
    QByteArray contentsKeyedArchive() const;
    // Readers; each leaves the text as it was when it answers false.
    // The attributes of the first character of RTFD data become the text's
    // font attributes.
    bool setFontAttributesFromRTFD(const QByteArray& rtfd);
    bool setTextFromRTFD(const QByteArray& rtfd);
    bool setTextFromKeyedArchive(const QByteArray& data, QString* error = nullptr);

private:
    void setWholeDefText(const TextAttributes& attributes);
    template <typename F>
    static void forEachRunOf(TextStorage& storage, QLatin1StringView key, F&& f);
    std::vector<TextRange> allParagraphs() const;
    int inspectedIndex() const;

    // Declared first so that the storages and containers are detached from
    // them before they go.
    std::unique_ptr<CCLayoutManager> mLayoutManager;
    std::unique_ptr<CCLayoutManager> mSpacingLayoutManager;
    TextStorage mContents;
    TextStorage mDefText;
    std::unique_ptr<platform::text::TextContainer> mSpacingTextContainer;
    std::unique_ptr<platform::text::TextContainer> mMainContainer;
    mutable QRectF _editorFrame;
    bool m_bIsEditing = false;
    bool m_bIsNewText = true;
    QImage mShadowCash;
    mutable CDDColor _textColorCash;
    mutable CDDColor _backColorCash;
    bool m_bIsCircleText = false;
    double _dSnapshotFontSize = 3.0;
    double _inset = 0.0;
    bool _editorWithScrolling = false;
};
