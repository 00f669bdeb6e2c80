#include "objects/CQVFilledBasicShape.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "model/CQVReadReport.h"
#include "objects/CQVPicture.h"
#include "objects/IPageObjectHost.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

using platform::BezierPath;

namespace {

// Documents number the filling modes with stretch and fill the other way
// round.
int storedFillingMode(int mode)
{
    switch (mode) {
    case fillingStretch:
        return fillingCover;
    case fillingCover:
        return fillingStretch;
    default:
        return mode;
    }
}

} // namespace

CQVFilledBasicShape::CQVFilledBasicShape(CQVComponent* style) : CQVBoxField(style)
{
    initFill(style);
}

CQVFilledBasicShape::CQVFilledBasicShape(double x, double y, double width, double height,
                                         CQVComponent* style)
    : CQVBoxField(x, y, width, height, style)
{
    initFill(style);
}

CQVFilledBasicShape::~CQVFilledBasicShape() = default;

void CQVFilledBasicShape::initFill(CQVComponent* style)
{
    appearanceChanged();
    mpFillPicture = std::make_unique<CQVPicture>();
    if (!style) {
        m_fillType = fillTypeColor;
        mFillingMode = fillingCover;
        return;
    }
    m_fillType = style->GetFillingType();
    mpFillPicture->Copy(style->GetQVFillingPicture());
    mFillingMode = style->GetFillingStyle();
}

void CQVFilledBasicShape::pictureChanged()
{
    appearanceChanged();
    mShadow.invalidateCache();
}

// ---- The fill picture ------------------------------------------------------------------

bool CQVFilledBasicShape::hasImage() const
{
    return IsFilled() && GetFillingType() == fillTypeImage;
}

CQVComponent* CQVFilledBasicShape::GetQVFillingPicture()
{
    appearanceChanged();
    if (!hasImage())
        return nullptr;
    if (!isLine())
        keepPictureOnShape(true);
    return mpFillPicture.get();
}

void CQVFilledBasicShape::SetQVFillingPicture(const CQVComponent* picture)
{
    appearanceChanged();
    auto replacement = std::make_unique<CQVPicture>();
    replacement->Copy(picture);
    mpFillPicture = std::move(replacement);
    pictureChanged();
}

QVariant CQVFilledBasicShape::GetFillingPicture() const
{
    return mpFillPicture->GetObjectData();
}

void CQVFilledBasicShape::SetFillingPicture(const QVariant& image, const CDDString& dataRef)
{
    appearanceChanged();
    if (!mpFillPicture)
        mpFillPicture = std::make_unique<CQVPicture>();
    mpFillPicture->SetObjectData(image);
    mpFillPicture->setDataRef(dataRef);
    pictureChanged();
}

void CQVFilledBasicShape::SetFillingStyle(fillingMode mode)
{
    appearanceChanged();
    mFillingMode = mode;
    pictureChanged();
}

// ---- Forwarded picture attributes -------------------------------------------------------

bool CQVFilledBasicShape::isTintedImage() const
{
    return hasImage() && mpFillPicture->isTintedImage();
}

void CQVFilledBasicShape::setTintedImage(bool tinted)
{
    appearanceChanged();
    if (hasImage())
        mpFillPicture->setTintedImage(tinted);
    pictureChanged();
}

const CDDColor* CQVFilledBasicShape::GetTintImageColor() const
{
    return hasImage() ? mpFillPicture->GetTintImageColor() : nullptr;
}

void CQVFilledBasicShape::SetTintImageColor(const CDDColor* color)
{
    appearanceChanged();
    if (hasImage())
        mpFillPicture->SetTintImageColor(color);
    pictureChanged();
}

bool CQVFilledBasicShape::IsMasked() const
{
    return hasImage() && mpFillPicture->IsMasked();
}

void CQVFilledBasicShape::SetMasked(bool masked)
{
    appearanceChanged();
    if (hasImage())
        mpFillPicture->SetMasked(masked);
    pictureChanged();
}

const CDDPicture* CQVFilledBasicShape::getMask() const
{
    return hasImage() ? mpFillPicture->getMask() : nullptr;
}

void CQVFilledBasicShape::setMask(const CDDPicture& mask)
{
    appearanceChanged();
    if (hasImage())
        mpFillPicture->setMask(mask);
    pictureChanged();
}

