#pragma once

// A linked text frame: one rectangular, rotatable slice of a text that flows
// through a chain of frames. The chain is not kept here: it is the ordered
// container list of the layout manager the frame's container is in, and
// every container knows its owner frame and its place. A frame on its own is
// a chain of one.
//
// Chains are stored frame by frame: the first frame carries the text, and
// every frame of a chain of more than one carries a number that names it
// within the archive and the numbers of its neighbours, so that a chain is
// rebuilt whatever order its frames are read in.

#include "model/CQVComponent.h"
#include "model/IDocumentMember.h"
#include "text/CDDTextBlock.h"
#include "text/ITextComponent.h"
#include "text/ITextExtOwner.h"

class CQVTextExt : public CQVComponent,
                   public ITextExtOwner,
                   public ITextComponent,
                   public IDocumentMember
{
public:
    // The platform's not-found index, which no frame answers to.
    static constexpr int kNotFound = 0x7FFFFFFF;

    CQVTextExt(double x, double y, double width, double height);
    ~CQVTextExt() override;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 15; }

    // ---- Geometry: the container follows the frame ------------------------
    void SetOrigin(double x, double y) const override;
    void SetSize(double width, double height) const override;
    bool canRotate() const override { return true; }
    void SetAngle(double angle) override;
    void Move(double dx, double dy, const IEditingView* view) override;

    // ---- Drawing and picking ------------------------------------------------
    void Draw(const CDDDrawer* drawer, bool selected, bool operated, bool output) override;
    void DrawSelection(CDDDrawer* drawer, const IEditingView* view) override;
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    // The eight handles of the bounds, and the link ports: 29 on a
    // handle-sized square just outside the middle of the left edge of the
    // first frame of a chain, 31 just outside the right edge of the last
    // (a frame alone has both), turned with the frame.
    static constexpr int kLinkToPreviousPort = 29;
    static constexpr int kLinkToNextPort = 31;
    int PickMyDot(double x, double y, double tolerance) override;
    int getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                             pointsOfRectForCursorRects which) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;

    // ---- Fill, outline, shadow -------------------------------------------------
    bool canFill() const override { return true; }
    bool IsFilled() const override { return mFillBackground; }
    void SetFilled(bool filled) override { mFillBackground = filled; }
    std::set<fillType> supportedFillingType() const override { return {fillTypeColor}; }
    const CDDColor* GetFillColor() const override { return &mBackgroundColor; }
    void SetFillColor(const CDDColor* color) override;
    float GetOpacity() const override { return mBackgroundColor.getOpacity(); }
    void SetOpacity(float opacity) override;
    bool canStrok() const override { return true; }
    bool CanHaveShadow() const override { return true; }

    // ---- Text: forwarded to the block ------------------------------------------
    bool canSetText() const override { return true; }
    bool canChangeTextStyle() const override { return true; }
    TextStorage GetAttributedString() const override;
    void SetAttributedString(const TextStorage& text) override;
    const CDDColor* GetTextColor() const override { return mBlock.getTextColor(); }
    void SetTextColor(const CDDColor* color) override;
    textAlignment GetAlignment() const override { return mBlock.GetAlignment(); }
    void SetAlignment(textAlignment alignment) override { mBlock.SetAlignment(alignment); }
    bool canSetListType() const override { return true; }
    void SetListType(listType type) override { mBlock.SetListType(type); }
    listType GetListType() const override { return listType(mBlock.GetListType()); }
    float GetSpacingCharacter() const override { return mBlock.GetSpacingCharacter(); }
    void SetSpacingCharacter(float kern) override { mBlock.SetSpacingCharacter(kern); }
    void tightenKerning() override { mBlock.tightenKerning(); }
    void loosenKerning() override { mBlock.loosenKerning(); }
    float GetSpacingLine() const override { return mBlock.GetSpacingLine(); }
    void SetSpacingLine(float v) override { mBlock.SetSpacingLine(v); }
    float GetSpacingBeforeParagraph() const override { return mBlock.GetSpacingBeforeParagraph(); }
    void SetSpacingBeforeParagraph(float v) override { mBlock.SetSpacingBeforeParagraph(v); }
    float GetSpacingAfterParagraph() const override { return mBlock.GetSpacingAfterParagraph(); }
    void SetSpacingAfterParagraph(float v) override { mBlock.SetSpacingAfterParagraph(v); }
    bool canSetInsetOffset() const override { return true; }
    double GetInsetOffset() const override { return mBlock.GetInsetOffset(); }
    void SetInsetOffset(double inset) override { mBlock.SetInsetOffset(inset); }
    QFont GetFont(bool* mixed) const override { return mBlock.GetFont(mixed); }
    void SetFont(const QFont& font) override { mBlock.SetFont(font); }
    void SetFontSize(double size) override { mBlock.SetFontSize(size); }
    void ChangeFontSize(double delta) override { mBlock.ChangeFontSize(delta); }
    TextAttributes GetFontAttr(bool* mixed) const override { return mBlock.GetFontAttr(mixed); }
    void SetFontAttr(const TextAttributes* attributes, bool) override
    {
        mBlock.SetFontAttr(attributes, false);
    }
    void setBaseline(float offset) override { mBlock.setBaseline(offset); }
    void changeBaseline(double delta) override { mBlock.changeBaseline(delta); }
    void setBold(bool bold) override { mBlock.setBold(bold); }
    void setItalic(bool italic) override { mBlock.setItalic(italic); }
    void outline() override { mBlock.outline(); }
    void underline() override { mBlock.underline(); }
    bool IsHyphenation() const override { return mBlock.IsHyphenation(); }
    void SetHyphenation(bool on) override { mBlock.SetHyphenation(on); }
    bool containDataFields() const override { return !mBlock.containDataFields().isEmpty(); }
    void setHighlightedDataField(int tag) override { mBlock.SetHighlightedDataField(tag); }
    int getHighlightedDataField() const override { return mBlock.GetHighlightedDataField(); }
    void AnchorText(void*) override { mBlock.AnchorText(); }
    void SetString(const CDDString& string) override;
    // The text of the whole chain.
    QString GetTextData() const override;
    CQVTextExt* isTextEqual(const TextStorage* storage) override;
    bool isEditing() const override { return mBlock.isEditing(); }
    // Every frame of the chain edits its own slice.
    void startEditText(void* context) override;
    void startEditText() override { startEditText(nullptr); }
    CQVComponent* endEditText() override;
    // Checks the frame's own slice; moves on to the next object when it is
    // spelt right, else edits the frame and selects the first misspelling.
    void spellCheckingForNextSubComponent() override;
    compType getType() const override { return compType(40); }
    int GetMenuAllowMask() const override { return 8; }
    // Takes the frame out of its chain; the text stays with the others.
    void onDelete() override;
    // The frame's lines wrap around the objects of the document that holds
    // it; out of every document they do not.
    void setContainingDocument(const CQVCoreDoc* document) override;
    const CQVCoreDoc* containingDocument() const { return mDocument; }

    // ---- The frame's own operations --------------------------------------------
    virtual void SetDelimeterString(const CDDString& s) { mDelimiterString = s; }
    virtual CDDString GetDelimiterString() const { return mDelimiterString; }
    virtual void SetFormatString(const CDDString& s) { mFormatString = s; }
    virtual CDDString GetFormatString() const { return mFormatString; }
    virtual void SetVerticalForms(bool vertical) { mBlock.SetVerticalForms(vertical); }
    virtual bool IsVerticalForms() const { return mBlock.IsVerticalForms(); }

    void startEditTextForThisBlock(void* context);
    void endEditTextForThisBlock();
    // Takes over the look of the frame a new frame is linked to.
    void copyInheritedAttributes(CQVTextExt* from);
    void copyAttributesToString(TextStorage* target) const
    {
        mBlock.copyAttributesToString(target);
    }

    // ---- The chain ----------------------------------------------------------------
    CCLayoutManager* layoutManager() const { return mBlock.layoutManager(); }
    TextStorage* textStorage() const { return mBlock.textStorage(); }
    int textExtIndex() const;
    int textExtCount() const;
    // Null out of range, for kNotFound and without a chain.
    CQVTextExt* textExtAtIndex(int index) const;
    CQVTextExt* prevTextExt() const;
    CQVTextExt* nextTextExt() const;
    CDDTextBlock& textBlock() { return mBlock; }

    // ---- ITextExtOwner / ITextComponent ------------------------------------------
    QRectF textExtFrame() const override;
    const ITextWrapDocument* textWrapDocument() const override;
    QVariant windowNotificationObject() const override;
    const void* pageObject() const override { return static_cast<const CQVComponent*>(this); }

private:
    // The number that names the frame in this archive, made on first use.
    // The centre of a link port, turned with the frame, for a handle of
    // this side.
    QPointF portCentre(int port, double side) const;
    static qulonglong archiveNumber(const CDDArchive& archive, const CQVTextExt* frame);
    bool readOldForm(const CDDArchive& archive, ComponentList* list);
    void readLook(const CDDArchive& archive);

    mutable CDDTextBlock mBlock;
    bool mFillBackground = false;
    CDDColor mBackgroundColor;
    int mHorizontalAlignment = 0;
    double mSavedAngle = 0.0;
    CDDString mFormatString;
    CDDString mDelimiterString;
    bool mNeedAutoadjustTabStops = false;
    const CQVCoreDoc* mDocument = nullptr;
};
