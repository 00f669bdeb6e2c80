#include "objects/CQVPicture.h"

#include "environment/CCEnvironment.h"
#include "drawing/ApplicationImages.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "foundation/PictureHelpers.h"
#include "model/IEditingView.h"
#include "objects/CQVBoxField.h"
#include "objects/IPageObjectHost.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <typeinfo>

using platform::Image;

const QString CQVPicture::kMergedImageBlank = QStringLiteral("merged_image_blank");
const QString CQVPicture::kTransparentImage = QStringLiteral("transparent_10x10");

namespace {

Image imageOf(const QVariant& value)
{
    return value.canConvert<Image>() ? value.value<Image>() : Image();
}

// One of the application's own images by name. The transparent one is
// defined by its name, so it is made when the resources lack it.
Image applicationImage(const QString& name)
{
    Image image = applicationImageNamed(name);
    if (image.isNull() && name == CQVPicture::kTransparentImage) {
        QImage pixels(10, 10, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        image = Image::fromBitmap(pixels);
        image.setName(name);
    }
    return image;
}

// An image file of a per-card list: only a regular file, decoded within the
// allocation limit.
Image readCardImage(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        qWarning().noquote() << QStringLiteral("The per-card image \"%1\" is not a file").arg(path);
        return Image();
    }
    // The reader's allocation limit stays in force: a listed file must not
    // exhaust memory however large it claims to be.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage pixels = reader.read();
    if (pixels.isNull()) {
        qWarning().noquote() << QStringLiteral("The per-card image \"%1\" cannot be read: %2")
                                    .arg(path, reader.errorString());
        return Image();
    }
    return Image::fromBitmap(pixels);
}

// The name a stored picture goes by when the document gave it none: its
// image's name, without the mark of full-size clip art.
QString nameWithoutFullSize(const Image& image)
{
    QString name = image.name();
    if (name.startsWith(kPictureFullSizePrefix))
        name.remove(0, kPictureFullSizePrefix.size());
    return name;
}

} // namespace

CQVPicture::CQVPicture()
    : CQVComponent(0.0, 0.0, 0.0, 0.0), mPicture(std::make_unique<CDDPicture>())
{
    mColor = CDDColor(0.f, 0.f, 1.f, 0.5f);
    m_firstGradientColor = CDDColor(0.f, 0.f, 0.f, 1.f);
    m_secondGradientColor = CDDColor(1.f, 1.f, 1.f, 1.f);
    m_fillType = fillTypeLinearGradient;
}

CQVPicture::CQVPicture(const CDDPicture& picture) : CQVPicture()
{
    mPicture = std::make_unique<CDDPicture>(picture);
}

CQVPicture::~CQVPicture() = default;

std::set<fillType> CQVPicture::supportedFillingType() const
{
    return {fillTypeColor, fillTypeLinearGradient, fillTypeRadialGradient};
}

void CQVPicture::pictureChanged()
{
    appearanceChanged();
    mPicture->updateCash();
    mShadow.invalidateCache();
}

// ---- Copying ------------------------------------------------------------------------

void CQVPicture::Copy(const CQVComponent* source)
{
    appearanceChanged();
    if (!source)
        return;
    CQVComponent::Copy(source);
    auto* from = const_cast<CQVComponent*>(source);
    SetFilled(from->IsFilled());
    SetTintImageColor(from->GetTintImageColor());
    SetDataPlacing(from->GetDataPlacing());
    SetTileScale(from->GetTileScale());
    SetImageOpacity(from->GetImageOpacity());
    setDataRef(from->getDataRef());
    setFlipX(from->IsFlipX());
    setFlipY(from->IsFlipY());
    SetObjectData(from->GetObjectData());
    setReplaceable(from->isReplaceable());
    // The frame was copied at the source's display scale already: the crop
    // goes straight to the picture data, or the frame would shrink by it
    // a second time.
    if (const auto* picture = dynamic_cast<const CQVPicture*>(source);
        picture && picture->hasSrcRect())
        mPicture->setSrcRect(picture->getSrcRectX(), picture->getSrcRectY(),
                             picture->getSrcRectWidth(), picture->getSrcRectHeight());
    SetMasked(from->IsMasked());
    if (const CDDPicture* mask = from->getMask(); mask && !mask->getData().isNull())
        setMask(*mask);
}

