#pragma once

// The base of every object that stands on a page: text boxes, text on a
// circle, linked text frames, shapes, pictures, barcodes, merge fields,
// groups and the document's default styles.
//
// It holds what all of them share: the unrotated bounds in points (y down),
// the turn about their centre (radians), the mirrors, fill colour (whose
// alpha is the object's opacity) and gradient, outline, drop shadow, text
// wrap mode and inset, and the cached wrap outline. It declares the one
// interface through which the canvas draws, picks and edits objects, the
// inspector reads and sets their properties and the document stores, draws
// and merges them. The base answers every operation in a neutral way (a
// capability query says no, a getter gives an empty value, a setter does
// nothing) unless it says otherwise, so that a kind overrides only what it
// has.
//
// The geometry setters SetOrigin and SetSize are const: kinds whose size
// follows their contents re-fit themselves from their const getters, so the
// geometry fields are mutable.
//
// Change notices of the origin, size, angle and editing state go to the
// registered model observer (IModelObserver); a change of the wrap outline
// posts "QVMaybeChangeTextWrapping" for the window of the object's document.

#include "drawing/CDDArchiveSerializable.h"
#include "drawing/CDDColor.h"
#include "drawing/CDDDrawable.h"
#include "drawing/CDDPen.h"
#include "drawing/CDDPicture.h"
#include "drawing/CDDShadow.h"
#include "drawing/CDDShadowCaster.h"
#include "drawing/CDDString.h"
#include "drawing/CDDVariant.h"
#include "drawing/CDDWrappingPath.h"
#include "model/CQVSnapObject.h"
#include "model/ComponentEnums.h"
#include "model/SRect.h"
#include "platform/graphics/BezierPath.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextStorage.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <memory>
#include <set>
#include <vector>

class CAddressFormat;
class CDDArchive;
class CDDDrawer;
class CDDText;
class IEditingView;

