#pragma once

// A box of formatted text on a card, and the base of the text objects built
// on it (per-card fields, smart fields, text on a circle, address and named
// text).
//
// The box follows its text: every edit that can change the text's extent
// only raises a pending re-fit, and the next query of the origin or size
// fits the box, keeping in place the edge or centre (horizontally) and the
// top, middle or bottom (vertically) that the alignment names, also when the
// box is turned. A run of edits therefore costs one fit. A width the user
// dragged out is kept while the text fits in it.
//
// An empty box shows a grey placeholder label instead and fits that. What is
// drawn and measured is a case-converted copy of the text when a
// capitalisation mode is set; the stored text keeps the user's case.
//
// The geometry getters are const and fit the box first, so the fit state,
// the case-converted copy and the texts are mutable, as the base's geometry
// is.

#include "model/CQVComponent.h"
#include "text/CDDText.h"
#include "text/ITextComponent.h"

#include <QVariant>
#include <utility>

class CQVText : public CQVComponent, public ITextComponent
{
public:
    // The grey of every placeholder label.
    static CDDColor labelColor();

    // An empty box at 0, 0 of no size.
    CQVText(const CQVComponent* style, bool circle);
    // A box 3 points wide and one empty line high at the point.
    CQVText(double x, double y, const CQVComponent* style, bool circle);
    CQVText(double x, double y, double width, double height, const CQVComponent* style,
            bool circle);
    ~CQVText() override;

