#pragma once

// The page object that shows an image: a photo, clip art, a downloaded
// picture, or a per-card image taken from the merged contact or from a list
// of image files. Besides the base it holds the picture data (image, data
// reference and the source rectangle that crops it), a mask, an image
// opacity, a placing mode and tile scale, and the state of the per-card
// merge.
//
// The tint is the base fill: the picture is tinted exactly when the fill is
// on and its type is 0, in the fill colour.
//
// The source rectangle is in the image's own size units with its origin at
// the image's lower-left corner and y running up. Setting it keeps the
// display scale (image units per page point) unless the picture is tiled,
// so cropping makes the frame smaller and clearing the crop makes it whole
// again. In the canvas's crop mode a move slides the image inside the fixed
// frame, and a handle drag moves a frame edge together with the matching
// edge of the source rectangle, so that the image stays put on the page.

#include "model/CQVComponent.h"
#include "model/IPictureSource.h"

#include <QStringList>
#include <memory>

class CQVPicture : public CQVComponent, public IPictureSource
{
public:
    static constexpr int kClassID = 6;
    static constexpr float kDefaultTileScale = 7621.0f;

    CQVPicture();
    explicit CQVPicture(const CDDPicture& picture);
    ~CQVPicture() override;

    int getClassID() const override { return kClassID; }
    bool canRotate() const override { return true; }
    bool canFlipX() const override { return true; }
    bool canFlipY() const override { return true; }
    bool canFill() const override { return true; }
    // Tint and the two gradients; a picture is not filled with a picture.
    std::set<fillType> supportedFillingType() const override;
    bool canStrok() const override { return true; }
    bool CanHaveShadow() const override { return true; }
    bool canSetImage() const override { return true; }
    bool hasImage() const override { return true; }
    bool hasImageOriginalSize() const override { return true; }
    int GetMenuAllowMask() const override { return 4; }

    // Copies the base, the tint, placing, tile scale, opacity, data
    // reference, mirrors, image, crop and mask of another picture; not its
    // merge state, which belongs to the object that was merged.
    void Copy(const CQVComponent* source) override;

    // ---- Tint and fill -------------------------------------------------------
    // Turning the fill on makes it the tint.
    void SetFilled(bool filled) override;
    void SetFillingType(fillType type) override;
    const CDDColor* GetFillColor() const override { return &mColor; }
    void SetFillColor(const CDDColor* color) override;
    float GetOpacity() const override { return mColor.getOpacity(); }
    void SetOpacity(float opacity) override;
    bool isTintedImage() const override;
    void setTintedImage(bool tinted) override;
    const CDDColor* GetTintImageColor() const override { return &mColor; }
    void SetTintImageColor(const CDDColor* color) override { SetFillColor(color); }
    void SetFirstGradientFillColor(const CDDColor* color) override;
    void SetSecondGradientFillColor(const CDDColor* color) override;
    void SetGradientAngle(double angle) override;
    void SetGradientRadialAngle(double angle) override;
    void SetGradientOffset(double offset) override;
    void SetGradientRadialOffset(double offset) override;
    void SetGradientWidth(double width) override;
    void SetGradientRadius(double radius) override;

    // ---- Picture attributes ----------------------------------------------------
    bool IsMasked() const override { return mbMasked; }
    void SetMasked(bool masked) override;
    const CDDPicture* getMask() const override { return &mMask; }
    void setMask(const CDDPicture& mask) override;
    float GetImageOpacity() const override { return mfImageOpacity; }
    void SetImageOpacity(float opacity) override;
    void SetDataPlacing(placingMode placing) override;
    placingMode GetDataPlacing() const override { return placingMode(mPlacing); }
    void SetTileScale(double scale) override;
    double GetTileScale() const override { return mfTileScale; }
    bool isReplaceable() const override { return mbReplaceable; }
    void setReplaceable(bool replaceable) override
    {
        mbReplaceable = replaceable;
        appearanceChanged();
    }
    QString getURL() const override;
    QString getWebSiteURL() const override;
    void setDataRef(const CDDString& dataRef) override
    {
        mPicture->setDataRef(dataRef);
        appearanceChanged();
    }
    CDDString getDataRef() const override { return mPicture->getDataRef(); }
    void onDelete() override { mPicture->onDelete(); }