class CQVComponent : public CQVSnapObject,
                     public CDDArchiveSerializable,
                     public CDDShadowCaster,
                     public CDDDrawable
{
public:
    using ComponentList = std::vector<CQVComponent*>;
    using TextAttributes = platform::text::TextAttributes;
    using TextStorage = platform::text::TextStorage;

    // Handle numbers: column code 4 (left), 8 (middle) or 12 (right) plus row
    // code 1 (top), 2 (middle) or 3 (bottom); 0 is no handle, 10 (the
    // centre) never one.
    static constexpr int kNoHandle = 0;
    // Modifier flag of the Shift key in mouse events.
    static constexpr int kShiftModifier = 0x20000;
    // The bit that marks rotate cursors.
    static constexpr int kRotateCursorBit = 0x100;

    CQVComponent(double x, double y, double width, double height);
    ~CQVComponent() override;

    CQVComponent(const CQVComponent&) = delete;
    CQVComponent& operator=(const CQVComponent&) = delete;

    // ---- Snap values -----------------------------------------------------
    // Edges and centre of the turned bounds, as the snapping settings say:
    // both give left, right, centre (3); centres only the centre (1); edges
    // only left and right (2); neither 0. Without an array: the most a call
    // may write (kMostSnapValues).
    static constexpr int kMostSnapValues = 3;
    int getXSnapArrayFrom(float* values) const override;
    int getYSnapArrayFrom(float* values) const override;
    int getXSnapArrayTo(float* values) const override;
    int getYSnapArrayTo(float* values) const override;
    // Extents of the turned bounds.
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;
    float getMinSnapXTo() const override;
    float getMaxSnapXTo() const override;
    float getMinSnapYTo() const override;
    float getMaxSnapYTo() const override;

    // ---- Copying and storing ---------------------------------------------
    // Copies the bounds (in single precision), angle, shadow, gradient,
    // outline and fill; not the mirrors, the wrap type or the inset.
    virtual void Copy(const CQVComponent* source);
    // The base record of every page object (writes or reads as the archive
    // says); always true.
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 0; }
    virtual void Init() {}

    // ---- Geometry ----------------------------------------------------------
    // Stores the origin, announcing "originX" and "originY", and
    // invalidates the wrap outline.
    virtual void SetOrigin(double x, double y) const;
    double GetOriginX() const override { return mdOriginX; }
    double GetOriginY() const override { return mdOriginY; }
    // A negative width or height toggles the matching mirror at an adjusted
    // origin instead; an unchanged size changes nothing. Announces "sizeX"
    // and "sizeY", invalidates the wrap outline and the shadow's cache.
    virtual void SetSize(double width, double height) const;
    double GetSizeX() const override { return mdSizeX; }
    double GetSizeY() const override { return mdSizeY; }
    virtual bool sizeDependsOnContents() const { return false; }
    virtual bool canHaveSize(double width, double height) const { return true; }
    virtual double GetMinSizeX() const { return 0.0; }
    virtual double GetMaxSizeX() const;
    virtual double GetMinSizeY() const { return 0.0; }
    virtual double GetMaxSizeY() const;
    virtual bool canRotate() const { return false; }
    double GetAngle() const override { return mdAngle; }
    // Brings the angle into [−π, π]; an unchanged angle changes nothing.
    // Announces "rotateAngle", invalidates the outline and the shadow cache.
    virtual void SetAngle(double angle);
    virtual bool canFlipX() const { return false; }
    bool IsFlipX() const override { return _flipX; }
    virtual void setFlipX(bool flip);
    virtual bool canFlipY() const { return false; }
    bool IsFlipY() const override { return _flipY; }
    virtual void setFlipY(bool flip);
    virtual void Move(double dx, double dy, const IEditingView* view);
    // Scales and moves the object with the group box it belongs to.
    virtual void ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                                     double newX, double newY, double newWidth, double newHeight);
    // The rectangle to redraw, in single precision; grown by half the
    // amount on every side when asked.
    virtual QRectF GetNSDrawRect(bool grow, double amount) const;

    // ---- Drawing -----------------------------------------------------------
    // The flags are the kinds' to interpret: selected, being operated on,
    // output (printing and export: no placeholders or editing marks).
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override {}
    // Rendering outside any window (PDF data, drag images): the drawing
    // rectangle GetDrawRect(.., false, false), the size, and Draw as for
    // output without selection.
    QRectF drawableRect() const override;
    QSizeF drawableSize() const override;
    void drawWith(CDDDrawer& drawer) override;
    // Draw with the drawer and the first and last two flags; the five
    // numbers are not used by the base.
    virtual void DrawWithBleeds(const CDDDrawer* drawer, bool selected, double bleed, double cardX,
                                double cardY, double cardWidth, double cardHeight, bool highlighted,
                                bool output);
    virtual void DrawInPlace(double x, double y, double width, double height, CDDDrawer* drawer,
                             bool flag, const IEditingView* view)
    {}
    // The eight handles, as crop dots in the view's crop mode.
    virtual void DrawSelection(CDDDrawer* drawer, const IEditingView* view);
    // Stretches an object touching a card edge into the bleed of that width.
    virtual void MakeBleedCompatible(double bleed, double cardX, double cardY, double cardWidth,
                                     double cardHeight);

    // ---- Picking and mouse operations -------------------------------------
    // The band along the outline (rotation not applied): the object and
    // action 3 when the point lies within the tolerance of a side.
    virtual CQVComponent* PickMe(double x, double y, bool& selected, double tolerance,
                                 actionType& action, int modifiers);
    virtual CQVComponent* TestMe(double x, double y, bool& selected, double tolerance);
    virtual int PickMyDot(double x, double y, double tolerance);
    virtual int getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                                     pointsOfRectForCursorRects which);
    virtual void MoveDot(int& handle, double dx, double dy, const IEditingView* view);
    // Whether the turned bounds meet the rubber-band rectangle between the
    // two corners.
    virtual bool isIntersectRect(double x1, double y1, double x2, double y2);
    virtual void ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers) {}
    // Operation modes 2, 3, 5 and 8 keep the bounds and the handle at the
    // start of the operation.
    virtual void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                                int handle);
    virtual CQVComponent* PickText(double x, double y, double tolerance) { return nullptr; }

    // ---- Fill ----------------------------------------------------------------
    virtual bool canFill() const { return false; }
    virtual bool IsFilled() const { return m_bIsFilled; }
    virtual void SetFilled(bool filled);
    fillType GetFillingType() const override { return m_fillType; }
    virtual void SetFillingType(fillType type);
    virtual std::set<fillType> supportedFillingType() const { return {}; }
    // The fill colour and the first gradient colour keep the same red, green
    // and blue; each keeps its own alpha.
    const CDDColor* GetFillColor() const override { return &mColor; }
    virtual void SetFillColor(const CDDColor* color);
    // The alpha of the fill colour.
    virtual float GetOpacity() const;
    virtual void SetOpacity(float opacity);
    virtual QVariant GetFillingPicture() const { return QVariant(); }
    virtual void SetFillingPicture(const QVariant& image, const CDDString& dataRef) {}
    virtual void SetFillingStyle(fillingMode mode) {}
    virtual fillingMode GetFillingStyle() const { return fillingCover; }
    virtual void SetTileScale(double scale) {}
    virtual double GetTileScale() const { return 1.0; }
    virtual const CDDColor* GetFirstGradientFillColor() const { return &m_firstGradientColor; }
    virtual const CDDColor* GetSecondGradientFillColor() const { return &m_secondGradientColor; }
    virtual void SetFirstGradientFillColor(const CDDColor* color);
    virtual void SetSecondGradientFillColor(const CDDColor* color);
    virtual double GetGradientAngle() const { return m_gradientAngle; }
    virtual void SetGradientAngle(double angle)
    {
        m_gradientAngle = angle;
        appearanceChanged();
    }
    virtual double GetGradientRadialAngle() const { return m_gradientRadialAngle; }
    virtual void SetGradientRadialAngle(double angle)
    {
        m_gradientRadialAngle = angle;
        appearanceChanged();
    }
    virtual double GetGradientOffset() const { return m_gradientOffset; }
    virtual void SetGradientOffset(double offset)
    {
        m_gradientOffset = offset;
        appearanceChanged();
    }
    virtual double GetGradientRadialOffset() const { return m_gradientRadialOffset; }
    virtual void SetGradientRadialOffset(double offset)
    {
        m_gradientRadialOffset = offset;
        appearanceChanged();
    }
    virtual double GetGradientWidth() const { return m_gradientWidth; }
    virtual void SetGradientWidth(double width)
    {
        m_gradientWidth = width;
        appearanceChanged();
    }
    // Stored as a percentage: 0.25 is kept as 25.
    virtual double GetGradientRadius() const { return m_gradientRadius / 100.0; }
    virtual void SetGradientRadius(double radius)
    {
        m_gradientRadius = radius * 100.0;
        appearanceChanged();
    }

    // ---- Outline -------------------------------------------------------------
    virtual bool canStrok() const { return false; }
    virtual bool IsStroked() const { return mbHasOutline; }
    virtual void SetStroked(bool stroked);
    // Setting the outline's colour, width or style switches the outline on.
    const CDDColor* GetStrokeColor() const override { return &mOutlineColor; }
    virtual void SetStrokeColor(const CDDColor* color);
    float GetStrokeWidth() const override { return float(mOutlinePen.mWidth); }
    virtual void SetLineWidth(double width);
    virtual lineStyle GetLineStyle() const { return lineStyle(mOutlinePen.mStyle); }
    virtual void SetLineStyle(lineStyle style);
    virtual const CDDPen* GetPen() const { return &mOutlinePen; }
    // Whoever holds the pen may change it: the object counts as changed.
    virtual CDDPen* GetPen()
    {
        appearanceChanged();
        return &mOutlinePen;
    }

    // ---- Shadow --------------------------------------------------------------
    virtual bool CanHaveShadow() const { return false; }
    virtual bool HasShadow() const { return mbHasShadow; }
    virtual void SetHasShadow(bool hasShadow);
    virtual const CDDShadow* GetShadow() const { return &mShadow; }
    virtual double GetShadowOffsetDistance() const { return mShadow.getDistance(); }
    virtual void SetShadowOffsetDistance(double distance)
    {
        mShadow.setDistance(distance);
        appearanceChanged();
    }
    virtual double GetShadowOffsetAngle() const { return mShadow.getAngle(); }
    virtual void SetShadowOffsetAngle(double angle)
    {
        mShadow.setAngle(angle);
        appearanceChanged();
    }
    virtual double GetShadowBlurRadius() const { return mShadow.getShadowBlurRadius(); }
    virtual void SetShadowBlurRadius(double blur)
    {
        mShadow.setShadowBlurRadius(blur);
        appearanceChanged();
    }
    virtual void SetShadowColor(const CDDColor* color)
    {
        mShadow.setShadowColor(color);
        appearanceChanged();
    }
    virtual const CDDColor* GetShadowColor() const { return mShadow.getShadowColor(); }

    // ---- Text ------------------------------------------------------------------
    virtual bool canSetText() const { return false; }
    virtual bool canChangeTextStyle() const { return false; }
    virtual bool canAlignVertically() const { return false; }
    virtual TextStorage GetAttributedString() const { return TextStorage(); }
    virtual void SetAttributedString(const TextStorage& text) {}
    // The base's text colour is its fill colour.
    virtual const CDDColor* GetTextColor() const { return &mColor; }
    virtual void SetTextColor(const CDDColor* color) {}
    virtual textAlignment GetAlignment() const { return 0; }
    virtual void SetAlignment(textAlignment alignment) {}
    virtual bool canSetListType() const { return false; }
    virtual void SetListType(listType type) {}
    virtual listType GetListType() const { return listTypeNone; }
    virtual float GetSpacingCharacter() const { return 0.f; }
    virtual void SetSpacingCharacter(float kern) {}
    virtual void loosenKerning() {}
    virtual void tightenKerning() {}
    virtual float GetSpacingLine() const { return 0.f; }
    virtual void SetSpacingLine(float spacing) {}
    virtual float GetSpacingBeforeParagraph() const { return 0.f; }
    virtual void SetSpacingBeforeParagraph(float spacing) {}
    virtual float GetSpacingAfterParagraph() const { return 0.f; }
    virtual void SetSpacingAfterParagraph(float spacing) {}
    virtual bool canSetInsetOffset() const { return false; }
    virtual double GetInsetOffset() const { return 0.0; }
    virtual void SetInsetOffset(double inset) {}
    // No text, no font: a default font and no attributes.
    virtual QFont GetFont(bool* mixed) const { return QFont(); }
    virtual void SetFont(const QFont& font) {}
    virtual void SetFontSize(double size) {}
    virtual void ChangeFontSize(double delta) {}
    virtual TextAttributes GetFontAttr(bool* mixed) const { return TextAttributes(); }
    virtual void SetFontAttr(const TextAttributes* attributes, bool keepColor) {}
    virtual void setBaseline(float offset) {}
    virtual void changeBaseline(double delta) {}
    virtual void setBold(bool bold) {}
    virtual void setItalic(bool italic) {}
    virtual void outline() {}
    virtual void underline() {}
    virtual bool IsHyphenation() const { return false; }
    virtual void SetHyphenation(bool hyphenation) {}
    virtual bool IsEqualFont(const QFont& font) const { return false; }
    virtual bool IsEqualFontAttr(const TextAttributes& attributes) const { return false; }
    virtual bool containDataFields() const { return false; }
    virtual void setHighlightedDataField(int tag) {}
    virtual int getHighlightedDataField() const { return 0; }
    virtual textCategory GetTextCategory() const { return textCategoryNone; }
    virtual void SetTextCategory(textCategory category) {}
    virtual CQVComponent* GetObjectForTextCategory(textCategory category) { return nullptr; }
    virtual const CQVComponent* GetObjectForTextCategory(textCategory category) const
    {
        return nullptr;
    }
    // Writes up to capacity categories; answers how many.
    virtual int GetContainTextCategories(textCategory* categories, int capacity) const { return 0; }
    virtual void AnchorText(void* sender) {}
    virtual int numberOfDataFields() const { return 0; }
    virtual void setContainDataFields(bool contains) {}
    virtual void SyncLinkedHeight() {}
    virtual bool setFormat(const CAddressFormat* format, int mode) { return false; }
    virtual const CAddressFormat* getFormat() const { return nullptr; }
    virtual bool canHighlighted() const { return false; }
    virtual void SetString(const CDDString& string) {}
    virtual QString GetTextData() const { return QString(); }
    // The object whose text is held in that storage; none in the base.
    virtual CQVComponent* isTextEqual(const TextStorage* storage) { return nullptr; }
    virtual CDDText* GetText() { return nullptr; }
    virtual void SetString2(bool toFrom, textCategory category, addressType type,
                            const CDDString& value, textCategory containerCategory, bool flag)
    {}
    virtual bool canSetTextCapitalization() const { return false; }
    virtual enTextCapitalization textCapitalization() const { return textCapitalizationNone; }
    virtual void setTextCapitalization(enTextCapitalization capitalization) {}
    virtual int GetLocation() const { return -1; }
    virtual void spellCheckingForNextSubComponent() {}

    // ---- Editing ---------------------------------------------------------------
    virtual bool isEditing() const { return m_bEditing; }
    // Announces "editing" when the state changes.
    virtual void setEditing(bool editing);
    virtual bool isFieldEditor() const { return false; }
    virtual double GetEditingOriginX() const { return GetOriginX(); }
    virtual double GetEditingOriginY() const { return GetOriginY(); }
    virtual double GetEditingSizeX() const { return GetSizeX(); }
    virtual double GetEditingSizeY() const { return GetSizeY(); }
    // What starts editing (an event, a view or an editor) is passed through
    // to the kind's text; the base does nothing.
    virtual void startEditText(void* context) {}
    virtual void startEditText2(void* context, double x, double y) { startEditText(context); }
    virtual CQVComponent* endEditText() { return this; }

    // ---- Pictures ----------------------------------------------------------------
    virtual bool canSetImage() const { return false; }
    virtual bool hasImage() const { return false; }
    virtual bool isTintedImage() const { return false; }
    virtual void setTintedImage(bool tinted) {}
    virtual const CDDColor* GetTintImageColor() const { return nullptr; }
    virtual void SetTintImageColor(const CDDColor* color) {}
    virtual bool IsMasked() const { return false; }
    virtual void SetMasked(bool masked) {}
    virtual const CDDPicture* getMask() const { return nullptr; }
    virtual void setMask(const CDDPicture& mask) {}
    float GetImageOpacity() const override { return 1.f; }
    virtual void SetImageOpacity(float opacity) {}
    virtual bool hasImageOriginalSize() const { return false; }
    virtual bool isReplaceable() const { return false; }
    virtual void setReplaceable(bool replaceable) {}
    virtual QString getURL() const { return QString(); }
    virtual QString getWebSiteURL() const { return QString(); }

    // ---- Vector shapes ---------------------------------------------------------
    virtual bool canSetShape() const { return false; }
    virtual compType getType() const { return compType(0); }
    virtual void setType(compType type) {}
    virtual bool canCurved() const { return false; }
    virtual double GetCurveRadius() const { return 0.0; }
    virtual void SetCurveRadius(double radius) {}
    virtual bool canChangeSideCount() const { return false; }
    virtual double GetSideCount() const { return 0.0; }
    virtual void SetSideCount(double count) {}

    // ---- Objects answering in place of this one --------------------------------
    // The object itself, in every situation.
    virtual ComponentList GetRespondingComponents(qv_situation situation);
    virtual QVariantList getSelectedItems() { return {}; }
    virtual ComponentList deleteSubComponents() { return {}; }
    virtual ComponentList getSubComponents() { return {}; }
    virtual ComponentList getSelectedSubComponents() { return {}; }
    virtual QVariantList getHighlightedItems() { return {}; }
    virtual void clearSelectedSubComponents() {}
    virtual bool canPickSubComponents() const { return false; }
    // PickMe at (x, y); the size is not used by the base.
    virtual CQVComponent* PickMyRect(double x, double y, double width, double height,
                                     bool& selected, double tolerance, actionType& action,
                                     int modifiers);
    virtual CQVComponent* PickSubComponent(double x, double y, bool& selected, double tolerance,
                                           actionType& action, int modifiers)
    {
        return nullptr;
    }

    // ---- Text wrap ---------------------------------------------------------------
    // The cached outline's values when there is one, else the fields.
    virtual double GetInset() const;
    virtual void SetInset(double inset);
    virtual textWrap GetWrapType() const;
    virtual void SetWrapType(textWrap type);
    virtual bool IsConvex() const { return true; }
    // The object's outline, unturned: the bounds in single precision.
    virtual platform::BezierPath GetPath() const;
    // The cached wrap outline, rebuilt when the geometry changed; the object
    // keeps ownership.
    virtual std::vector<CDDWrappingPath*> GetPathForTextWrap();

    virtual int GetMenuAllowMask() const { return 0; }
    virtual void didSetForSubcomponents() {}
    virtual void onDelete() {}

    // ---- Merge -----------------------------------------------------------------
    virtual addressType GetAddressType() const { return addressTypeNone; }
    virtual void SetAddressType(addressType type) {}
    virtual bool IsPreferredAddress() const { return true; }
    virtual void SetPreferredAddress(bool preferred) {}
    virtual void SetDataFormat(const CDDString& format) {}
    virtual CDDString GetDataFormat() const { return CDDString(); }
    virtual void setLabel(const CDDString& label) {}
    // No label: a value that holds no string.
    virtual CDDString getLabel() const;
    // The image (or other data) a picture shows, as a value of its own kind.
    virtual QVariant GetObjectData() { return QVariant(); }
    virtual void SetObjectData(const QVariant& data) {}
    virtual bool updateFormatRules() { return false; }
    virtual bool updatePhoneticRules(bool flag) { return false; }
    virtual void SetDataPlacing(placingMode placing) {}
    virtual placingMode GetDataPlacing() const { return placingProportional; }
    virtual bool haveIterator() const { return false; }
    virtual void Reset() {}
    virtual void Clear() {}
    virtual void SetValue(int value) {}
    virtual void SetValue2(const CDDVariant& value) {}
    // The picture object that fills a shape.
    virtual CQVComponent* GetQVFillingPicture() { return nullptr; }
    virtual void SetQVFillingPicture(const CQVComponent* picture) {}
    // The handle's position, turned with the object; a null pointer skips
    // that coordinate.
    virtual void GetDotCoord(int handle, double* x, double* y) const;
    virtual void setDataRef(const CDDString& dataRef) {}
    virtual CDDString getDataRef() const { return CDDString(); }
    virtual bool GetToFrom() const { return true; }
    virtual void SetToFrom(bool toFrom) {}
    // The turned bounds (or the bounds themselves when unrotated is asked).
    virtual void GetDrawRect(double* left, double* top, double* right, double* bottom, bool flag,
                             bool unrotated) const;
    // Moves the object so that its centre lies at the radius from (x, y)
    // along the line through both.
    virtual void ChangeObjectRadius(double radius, double x, double y);

    // ---- Appearance ------------------------------------------------------------
    // A number that is new whenever what the object draws may have changed:
    // every setter of what it draws, every announced change (which covers
    // edits through its key-value wrapper and their undo) and every non-const
    // access to a part it draws from (pen, text, symbol, picture data) takes
    // a fresh one. The numbers are unique in the process, so an object made
    // where a destroyed one lay never shows the other's number. Caches of
    // drawn objects compare it to know whether what they kept still holds.
    std::uint64_t appearanceGeneration() const { return mAppearance; }
    void appearanceChanged() const;
    // For the kinds whose stored record is made from their own state alone:
    // a number that is new whenever that record may change (the appearance
    // number, and those of the parts stored with the object), so that a save
    // may write the record it made last time again. Empty for every other
    // kind and while the object is being edited: their records are made anew
    // at every save. Writing a record leaves the number as it is.
    virtual std::optional<std::uint64_t> recordGeneration() const { return std::nullopt; }

    // ---- Not virtual -------------------------------------------------------------
    void SetNSBoundRect(const QRectF& rect);
    // The bounds, and the bounds at the start of the current operation, in
    // single precision.
    QRectF GetNSBoundRect() const;
    QRectF GetNSLastRect() const;
    // Marks the wrap outline stale and tells the document's window that text
    // wrapping around the object may change.
    void InvalidateLastPathValid() const;

    // The handle of the rectangle under the point, 0 when none. The origin
    // side wins over the far side and the far side over the middle.
    static int PickDot(double x, double y, double tolerance, double originX, double originY,
                       double width, double height);
    // Moves the sides that the handle holds by (dx, dy). With allowFlip, a
    // side dragged across the opposite one mirrors the handle (written
    // back) and keeps the size positive.
    static void ChangeBoundWithDot(int& handle, double dx, double dy, double& x, double& y,
                                   double& width, double& height, bool allowFlip);
    // Squares of side 2 × tolerance on the handles of the cursor type, or for
    // a rotate cursor just outside the matching corners of the rectangle
    // turned by the angle. Answers the number written (at most 4).
    static int getCursorRectsByType(cursorType type, SRect* rects, double tolerance, double x,
                                    double y, double width, double height, double angle,
                                    pointsOfRectForCursorRects which);
    // Reads one page object from a record; none for a writing archive, a
    // record of no known kind or one its kind cannot read (those records are
    // noted in the CQVReadReport in effect, see model/CQVReadReport.h). Appends the new
    // object to the list (when given and not there yet). The caller owns it.
    static CQVComponent* SerializeFromArchive(const CDDArchive& archive, ComponentList* list,
                                              CQVComponent* style);
    static bool comparePositionByX(const CQVComponent* a, const CQVComponent* b);
    static bool comparePositionByY(const CQVComponent* a, const CQVComponent* b);