// ---- Tint and fill ----------------------------------------------------------------------

void CQVPicture::SetFilled(bool filled)
{
    appearanceChanged();
    CQVComponent::SetFilled(filled);
    setTintedImage(filled);
}

bool CQVPicture::isTintedImage() const
{
    return IsFilled() && GetFillingType() == fillTypeColor;
}

void CQVPicture::setTintedImage(bool tinted)
{
    appearanceChanged();
    CQVComponent::SetFilled(tinted);
    if (tinted)
        CQVComponent::SetFillingType(fillTypeColor);
    pictureChanged();
}

void CQVPicture::SetFillingType(fillType type)
{
    appearanceChanged();
    CQVComponent::SetFillingType(type);
    pictureChanged();
}

void CQVPicture::SetFillColor(const CDDColor* color)
{
    appearanceChanged();
    if (!color)
        return;
    mColor = *color;
    pictureChanged();
}

void CQVPicture::SetOpacity(float opacity)
{
    appearanceChanged();
    CDDColor color = *GetFillColor();
    color.setOpacity(opacity);
    SetFillColor(&color);
}

void CQVPicture::SetFirstGradientFillColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        m_firstGradientColor = *color;
    pictureChanged();
}

void CQVPicture::SetSecondGradientFillColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        m_secondGradientColor = *color;
    pictureChanged();
}

void CQVPicture::SetGradientAngle(double angle)
{
    appearanceChanged();
    m_gradientAngle = angle;
    pictureChanged();
}

void CQVPicture::SetGradientRadialAngle(double angle)
{
    appearanceChanged();
    m_gradientRadialAngle = angle;
    pictureChanged();
}

void CQVPicture::SetGradientOffset(double offset)
{
    appearanceChanged();
    m_gradientOffset = offset;
    pictureChanged();
}

void CQVPicture::SetGradientRadialOffset(double offset)
{
    appearanceChanged();
    m_gradientRadialOffset = offset;
    pictureChanged();
}

void CQVPicture::SetGradientWidth(double width)
{
    appearanceChanged();
    m_gradientWidth = width;
    pictureChanged();
}

void CQVPicture::SetGradientRadius(double radius)
{
    appearanceChanged();
    m_gradientRadius = radius * 100.0;
    pictureChanged();
}

// ---- Picture attributes ---------------------------------------------------------------

void CQVPicture::SetMasked(bool masked)
{
    appearanceChanged();
    mbMasked = masked;
    mShadow.invalidateCache();
}

void CQVPicture::setMask(const CDDPicture& mask)
{
    appearanceChanged();
    mMask = mask;
    mShadow.invalidateCache();
}

void CQVPicture::SetImageOpacity(float opacity)
{
    appearanceChanged();
    mfImageOpacity = opacity;
    mShadow.invalidateCache();
}

void CQVPicture::SetDataPlacing(placingMode placing)
{
    appearanceChanged();
    mPlacing = placing;
    pictureChanged();
}

void CQVPicture::SetTileScale(double scale)
{
    appearanceChanged();
    mfTileScale = float(scale);
    pictureChanged();
}

QString CQVPicture::getURL() const
{
    const QByteArray url = mPicture->getURL();
    return url.isNull() ? QString() : QString::fromUtf8(url);
}

QString CQVPicture::getWebSiteURL() const
{
    const QByteArray url = mPicture->getWebSiteURL();
    return url.isNull() ? QString() : QString::fromUtf8(url);
}

// ---- Image ----------------------------------------------------------------------------------

QVariant CQVPicture::GetObjectData()
{
    appearanceChanged();
    if (mPicture->getData().isNull() && !mPicture->getDataRef().isEmpty())
        mPicture->setData(CDDPicture::getDataFromRef(mPicture->getDataRef()));
    const Image& image = mPicture->getData();
    return image.isNull() ? QVariant() : QVariant::fromValue(image);
}

