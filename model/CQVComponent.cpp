/*
 * Carries out the state changes shared by the objects on a page. A setter typically takes a fresh
 * appearance number, stores the value and drops the cached shadow or wrap outline that depends on
 * it. Origin, size, angle and editing state also put will and did notices to the shared model
 * observer around the store. Copy and SetNSBoundRect reuse these setters for the geometry, so
 * mirrors, notices and cache drops happen there too. The wrap outline is lazy: changes mark it
 * stale, and GetPathForTextWrap rebuilds it when next asked.
 */
#include "model/CQVComponent.h"

#include "drawing/ModelNotifications.h"
#include "model/IModelObserver.h"
#include "model/QVComponentGeometry.h"
#include "platform/notifications/NotificationQueue.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Objects are drawn off the main thread too (thumbnails, export).
std::atomic<std::uint64_t> gNextAppearance{1};

std::uint64_t freshAppearance()
{
    // Relaxed order is enough because only uniqueness matters: fetch_add is one atomic step, so
    // two threads cannot draw the same number, and no other data is published through it. The
    // first number handed out is 1.
    return gNextAppearance.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

CQVComponent::CQVComponent(double x, double y, double width, double height)
    : mAppearance(freshAppearance())
{
    // Virtual calls made here reach this class's own versions, as no derived part exists yet. A
    // negative width or height is accepted: SetSize mirrors the object and moves the origin stored
    // just before.
    setEditing(false);
    SetOrigin(x, y);
    SetSize(width, height);
    // Cleared last, so the setters above send no notice about a half-built object. A derived
    // constructor's body runs after this point, and setters called there do announce.
    mConstructing = false;
}

CQVComponent::~CQVComponent() = default;

// ---- Notices -------------------------------------------------------------------

void CQVComponent::appearanceChanged() const
{
    mAppearance = freshAppearance();
}

void CQVComponent::willChangeValueForKey(const char* key) const
{
    appearanceChanged();
    if (mConstructing)
        return;
    if (IModelObserver* observer = IModelObserver::shared())
        observer->willChangeValueForKey(this, QString::fromLatin1(key));
}

void CQVComponent::didChangeValueForKey(const char* key) const
{
    // A second number is needed after the store: an observer may have read or drawn the object
    // during the will notice, and what it kept under that number shows the old value.
    appearanceChanged();
    if (mConstructing)
        return;
    if (IModelObserver* observer = IModelObserver::shared())
        observer->didChangeValueForKey(this, QString::fromLatin1(key));
}

void CQVComponent::InvalidateLastPathValid() const
{
    // Only the flag is cleared; the old outline object stays, and GetInset and GetWrapType go on
    // reading from it. This comes before the early returns so that the outline is marked stale
    // even when nobody is told.
    mbIsLastPathValid = false;
    // Only the window of the object's own document relayouts its text; an
    // object in no open document (being built, a copy, a style) has none.
    if (mConstructing)
        return;
    IModelObserver* observer = IModelObserver::shared();
    if (!observer)
        return;
    postQVMaybeChangeTextWrapping(observer->textWrappingNotificationObject(this),
                                  platform::NotificationQueue::PostASAP);
}

// ---- Copying ---------------------------------------------------------------------

void CQVComponent::Copy(const CQVComponent* source)
{
    appearanceChanged();
    if (!source)
        return;
    SetNSBoundRect(source->GetNSBoundRect());
    SetAngle(source->GetAngle());
    mbHasShadow = source->HasShadow();
    m_gradientAngle = source->GetGradientAngle();
    m_gradientOffset = source->GetGradientOffset();
    m_gradientRadialAngle = source->GetGradientRadialAngle();
    m_gradientRadialOffset = source->GetGradientRadialOffset();
    // The getter divides by 100 and the setter multiplies again, so a stored 50 travels as 0.5 and
    // arrives as 50.
    SetGradientRadius(source->GetGradientRadius());
    m_gradientWidth = source->GetGradientWidth();
    // Without a shadow on the source, this object's own shadow settings stay as they were and are
    // merely switched off.
    if (mbHasShadow)
        mShadow.copy(source->GetShadow());
    // The outline fields are written directly because SetStrokeColor, SetLineWidth and
    // SetLineStyle would each switch the outline on; whether it is on comes from the source below.
    if (const CDDColor* outline = source->GetStrokeColor())
        mOutlineColor = *outline;
    mOutlinePen.mWidth = source->GetStrokeWidth();
    mOutlinePen.mStyle = source->GetLineStyle();
    mbHasOutline = source->IsStroked();
    SetFilled(source->IsFilled());
    m_bIsFilled = source->IsFilled();
    m_fillType = source->GetFillingType();
    // Each of these two calls also passes its red, green and blue to the other colour, but leaves
    // the other's alpha alone. Both are therefore needed to bring over both alphas.
    SetFillColor(source->GetFillColor());
    SetFirstGradientFillColor(source->GetFirstGradientFillColor());
    if (const CDDColor* second = source->GetSecondGradientFillColor())
        m_secondGradientColor = *second;
}

// ---- Geometry --------------------------------------------------------------------

void CQVComponent::SetOrigin(double x, double y) const
{
    appearanceChanged();
    // Both will notices go out before either store, so an observer still reads the complete old
    // position. There is no test for an unchanged origin: setting the same one announces again.
    willChangeValueForKey("originX");
    willChangeValueForKey("originY");
    mdOriginX = x;
    mdOriginY = y;
    InvalidateLastPathValid();
    didChangeValueForKey("originX");
    didChangeValueForKey("originY");
}

void CQVComponent::mirrorNegativeSize(double& width, double& height) const
{
    // A negative size is a drag past the opposite edge: the object mirrors
    // and its origin moves to the new near edge.
    CQVComponent* self = const_cast<CQVComponent*>(this);
    // With origin 100 and width -30, the horizontal mirror toggles, the origin becomes 70 and the
    // width 30, so the object covers the same span from 70 to 100.
    if (width < 0.0) {
        self->setFlipX(!IsFlipX());
        SetOrigin(GetOriginX() + width, GetOriginY());
        width = -width;
    }
    if (height < 0.0) {
        self->setFlipY(!IsFlipY());
        SetOrigin(GetOriginX(), GetOriginY() + height);
        height = -height;
    }
}

void CQVComponent::SetSize(double width, double height) const
{
    appearanceChanged();
    // Objects are never const themselves; the setter is const only so that
    // kinds can re-fit from their const getters. The mirrors it toggles go
    // through the kinds' own setters (a group mirrors its members).
    mirrorNegativeSize(width, height);
    // Compared after mirroring: going from width 30 to -30 at the same height toggles the mirror
    // and moves the origin, then returns here without announcing a size.
    if (width == mdSizeX && height == mdSizeY)
        return;
    willChangeValueForKey("sizeX");
    willChangeValueForKey("sizeY");
    mdSizeX = width;
    mdSizeY = height;
    InvalidateLastPathValid();
    mShadow.invalidateCache();
    didChangeValueForKey("sizeX");
    didChangeValueForKey("sizeY");
}

double CQVComponent::GetMaxSizeX() const
{
    return std::numeric_limits<double>::infinity();
}

double CQVComponent::GetMaxSizeY() const
{
    return std::numeric_limits<double>::infinity();
}

void CQVComponent::SetAngle(double angle)
{
    appearanceChanged();
    constexpr double pi = std::numbers::pi;
    // Shifting by pi and dividing by a full turn makes the fraction the position within one turn.
    // For 3pi/2 this gives 1.25, fraction 0.25, result -pi/2; for -3pi/2 it gives -0.25, raised to
    // 0.75, result pi/2.
    if (angle < -pi || angle > pi) {
        double whole = 0.0;
        double f = std::modf((angle + pi) / (2.0 * pi), &whole);
        if (f < 0.0)
            f += 1.0;
        // A zero fraction is an odd multiple of pi, where both ends of the range fit. The sign of
        // the input decides: 3pi gives pi, and -3pi gives -pi.
        if (f == 0.0)
            f = whole > 0.0 ? 1.0 : 0.0;
        angle = f * 2.0 * pi - pi;
    }
    if (angle == GetAngle())
        return;
    willChangeValueForKey("rotateAngle");
    mdAngle = angle;
    InvalidateLastPathValid();
    mShadow.invalidateCache();
    didChangeValueForKey("rotateAngle");
}

// The wrap outline is built with the mirrors, so it goes stale as well. Apart from that, no will
// or did notice is sent for a mirror.
void CQVComponent::setFlipX(bool flip)
{
    appearanceChanged();
    _flipX = flip;
    InvalidateLastPathValid();
    mShadow.invalidateCache();
}

void CQVComponent::setFlipY(bool flip)
{
    appearanceChanged();
    _flipY = flip;
    InvalidateLastPathValid();
    mShadow.invalidateCache();
}

void CQVComponent::ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                                       double newX, double newY, double newWidth, double newHeight)
{
    appearanceChanged();
    QVResizeWithGroupSize(this, oldX, oldY, oldWidth, oldHeight, newX, newY, newWidth, newHeight);
}

