#pragma once

// A page object made of other page objects, moved, resized, turned and
// mirrored as one. The group keeps its own angle and mirrors; its position
// and size are those of its members' bounds measured in the group's turned
// frame. Every change of the group's geometry is carried out on its direct
// members through the set operations of the geometry layer, so that each
// member stays a normal page object with its own bounds and angle on the
// page (a nested group is one member, changed through its own operations).
//
// The group owns its members and destroys them with itself.

#include "model/CQVComponent.h"
#include "model/QVRect.h"

class CQVGroup : public CQVComponent
{
public:
    // Takes over the members.
    explicit CQVGroup(ComponentList components);
    ~CQVGroup() override;

    const ComponentList& getComponents() const { return mComponents; }
    // Replaces the member list; the members taken out are not destroyed.
    void setComponents(ComponentList components);
    // The members' bounds are computed again on the next query.
    void setInvalidateCachedBounds(bool invalidate) const { mbInvalidateCachedBounds = invalidate; }
    bool invalidateCachedBounds() const { return mbInvalidateCachedBounds; }
    // The members' bounds in the group's frame: the rectangle that, turned by
    // the group's angle about its centre, holds every member.
    QVRect bounds() const;

    int getClassID() const override { return 25; }
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;

    bool canRotate() const override;
    bool canFlipX() const override;
    bool canFlipY() const override;
    bool canHaveSize(double width, double height) const override;

    double GetOriginX() const override { return bounds().origin.x; }
    double GetOriginY() const override { return bounds().origin.y; }
    double GetSizeX() const override { return bounds().size.width; }
    double GetSizeY() const override { return bounds().size.height; }
    void SetOrigin(double x, double y) const override;
    void SetSize(double width, double height) const override;
    void SetAngle(double angle) override;
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;
    // A corner drag keeps the proportions of the bounds at its start unless
    // Shift is held.
    void ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers) override;

    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    bool isIntersectRect(double x1, double y1, double x2, double y2) override;
    void DrawSelection(CDDDrawer* drawer, const IEditingView* view) override;
    int PickMyDot(double x, double y, double tolerance) override;

    // The members' values, each once, in ascending order.
    int getXSnapArrayFrom(float* values) const override;
    int getYSnapArrayFrom(float* values) const override;

    // Situation 0 the group, 1 the members' responding objects (nested
    // groups dissolve into their members), otherwise none.
    ComponentList GetRespondingComponents(qv_situation situation) override;
    void didSetForSubcomponents() override { mbInvalidateCachedBounds = true; }

private:
    // Turns every member by the angle about the centre (nothing for 0).
    void applyAngleToComponents(double angle, QVPoint centre) const;
    // Mirrors the members about the centre of the bounds in the group's
    // frame by the factors (−1 or 1).
    void mirrorComponents(double sx, double sy) const;
    int memberSnapValues(float* values, bool xAxis) const;

    ComponentList mComponents;
    mutable bool mbInvalidateCachedBounds = true;
    mutable QVRect mCachedBounds;
};