void CQVPicture::SetObjectData(const QVariant& value)
{
    appearanceChanged();
    Image image = imageOf(value);
    if (image.isNull())
        image = applicationImage(kMergedImageBlank);
    mPicture->setData(image);
    mPicture->setTethraData(QVariantMap());
    mPicture->setTethraItemKey(QVariant());
    mShadow.invalidateCache();
}

void CQVPicture::setDataWithoutChangingBounds(const QVariant& value, bool cropToFit)
{
    appearanceChanged();
    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    SetObjectData(value);
    if (cropToFit) {
        const double iw = mPicture->getImageSizeX(), ih = mPicture->getImageSizeY();
        // A frame or image of no area has no proportions to crop to.
        if (w > 0.0 && h > 0.0 && iw > 0.0 && ih > 0.0) {
            if (w / h > iw / ih) {
                const double shown = iw * h / w;
                setSrcRect(0.0, (ih - shown) / 2.0, iw, shown);
            } else {
                const double shown = ih * w / h;
                setSrcRect((iw - shown) / 2.0, 0.0, shown, ih);
            }
        }
    }
    SetOrigin(x, y);
    SetSize(w, h);
}

// ---- Source rectangle ----------------------------------------------------------------------

double CQVPicture::getSrcRectX() const
{
    return hasSrcRect() ? mPicture->getSrcRect().x() : 0.0;
}

double CQVPicture::getSrcRectY() const
{
    return hasSrcRect() ? mPicture->getSrcRect().y() : 0.0;
}

double CQVPicture::getSrcRectWidth() const
{
    return hasSrcRect() ? mPicture->getSrcRect().width() : mPicture->getImageSizeX();
}

double CQVPicture::getSrcRectHeight() const
{
    return hasSrcRect() ? mPicture->getSrcRect().height() : mPicture->getImageSizeY();
}

void CQVPicture::setSrcRect(double x, double y, double w, double h)
{
    appearanceChanged();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return;
    if (mPlacing != placingTiles) {
        double width = mdSizeX, height = mdSizeY;
        if (hasSrcRect()) {
            const QRectF old = mPicture->getSrcRect();
            width = w * width / old.width();
            height = h * height / old.height();
        } else {
            const double iw = mPicture->getImageSizeX(), ih = mPicture->getImageSizeY();
            if (iw > 0.0 && ih > 0.0) {
                width = w * width / iw;
                height = h * height / ih;
            }
        }
        // An old rectangle of no width or height gives no scale to keep.
        if (!std::isfinite(width) || !std::isfinite(height))
            return;
        mdSizeX = width;
        mdSizeY = height;
    }
    mPicture->setSrcRect(x, y, w, h);
    mShadow.invalidateCache();
}

void CQVPicture::dropSrcRect()
{
    appearanceChanged();
    // The picture data keeps its crop until it is made again: a copy takes
    // the image, reference and link but shows the whole image.
    auto whole = std::make_unique<CDDPicture>(*mPicture);
    whole->setTethraItemKey(mPicture->tethraItemKey());
    mPicture = std::move(whole);
}

void CQVPicture::clearSrcRect()
{
    appearanceChanged();
    setSrcRect(0.0, 0.0, mPicture->getImageSizeX(), mPicture->getImageSizeY());
    dropSrcRect();
    mShadow.invalidateCache();
}

bool CQVPicture::displayScale(double* kx, double* ky) const
{
    const double x = getSrcRectWidth() / GetSizeX();
    const double y = getSrcRectHeight() / GetSizeY();
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    *kx = x;
    *ky = y;
    return true;
}

// ---- Per-card images -----------------------------------------------------------------------

void CQVPicture::setPictureSource(int source)
{
    appearanceChanged();
    mPictureSource = source;
    mDataArray.clear();
}

bool CQVPicture::haveIterator() const
{
    return mbPictureSourceState && mPictureSource >= 1 && mPictureSource <= 4;
}

QVariant CQVPicture::imageSuitableToState()
{
    // The merged person's photo reaches a picture of source 0 through the
    // document, which gives it the photo whenever the person changes; what
    // the picture holds is that photo.
    if (!mbPictureSourceState || mPictureSource == 0)
        return GetObjectData();
    if (mPictureSource < 1 || mPictureSource > 4)
        return QVariant();
    if (mDataArray.isEmpty() || mMergeIndex < 0)
        return QVariant();
    const Image image = readCardImage(mDataArray.at(mMergeIndex % mDataArray.size()));
    return image.isNull() ? QVariant() : QVariant::fromValue(image);
}

