#include "objects/CQVTableCell.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"

#include <QtDebug>
#include <algorithm>
#include <cmath>

namespace {

// Documents number the filling modes with Fill and Stretch the other way
// round from the drawing code; the exchange is its own inverse.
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

const CDDColor kHeaderGround(2.f / 3.f, 2.f / 3.f, 2.f / 3.f, 1.f);

} // namespace

CQVTableCell::CQVTableCell() : CQVComponent(0.0, 0.0, 0.0, 0.0)
{
    mbHasOutline = true;
    mText.SetInsetOffset(5.0);
    mText.SetFont(CCEnvironment::defaultFont());
}

CQVTableCell::CQVTableCell(CQVTableDirectGuide* left, CQVTableDirectGuide* right,
                           CQVTableDirectGuide* top, CQVTableDirectGuide* bottom)
    : CQVTableCell()
{
    mpLeftGuide = left;
    mpRightGuide = right;
    mpTopGuide = top;
    mpBottomGuide = bottom;
    mPlaceMode = placingMode(2);
    if (!left || !right || !top || !bottom)
        qWarning("failed initialize cell with missing direct guide");
}

CQVTableCell::~CQVTableCell() = default;

// ---- Lines and geometry ----------------------------------------------------------

CQVTableDirectGuide* CQVTableCell::directGuideAtPlugSide(tablePlugSide side) const
{
    CQVTableDirectGuide* guide = nullptr;
    switch (side) {
    case tablePlugSideLeft:
        guide = mpLeftGuide;
        break;
    case tablePlugSideRight:
        guide = mpRightGuide;
        break;
    case tablePlugSideTop:
        guide = mpTopGuide;
        break;
    case tablePlugSideBottom:
        guide = mpBottomGuide;
        break;
    default:
        break;
    }
    return guide ? guide : mpLeftGuide;
}

void CQVTableCell::setDirectGuide(CQVTableDirectGuide* guide, tablePlugSide side)
{
    switch (side) {
    case tablePlugSideLeft:
        mpLeftGuide = guide;
        break;
    case tablePlugSideRight:
        mpRightGuide = guide;
        break;
    case tablePlugSideTop:
        mpTopGuide = guide;
        break;
    case tablePlugSideBottom:
        mpBottomGuide = guide;
        break;
    default:
        break;
    }
}

void CQVTableCell::cellBoundBox(double* left, double* top, double* right, double* bottom) const
{
    if (!left || !top || !right || !bottom)
        return;
    if (!mpLeftGuide || !mpRightGuide || !mpTopGuide || !mpBottomGuide)
        return;
    *left = mpLeftGuide->position();
    *top = mpTopGuide->position();
    *right = mpRightGuide->position();
    *bottom = mpBottomGuide->position();
}

void CQVTableCell::cellBound(double* x, double* y, double* w, double* h) const
{
    if (!x || !y || !w || !h)
        return;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    cellBoundBox(&left, &top, &right, &bottom);
    *x = left;
    *y = top;
    *w = right - left;
    *h = bottom - top;
}

double CQVTableCell::cellBorderInset(tablePlugSide side) const
{
    const CQVTableDirectGuide* guide = directGuideAtPlugSide(side);
    return guide ? guide->GetPen()->mWidth / 2.0 : 0.0;
}

double CQVTableCell::level() const
{
    if (mpTopGuide)
        return mpTopGuide->position();
    return mpLeftGuide ? mpLeftGuide->position() : 0.0;
}

double CQVTableCell::level_v() const
{
    return mpLeftGuide ? mpLeftGuide->position() : 0.0;
}

bool CQVTableCell::equalLevel(const CQVTableCell* a, const CQVTableCell* b)
{
    return std::fabs(a->level() - b->level()) < TDGS_MIN_DIFFERRENCE;
}

bool CQVTableCell::lessLevel(const CQVTableCell* a, const CQVTableCell* b)
{
    return !equalLevel(a, b) && a->level() < b->level();
}

bool CQVTableCell::equalLevel_v(const CQVTableCell* a, const CQVTableCell* b)
{
    return std::fabs(a->level_v() - b->level_v()) < TDGS_MIN_DIFFERRENCE;
}

