#pragma once

// A vector shape whose interior can show a picture. The shape always owns one
// picture object; while the shape is filled with fill type 1 ("Image Fill")
// that picture follows the shape's bounds, turn and mirrors and is drawn
// clipped to the shape's outline, stretched, covering ("Fill") or fitted into
// it, with the picture's own mask, tint, opacity, placing and tile scale.
// Leaving fill type 1 keeps the picture, which is then neither drawn nor
// offered. The shape also draws the two gradient fills.
//
// The picture's attributes are offered through the shape only while it has
// an image; otherwise the getters answer neutral values and the setters
// change nothing but the shadow cache.
//
// Stored as the shape's record plus "Filling Mode" (0 and 1 exchanged
// against fillingMode, as documents have always had it) and the picture's
// own record nested under "QV Picture".

#include "objects/CQVBoxField.h"

#include <memory>

class CQVPicture;

class CQVFilledBasicShape : public CQVBoxField
{
public:
    static constexpr int kClassID = 19;

    // With a style object the shape takes its fill type, a copy of its fill
    // picture and its filling mode; without, fill type 0, an empty picture
    // and "Fill".
    explicit CQVFilledBasicShape(CQVComponent* style);
    CQVFilledBasicShape(double x, double y, double width, double height, CQVComponent* style);
    ~CQVFilledBasicShape() override;

    int getClassID() const override { return kClassID; }
    // The picture menu while the shape shows a picture, the shape menu
    // otherwise.
    int GetMenuAllowMask() const override { return hasImage() ? 4 : 64; }

    // ---- The fill picture ------------------------------------------------------
    // Filled, with fill type 1.
    bool hasImage() const override;
    bool canSetImage() const override { return true; }
    // The picture while the shape has an image, else none. The picture is
    // placed on the shape first, so that its frame is the shape's.
    CQVComponent* GetQVFillingPicture() override;
    // Replaces the picture by a new one copied from the given picture.
    void SetQVFillingPicture(const CQVComponent* picture) override;
    // The picture's image; none when it has none.
    QVariant GetFillingPicture() const override;
    void SetFillingPicture(const QVariant& image, const CDDString& dataRef) override;
    fillingMode GetFillingStyle() const override { return fillingMode(mFillingMode); }
    void SetFillingStyle(fillingMode mode) override;
    // The owned picture itself, whatever the fill type (never null).
    CQVPicture* fillPicture() const { return mpFillPicture.get(); }

    // ---- Picture attributes, forwarded while the shape has an image ---------------
    bool isTintedImage() const override;
    void setTintedImage(bool tinted) override;
    const CDDColor* GetTintImageColor() const override;
    void SetTintImageColor(const CDDColor* color) override;
    bool IsMasked() const override;
    void SetMasked(bool masked) override;
    const CDDPicture* getMask() const override;
    void setMask(const CDDPicture& mask) override;
    placingMode GetDataPlacing() const override;
    void SetDataPlacing(placingMode placing) override;
    double GetTileScale() const override;
    void SetTileScale(double scale) override;
    bool isReplaceable() const override;
    void setReplaceable(bool replaceable) override;
    // Whatever the fill type.
    float GetImageOpacity() const override;
    void SetImageOpacity(float opacity) override;

    // ---- Shape parameters -----------------------------------------------------------
    // A new outline clips the picture differently: its rendering is redone.
    void SetCurveRadius(double radius) override;
    void SetSideCount(double count) override;

    // ---- Drawing and storage -----------------------------------------------------------
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    std::optional<std::uint64_t> recordGeneration() const override;

private:
    void initFill(CQVComponent* style);
    // Puts the picture on the shape's bounds and, unless withTurn is false,
    // gives it the shape's turn and mirrors.
    void keepPictureOnShape(bool withTurn) const;
    void pictureChanged();

    std::unique_ptr<CQVPicture> mpFillPicture;
    int mFillingMode = fillingCover;
};