void CQVPicture::SetValue(int value)
{
    appearanceChanged();
    mMergeIndex = value - 1;
    SetObjectData(imageSuitableToState());
}

void CQVPicture::Reset()
{
    appearanceChanged();
    mMergeIndex = 0;
    SetObjectData(imageSuitableToState());
}

void CQVPicture::Clear()
{
    appearanceChanged();
    SetObjectData(QVariant::fromValue(applicationImage(kTransparentImage)));
}

// ---- Mouse operations --------------------------------------------------------------------

CQVComponent* CQVPicture::PickMe(double x, double y, bool& selected, double tolerance,
                                 actionType& action, int modifiers)
{
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    if (GetAngle() != 0.0)
        rotatePoint(&x, &y, -GetAngle(), ox + w / 2.0, oy + h / 2.0);
    if (ox < x && x < ox + w && oy < y && y < oy + h) {
        action = actionTypeBody;
        return this;
    }
    if (!selected)
        return nullptr;
    return CQVComponent::PickMe(x, y, selected, tolerance, action, modifiers);
}

int CQVPicture::PickMyDot(double x, double y, double tolerance)
{
    if (GetAngle() != 0.0)
        rotatePoint(&x, &y, -GetAngle(), GetOriginX() + GetSizeX() / 2.0,
                    GetOriginY() + GetSizeY() / 2.0);
    return CQVComponent::PickMyDot(x, y, tolerance);
}

void CQVPicture::StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                                int handle)
{
    if (mode != operModeObjectPressed && mode != operModeHandlePressed &&
        mode != operModeCreateSizing && mode != operModeResizing)
        return;
    CQVComponent::StartOperation(mode, view, modifiers, handle);
    mdLastSrcX = getSrcRectX();
    mdLastSrcY = getSrcRectY();
    mdLastSrcWidth = getSrcRectWidth();
    mdLastSrcHeight = getSrcRectHeight();
}

void CQVPicture::Move(double dx, double dy, const IEditingView* view)
{
    appearanceChanged();
    if (!view || !view->isCropMode()) {
        SetOrigin(GetOriginX() + dx, GetOriginY() + dy);
        return;
    }
    // The frame stays; the image slides under it the other way.
    double kx = 0.0, ky = 0.0;
    if (!displayScale(&kx, &ky))
        return;
    const double a = GetAngle();
    double sx = -dx * std::cos(a) * kx - dy * std::sin(a) * ky;
    double sy = dy * std::cos(a) * ky - dx * std::sin(a) * kx;
    if (IsFlipX())
        sx = -sx;
    if (IsFlipY())
        sy = -sy;
    setSrcRect(getSrcRectX() + sx, getSrcRectY() + sy, getSrcRectWidth(), getSrcRectHeight());
}

void CQVPicture::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    appearanceChanged();
    const double angle = GetAngle();
    if (angle != 0.0)
        rotatePoint(&dx, &dy, -angle, 0.0, 0.0);
    const double cx = GetOriginX() + GetSizeX() / 2.0;
    const double cy = GetOriginY() + GetSizeY() / 2.0;

    if (view && view->isCropMode()) {
        double kx = 0.0, ky = 0.0;
        if (!displayScale(&kx, &ky))
            return;
        // The image's y runs up: its top and bottom rows change places.
        int sourceHandle = handle;
        double sign = 1.0;
        if (sourceHandle & 1) {
            sourceHandle ^= 2;
            sign = -1.0;
        }
        if (!hasSrcRect())
            mPicture->setSrcRect(0.0, 0.0, mPicture->getImageSizeX(), mPicture->getImageSizeY());
        double sx = kx * dx, sy = sign * ky * dy;
        if (IsFlipX()) {
            sx = -sx;
            if (sourceHandle & 4)
                sourceHandle ^= 8;
        }
        if (IsFlipY()) {
            sy = -sy;
            if (sourceHandle & 1)
                sourceHandle ^= 2;
        }
        const QRectF src = mPicture->getSrcRect();
        double x = src.x(), y = src.y(), w = src.width(), h = src.height();
        ChangeBoundWithDot(sourceHandle, sx, sy, x, y, w, h, true);
        mPicture->setSrcRect(x, y, w, h);
    }

    const int before = handle;
    CQVComponent::MoveDot(handle, dx, dy, view);
    if ((before ^ handle) & 8)
        setFlipX(!IsFlipX());
    if ((before ^ handle) & 2)
        setFlipY(!IsFlipY());
    if (angle != 0.0) {
        double nx = GetOriginX() + GetSizeX() / 2.0;
        double ny = GetOriginY() + GetSizeY() / 2.0;
        rotatePoint(&nx, &ny, angle, cx, cy);
        SetOrigin(nx - GetSizeX() / 2.0, ny - GetSizeY() / 2.0);
    }
    mShadow.invalidateCache();
}