bool CQVTableCell::lessLevel_v(const CQVTableCell* a, const CQVTableCell* b)
{
    return !equalLevel_v(a, b) && a->level_v() < b->level_v();
}

// ---- Drawing ---------------------------------------------------------------------------

void CQVTableCell::drawCell(const CDDDrawer* drawer, double x, double y, double w, double h,
                            bool flag) const
{
    if (!drawer)
        return;
    if (mbHeader)
        drawer->DrawFilledBox(x, y, w, h, 0.0, &kHeaderGround);
    if (IsFilled()) {
        if (GetFillingType() == fillTypeColor) {
            drawer->DrawFilledBox(x, y, w, h, 0.0, &mColor);
        } else if (GetFillingType() == fillTypeImage) {
            platform::BezierPath clip = drawer->PathRect(x, y, w, h);
            mPicture.draw(x, y, w, h, false, nullptr, false, nullptr, mImageOpacity, drawer,
                          mPlaceMode, 0.0, false, false, false, mTileScale, &clip, 0.0,
                          mFillingMode, 0, nullptr, nullptr, false, 0.0, 0.0, 0.0, 0.0, nullptr,
                          nullptr, 0);
        }
    }
    const double l = cellBorderInset(tablePlugSideLeft);
    const double r = cellBorderInset(tablePlugSideRight);
    const double t = cellBorderInset(tablePlugSideTop);
    const double b = cellBorderInset(tablePlugSideBottom);
    mText.draw(x + l, y + t, w - (l + r), h - (t + b), false, false, nullptr, 255, false, drawer,
               GetAngle(), nullptr, nullptr, nullptr, drawer->mDrawGlyphPath, flag, true);
}

void CQVTableCell::copyCell(const CQVTableCell* other)
{
    if (!other)
        return;
    CQVComponent::Copy(other);
    mpLeftGuide = other->mpLeftGuide;
    mpRightGuide = other->mpRightGuide ? other->mpRightGuide : other->mpLeftGuide;
    mpTopGuide = other->mpTopGuide ? other->mpTopGuide : other->mpLeftGuide;
    mpBottomGuide = other->mpBottomGuide ? other->mpBottomGuide : other->mpLeftGuide;
    mbHeader = other->mbHeader;
}

void CQVTableCell::SetText(const TextStorage& text)
{
    mText.setAttributedString(text);
}

// ---- Fill and picture ---------------------------------------------------------------------

std::set<fillType> CQVTableCell::supportedFillingType() const
{
    return {fillTypeColor, fillTypeImage};
}

QVariant CQVTableCell::GetFillingPicture() const
{
    // A picture read from a package is loaded from its file on first use.
    if (mPicture.getData().isNull() && !mPicture.getDataRef().isEmpty())
        mPicture.setData(CDDPicture::getDataFromRef(mPicture.getDataRef()));
    return QVariant::fromValue(mPicture.getData());
}

void CQVTableCell::SetFillingPicture(const QVariant& image, const CDDString& dataRef)
{
    platform::Image picture;
    if (image.canConvert<platform::Image>())
        picture = image.value<platform::Image>();
    else if (image.canConvert<QImage>())
        picture = platform::Image::fromBitmap(image.value<QImage>());
    mPicture.setData(picture);
    mPicture.setDataRef(dataRef);
}

void CQVTableCell::SetTileScale(double scale)
{
    mTileScale = float(scale);
    mPicture.updateCash();
}

void CQVTableCell::SetDataPlacing(placingMode placing)
{
    mPlaceMode = placing;
    mPicture.updateCash();
}

float CQVTableCell::GetImageOpacity() const
{
    if (IsFilled() && GetFillingType() == fillTypeImage)
        return mImageOpacity;
    if (IsFilled() && GetFillingType() == fillTypeColor)
        return GetOpacity();
    return 1.f;
}

void CQVTableCell::SetImageOpacity(float opacity)
{
    if (IsFilled() && GetFillingType() == fillTypeImage)
        mImageOpacity = opacity;
    else if (IsFilled() && GetFillingType() == fillTypeColor)
        SetOpacity(opacity);
}

// ---- Text style -------------------------------------------------------------------------------

const CDDColor* CQVTableCell::GetTextColor() const
{
    return mText.getTextColor();
}

