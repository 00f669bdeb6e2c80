#pragma once

// A horizontal or vertical guide line of a page or master page. The user
// drags it out of a ruler or makes it with a tool, moves it, locks it, and
// snaps objects to it. It is no page object: it lives in the guideline list
// of its page, offers its coordinate as a snap target, and is stored with the
// page through its own small factory.

#include "model/CQVSnapObject.h"
#include "model/ComponentEnums.h"
#include "model/SRect.h"

#include <QRectF>
#include <vector>

class CDDArchive;
class CDDDrawer;
class IEditingView;

// 0 a vertical line at x = position, 1 a horizontal line at y = position.
enum guidelineType : int
{
    guidelineVertical = 0,
    guidelineHorizontal = 1,
};

class CQVLayoutGuideline : public CQVSnapObject
{
public:
    using GuidelineList = std::vector<CQVLayoutGuideline*>;

    // A horizontal line at 0.
    CQVLayoutGuideline() = default;
    CQVLayoutGuideline(guidelineType type, double position);
    ~CQVLayoutGuideline() override = default;

    // Along its own direction a guideline offers its position, while it
    // snaps; across it its extent is 1000000, and its To maximum is the
    // negative of the From one, so that a snap axis drawn to it spans only
    // the moving object.
    int getXSnapArrayFrom(float* values) const override;
    int getYSnapArrayFrom(float* values) const override;
    int getXSnapArrayTo(float* values) const override;
    int getYSnapArrayTo(float* values) const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;
    float getMinSnapXTo() const override;
    float getMaxSnapXTo() const override;
    float getMinSnapYTo() const override;
    float getMaxSnapYTo() const override;

    virtual int getClassID() const { return 17; }
    // Announces "lockAllGuidelines" to the model observer around the store.
    virtual void setLock(bool locked);
    virtual bool isLocked() const { return mbLocked; }
    // The guideline itself when the point lies nearer than the tolerance to
    // the line; a locked line is still picked.
    virtual CQVLayoutGuideline* PickMe(double x, double y, bool& selected, double tolerance,
                                       actionType& action, int modifiers);
    // Across the visible rectangle, one device pixel per point of width, in
    // the environment's colour for locked or unlocked lines.
    virtual void Draw(const CDDDrawer* drawer, double x, double y, double width, double height);
    // One resize cursor rectangle along the line (type 15 vertical, 16
    // horizontal); none when locked.
    virtual int getCursorRectsByType(cursorType type, SRect* rects, bool flag, double tolerance);
    virtual void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                                int handle);
    // Nothing when locked.
    virtual void Move(double dx, double dy, const IEditingView* view);
    virtual void GetDrawRect(double* left, double* top, double* right, double* bottom, bool flag,
                             bool unrotated) const;
    // Writes or reads "Class ID", "Origin", "Locked" and "Layout Guideline
    // Type"; a missing key leaves its field. Always true.
    virtual bool Serialize(const CDDArchive& archive, GuidelineList* list);

    // The rectangle to redraw across the visible area, in single precision.
    QRectF GetNSDrawRect(const QRectF& visible, double amount) const;

    guidelineType getType() const { return mType; }
    double getPosition() const { return mdPosition; }
    void setPosition(double position) { mdPosition = position; }
    double getStartPosition() const { return mdStartPosition; }
    double getWidth() const { return mdWidth; }
    bool snaps() const { return mbSnaps; }
    void setSnaps(bool snaps) { mbSnaps = snaps; }

    // Reads one guideline and appends it to the list; none for a writing
    // archive or without a list. The caller owns it through the list.
    static CQVLayoutGuideline* SerializeFromArchive(const CDDArchive& archive, GuidelineList* list);

protected:
    guidelineType mType = guidelineHorizontal;
    double mdPosition = 0.0;
    double mdStartPosition = 0.0;
    double mdWidth = 1.0;
    bool mbSnaps = true;
    bool mbLocked = false;
};