void CQVPicture::ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers)
{
    if (!dx || !dy || (modifiers & kShiftModifier))
        return;
    keepCornerProportions(handle, mdLastSizeX, mdLastSizeY, GetAngle(), dx, dy);
}

// ---- Drawing -----------------------------------------------------------------------------

void CQVPicture::Draw(const CDDDrawer* drawer, bool, bool, bool mergePass)
{
    if (!drawer)
        return;
    if (HasShadow() && !drawer->mShadowPass)
        mShadow.draw(this, drawer);
    // Per card, a merged picture shows only what its card gives it.
    if ((mergePass || drawer->mPrinting) && !imageSuitableToState().isValid())
        return;

    const double x = GetOriginX(), y = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    platform::BezierPath clip = drawer->PathRect(x, y, w, h);
    const bool stroked = IsStroked();
    const bool linear = GetFillingType() == fillTypeLinearGradient;
    mPicture->draw(x, y, w, h, mbMasked, &mMask, isTintedImage(), GetTintImageColor(),
                   mfImageOpacity, drawer, mPlacing, GetAngle(), IsFlipX(), IsFlipY(), false,
                   mfTileScale, &clip, 0.0, mbPictureSourceState ? fillingFit : fillingStretch, 0,
                   stroked ? GetStrokeColor() : nullptr, stroked ? GetPen() : nullptr, IsFilled(),
                   linear ? GetGradientAngle() : GetGradientRadialAngle(),
                   linear ? GetGradientOffset() : GetGradientRadialOffset(), GetGradientRadius(),
                   GetGradientWidth(), GetFirstGradientFillColor(), GetSecondGradientFillColor(),
                   GetFillingType());
    if (IPageObjectHost* host = IPageObjectHost::shared(); host && host->isDropTarget(this))
        drawer->DrawSelectionDropBox(x, y, w, h, GetAngle());
}

// ---- Storage -------------------------------------------------------------------------------

std::optional<std::uint64_t> CQVPicture::recordGeneration() const
{
    if (typeid(*this) != typeid(CQVPicture) || isEditing())
        return std::nullopt;
    return appearanceGeneration();
}

