// Construction, kinds, outlines, drawing and storage of vector shapes. The
// mouse operations are in CQVBoxFieldEditing.cpp.

#include "objects/CQVBoxField.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "foundation/ShapeKinds.h"
#include "model/IEditingView.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <typeinfo>

using platform::BezierPath;

namespace {

constexpr double kDefaultCurveRadius = 0.5;
constexpr double kDefaultSideCount = 5.0;

// The side count a builder that wants a whole number gets: truncated toward
// zero, and kept where the conversion is defined (the builder brings it into
// its own range).
int wholeSides(double n)
{
    if (!(n > 0.0))
        return 0;
    return int(std::min(std::trunc(n), double(CDDDrawer::kMaxShapeSides)));
}

// The separator kind a line kind draws as.
int separatorKind(int type)
{
    return type - CQVBoxField::kindHorizontalLine;
}

} // namespace

CQVBoxField::CQVBoxField(double x, double y, double width, double height, CQVComponent* style)
    : CQVComponent(x, y, width, height)
{
    InitStyles(style);
}

CQVBoxField::CQVBoxField(CQVComponent* style) : CQVBoxField(0.0, 0.0, 0.0, 0.0, style) {}

CQVBoxField::~CQVBoxField() = default;

bool CQVBoxField::InitStyles(CQVComponent* style)
{
    appearanceChanged();
    if (!style) {
        mbHasOutline = true;
        mOutlineColor = CDDColor(0.f, 0.f, 0.f, 1.f);
        m_firstGradientColor = CDDColor(0.f, 0.f, 0.f, 1.f);
        m_secondGradientColor = CDDColor(1.f, 1.f, 1.f, 1.f);
        _flipX = false;
        _flipY = false;
    } else {
        mbHasOutline = style->IsStroked();
        if (const CDDColor* c = style->GetStrokeColor())
            mOutlineColor = *c;
        if (const CDDColor* c = style->GetFirstGradientFillColor())
            m_firstGradientColor = *c;
        if (const CDDColor* c = style->GetSecondGradientFillColor())
            m_secondGradientColor = *c;
        m_bIsFilled = style->IsFilled();
        m_fillType = style->GetFillingType();
        if (const CDDColor* c = style->GetFillColor())
            mColor = *c;
        mOutlinePen.mWidth = style->GetStrokeWidth();
        mOutlinePen.mStyle = style->GetLineStyle();
        mbHasShadow = style->HasShadow();
        _flipX = style->IsFlipX();
        _flipY = style->IsFlipY();
        if (mbHasShadow)
            mShadow.copy(style->GetShadow());
    }
    mShadow.invalidateCache();
    setType(compType(kindRectangle));
    SetCurveRadius(kDefaultCurveRadius);
    SetSideCount(kDefaultSideCount);
    return true;
}

// ---- Kind and parameters ---------------------------------------------------------

void CQVBoxField::setType(compType type)
{
    appearanceChanged();
    mCompType = type;
    const ShapeKindInfo* info = shapeKindInfo(type);
    mdCurveRadius = info ? info->curveRadius : kDefaultCurveRadius;
    if (!info)
        mdSideCount = kDefaultSideCount;
    else if (info->sideCount != 0.0)
        mdSideCount = info->sideCount;
    // Another kind is another outline: text wrapped around it and the shadow
    // follow.
    InvalidateLastPathValid();
    mShadow.invalidateCache();
}

void CQVBoxField::SetCurveRadius(double radius)
{
    appearanceChanged();
    mdCurveRadius = radius;
    InvalidateLastPathValid();
    mShadow.invalidateCache();
}

void CQVBoxField::SetSideCount(double count)
{
    appearanceChanged();
    mdSideCount = count;
    InvalidateLastPathValid();
    mShadow.invalidateCache();
}

bool CQVBoxField::canCurved() const
{
    const ShapeKindInfo* info = shapeKindInfo(mCompType);
    return info && info->curved;
}