    // ---- Image -----------------------------------------------------------------
    // The image (a platform::Image), loaded from the data reference when the
    // picture holds none yet.
    QVariant GetObjectData() override;
    // Shows the image, or "merged_image_blank" for none; the picture no
    // longer shows a linked object.
    void SetObjectData(const QVariant& image) override;
    // Shows another image in the same frame; with cropToFit the new image is
    // cropped centrally to the frame's proportions.
    void setDataWithoutChangingBounds(const QVariant& image, bool cropToFit);
    // Whoever holds the picture may change it: the object counts as changed.
    CDDPicture* getData()
    {
        appearanceChanged();
        return mPicture.get();
    }
    const CDDPicture* getData() const { return mPicture.get(); }
    CQVComponent* GetQVFillingPicture() override { return this; }

    // ---- Source rectangle --------------------------------------------------------
    // Stores the shown part of the image, keeping the display scale unless
    // the picture is tiled. A step whose scale is undefined (a frame or an
    // old rectangle of no width or height) is refused and changes nothing.
    virtual void setSrcRect(double x, double y, double width, double height);
    virtual bool hasSrcRect() const { return mPicture->hasSrcRect(); }
    // The rectangle's values; without a crop, the whole image.
    virtual double getSrcRectX() const;
    virtual double getSrcRectY() const;
    virtual double getSrcRectWidth() const;
    virtual double getSrcRectHeight() const;
    // The rectangle at the start of the current mouse operation.
    virtual double getLastSrcX() const { return mdLastSrcX; }
    virtual double getLastSrcY() const { return mdLastSrcY; }
    virtual double getLastSrcWidth() const { return mdLastSrcWidth; }
    virtual double getLastSrcHeight() const { return mdLastSrcHeight; }
    // Shows the whole image again at the same display scale.
    void clearSrcRect();

    // ---- Per-card images -----------------------------------------------------------
    virtual void setPictureSourceState(bool state)
    {
        mbPictureSourceState = state;
        appearanceChanged();
    }
    bool getPictureSourceState() const override { return mbPictureSourceState; }
    // Choosing a source drops the files of the previous one.
    virtual void setPictureSource(int source);
    int getPictureSource() const override { return mPictureSource; }
    void setDataArray(const QStringList& files)
    {
        mDataArray = files;
        appearanceChanged();
    }
    const QStringList& dataArray() const { return mDataArray; }
    int mergeIndex() const { return mMergeIndex; }
    // True for a merged picture of a per-card source (1 to 4).
    bool haveIterator() const override;
    // What the picture shows in its merge state: its own image when the
    // state is off; for sources 1 to 4 the current card's file; none when
    // that cannot be read.
    QVariant imageSuitableToState();
    void SetValue(int value) override;
    void Reset() override;
    void Clear() override;

    // ---- Mouse operations ------------------------------------------------------------
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    int PickMyDot(double x, double y, double tolerance) override;
    void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                        int handle) override;
    void Move(double dx, double dy, const IEditingView* view) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;
    void ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers) override;

    // ---- Storage -------------------------------------------------------------------------
    // Stored names of picture and mask files are plain names inside the
    // document package; any other name is refused and nothing outside the
    // package is read.
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    std::optional<std::uint64_t> recordGeneration() const override;

    // ---- Drawing -------------------------------------------------------------------------
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool mergePass) override;

    // The image names the merge shows for a card without an image and for
    // the blank pass before printing.
    static const QString kMergedImageBlank;
    static const QString kTransparentImage;

protected:
    // Image units per page point, across and down; empty when undefined.
    bool displayScale(double* kx, double* ky) const;
    // The picture data again, showing the whole image.
    void dropSrcRect();
    void pictureChanged();
    void readMask(const CDDArchive& archive);

    float mfImageOpacity = 1.0f;
    bool mbMasked = false;
    std::unique_ptr<CDDPicture> mPicture;
    CDDPicture mMask;
    int mPlacing = 0;
    float mfTileScale = kDefaultTileScale;
    bool mbReplaceable = false;
    double mdLastSrcX = 0.0;
    double mdLastSrcY = 0.0;
    double mdLastSrcWidth = 0.0;
    double mdLastSrcHeight = 0.0;
    int mPictureSource = 0;
    bool mbPictureSourceState = false;
    QStringList mDataArray;
    int mMergeIndex = 0;
};