    // ---- Storing and copying ---------------------------------------------
    // Copies the look of another text box (fill, alignment, font attributes
    // of the text and of the label, the kept width), not its text.
    void Copy(const CQVComponent* source) override;
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 3; }

    // ---- Geometry: fitted to the text first ------------------------------
    double GetOriginX() const override;
    double GetOriginY() const override;
    double GetSizeX() const override;
    double GetSizeY() const override;
    bool canRotate() const override { return true; }

    // ---- Drawing and picking ---------------------------------------------
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;
    void DrawSelection(CDDDrawer* drawer, const IEditingView* view) override;
    // Strictly inside the (turned) box: the body; the tolerance is not used.
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    // Only the middle handles of the two sides (6 and 14).
    int PickMyDot(double x, double y, double tolerance) override;
    int getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                             pointsOfRectForCursorRects which) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;
    void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                        int handle) override;

    // ---- Fill, outline, shadow -------------------------------------------
    bool canFill() const override { return true; }
    bool IsFilled() const override { return mFillBackground; }
    void SetFilled(bool filled) override;
    std::set<fillType> supportedFillingType() const override { return {fillTypeColor}; }
    const CDDColor* GetFillColor() const override { return &mBackgroundColor; }
    void SetFillColor(const CDDColor* color) override;
    float GetOpacity() const override { return mBackgroundColor.getOpacity(); }
    void SetOpacity(float opacity) override;
    bool canStrok() const override { return true; }
    bool CanHaveShadow() const override { return true; }

    // ---- Text ------------------------------------------------------------
    bool canSetText() const override { return true; }
    bool canChangeTextStyle() const override { return true; }
    TextStorage GetAttributedString() const override;
    void SetAttributedString(const TextStorage& text) override;
    const CDDColor* GetTextColor() const override { return mText.getTextColor(); }
    void SetTextColor(const CDDColor* color) override;
    textAlignment GetAlignment() const override { return mAlignment; }
    void SetAlignment(textAlignment alignment) override;
    float GetSpacingCharacter() const override { return mText.GetSpacingCharacter(); }
    void SetSpacingCharacter(float kern) override;
    void loosenKerning() override;
    void tightenKerning() override;
    float GetSpacingLine() const override { return mText.GetSpacingLine(); }
    void SetSpacingLine(float spacing) override;
    float GetSpacingBeforeParagraph() const override { return mText.GetSpacingBeforeParagraph(); }
    void SetSpacingBeforeParagraph(float spacing) override;
    float GetSpacingAfterParagraph() const override { return mText.GetSpacingAfterParagraph(); }
    void SetSpacingAfterParagraph(float spacing) override;
    QFont GetFont(bool* mixed) const override { return mText.GetFont(mixed); }
    void SetFont(const QFont& font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double delta) override;
    TextAttributes GetFontAttr(bool* mixed) const override { return mText.GetFontAttr(mixed); }
    void SetFontAttr(const TextAttributes* attributes, bool keepColor) override;
    void setBaseline(float offset) override;
    // Re-fits like setBaseline, so the box never keeps the old extent.
    void changeBaseline(double delta) override;
    void setBold(bool bold) override;
    void setItalic(bool italic) override;
    void outline() override;
    void underline() override;
    bool IsEqualFont(const QFont& font) const override { return mText.IsEqualFont(font); }
    bool IsEqualFontAttr(const TextAttributes& attributes) const override
    {
        return mText.IsEqualFontAttr(attributes);
    }
    // Replaces the text (in the box's font attributes) only when it differs.
    void SetString(const CDDString& string) override;
    QString GetTextData() const override { return mText.getString().getData(); }
    // This box when the storage is its text's; one override serves both
    // bases.
    CQVText* isTextEqual(const TextStorage* storage) override;
    // Whoever holds the text may change it: the box counts as changed.
    CDDText* GetText() override
    {
        appearanceChanged();
        return &mText;
    }
    const CDDText* GetText() const { return &mText; }
    bool canSetTextCapitalization() const override { return true; }
    enTextCapitalization textCapitalization() const override { return mCapitalization; }
    void setTextCapitalization(enTextCapitalization capitalization) override;
    bool isFieldEditor() const override { return false; }
    // The context is the input event that started the edit, or null.
    void startEditText(void* context) override;
    // ITextComponent: the edit started from the text editors.
    void startEditText() override { startEditText(nullptr); }
    CQVComponent* endEditText() override;
    int GetMenuAllowMask() const override { return 8; }
    // The placeholder takes the string in its own look.
    void setLabel(const CDDString& label) override;
    // The placeholder's string.
    CDDString getLabel() const override;

    // ---- ITextComponent ----------------------------------------------------
    QVariant windowNotificationObject() const override;
    const void* pageObject() const override { return static_cast<const CQVComponent*>(this); }
    // The text editors hold a non-const object; both forms raise the flag.
    void setNeedAutoExpand(bool need) override { std::as_const(*this).setNeedAutoExpand(need); }

    // ---- The text box's own operations -------------------------------------
    // The text that is drawn and measured: the text itself while editing,
    // else its case-converted copy, rebuilt when a re-fit is pending or the
    // text changed.
    virtual const CDDText* getCapTextRef() const;
    // Stretches the character spacing of a justified text to the box.
    virtual void updateJustifyAligment() const;
    virtual void setNeedAutoExpand(bool need) const;
    // Carries out a pending re-fit.
    virtual void ExpandByText() const;
    virtual bool isEmpty() const { return mText.isEmpty(); }
    // While editing, selects the whole text in the editor.
    virtual void selectAll();
    // The limits of the edge the handle drags: never closer to the opposite
    // edge than the shown text's extent.
    virtual void SetMinMax(int handle);
    virtual void TextStartMoveDot(int handle);
    // Moves the dragged side edge by the displacement clamped to its
    // limits; answers the displacement applied (0 beyond a limit). The
    // pointer's own position is kept, so the edge follows again only once
    // the pointer is back inside the limits.
    virtual double TextMoveDotX(int handle, double dx);
    // The same for a top or bottom edge; no re-fit.
    virtual double TextMoveDotY(int handle, double dy);
    virtual bool onRightSide() const { return true; }
    // The placeholder text itself, as the shown text when the box is empty.
    virtual const CDDText& getLabelRef() const { return mLabel; }
    // How far raised or lowered text may be drawn above or below the box.
    virtual double baselineShiftReach() const;

    // ---- Helpers ------------------------------------------------------------
    // The text that is shown: the label when the box is empty and not being
    // edited, else the case-converted copy.
    const CDDText* shownText() const;
    // The displacement the side drag would apply; nothing changes.
    double CorrectVectorX(double dx) const;
    double CorrectVectorY(double dy) const;
    // The origin's y plus the first baseline of the shown text.
    double GetBaseLineOffset() const;
    void setDefText(const CDDString& text);
    bool dontAutoResize() const { return mDontAutoResize; }
    bool needsAutoExpand() const { return mNeedAutoExpand; }

protected:
    bool init(const CQVComponent* style);
    // The text in another case, run by run (each run keeps its attributes),
    // so the copy may be longer or shorter than the text.
    static TextStorage convertCase(const TextStorage& text, enTextCapitalization mode);

    mutable CDDText mText;
    bool mFillBackground = false;
    CDDColor mBackgroundColor;
    textAlignment mAlignment = 0;
    double mdOperDotX = 0.0;
    double mdOperDotY = 0.0;
    double mdMinX = 0.0;
    double mdMinY = 0.0;
    double mdMaxX = 0.0;
    double mdMaxY = 0.0;
    mutable bool mNeedAutoExpand = true;
    mutable CDDText mLabel;
    mutable CDDText mCapText;
    enTextCapitalization mCapitalization = textCapitalizationNone;
    mutable bool mDontAutoResize = false;
    int mLineNumber = -1;

private:
    // What the case-converted copy was made from, so that it is reused
    // while the text and the mode stay the same.
    mutable TextStorage mCapSource;
    mutable enTextCapitalization mCapSourceMode = textCapitalizationNone;
    mutable bool mCapValid = false;
};
