#pragma once

// One contact field with an optional short label in front of it, such as an
// abbreviation left of a phone number. Three objects of this class make it:
// the container, which the document lists, selects and stores, and the two
// members it owns, a label member and a data member (the field the merge
// fills). Each member is a whole text box; the container's own text stays
// empty and its bounds are the data member's, widened by the label's when
// the label is shown.
//
// Most operations route: the container passes the field's queries to its
// data member and a member passes geometry and label changes to its owner.
// The owner moves its members with the base geometry setters only, so a
// member's own SetOrigin, which moves the whole named text, never runs
// again from its owner.

#include "objects/CQVAddressText.h"

#include <memory>

class CQVNamedText : public CQVAddressText
{
public:
    enum memberKind : int
    {
        memberKindContainer = 0,
        memberKindLabel = 1,
        memberKindData = 2,
    };
    enum membersSelection : int
    {
        membersSelectionNone = 0,
        membersSelectionBoth = 1,
        membersSelectionLabel = 2,
        membersSelectionData = 3,
    };

    // A container in the style's look at the point, of the category.
    CQVNamedText(double x, double y, textCategory category, CQVComponent* style);
    // A container whose members take the style (its own text does not).
    explicit CQVNamedText(CQVComponent* style);
    // An object of the kind in the style's look; a container moves to x, y.
    CQVNamedText(double x, double y, CQVComponent* style, memberKind kind);
    // An object of the kind without the style's look (members being read).
    CQVNamedText(memberKind kind, CQVComponent* style);
    ~CQVNamedText() override;

    // The data member takes the source's look; from a named text, the label
    // member takes the source label's font attributes and the show-label
    // flag. No text is copied.
    void Copy(const CQVComponent* source) override;
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 5; }
    void SetOrigin(double x, double y) const override;
    void SetAngle(double angle) override;
    void Move(double dx, double dy, const IEditingView* view) override;
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;
    void DrawSelection(CDDDrawer* drawer, const IEditingView* view) override;
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    bool isIntersectRect(double x1, double y1, double x2, double y2) override;
    void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                        int handle) override;
    CQVComponent* PickText(double x, double y, double tolerance) override;
    textCategory GetTextCategory() const override;
    void SetTextCategory(textCategory category) override;
    void SetString(const CDDString& string) override;
    CQVText* isTextEqual(const TextStorage* storage) override;
    void SetString2(bool toFrom, textCategory category, addressType type, const CDDString& value,
                    textCategory containerCategory, bool flag) override;
    void setEditing(bool editing) override;
    void startEditText(void* context) override;
    CQVComponent* endEditText() override;
    // The container checks its data member's text.
    void spellCheckingForNextSubComponent() override;
    compType getType() const override { return compType(3); }
    ComponentList GetRespondingComponents(qv_situation situation) override;
    bool canPickSubComponents() const override { return true; }
    addressType GetAddressType() const override;
    void SetAddressType(addressType type) override;
    bool GetToFrom() const override;
    void SetToFrom(bool toFrom) override;
    using CQVText::setNeedAutoExpand;
    void setNeedAutoExpand(bool need) const override;
    void ExpandByText() const override;
    void TextStartMoveDot(int handle) override;
    double TextMoveDotX(int handle, double dx) override;
    double TextMoveDotY(int, double) override { return 0.0; }
    bool onRightSide() const override { return mKind != memberKindLabel; }
    // A container's members draw its text.
    double baselineShiftReach() const override;

    // ---- The named text's own operations -----------------------------------
    virtual CQVNamedText* GetNamedTextStorage();
    virtual CQVNamedText* GetNamedTextLabel() const;
    virtual CQVNamedText* GetNamedTextData() const;
    // Sets the container's bounds to the data member's, widened by the
    // shown label's.
    virtual void updateStorageBounds() const;
    // Puts the label directly left of the data, first baselines level.
    virtual void AlignNamedPosition() const;
    // A member takes the angle; the rectangle is not used.
    virtual void SetAngleForOrigin(double angle, double x, double y, double width, double height);
    virtual bool isShowNamedLabel() const;
    virtual void setShowNamedLabel(bool show);
    virtual CDDString namedLabelString() const;
    // Sets the label text and shows the label when the text is not empty and
    // show is true, else hides it.
    virtual void setNamedLabelString(const CDDString& label, bool show);
    virtual bool IsCommonDot(int handle) const;

    memberKind kind() const { return mKind; }
    membersSelection selection() const { return mSelection; }
    void setSelection(membersSelection selection) { mSelection = selection; }
    // A member's container; null for a container.
    CQVNamedText* owner() const { return mOwner; }

private:
    void initNamed(CQVComponent* style);
    // Installs a member read from storage in place of the current one.
    void replaceMember(std::unique_ptr<CQVNamedText> member);
    // Where a member is drawn and its angle: its origin turned with the
    // owner, or, while the other member is edited, upright at its edit
    // origin.
    void drawPosition(double* x, double* y, double* angle) const;
    bool focusRing(bool selected) const;
    // Whether this member's text or placeholder is what the user sees.
    const CDDText* measuredText() const;

    // A container's members, owned; a member has none.
    std::unique_ptr<CQVNamedText> mLabelMember;
    std::unique_ptr<CQVNamedText> mDataMember;
    // A member's container.
    CQVNamedText* mOwner = nullptr;
    memberKind mKind = memberKindContainer;
    bool mShowLabel = false;
    mutable membersSelection mSelection = membersSelectionNone;
    double mEditOriginX = 0.0;
    double mEditOriginY = 0.0;
    // Set while the container lays out its members, so that a member's
    // re-fit inside the layout does not start it again.
    mutable bool mAligning = false;
};
