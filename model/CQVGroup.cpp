#include "model/CQVGroup.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "model/QVComponentGeometry.h"
#include "model/QVGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kMembersKey = "Group's Compoments";

QVPoint centreOf(const QVRect& r)
{
    return QVPoint{r.origin.x + r.size.width / 2.0, r.origin.y + r.size.height / 2.0};
}

// A member announces one value fewer than it may write; the spare places
// keep its answer inside the buffer.
constexpr int kSnapSlack = 8;

} // namespace

CQVGroup::CQVGroup(ComponentList components) : CQVComponent(0.0, 0.0, 0.0, 0.0)
{
    setComponents(std::move(components));
}

CQVGroup::~CQVGroup()
{
    for (CQVComponent* member : mComponents)
        delete member;
}

void CQVGroup::setComponents(ComponentList components)
{
    mComponents = std::move(components);
    mbInvalidateCachedBounds = true;
}

QVRect CQVGroup::bounds() const
{
    if (!mbInvalidateCachedBounds || mComponents.empty())
        return mCachedBounds;
    // The extents of all members' turned corners along the group's direction
    // and across it. Measured on the members' geometry values, so that the
    // query neither moves the members nor announces anything; members that
    // all lie on one point give a box of no size there.
    const double a = GetAngle();
    const double ux = std::cos(a), uy = std::sin(a);
    const double vx = -uy, vy = ux;
    bool first = true;
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0;
    for (CQVComponent* member : mComponents) {
        for (const QVPoint& p : QVNewFromOldObjectsGeometry(QVGeometryOfComponent(member)).points) {
            const double u = p.x * ux + p.y * uy;
            const double v = p.x * vx + p.y * vy;
            if (first) {
                minU = maxU = u;
                minV = maxV = v;
                first = false;
            } else {
                minU = std::min(minU, u);
                maxU = std::max(maxU, u);
                minV = std::min(minV, v);
                maxV = std::max(maxV, v);
            }
        }
    }
    const double cu = (minU + maxU) / 2.0, cv = (minV + maxV) / 2.0;
    const double cx = cu * ux + cv * vx, cy = cu * uy + cv * vy;
    const double width = maxU - minU, height = maxV - minV;
    mCachedBounds = QVMakeRect(cx - width / 2.0, cy - height / 2.0, width, height);
    mbInvalidateCachedBounds = false;
    return mCachedBounds;
}

void CQVGroup::applyAngleToComponents(double angle, QVPoint centre) const
{
    if (anglesEqual(angle, 0.0))
        return;
    QVRotatePointsOfComponents(mComponents, angle, centre);
}

void CQVGroup::mirrorComponents(double sx, double sy) const
{
    const double a = GetAngle();
    const QVPoint c = centreOf(bounds());
    applyAngleToComponents(-a, c);
    QVScalePointsOfComponents(mComponents, sx, sy, c);
    applyAngleToComponents(a, c);
    mbInvalidateCachedBounds = true;
}

// ---- Capabilities --------------------------------------------------------------

bool CQVGroup::canRotate() const
{
    return std::all_of(mComponents.begin(), mComponents.end(),
                       [](const CQVComponent* m) { return m->canRotate(); });
}

bool CQVGroup::canFlipX() const
{
    return std::all_of(mComponents.begin(), mComponents.end(),
                       [](const CQVComponent* m) { return m->canFlipX(); });
}

bool CQVGroup::canFlipY() const
{
    return std::all_of(mComponents.begin(), mComponents.end(),
                       [](const CQVComponent* m) { return m->canFlipY(); });
}

bool CQVGroup::canHaveSize(double width, double height) const
{
    const QVRect b = bounds();
    // A flat group (all members on one line) has nothing to scale across.
    const double sx = b.size.width != 0.0 ? width / b.size.width : 1.0;
    const double sy = b.size.height != 0.0 ? height / b.size.height : 1.0;
    for (CQVComponent* member : mComponents) {
        QVOldObjectsGeometry g;
        if (!QVGetNewObjectGeometry(member, sx, sy, b.origin, g))
            return false;
        if (!member->canHaveSize(g.rect.size.width, g.rect.size.height))
            return false;
    }
    return true;
}