placingMode CQVFilledBasicShape::GetDataPlacing() const
{
    return hasImage() ? mpFillPicture->GetDataPlacing() : placingMode(0);
}

void CQVFilledBasicShape::SetDataPlacing(placingMode placing)
{
    appearanceChanged();
    if (hasImage())
        mpFillPicture->SetDataPlacing(placing);
    pictureChanged();
}

double CQVFilledBasicShape::GetTileScale() const
{
    return hasImage() ? mpFillPicture->GetTileScale() : double(CQVPicture::kDefaultTileScale);
}

void CQVFilledBasicShape::SetTileScale(double scale)
{
    appearanceChanged();
    if (hasImage())
        mpFillPicture->SetTileScale(scale);
    pictureChanged();
}

bool CQVFilledBasicShape::isReplaceable() const
{
    return hasImage() && mpFillPicture->isReplaceable();
}

void CQVFilledBasicShape::setReplaceable(bool replaceable)
{
    appearanceChanged();
    if (hasImage())
        mpFillPicture->setReplaceable(replaceable);
    pictureChanged();
}

float CQVFilledBasicShape::GetImageOpacity() const
{
    return mpFillPicture ? mpFillPicture->GetImageOpacity() : 1.0f;
}

void CQVFilledBasicShape::SetImageOpacity(float opacity)
{
    appearanceChanged();
    if (mpFillPicture)
        mpFillPicture->SetImageOpacity(opacity);
    pictureChanged();
}

// ---- Shape parameters ----------------------------------------------------------------------

void CQVFilledBasicShape::SetCurveRadius(double radius)
{
    appearanceChanged();
    CQVBoxField::SetCurveRadius(radius);
    if (hasImage())
        mpFillPicture->getData()->updateCash();
}

void CQVFilledBasicShape::SetSideCount(double count)
{
    appearanceChanged();
    CQVBoxField::SetSideCount(count);
    if (hasImage())
        mpFillPicture->getData()->updateCash();
}

// ---- Drawing ---------------------------------------------------------------------------------

void CQVFilledBasicShape::keepPictureOnShape(bool withTurn) const
{
    CQVPicture& picture = *mpFillPicture;
    // Only real changes are made, so that drawing announces nothing.
    if (picture.GetOriginX() != GetOriginX() || picture.GetOriginY() != GetOriginY())
        picture.SetOrigin(GetOriginX(), GetOriginY());
    if (picture.GetSizeX() != GetSizeX() || picture.GetSizeY() != GetSizeY())
        picture.SetSize(GetSizeX(), GetSizeY());
    if (!withTurn)
        return;
    if (picture.GetAngle() != GetAngle())
        picture.SetAngle(GetAngle());
    if (picture.IsFlipX() != IsFlipX())
        picture.setFlipX(IsFlipX());
    if (picture.IsFlipY() != IsFlipY())
        picture.setFlipY(IsFlipY());
}

