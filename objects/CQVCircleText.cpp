/*
 * Shows words round a circle and lets the canvas pick, resize and edit them. The text direction is
 * held as an angle, a flag and an alignment bit, which SetRightTextDirection changes together; a
 * drag through the box from top to bottom reverses it. Drawing, picking and the marquee share one
 * list of glyph places, and while it is empty the last two go by the box. Edited words come back
 * from a sheet run by the host and pass through replaceWords to replaceText, which registers the
 * undo.
 */
#include "objects/CQVCircleText.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "objects/IPageObjectHost.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"
#include "text/CCircleTextContainer.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <memory>

using platform::text::TextStorage;

namespace {

constexpr float kHalfTurn = 1.5707964f;

bool isSideHandle(int handle)
{
    return handle == 6 || handle == 14 || handle == 9 || handle == 11;
}

} // namespace

CQVCircleText::CQVCircleText(const CQVComponent* style) : CQVText(style, true)
{
    initCircle();
}

CQVCircleText::CQVCircleText(double x, double y, double width, double height,
                             const CQVComponent* style)
    : CQVText(x, y, width, height, style, true)
{
    initCircle();
}

CQVCircleText::CQVCircleText(double x, double y, const CQVComponent* style)
    : CQVText(x, y, style, true)
{
    initCircle();
    mText.setAttributedString(TextStorage(
        platform::localized(QStringLiteral("cc"), QStringLiteral("Sample Circular Text"))));
}

CQVCircleText::~CQVCircleText() = default;

void CQVCircleText::initCircle()
{
    SetRightTextDirection(true);
}

void CQVCircleText::SetRightTextDirection(bool right)
{
    mTextRotationAngle = right ? kHalfTurn : -kHalfTurn;
    mInverted = !right;
    // The low four bits are kept and all higher ones dropped before the new direction's bit goes
    // in. Draw passes on angle, flag and alignment separately, so changing one alone would leave
    // them at odds.
    SetAlignment(
        textAlignment((mAlignment & 0x0f) | (right ? kRightDirectionBit : kInvertedDirectionBit)));
}

bool CQVCircleText::Serialize(const CDDArchive& archive, ComponentList*)
{
    CQVText::Serialize(archive, nullptr);
    if (archive.IsStoring()) {
        archive.SetData("Text Rotation Angle", mTextRotationAngle);
        archive.SetData("Circle Text Is Inverted", mInverted);
        archive.SetData("Format String", mFormatString);
        archive.SetData("Delimiter String", mDelimiterString);
        return true;
    }
    // The keys must match those stored above. Angle and flag are read straight into the fields,
    // without SetRightTextDirection, and so come back as stored.
    archive.GetData("Text Rotation Angle", &mTextRotationAngle);
    archive.GetData("Circle Text Is Inverted", &mInverted);
    archive.GetData("Format String", mFormatString);
    archive.GetData("Delimiter String", mDelimiterString);
    return true;
}

// ---- Drawing ------------------------------------------------------------------------

void CQVCircleText::Draw(const CDDDrawer* drawer, bool, bool, bool)
{
    // In a shadow pass the cache is left alone and no shadow is drawn, so drawing a shadow cannot
    // start another.
    const bool shadowPass = drawer && drawer->mShadowPass;
    // The shadow follows the glyphs, which move with every change of the
    // text or the box: it is rendered anew at each draw.
    if (!shadowPass && !isEditing())
        mShadow.invalidateCache();
    if (mbHasShadow && drawer && !shadowPass)
        mShadow.draw(this, drawer);
    // A null drawer still reaches this call, while the shadow and the drop frame are skipped.
    drawCircleText(mText, mdOriginX, mdOriginY, mdSizeX, mdSizeY, false, mFillBackground,
                   &mBackgroundColor, mAlignment, false, drawer, mdAngle,
                   double(mTextRotationAngle), mInverted, false, mAlignment, mGlyphLocations);
    // The object under a picture being dragged onto the canvas.
    IPageObjectHost* host = IPageObjectHost::shared();
    if (drawer && host && host->isDropTarget(this))
        drawer->DrawSelectionDropBox(mdOriginX, mdOriginY, mdSizeX, mdSizeY, mdAngle);
}