bool CQVBoxField::canChangeSideCount() const
{
    const ShapeKindInfo* info = shapeKindInfo(mCompType);
    return info && info->sideCountChangeable;
}

bool CQVBoxField::isLine() const
{
    return mCompType >= kindHorizontalLine && mCompType <= kindRightDiagonalLine;
}

std::set<fillType> CQVBoxField::supportedFillingType() const
{
    if (!canFill())
        return {};
    return {fillTypeColor, fillTypeImage, fillTypeLinearGradient, fillTypeRadialGradient};
}

bool CQVBoxField::IsStroked() const
{
    return isLine() || CQVComponent::IsStroked();
}

// ---- Outline ---------------------------------------------------------------------------

BezierPath CQVBoxField::GetPath() const
{
    const CDDDrawer drawer(false);
    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    const double r = mdCurveRadius;
    switch (mCompType) {
    case 8:
        return drawer.PathTriangle(x, y, w, h, 0, 1);
    case 9:
        return drawer.PathTriangle(x, y, w, h, 3, 1);
    case 10:
        return drawer.PathTriangle(x, y, w, h, 2, 1);
    case 11:
        return drawer.PathTriangle(x, y, w, h, 1, 1);
    case 12:
        return drawer.PathTriangle(x, y, w, h, 2, 0);
    case 13:
        return drawer.PathTriangle(x, y, w, h, 3, 0);
    case 14:
        return drawer.PathTriangle(x, y, w, h, 0, 0);
    case 15:
        return drawer.PathTriangle(x, y, w, h, 1, 0);
    case 16:
    case 18:
    case 19:
        return drawer.PathPolygon(x, y, w, h, r, wholeSides(mdSideCount));
    case 17:
    case 27:
        return drawer.PathCircle(x, y, w, h, r);
    case 20:
        return drawer.PathHexagon(x, y, w, h);
    case 21:
        return drawer.PathOctagon(x, y, w, h);
    case 22:
    case 23:
        return drawer.PathRoundedRectangle(x, y, w, h, r);
    case 24:
        return drawer.PathCross(x, y, w, h);
    case 25:
        return drawer.PathArrow(x, y, w, h);
    case 26:
        return drawer.PathTwoWayArrow(x, y, w, h);
    case 28:
        return drawer.PathTrapezoid(x, y, w, h, r);
    case 29:
        return drawer.PathMoon(x, y, w, h, r);
    case 30:
    case 31:
    case 32:
        return drawer.PathStar(x, y, w, h, r, wholeSides(mdSideCount));
    case 33:
        return drawer.PathCloud(x, y, w, h);
    case 34:
        return drawer.PathCallout(x, y, w, h);
    case 35:
        return drawer.PathWave(x, y, w, h);
    case kindLeftDiagonalLine:
    case kindRightDiagonalLine:
        return drawer.PathLine(x, y, w, h);
    case 45:
        return drawer.PathCircleSector(x, y, w, h, r, mdSideCount);
    default: // the rectangle, the straight lines and kinds of no name
        return drawer.PathRect(x, y, w, h);
    }
}

// ---- Drawing ---------------------------------------------------------------------------

void CQVBoxField::Draw(const CDDDrawer* drawer, bool, bool, bool)
{
    if (!drawer)
        return;
    // The shadow draws the shape again in its own pass; the shape must not
    // start another shadow then.
    if (HasShadow() && !drawer->mShadowPass)
        mShadow.draw(this, drawer);

    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    const bool stroked = IsStroked();
    if (isLine()) {
        if (stroked)
            drawer->DrawSeparator(x, y, w, h, GetAngle(), separatorKind(mCompType),
                                  GetStrokeColor(), GetPen(), IsFlipX(), IsFlipY());
        return;
    }
    BezierPath path = GetPath();
    if (path.isEmpty())
        return;
    drawer->StrokeAndFillFigure(&path, x, y, w, h, GetAngle(), stroked ? GetStrokeColor() : nullptr,
                                stroked ? GetPen() : nullptr, IsFilled() ? GetFillColor() : nullptr,
                                IsFlipX(), IsFlipY());
}