void CQVComponent::SetNSBoundRect(const QRectF& rect)
{
    appearanceChanged();
    // The origin must come first: for a rectangle with negative width, SetSize moves the origin
    // from where it stands, and setting it afterwards would undo that move.
    SetOrigin(rect.x(), rect.y());
    SetSize(rect.width(), rect.height());
}

QRectF CQVComponent::GetNSBoundRect() const
{
    // Narrowing to float rounds values such as 0.1, so bounds passed through here and back into
    // SetNSBoundRect, as Copy does, can differ slightly from the stored doubles.
    return QRectF(float(GetOriginX()), float(GetOriginY()), float(GetSizeX()), float(GetSizeY()));
}

QRectF CQVComponent::GetNSLastRect() const
{
    return QRectF(float(mdLastOriginX), float(mdLastOriginY), float(mdLastSizeX),
                  float(mdLastSizeY));
}

// ---- Drawing ---------------------------------------------------------------------

void CQVComponent::DrawWithBleeds(const CDDDrawer* drawer, bool selected, double bleed,
                                  double cardX, double cardY, double cardWidth, double cardHeight,
                                  bool highlighted, bool output)
{
    Draw(drawer, selected, highlighted, output);
}

// ---- Fill, outline, shadow ---------------------------------------------------------

void CQVComponent::SetFilled(bool filled)
{
    appearanceChanged();
    m_bIsFilled = filled;
    mShadow.invalidateCache();
}