bool CQVPicture::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVComponent::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("Opacity", mfImageOpacity);
        archive.SetData("Mask", mbMasked);
        // A picture known only by its file is written with its data; in a
        // package its own copy of the file is stored as it is, unread.
        if (mPicture->getData().isNull() && !mPicture->getDataRef().isEmpty() &&
            (archive.GetPackageType() != packageTypePackage ||
             mPicture->ownTempCopyPath().isEmpty()))
            GetObjectData();
        const CDDString reference = mPicture->getDataRef();
        archive.SetData("Picture", *mPicture);
        archive.SetData("Data Ref", mPicture->getDataRef());
        mPicture->setDataRef(reference);
        archive.SetData("Picture Mask", mMask);
        archive.SetData("Mask Data Ref", mMask.getDataRef());
        archive.SetData("Place Mode", mPlacing);
        archive.SetData("Tile Scale", mfTileScale);
        archive.SetData("Picture Source", mPictureSource);
        archive.SetData("Picture Source State", mbPictureSourceState);
        archive.SetData("Has SrcRect", hasSrcRect());
        if (hasSrcRect()) {
            const QRectF src = mPicture->getSrcRect();
            archive.SetData("SrcRectX", src.x());
            archive.SetData("SrcRectY", src.y());
            archive.SetData("SrcRectWidth", src.width());
            archive.SetData("SrcRectHeight", src.height());
        }
        archive.SetData("Replaceable", mbReplaceable);
        if (!mDataArray.isEmpty()) {
            QVariantList files;
            for (const QString& file : mDataArray)
                files << file;
            archive.SetData("DataArray", files);
        }
        return true;
    }

    QVariantList files;
    mDataArray.clear();
    if (archive.GetData("DataArray", &files)) {
        for (const QVariant& file : files) {
            if (file.typeId() == QMetaType::QString)
                mDataArray << file.toString();
        }
    }
    archive.GetData("Opacity", &mfImageOpacity);
    archive.GetData("Mask", &mbMasked);

    CDDString stored;
    archive.GetData("Data Ref", stored);
    const QString storedName = stored.getData();
    if (!storedName.isEmpty())
        mPicture->setDataRef(CDDPicture::dataRefInPackage(archive.GetArchivePath(), storedName));
    archive.GetData("Picture", *mPicture);
    if (storedName.isEmpty())
        mPicture->setDataRef(CDDString(nameWithoutFullSize(mPicture->getData())));
    if (archive.GetPackageType() == packageTypePackage && !mPicture->getDataRef().isEmpty())
        mPicture->fetchIntoTemp(nullptr);

    readMask(archive);

    int placing = mPlacing;
    if (archive.GetData("Place Mode", &placing))
        mPlacing = placing;
    if (!archive.GetData("Tile Scale", &mfTileScale)) {
        // Documents from before tiling was offered: one tile per image point.
        const double area = mPicture->getImageSizeX() * mPicture->getImageSizeY();
        mfTileScale = area < 1.0 ? 1.0f : float(area);
    }
    mPictureSource = 0;
    archive.GetData("Picture Source", &mPictureSource);
    mbPictureSourceState = false;
    archive.GetData("Picture Source State", &mbPictureSourceState);
    bool hasRect = false;
    if (archive.GetData("Has SrcRect", &hasRect) && hasRect) {
        float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
        archive.GetData("SrcRectX", &x);
        archive.GetData("SrcRectY", &y);
        archive.GetData("SrcRectWidth", &w);
        archive.GetData("SrcRectHeight", &h);
        mPicture->setSrcRect(x, y, w, h);
    }
    archive.GetData("Replaceable", &mbReplaceable);

    // Older documents kept the tint as a flag of its own.
    bool tint = false;
    if (archive.GetData("Tint", &tint) && tint) {
        SetFilled(true);
        CDDColor color = mColor;
        archive.GetData("Color", color);
        SetTintImageColor(&color);
    }
    mPicture->updateCash();
    mShadow.invalidateCache();
    return true;
}

void CQVPicture::readMask(const CDDArchive& archive)
{
    appearanceChanged();
    CDDString stored;
    archive.GetData("Mask Data Ref", stored);
    const QString storedName = stored.getData();
    if (!storedName.isEmpty())
        mMask.setDataRef(CDDPicture::dataRefInPackage(archive.GetArchivePath(), storedName));
    if (!archive.GetData("Picture Mask", mMask) && !mMask.getDataRef().isEmpty()) {
        Image image = applicationImageNamed(storedName);
        if (image.isNull()) {
            image = CDDPicture::getDataFromRef(mMask.getDataRef());
            if (!image.isNull()) {
                convertMaskImage(image);
                image.setName(storedName);
            }
        }
        if (image.isNull())
            qWarning().noquote() << QStringLiteral("Corrupted Picture Mask: '%1' and '%2' mask "
                                                   "data not found. Will be ignored.")
                                        .arg(storedName, mMask.getDataRef().getData());
        else
            mMask.setData(image);
    }
    if (storedName.isEmpty() && !mMask.getData().isNull())
        mMask.setDataRef(CDDString(nameWithoutFullSize(mMask.getData())));
    if (archive.GetPackageType() == packageTypePackage && !mMask.getDataRef().isEmpty()) {
        const CDDString name(storedName);
        mMask.fetchIntoTemp(&name);
    }
}