// ---- Geometry --------------------------------------------------------------------

void CQVGroup::SetOrigin(double x, double y) const
{
    const QVRect b = bounds();
    if (doublesEqual(x, b.origin.x) && doublesEqual(y, b.origin.y))
        return;
    // Turning the members into the group's frame, moving them and turning
    // them back about the moved centre is a plain move on the page.
    QVTranslatePointsOfComponents(mComponents, x - b.origin.x, y - b.origin.y);
    mbInvalidateCachedBounds = true;
    CQVComponent::SetOrigin(x, y);
}

void CQVGroup::SetSize(double width, double height) const
{
    if (doublesEqual(width, GetSizeX()) && doublesEqual(height, GetSizeY()))
        return;
    mirrorNegativeSize(width, height);
    const QVRect b = bounds();
    // A flat group cannot be stretched across its flat side: dividing by
    // its size would hand the members infinite or undefined geometry.
    const double sx = b.size.width != 0.0 ? width / b.size.width : 1.0;
    const double sy = b.size.height != 0.0 ? height / b.size.height : 1.0;
    const QVPoint origin = b.origin;
    const QVPoint c = centreOf(b);
    const double a = GetAngle();
    applyAngleToComponents(-a, c);
    if (QVScalePointsOfComponents(mComponents, sx, sy, origin)) {
        applyAngleToComponents(a, QVScalePoint(c, sx, sy, origin));
        mbInvalidateCachedBounds = true;
    } else {
        applyAngleToComponents(a, c);
    }
    CQVComponent::SetSize(width, height);
}

void CQVGroup::SetAngle(double angle)
{
    if (anglesEqual(angle, GetAngle()))
        return;
    QVRotatePointsOfComponents(mComponents, angle - GetAngle(), centreOf(bounds()));
    CQVComponent::SetAngle(angle);
    mbInvalidateCachedBounds = true;
}

void CQVGroup::setFlipX(bool flip)
{
    if (flip == IsFlipX())
        return;
    mirrorComponents(-1.0, 1.0);
    CQVComponent::setFlipX(flip);
}

void CQVGroup::setFlipY(bool flip)
{
    if (flip == IsFlipY())
        return;
    mirrorComponents(1.0, -1.0);
    CQVComponent::setFlipY(flip);
}

void CQVGroup::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    const double a = GetAngle();
    if (a != 0.0) {
        const QVPoint d = QVRotatePoint(QVPoint{dx, dy}, -a, QVPoint{0.0, 0.0});
        dx = d.x;
        dy = d.y;
    }
    const QVRect before = bounds();
    CQVComponent::MoveDot(handle, dx, dy, view);
    if (a != 0.0) {
        // Keeps the side opposite the handle where it was on the page.
        const QVRect after = bounds();
        const QVPoint centre = QVRotatePoint(centreOf(after), a, centreOf(before));
        SetOrigin(centre.x - after.size.width / 2.0, centre.y - after.size.height / 2.0);
    }
}

void CQVGroup::ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers)
{
    if (!dx || !dy)
        return;
    const double a = GetAngle();
    QVPoint v{*dx, *dy};
    if (a != 0.0)
        v = QVRotatePoint(v, -a, QVPoint{0.0, 0.0});
    const bool corner = handle == 5 || handle == 7 || handle == 13 || handle == 15;
    const double w = mdLastSizeX, h = mdLastSizeY;
    // A group of no size at the start of the drag has no proportions.
    if (!(modifiers & kShiftModifier) && corner && (w != 0.0 || h != 0.0)) {
        const double sign = (handle == 7 || handle == 13) ? -1.0 : 1.0;
        if (w < h)
            v.x = sign * w * v.y / h;
        else
            v.y = sign * h * v.x / w;
    }
    if (a != 0.0)
        v = QVRotatePoint(v, a, QVPoint{0.0, 0.0});
    *dx = v.x;
    *dy = v.y;
}

// ---- Drawing and picking -------------------------------------------------------------

void CQVGroup::Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output)
{
    for (CQVComponent* member : mComponents)
        member->Draw(drawer, selected, highlighted, output);
}