void CQVComponent::SetFillingType(fillType type)
{
    appearanceChanged();
    m_fillType = type;
    mShadow.invalidateCache();
}

void CQVComponent::SetFillColor(const CDDColor* color)
{
    appearanceChanged();
    // The fill and the first gradient colour share red, green and blue; the
    // two setters call each other once and stop when nothing changes.
    if (!color || *color == mColor)
        return;
    // Stored before the linked call, which is what ends the recursion: setting red at alpha 0.3
    // makes the first gradient colour red with its own alpha, and that setter calls back with red
    // at 0.3, which now equals mColor and returns.
    mColor = *color;
    const CDDColor* first = GetFirstGradientFillColor();
    CDDColor linked = *color;
    linked.setOpacity(first ? first->getOpacity() : 1.f);
    SetFirstGradientFillColor(&linked);
}

void CQVComponent::SetFirstGradientFillColor(const CDDColor* color)
{
    appearanceChanged();
    if (!color || *color == m_firstGradientColor)
        return;
    m_firstGradientColor = *color;
    const CDDColor* fill = GetFillColor();
    CDDColor linked = *color;
    linked.setOpacity(fill ? fill->getOpacity() : 0.5f);
    SetFillColor(&linked);
}

void CQVComponent::SetSecondGradientFillColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        m_secondGradientColor = *color;
}

float CQVComponent::GetOpacity() const
{
    return mColor.getOpacity();
}

void CQVComponent::SetOpacity(float opacity)
{
    appearanceChanged();
    // Alpha is not shared with the first gradient colour, so it is changed in place without going
    // through SetFillColor.
    mColor.setOpacity(opacity);
    mShadow.invalidateCache();
}