void CQVCircleText::DrawSelection(CDDDrawer* drawer, const IEditingView* view)
{
    CQVComponent::DrawSelection(drawer, view);
}

// ---- Picking --------------------------------------------------------------------------

QRectF CQVCircleText::glyphBox(const QVAGlyphLocation& g)
{
    double xs[4] = {g.x, g.x, g.x + g.width, g.x + g.width};
    double ys[4] = {g.y, g.y + g.height, g.y + g.height, g.y};
    // Corner 0 is the pivot, so the loop starts at 1. The result is the upright box round the
    // turned glyph: 4 by 8 becomes 8 by 4 after a quarter turn.
    for (int i = 1; i < 4; ++i)
        rotatePoint(&xs[i], &ys[i], g.angle, g.x, g.y);
    const auto [minX, maxX] = std::minmax_element(xs, xs + 4);
    const auto [minY, maxY] = std::minmax_element(ys, ys + 4);
    return QRectF(QPointF(*minX, *minY), QPointF(*maxX, *maxY));
}

bool CQVCircleText::hitsGlyph(double x, double y) const
{
    return std::any_of(
        mGlyphLocations.begin(), mGlyphLocations.end(), [x, y](const QVAGlyphLocation& g) {
            const QRectF box = glyphBox(g);
            return x > box.left() && x < box.right() && y > box.top() && y < box.bottom();
        });
}

CQVComponent* CQVCircleText::PickMe(double x, double y, bool& selected, double, actionType& action,
                                    int)
{
    if (!(x > mdOriginX && x < mdOriginX + mdSizeX && y > mdOriginY && y < mdOriginY + mdSizeY))
        return nullptr;
    if (mGlyphLocations.empty() || hitsGlyph(x, y))
        return this;
    // Between the glyphs an unselected text is not picked, which leaves objects behind it within
    // reach; a selected one is taken there by its frame.
    if (!selected) {
        action = actionTypeBody;
        return nullptr;
    }
    action = actionTypeFrame;
    return this;
}

CQVComponent* CQVCircleText::TestMe(double x, double y, bool&, double)
{
    // The whole box counts here: neither the glyph places nor the selected flag is consulted.
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, mdOriginX + mdSizeX / 2, mdOriginY + mdSizeY / 2);
    const bool inside =
        x > mdOriginX && x < mdOriginX + mdSizeX && y > mdOriginY && y < mdOriginY + mdSizeY;
    return inside ? this : nullptr;
}

bool CQVCircleText::isIntersectRect(double x1, double y1, double x2, double y2)
{
    if (mGlyphLocations.empty())
        return CQVComponent::isIntersectRect(x1, y1, x2, y2);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // A marquee in the open middle of the circle that overlaps no glyph box selects nothing. Boxes
    // that only touch it do not count.
    return std::any_of(
        mGlyphLocations.begin(), mGlyphLocations.end(), [=](const QVAGlyphLocation& g) {
            const QRectF box = glyphBox(g);
            return box.right() > x1 && x2 > box.left() && box.bottom() > y1 && y2 > box.top();
        });
}

int CQVCircleText::PickMyDot(double x, double y, double tolerance)
{
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, mdOriginX + mdSizeX / 2, mdOriginY + mdSizeY / 2);
    return CQVComponent::PickMyDot(x, y, tolerance);
}

int CQVCircleText::getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                                        pointsOfRectForCursorRects which)
{
    return CQVComponent::getCursorRectsByType(type, rects, tolerance, which);
}

// ---- Resizing about the centre ---------------------------------------------------------