CQVComponent* CQVGroup::PickMe(double x, double y, bool& selected, double tolerance,
                               actionType& action, int modifiers)
{
    for (CQVComponent* member : mComponents) {
        if (member->PickMe(x, y, selected, tolerance, action, modifiers))
            return this;
    }
    return nullptr;
}

bool CQVGroup::isIntersectRect(double x1, double y1, double x2, double y2)
{
    return std::any_of(mComponents.begin(), mComponents.end(),
                       [&](CQVComponent* m) { return m->isIntersectRect(x1, y1, x2, y2); });
}

void CQVGroup::DrawSelection(CDDDrawer* drawer, const IEditingView* view)
{
    if (!drawer)
        return;
    const QVRect b = bounds();
    drawer->DrawSelectionBox(b.origin.x, b.origin.y, b.size.width, b.size.height, GetAngle());
    CQVComponent::DrawSelection(drawer, view);
}

int CQVGroup::PickMyDot(double x, double y, double tolerance)
{
    const QVPoint p = QVRotatePoint(QVPoint{x, y}, -GetAngle(), centreOf(bounds()));
    return CQVComponent::PickMyDot(p.x, p.y, tolerance);
}

// ---- Snap values ---------------------------------------------------------------------

int CQVGroup::memberSnapValues(float* values, bool xAxis) const
{
    std::vector<float> all;
    for (const CQVComponent* member : mComponents) {
        const int announced =
            xAxis ? member->getXSnapArrayFrom(nullptr) : member->getYSnapArrayFrom(nullptr);
        if (announced < 0)
            continue;
        std::vector<float> buffer(size_t(announced) + kSnapSlack);
        const int written = xAxis ? member->getXSnapArrayFrom(buffer.data())
                                  : member->getYSnapArrayFrom(buffer.data());
        const int kept = std::clamp(written, 0, int(buffer.size()));
        all.insert(all.end(), buffer.begin(), buffer.begin() + kept);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    if (values)
        std::copy(all.begin(), all.end(), values);
    return int(all.size());
}

int CQVGroup::getXSnapArrayFrom(float* values) const
{
    return memberSnapValues(values, true);
}

int CQVGroup::getYSnapArrayFrom(float* values) const
{
    return memberSnapValues(values, false);
}

CQVComponent::ComponentList CQVGroup::GetRespondingComponents(qv_situation situation)
{
    if (situation == qvSituationItself)
        return ComponentList{this};
    if (situation == qvSituationMembers)
        return GetRespondingComponentsFromComponents(mComponents, situation);
    return {};
}

// ---- Storing ---------------------------------------------------------------------------

bool CQVGroup::Serialize(const CDDArchive& archive, ComponentList* list)
{
    if (archive.IsStoring()) {
        if (!archive.SetClassID(getClassID()) || !archive.SetData("Angle", GetAngle()) ||
            !archive.SetData("FlipX", IsFlipX()) || !archive.SetData("FlipY", IsFlipY()))
            return false;
        archive.BeginArrayData();
        for (CQVComponent* member : mComponents) {
            CDDArchive child(&archive, nullptr, nullptr);
            if (!member->Serialize(child, list) || !archive.SetData(kMembersKey, child))
                return false;
        }
        return archive.EndArrayData(kMembersKey);
    }

    if (!archive.GetData("Angle", &mdAngle) || !archive.GetData("FlipX", &_flipX) ||
        !archive.GetData("FlipY", &_flipY))
        return false;
    CDDArchive holder(&archive, nullptr, nullptr);
    if (!archive.GetData(kMembersKey, holder) || !holder.array())
        return false;
    ComponentList members;
    const int count = holder.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&holder, i);
        // A member that cannot be read is reported and left out; the group
        // keeps the members it could read rather than losing all of them.
        if (CQVComponent* member = SerializeFromArchive(element, nullptr, nullptr))
            members.push_back(member);
    }
    if (members.empty() && count > 0)
        return false;
    for (CQVComponent* previous : mComponents)
        delete previous;
    setComponents(std::move(members));
    return true;
}