void CQVComponent::SetStroked(bool stroked)
{
    appearanceChanged();
    mbHasOutline = stroked;
    mShadow.invalidateCache();
}

void CQVComponent::SetStrokeColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        mOutlineColor = *color;
    // This happens for a null color too: the old colour is kept and the outline is still switched
    // on.
    mbHasOutline = true;
}

void CQVComponent::SetLineWidth(double width)
{
    appearanceChanged();
    mOutlinePen.mWidth = width;
    mbHasOutline = true;
}

void CQVComponent::SetLineStyle(lineStyle style)
{
    appearanceChanged();
    mOutlinePen.mStyle = style;
    mbHasOutline = true;
    mShadow.invalidateCache();
}

void CQVComponent::SetHasShadow(bool hasShadow)
{
    appearanceChanged();
    mbHasShadow = hasShadow;
    mShadow.invalidateCache();
}

// ---- Editing ---------------------------------------------------------------------

void CQVComponent::setEditing(bool editing)
{
    appearanceChanged();
    // The comparison uses the virtual isEditing, so a kind that overrides it decides what counts
    // as unchanged here.
    if (editing == isEditing())
        return;
    willChangeValueForKey("editing");
    m_bEditing = editing;
    didChangeValueForKey("editing");
}

// ---- Responding objects, merge -----------------------------------------------------

CQVComponent::ComponentList CQVComponent::GetRespondingComponents(qv_situation situation)
{
    return ComponentList{this};
}

CQVComponent* CQVComponent::PickMyRect(double x, double y, double width, double height,
                                       bool& selected, double tolerance, actionType& action,
                                       int modifiers)
{
    return PickMe(x, y, selected, tolerance, action, modifiers);
}

CDDString CQVComponent::getLabel() const
{
    CDDString none;
    none.setData(QString());
    return none;
}

// ---- Text wrap ---------------------------------------------------------------------

double CQVComponent::GetInset() const
{
    return mLastPath ? mLastPath->getInset() : mdInset;
}

void CQVComponent::SetInset(double inset)
{
    appearanceChanged();
    // Both copies are written: the getter answers from the outline while one exists, even a stale
    // one, and the next rebuild takes its inset from the field. SetWrapType does the same for the
    // wrap type.
    if (mLastPath)
        mLastPath->setInset(inset);
    mdInset = inset;
    InvalidateLastPathValid();
}

textWrap CQVComponent::GetWrapType() const
{
    return mLastPath ? mLastPath->getWrapType() : mTextWrapType;
}

void CQVComponent::SetWrapType(textWrap type)
{
    appearanceChanged();
    if (mLastPath)
        mLastPath->setWrapType(type);
    mTextWrapType = type;
    InvalidateLastPathValid();
}

platform::BezierPath CQVComponent::GetPath() const
{
    // Angle and mirrors are left out on purpose here, since GetPathForTextWrap hands them to the
    // wrapping path separately.
    return platform::BezierPath::rect(GetNSBoundRect());
}

std::vector<CDDWrappingPath*> CQVComponent::GetPathForTextWrap()
{
    if (!mbIsLastPathValid || !mLastPath) {
        // Replacing the outline destroys the previous one, so pointers returned by earlier calls
        // must not be kept across a change of the object.
        mLastPath = std::make_unique<CDDWrappingPath>(GetPath(), mTextWrapType, mdInset, mdAngle,
                                                      IsFlipX(), IsFlipY());
        mbIsLastPathValid = true;
    }
    return {mLastPath.get()};
}

// ---- Orderings -----------------------------------------------------------------------

bool CQVComponent::comparePositionByX(const CQVComponent* a, const CQVComponent* b)
{
    // A strict comparison, as std::sort requires: of two objects at the same position, neither
    // comes before the other.
    return b->GetOriginX() > a->GetOriginX();
}

bool CQVComponent::comparePositionByY(const CQVComponent* a, const CQVComponent* b)
{
    return b->GetOriginY() > a->GetOriginY();
}