protected:
    // Turns a negative width or height into a mirror and a moved origin;
    // leaves both non-negative.
    void mirrorNegativeSize(double& width, double& height) const;
    // Sends the change notices of a key to the observer.
    void willChangeValueForKey(const char* key) const;
    void didChangeValueForKey(const char* key) const;
    // The turned corners of the bounds: top-left, top-right, bottom-right,
    // bottom-left.
    void turnedCorners(double xs[4], double ys[4]) const;

    bool mbHasShadow = false;
    CDDShadow mShadow;
    bool m_bEditing = false;
    mutable double mdOriginX = 0.0;
    mutable double mdOriginY = 0.0;
    mutable double mdSizeX = 0.0;
    mutable double mdSizeY = 0.0;
    double mdAngle = 0.0;
    bool _flipX = false;
    bool _flipY = false;
    CDDColor mColor;
    double mdLastOriginX = 0.0;
    double mdLastOriginY = 0.0;
    double mdLastSizeX = 0.0;
    double mdLastSizeY = 0.0;
    int mLastOperDot = 0;
    CDDColor mOutlineColor{0.f, 0.f, 0.f, 1.f};
    CDDPen mOutlinePen;
    bool mbHasOutline = false;
    double _dSnapshotOriginX = 0.0;
    double _dSnapshotOriginY = 0.0;
    double _dSnapshotSizeX = 0.0;
    double _dSnapshotSizeY = 0.0;
    std::unique_ptr<CDDWrappingPath> mLastPath;
    mutable bool mbIsLastPathValid = false;
    double mdInset = 0.0;
    bool mbIsConvex = true;
    textWrap mTextWrapType = textWrapNone;
    CDDColor m_firstGradientColor;
    CDDColor m_secondGradientColor;
    double m_gradientAngle = 0.0;
    double m_gradientOffset = 0.0;
    double m_gradientRadialAngle = 0.0;
    double m_gradientRadialOffset = 0.0;
    bool m_bIsFilled = false;
    fillType m_fillType = fillTypeColor;
    double m_gradientRadius = 50.0;
    double m_gradientWidth = 0.0;

private:
    // Set while the constructor runs: an object being built is watched by
    // nobody, so it announces nothing.
    mutable bool mConstructing = true;
    mutable std::uint64_t mAppearance;
};