void CQVTableCell::SetTextColor(const CDDColor* color)
{
    if (color)
        mText.setTextColor(*color);
}

textAlignment CQVTableCell::GetAlignment() const
{
    return mText.GetAlignment();
}

void CQVTableCell::SetAlignment(textAlignment alignment)
{
    mText.SetAlignment(alignment);
}

float CQVTableCell::GetSpacingCharacter() const
{
    return mText.GetSpacingCharacter();
}

void CQVTableCell::SetSpacingCharacter(float kern)
{
    mText.SetSpacingCharacter(kern);
}

float CQVTableCell::GetSpacingLine() const
{
    return mText.GetSpacingLine();
}

void CQVTableCell::SetSpacingLine(float spacing)
{
    mText.SetSpacingLine(spacing);
}

float CQVTableCell::GetSpacingBeforeParagraph() const
{
    return mText.GetSpacingBeforeParagraph();
}

void CQVTableCell::SetSpacingBeforeParagraph(float spacing)
{
    mText.SetSpacingBeforeParagraph(spacing);
}

float CQVTableCell::GetSpacingAfterParagraph() const
{
    return mText.GetSpacingAfterParagraph();
}

void CQVTableCell::SetSpacingAfterParagraph(float spacing)
{
    mText.SetSpacingAfterParagraph(spacing);
}

double CQVTableCell::GetInsetOffset() const
{
    return mText.GetInsetOffset();
}

void CQVTableCell::SetInsetOffset(double inset)
{
    mText.SetInsetOffset(inset);
}

QFont CQVTableCell::GetFont(bool* mixed) const
{
    return mText.GetFont(mixed);
}

void CQVTableCell::SetFont(const QFont& font)
{
    mText.SetFont(font);
}

void CQVTableCell::SetFontAttr(const TextAttributes* attributes, bool)
{
    mText.SetFontAttr(attributes, false);
}

// ---- Storage
// --------------------------------------------------------------------------------------

bool CQVTableCell::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVComponent::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("Text Storage 2", mText);
        archive.SetData("Inset Offset", mText.GetInsetOffset());
        archive.SetData("Fill Type", int(GetFillingType()));
        archive.SetData("Filling Mode", storedFillingMode(mFillingMode));
        archive.SetData("Place Mode", int(mPlaceMode));
        archive.SetData("Tile Scale", mTileScale);
        archive.SetData("Image Opacity", mImageOpacity);
        if (GetFillingType() == fillTypeImage) {
            // In a package the picture's bytes go to a file of their own,
            // whose name the cell keeps, as a picture object does.
            const CDDString reference = mPicture.getDataRef();
            archive.SetData("QV Picture", mPicture);
            if (archive.GetPackageType() == packageTypePackage)
                archive.SetData("Data Ref", mPicture.getDataRef());
            mPicture.setDataRef(reference);
        }
        return true;
    }

    archive.GetData("Text Storage 2", mText);
    double inset = 0.0;
    if (archive.GetData("Inset Offset", &inset))
        mText.SetInsetOffset(inset);
    int value = int(m_fillType);
    if (archive.GetData("Fill Type", &value))
        m_fillType = fillType(value);
    if (archive.GetData("Filling Mode", &value))
        mFillingMode = fillingMode(storedFillingMode(value));
    if (archive.GetData("Place Mode", &value))
        mPlaceMode = placingMode(value);
    if (!archive.GetData("Tile Scale", &mTileScale)) {
        // Older cells stored no scale: take the area of the picture held at
        // this point, at least 1.
        const double area = mPicture.getImageSizeX() * mPicture.getImageSizeY();
        mTileScale = float(std::max(area, 1.0));
    }
    archive.GetData("Image Opacity", &mImageOpacity);
    if (GetFillingType() == fillTypeImage) {
        CDDString stored;
        archive.GetData("Data Ref", stored);
        const QString storedName = stored.getData();
        if (!storedName.isEmpty())
            mPicture.setDataRef(CDDPicture::dataRefInPackage(archive.GetArchivePath(), storedName));
        archive.GetData("QV Picture", mPicture);
        if (archive.GetPackageType() == packageTypePackage && !storedName.isEmpty())
            mPicture.fetchIntoTemp(nullptr);
    }
    return true;
}