void CQVCircleText::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    if (mdAngle != 0.0)
        rotatePoint(&dx, &dy, -mdAngle, 0.0, 0.0);
    const double w0 = mdSizeX;
    const double h0 = mdSizeY;
    const bool tall = h0 > w0;
    // A box of no size has no proportion to keep; the step is refused
    // rather than turning the box into infinities.
    const double divisor = tall ? h0 : w0;
    if (!(divisor > 0.0))
        return;
    const double proportion = tall ? w0 / h0 : h0 / w0;
    const float centreX = float(mdOriginX + w0 / 2);
    const float centreY = float(mdOriginY + h0 / 2);

    // Kept because the base may change the handle. A change in bit 2 means the box was pulled
    // through itself from top to bottom, which reverses the text; a sideways pass does not.
    const int oldHandle = handle;
    CQVComponent::MoveDot(handle, dx, dy, view);
    if (handle != oldHandle && (handle & 2) != (oldHandle & 2))
        SetRightTextDirection(!GetRightTextDirection());

    // Doubling the base's change moves the opposite edge just as far. When the right handle of a
    // 100 by 50 box moves 10, the base makes it 110 wide and w becomes 220 - 100 = 120; h stays
    // 50.
    double w = 2 * GetSizeX() - w0;
    double h = 2 * GetSizeY() - h0;
    // At a corner the longer side leads and the other follows the old proportion: w = 120 gives h
    // = 60. Side handles change one measure alone.
    if (!isSideHandle(handle)) {
        if (tall)
            w = proportion * h;
        else
            h = proportion * w;
    }
    CQVComponent::SetSize(w, h);
    // The box turns about its centre, and the centre is put back here, so the angle needs no
    // further correction.
    CQVComponent::SetOrigin(centreX - w / 2, centreY - h / 2);
}

// ---- Editing ------------------------------------------------------------------------------

void CQVCircleText::startEditText(void*)
{
    setEditing(true);
    IPageObjectHost* host = IPageObjectHost::shared();
    if (!host) {
        // No window to show the sheet in.
        setEditing(false);
        return;
    }
    // The callback holds this, so the object must live until the sheet answers. An answer without
    // words leaves the text as it was, and editing ends either way.
    host->runCircleTextSheet(this, mText.contents().string(), [this](std::optional<QString> words) {
        if (words)
            replaceWords(*words);
        endEditText();
    });
}

CQVComponent* CQVCircleText::endEditText()
{
    setEditing(false);
    return this;
}

void CQVCircleText::replaceWords(const QString& words)
{
    const TextStorage& old = mText.contents();
    if (old.string() == words)
        return;
    // All the new words take the look of the old first character, read before the text is
    // replaced.
    replaceText(TextStorage(words, old.attributesAt(0)));
    if (IPageObjectHost* host = IPageObjectHost::shared()) {
        if (platform::UndoManager* undo = host->undoManagerFor(this))
            undo->setActionName(
                platform::localized(QStringLiteral("cc"), QStringLiteral("Typing")));
    }
}

void CQVCircleText::replaceText(const TextStorage& text)
{
    // The whole old text goes into the inverse, so that undo brings back
    // every run's look, not only the first character's.
    const TextStorage old = mText.contents();
    SetAttributedString(text);
    IPageObjectHost* host = IPageObjectHost::shared();
    // Undo runs this same method, which registers the inverse of that change in turn. Without a
    // host or manager the text changes with no undo step.
    if (platform::UndoManager* undo = host ? host->undoManagerFor(this) : nullptr)
        undo->registerUndo([this, old] { replaceText(old); });
}

void CQVCircleText::SetObjectData(const QVariant& data)
{
    // Only an exact TextStorage or QString is taken; other types leave the text alone, even if
    // they could be converted. The first brings its own attributes, the second gets those from
    // GetFontAttr, and neither registers an undo here.
    if (data.canConvert<TextStorage>() && data.metaType() == QMetaType::fromType<TextStorage>()) {
        mText.setAttributedString(data.value<TextStorage>());
    } else if (data.metaType() == QMetaType::fromType<QString>()) {
        const TextAttributes attributes = GetFontAttr(nullptr);
        mText.setString(CDDString(data.toString()), &attributes);
    }
}