void CQVFilledBasicShape::Draw(const CDDDrawer* drawer, bool, bool, bool)
{
    if (!drawer)
        return;
    const bool line = isLine();
    BezierPath path = line ? BezierPath() : GetPath();
    const bool withImage = hasImage() && !line && !path.isEmpty();

    // The silhouette of the shadow pass is drawn upright by the shadow
    // itself: the picture keeps the turn it has.
    if (withImage)
        keepPictureOnShape(!drawer->mShadowPass);

    if (HasShadow() && !drawer->mShadowPass)
        mShadow.draw(this, drawer);

    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    const double angle = GetAngle();
    if (withImage) {
        CQVPicture& picture = *mpFillPicture;
        // Only the picture, clipped to the outline; the outline follows.
        picture.getData()->draw(x, y, w, h, picture.IsMasked(), picture.getMask(),
                                picture.isTintedImage(), picture.GetTintImageColor(),
                                picture.GetImageOpacity(), drawer, picture.GetDataPlacing(), angle,
                                picture.IsFlipX(), picture.IsFlipY(), false,
                                float(picture.GetTileScale()), &path, 0.0, mFillingMode, mCompType,
                                nullptr, nullptr, false, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, 0);
    }

    const bool stroked = IsStroked();
    const CDDColor* stroke = stroked ? GetStrokeColor() : nullptr;
    const CDDPen* pen = stroked ? GetPen() : nullptr;
    if (line) {
        if (stroked)
            drawer->DrawSeparator(x, y, w, h, angle, mCompType - kindHorizontalLine, stroke, pen,
                                  IsFlipX(), IsFlipY());
    } else if (!path.isEmpty()) {
        const bool filled = IsFilled();
        switch (GetFillingType()) {
        case fillTypeColor:
        case fillTypeImage:
            // An image-filled shape gets only its outline over the picture.
            drawer->StrokeAndFillFigure(&path, x, y, w, h, angle, stroke, pen,
                                        filled && GetFillingType() == fillTypeColor ? GetFillColor()
                                                                                    : nullptr,
                                        IsFlipX(), IsFlipY());
            break;
        case fillTypeLinearGradient:
        case fillTypeRadialGradient:
            if (drawer->mShadowPass) {
                // A shadow is one flat colour: the gradient's first.
                drawer->StrokeAndFillFigure(&path, x, y, w, h, angle, stroke, pen,
                                            filled ? GetFirstGradientFillColor() : nullptr,
                                            IsFlipX(), IsFlipY());
            } else if (GetFillingType() == fillTypeLinearGradient) {
                drawer->StrokeAndFillGradientLinearFigure(
                    &path, x, y, w, h, angle, stroke, pen, IsFlipX(), IsFlipY(), GetGradientAngle(),
                    GetGradientOffset(), GetGradientWidth(),
                    filled ? GetFirstGradientFillColor() : nullptr,
                    filled ? GetSecondGradientFillColor() : nullptr);
            } else {
                drawer->StrokeAndFillGradientRadialFigure(
                    &path, x, y, w, h, angle, stroke, pen, IsFlipX(), IsFlipY(),
                    GetGradientRadialAngle(), GetGradientRadialOffset(), GetGradientRadius(),
                    filled ? GetFirstGradientFillColor() : nullptr,
                    filled ? GetSecondGradientFillColor() : nullptr);
            }
            break;
        default:
            break;
        }
    }

    if (IPageObjectHost* host = IPageObjectHost::shared(); host && host->isDropTarget(this))
        drawer->DrawSelectionDropBox(x, y, w, h, angle);
}

// ---- Storage -----------------------------------------------------------------------------------

std::optional<std::uint64_t> CQVFilledBasicShape::recordGeneration() const
{
    if (typeid(*this) != typeid(CQVFilledBasicShape) || isEditing())
        return std::nullopt;
    // Every number is new when taken, so the larger one changes whenever
    // the shape or its picture changes.
    const std::uint64_t own = appearanceGeneration();
    return mpFillPicture ? std::max(own, mpFillPicture->appearanceGeneration()) : own;
}

bool CQVFilledBasicShape::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVBoxField::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("Filling Mode", storedFillingMode(mFillingMode));
        if (hasImage() && !isLine())
            keepPictureOnShape(true);
        const CDDArchive picture(&archive, mpFillPicture.get(), nullptr);
        archive.SetData("QV Picture", picture);
        return true;
    }

    // Files written without the key showed the constructed mode read the
    // stored way round; they must keep looking as they did.
    int mode = mFillingMode;
    archive.GetData("Filling Mode", &mode);
    mFillingMode = storedFillingMode(mode);

    // Only a picture record is made into an object: a record of any other
    // kind would be built and thrown away, and some kinds leave traces in
    // the archive's registries while they are read.
    CDDArchive nested(&archive, nullptr, nullptr);
    if (archive.GetData("QV Picture", nested)) {
        int id = 0;
        if (nested.GetClassID(&id) && id == CQVPicture::kClassID) {
            std::unique_ptr<CQVComponent> read(
                CQVComponent::SerializeFromArchive(nested, nullptr, nullptr));
            if (auto* picture = dynamic_cast<CQVPicture*>(read.get())) {
                read.release();
                mpFillPicture.reset(picture);
            }
        } else {
            CQVReadReport::note(QStringLiteral("The \"QV Picture\" of a filled shape is no "
                                               "picture (nClassID = %1); the shape keeps an "
                                               "empty picture")
                                    .arg(id));
        }
    }
    pictureChanged();
    return true;
}