void CQVBoxField::DrawSelection(CDDDrawer* drawer, const IEditingView* view)
{
    if (!view || !drawer)
        return;
    if (!isLine()) {
        CQVComponent::DrawSelection(drawer, view);
        return;
    }
    const double scale = view->viewScale();
    const double side = 4.5 / (scale > 0.0 ? scale : 1.0);
    const LineEnds ends = turnedLineEnds();
    drawer->DrawDot(ends.x1 - side / 2.0, ends.y1 - side / 2.0, side, side);
    drawer->DrawDot(ends.x2 - side / 2.0, ends.y2 - side / 2.0, side, side);
}

// ---- Line ends ---------------------------------------------------------------------------

bool CQVBoxField::runsDownRight() const
{
    const bool sameMirrors = IsFlipX() == IsFlipY();
    return (mCompType == kindLeftDiagonalLine) == sameMirrors;
}

CQVBoxField::LineEnds CQVBoxField::lineEnds() const
{
    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    switch (mCompType) {
    case kindHorizontalLine:
        return {x, y + h / 2.0, x + w, y + h / 2.0, 6, 14};
    case kindVerticalLine:
        return {x + w / 2.0, y, x + w / 2.0, y + h, 9, 11};
    default:
        if (runsDownRight())
            return {x, y, x + w, y + h, 5, 15};
        return {x + w, y, x, y + h, 13, 7};
    }
}

CQVBoxField::LineEnds CQVBoxField::turnedLineEnds() const
{
    LineEnds ends = lineEnds();
    const double angle = GetAngle();
    if (angle != 0.0) {
        const double cx = GetOriginX() + GetSizeX() / 2.0;
        const double cy = GetOriginY() + GetSizeY() / 2.0;
        rotatePoint(&ends.x1, &ends.y1, angle, cx, cy);
        rotatePoint(&ends.x2, &ends.y2, angle, cx, cy);
    }
    return ends;
}

// ---- Storage ---------------------------------------------------------------------------------

std::optional<std::uint64_t> CQVBoxField::recordGeneration() const
{
    // The exact kind: the kinds built on it store more than these fields.
    if (typeid(*this) != typeid(CQVBoxField) || isEditing())
        return std::nullopt;
    return appearanceGeneration();
}

bool CQVBoxField::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVComponent::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("Component Type", int(mCompType));
        archive.SetData("Side Count", mdSideCount);
        archive.SetData("Curve Radius", mdCurveRadius);
        return true;
    }

    int type = mCompType;
    if (archive.GetData("Component Type", &type))
        mCompType = type;
    const ShapeKindInfo* info = shapeKindInfo(mCompType);

    // The outline builders divide by the side count and loop over it, and
    // take the curve radius as a ratio: a damaged record must not reach them
    // with values no shape has. Values of real shapes are kept as stored.
    // The archive refuses a stored number that is not finite and leaves the
    // output alone: such a value takes the kind's default as well.
    const QVariantMap& stored = archive.dictionary();
    double sides = std::numeric_limits<double>::quiet_NaN();
    if (archive.GetData("Side Count", &sides) || stored.contains(QStringLiteral("Side Count"))) {
        if (!std::isfinite(sides) || sides < CDDDrawer::kMinShapeSides)
            sides = info && info->sideCount != 0.0 ? info->sideCount : kDefaultSideCount;
        else if (sides > CDDDrawer::kMaxShapeSides)
            sides = CDDDrawer::kMaxShapeSides;
        mdSideCount = sides;
    }
    double radius = std::numeric_limits<double>::quiet_NaN();
    if (archive.GetData("Curve Radius", &radius) || stored.contains(QStringLiteral("Curve Radius"))) {
        if (!std::isfinite(radius))
            radius = info ? info->curveRadius : kDefaultCurveRadius;
        mdCurveRadius = std::clamp(radius, 0.0, 1.0);
    }
    mbIsLastPathValid = false;
    mShadow.invalidateCache();
    return true;
}
