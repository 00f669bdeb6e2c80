#include "model/CQVLayoutGuideline.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "model/IModelObserver.h"

#include <cmath>

namespace {

// How far a guideline reaches: across any page.
constexpr double kFar = 1000000.0;

const QString kLockKey = QStringLiteral("lockAllGuidelines");

} // namespace

CQVLayoutGuideline::CQVLayoutGuideline(guidelineType type, double position)
    : mType(type), mdPosition(position)
{}

// ---- Snap values -------------------------------------------------------------------

int CQVLayoutGuideline::getXSnapArrayFrom(float* values) const
{
    if (!mbSnaps || mType != guidelineVertical)
        return 0;
    if (values)
        values[0] = float(mdPosition);
    return 1;
}

int CQVLayoutGuideline::getYSnapArrayFrom(float* values) const
{
    if (!mbSnaps || mType != guidelineHorizontal)
        return 0;
    if (values)
        values[0] = float(mdPosition);
    return 1;
}

int CQVLayoutGuideline::getXSnapArrayTo(float* values) const
{
    return getXSnapArrayFrom(values);
}

int CQVLayoutGuideline::getYSnapArrayTo(float* values) const
{
    return getYSnapArrayFrom(values);
}

float CQVLayoutGuideline::getMinSnapXFrom() const
{
    return float(mType == guidelineHorizontal ? kFar : mdPosition);
}

float CQVLayoutGuideline::getMaxSnapXFrom() const
{
    return getMinSnapXFrom();
}

float CQVLayoutGuideline::getMinSnapYFrom() const
{
    return float(mType == guidelineVertical ? kFar : mdPosition);
}

float CQVLayoutGuideline::getMaxSnapYFrom() const
{
    return getMinSnapYFrom();
}

float CQVLayoutGuideline::getMinSnapXTo() const
{
    return getMinSnapXFrom();
}

float CQVLayoutGuideline::getMaxSnapXTo() const
{
    return -getMaxSnapXFrom();
}

float CQVLayoutGuideline::getMinSnapYTo() const
{
    return getMinSnapYFrom();
}

float CQVLayoutGuideline::getMaxSnapYTo() const
{
    return -getMaxSnapYFrom();
}

// ---- Lock, picking, moving ---------------------------------------------------------

void CQVLayoutGuideline::setLock(bool locked)
{
    IModelObserver* observer = IModelObserver::shared();
    if (observer)
        observer->willChangeValueForKey(this, kLockKey);
    mbLocked = locked;
    if (observer)
        observer->didChangeValueForKey(this, kLockKey);
}

CQVLayoutGuideline* CQVLayoutGuideline::PickMe(double x, double y, bool& selected, double tolerance,
                                               actionType& action, int modifiers)
{
    const double distance =
        mType == guidelineVertical ? std::fabs(x - mdPosition) : std::fabs(y - mdPosition);
    return distance < tolerance ? this : nullptr;
}

void CQVLayoutGuideline::StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                                        int handle)
{
    mdStartPosition = mdPosition;
}

void CQVLayoutGuideline::Move(double dx, double dy, const IEditingView* view)
{
    if (mbLocked)
        return;
    if (mType == guidelineVertical)
        mdPosition += dx;
    else if (mType == guidelineHorizontal)
        mdPosition += dy;
}

// ---- Drawing -------------------------------------------------------------------------

void CQVLayoutGuideline::Draw(const CDDDrawer* drawer, double x, double y, double width,
                              double height)
{
    if (!drawer)
        return;
    const QColor color = mbLocked ? CCEnvironment::lockedLayoutGuidelineColor()
                                  : CCEnvironment::unlockedLayoutGuidelineColor();
    // A width of 1 is one device pixel at any magnification.
    const float lineWidth = float(mdWidth / (drawer->mScale > 0.0 ? drawer->mScale : 1.0));
    if (mType == guidelineVertical)
        drawer->peAxisLine(CDDDrawer::vertical, float(y), 0.f, 0.f, float(y + height), 0.f, 0.f,
                           float(mdPosition), lineWidth, color);
    else if (mType == guidelineHorizontal)
        drawer->peAxisLine(CDDDrawer::horizontal, float(x), 0.f, 0.f, float(x + width), 0.f, 0.f,
                           float(mdPosition), lineWidth, color);
}

int CQVLayoutGuideline::getCursorRectsByType(cursorType type, SRect* rects, bool flag,
                                             double tolerance)
{
    if (mbLocked)
        return 0;
    const double near = mdPosition - mdWidth / 2.0 - tolerance / 2.0;
    if (type == cursorGuidelineResizeH && mType == guidelineVertical) {
        if (rects)
            rects[0] = SRect{near, -kFar, mdWidth + tolerance, 2.0 * kFar};
        return 1;
    }
    if (type == cursorGuidelineResizeV && mType == guidelineHorizontal) {
        if (rects)
            rects[0] = SRect{-kFar, near, 2.0 * kFar, mdWidth + tolerance};
        return 1;
    }
    return 0;
}

void CQVLayoutGuideline::GetDrawRect(double* left, double* top, double* right, double* bottom,
                                     bool flag, bool unrotated) const
{
    double l = -kFar, t = mdPosition - mdWidth / 2.0, r = kFar, b = mdPosition + mdWidth / 2.0;
    if (mType == guidelineVertical) {
        l = mdPosition - mdWidth / 2.0;
        t = -kFar;
        r = mdPosition + mdWidth / 2.0;
        b = kFar;
    }
    // Redraw rectangles of a thin line near the origin keep at least one
    // point of extent.
    r = std::max(r, 1.0);
    b = std::max(b, 1.0);
    if (left)
        *left = l;
    if (top)
        *top = t;
    if (right)
        *right = r;
    if (bottom)
        *bottom = b;
}

QRectF CQVLayoutGuideline::GetNSDrawRect(const QRectF& visible, double a) const
{
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    GetDrawRect(&l, &t, &r, &b, false, false);
    if (mType == guidelineVertical)
        return QRectF(float(l - mdWidth / 2.0 - a / 2.0), float(visible.y()),
                      float(r - l + mdWidth + a), float(visible.y() + visible.height()));
    if (mType == guidelineHorizontal)
        return QRectF(float(visible.x()), float(t - mdWidth / 2.0 - a / 2.0),
                      float(visible.x() + visible.width()), float(b - t + mdWidth + a));
    return QRectF();
}

// ---- Storing -------------------------------------------------------------------------

bool CQVLayoutGuideline::Serialize(const CDDArchive& archive, GuidelineList* list)
{
    if (archive.IsStoring()) {
        archive.SetClassID(getClassID());
        archive.SetData("Origin", mdPosition);
        archive.SetData("Locked", mbLocked);
        archive.SetData("Layout Guideline Type", int(mType));
        return true;
    }
    archive.GetData("Origin", &mdPosition);
    archive.GetData("Locked", &mbLocked);
    int type = int(mType);
    if (archive.GetData("Layout Guideline Type", &type))
        mType = guidelineType(type);
    return true;
}

CQVLayoutGuideline* CQVLayoutGuideline::SerializeFromArchive(const CDDArchive& archive,
                                                             GuidelineList* list)
{
    if (archive.IsStoring() || !list)
        return nullptr;
    auto* guideline = new CQVLayoutGuideline();
    guideline->Serialize(archive, list);
    list->push_back(guideline);
    return guideline;
}
