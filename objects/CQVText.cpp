/*
 * Draws and edits a text box whose frame fits itself to its content on demand. Many setters only
 * mark the box as stale; the geometry getters then call ExpandByText, which measures the shown
 * text and resizes and shifts the frame before any value is returned. What is shown is the typed
 * text during editing, a placeholder label when the text is empty, and otherwise a cached copy
 * with its letter case converted. An edge drag runs from StartOperation, which records the edge
 * and its limits, through repeated MoveDot calls that work in the box's own unrotated axes.
 */
#include "objects/CQVText.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "model/IModelObserver.h"

#include <QChar>
#include <QInputEvent>
#include <algorithm>
#include <cmath>
#include <utility>

using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

// Stands for "no limit" on the open side of a drag; SetMinMax pairs it with one real limit taken
// from the content size.
constexpr double kFarLimit = 1000000.0;

// White space alone separates words, so a letter after an apostrophe or hyphen is not capitalised:
// "o'neil" becomes "O'neil".
bool isWordBreak(char32_t c)
{
    return QChar::isSpace(c);
}

// Lower case, upper case or capitalised words of one stretch of a text;
// wordStart says whether the stretch begins a word.
QString convertStretch(const QString& s, enTextCapitalization mode, bool wordStart)
{
    switch (mode) {
    case textCapitalizationUpper:
        return s.toUpper();
    case textCapitalizationLower:
        return s.toLower();
    case textCapitalizationWords: {
        QString out;
        out.reserve(s.size());
        bool atStart = wordStart;
        // Goes by code points, not UTF-16 units, so a surrogate pair is converted as one
        // character.
        for (const char32_t c : s.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            out += atStart ? one.toUpper() : one.toLower();
            atStart = isWordBreak(c);
        }
        return out;
    }
    default:
        return s;
    }
}

} // namespace

// Has to be set again after attributes are copied onto the label, because those can carry the
// colour of ordinary text.
CDDColor CQVText::labelColor()
{
    return CDDColor(0.48f, 0.48f, 0.48f, 1.0f);
}

CQVText::CQVText(const CQVComponent* style, bool circle)
    : CQVComponent(0, 0, 0, 0), mText(circle), mLabel(false), mCapText(false)
{
    init(style);
}

CQVText::CQVText(double x, double y, const CQVComponent* style, bool circle)
    : CQVComponent(x, y, 10, 15), mText(circle), mLabel(false), mCapText(false)
{
    init(style);
    // Comes after init, so the minimum height is asked of a text that already has the style's
    // attributes.
    CQVComponent::SetSize(3.0, mText.minSizeY());
}

CQVText::CQVText(double x, double y, double width, double height, const CQVComponent* style,
                 bool circle)
    : CQVComponent(x, y, width, height), mText(circle), mLabel(false), mCapText(false)
{
    init(style);
}

CQVText::~CQVText() = default;

// Gives a new box its starting state, from the style if there is one. It leaves the box marked for
// fitting, so the size passed to a constructor can change at the first geometry query.
bool CQVText::init(const CQVComponent* style)
{
    appearanceChanged();
    if (style) {
        // The style's text look: its attributes (font, paragraph style) for
        // the label and the text, then its colour, alignment and fill.
        const TextAttributes attributes = style->GetFontAttr(nullptr);
        mLabel.SetFontAttr(&attributes, false);
        mLabel.SetFont(style->GetFont(nullptr));
        mText.SetFontAttr(&attributes, false);
        SetTextColor(style->GetTextColor());
        mAlignment = style->GetAlignment();
        mFillBackground = style->IsFilled();
        if (const CDDColor* fill = style->GetFillColor())
            mBackgroundColor = *fill;
    } else {
        mFillBackground = false;
        mAlignment = 0;
    }
    // Last word on the label's colour, since the style's attributes were applied to it above.
    mLabel.setTextColor(labelColor());
    mDontAutoResize = false;
    mLineNumber = -1;
    mCapitalization = textCapitalizationNone;
    setNeedAutoExpand(true);
    return true;
}

// ---- Storing and copying ------------------------------------------------------

void CQVText::Copy(const CQVComponent* source)
{
    // Takes over the look of another text box: fill, alignment and font attributes of text and
    // label. No string is copied in this method, and a source of another type gets no further than
    // the base class copy.
    appearanceChanged();
    CQVComponent::Copy(source);
    const auto* text = dynamic_cast<const CQVText*>(source);
    if (!text)
        return;
    mFillBackground = text->IsFilled();
    mAlignment = text->GetAlignment();
    mBackgroundColor = *text->GetFillColor();
    const TextAttributes attributes = text->GetFontAttr(nullptr);
    mText.SetFontAttr(&attributes, false);
    mDontAutoResize = text->mDontAutoResize;
    const TextAttributes labelAttributes = text->getLabelRef().GetFontAttr();
    mLabel.SetFontAttr(&labelAttributes, false);
    setNeedAutoExpand(true);
}

// Stores or loads depending on the archive's direction. The key strings are the storage format, so
// both branches must use the same ones, and renaming one would leave existing data unread.
bool CQVText::Serialize(const CDDArchive& archive, ComponentList* list)
{
    appearanceChanged();
    CQVComponent::Serialize(archive, nullptr);
    if (archive.IsStoring()) {
        archive.SetData("Text Storage 2", mText);
        archive.SetData("Fill Background", mFillBackground);
        archive.SetData("Background Color", mBackgroundColor);
        archive.SetData("Horizontal Alignment", int(mAlignment));
        archive.SetData("Label", mLabel);
        archive.SetData("Object Representation", int(mCapitalization));
        archive.SetData("Dont AutoResize", mDontAutoResize);
        archive.SetData("Line Number", mLineNumber);
        return true;
    }

    archive.GetData("Text Storage 2", mText);
    archive.GetData("Fill Background", &mFillBackground);
    archive.GetData("Background Color", mBackgroundColor);
    // Enums travel as int. The local starts with the current value and is written back only when
    // the key was found, so a missing key changes nothing.
    int alignment = int(mAlignment);
    if (archive.GetData("Horizontal Alignment", &alignment))
        mAlignment = textAlignment(alignment);
    archive.GetData("Dont AutoResize", &mDontAutoResize);
    // Without a stored label, a default one is built with the look of the text just loaded, which
    // is why the text has to be read first. The grey is applied after the attributes so that they
    // cannot override it.
    if (!archive.GetData("Label", mLabel)) {
        const TextAttributes attributes = mText.GetFontAttr();
        mLabel.setString(CDDString::createDefTextLabel(), &attributes);
        mLabel.SetFontAttr(&attributes, false);
        mLabel.setTextColor(labelColor());
    }
    int capitalization = int(mCapitalization);
    if (archive.GetData("Object Representation", &capitalization))
        mCapitalization = enTextCapitalization(capitalization);
    archive.GetData("Line Number", &mLineNumber);
    setNeedAutoExpand(true);
    return true;
}

// ---- Geometry -------------------------------------------------------------------

double CQVText::GetOriginX() const
{
    // Fitting can move the origin as well as the size, for instance with right alignment, so the
    // position getters have to fit first too.
    ExpandByText();
    return mdOriginX;
}

double CQVText::GetOriginY() const
{
    ExpandByText();
    return mdOriginY;
}

double CQVText::GetSizeX() const
{
    ExpandByText();
    return mdSizeX;
}

double CQVText::GetSizeY() const
{
    ExpandByText();
    return mdSizeY;
}

// Only sets a mark, so a series of setters costs one fit at the next geometry query. It is const
// because drawing and measuring code also needs to set the mark.
void CQVText::setNeedAutoExpand(bool need) const
{
    appearanceChanged();
    mNeedAutoExpand = need;
}

// During editing an empty text stays empty instead of giving way to the label. The result points
// into this object and is not owned by the caller.
const CDDText* CQVText::shownText() const
{
    if (mText.isEmpty() && !isEditing())
        return &getLabelRef();
    return getCapTextRef();
}

// Returns a converted copy and leaves the input untouched. Conversion goes run by run, so replaced
// characters stay within the stretch whose attributes they had. Modes other than upper, lower and
// words return a plain copy.
TextStorage CQVText::convertCase(const TextStorage& text, enTextCapitalization mode)
{
    TextStorage out(text);
    if (mode != textCapitalizationUpper && mode != textCapitalizationLower &&
        mode != textCapitalizationWords)
        return out;
    // Positions refer to this unconverted snapshot throughout. Since "ß" becomes "SS" in upper
    // case, offsets in the output may shift behind the current stretch, but not before it.
    const QString whole = text.string();
    const std::vector<TextStorage::Run> runs = text.runs();
    out.beginEditing();
    // From the end, so that the ranges of the runs still to go stay valid
    // however much a conversion changes the length.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const int start = run->range.location;
        const QString piece = whole.mid(start, run->range.length);
        // Each paragraph's stretch separately, so that no separator is ever
        // replaced and the paragraphs keep their styles.
        int end = piece.size();
        // Walks backwards over the newlines. For "ab\ncd", end is 5 and begin 3, so "cd" is
        // converted at 3; end then becomes 2, which skips the newline, and "ab" follows at 0.
        while (end > 0) {
            int begin = end;
            while (begin > 0 && piece.at(begin - 1) != QLatin1Char('\n'))
                --begin;
            if (begin < end) {
                const int at = start + begin;
                // A run can begin in the middle of a word. If "he" is bold and "llo" is not, the
                // second stretch follows an "e", so it stays lower case and the result is "Hello".
                const bool wordStart = at == 0 || isWordBreak(whole.at(at - 1).unicode());
                const QString stretch = piece.mid(begin, end - begin);
                const QString converted = convertStretch(stretch, mode, wordStart);
                if (converted != stretch)
                    out.replaceCharacters(TextRange(at, end - begin), converted);
            }
            end = begin - 1;
        }
    }
    out.endEditing();
    return out;
}

// Yields the text to measure and draw. While editing this is mText itself, so the user sees the
// characters as typed. The converted copy is overwritten by the next rebuild, so the pointer
// should not be kept.
const CDDText* CQVText::getCapTextRef() const
{
    if (isEditing())
        return &mText;
    const TextStorage& source = mText.contents();
    // The copy is reused only if source and mode are unchanged and no fit is pending. A pending
    // fit forces a rebuild because SetMinMax may have altered the justified spacing on the copy
    // itself.
    if (mCapValid && !mNeedAutoExpand && mCapSourceMode == mCapitalization && mCapSource == source)
        return &mCapText;
    mCapText.setAttributedString(convertCase(source, mCapitalization));
    mCapSource = source;
    mCapSourceMode = mCapitalization;
    mCapValid = true;
    return &mCapText;
}

// For justified text, bit 4 of the alignment, finds the character spacing that fills the current
// width and stores it in mText. It must run before the fit mark is cleared, both for its own check
// and so that ExpandByText then gets a copy rebuilt with the new spacing.
void CQVText::updateJustifyAligment() const
{
    if (!mNeedAutoExpand || !(mAlignment & 4))
        return;
    const CDDText* shown = shownText();
    if (!shown)
        return;
    willChangeValueForKey("textBetweenCharecter");
    const double kern = const_cast<CDDText*>(shown)->getCharacterSpacingForJustifyAligment(mdSizeX);
    mText.SetJustifiedSpacingCharacter(float(kern));
    didChangeValueForKey("textBetweenCharecter");
}

// Fits the frame to the shown text. It uses the md fields directly, because the getters would call
// back into this method while the mark is still set.
void CQVText::ExpandByText() const
{
    if (!mNeedAutoExpand)
        return;
    if (mAlignment & 4)
        updateJustifyAligment();
    const CDDText* shown = shownText();
    double contentWidth = shown->getContSizeX();
    const double contentHeight = shown->getContSizeY();
    // A width chosen by the user holds only while the content fits in it. Once the content is
    // wider, automatic width takes over again.
    if (contentWidth > mdSizeX)
        mDontAutoResize = false;
    if (mDontAutoResize)
        contentWidth = mdSizeX;

    // Cleared before the geometry changes: an observer that reads the
    // geometry while it is announced must not fit the box again.
    mNeedAutoExpand = false;

    const double oldHeight = mdSizeY;
    const double oldCentreX = mdOriginX + mdSizeX / 2;
    const double oldCentreY = mdOriginY + mdSizeY / 2;
    const double oldWidth = mdSizeX;

    // Bit 2 keeps the right edge, bit 1 the centre, otherwise the left edge stays. Going from
    // width 100 to 60, the origin moves right by 40, by 20 or not at all.
    if (mAlignment & 2) {
        const double d = oldWidth - contentWidth;
        CQVComponent::SetOrigin(mdOriginX + d, mdOriginY);
        CQVComponent::SetSize(mdSizeX - d, mdSizeY);
    } else if (mAlignment & 1) {
        const double diff = contentWidth - oldWidth;
        CQVComponent::SetOrigin(mdOriginX - diff / 2, mdOriginY);
        CQVComponent::SetSize(mdSizeX + diff, mdSizeY);
    } else {
        CQVComponent::SetSize(mdSizeX + (contentWidth - oldWidth), mdSizeY);
    }
    CQVComponent::SetSize(mdSizeX, contentHeight);

    // Keep the named anchor where it was on the page, whatever the turn.
    double centreX = mdOriginX + mdSizeX / 2;
    double centreY = mdOriginY + mdSizeY / 2;
    // The frame turns about its own centre, so a resize that shifts the centre would move the
    // anchored edge of a turned box. Turning the new centre about the old one undoes that.
    rotatePoint(&centreX, &centreY, mdAngle, oldCentreX, oldCentreY);
    double dy = 0.0;
    if (mAlignment & 0x10)
        dy = 0.5 * (mdSizeY - oldHeight);
    else if (mAlignment & 0x20)
        dy = mdSizeY - oldHeight;
    // The height grew away from the origin, so the box is pushed back along its own vertical axis.
    // With angle 0, bit 0x20 and a height going from 20 to 30, dy is 10 and the far edge keeps its
    // y; bit 0x10 takes half of that.
    CQVComponent::SetOrigin(centreX - mdSizeX / 2 + std::sin(mdAngle) * dy,
                            centreY - mdSizeY / 2 - std::cos(mdAngle) * dy);
}

// ---- Drawing and picking ----------------------------------------------------------

void CQVText::Draw(const CDDDrawer* drawer, bool selected, bool, bool output)
{
    // These calls settle any pending fit, so the text is drawn into a frame that matches it.
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (mText.isEmpty() && !isEditing()) {
        // The placeholder is an aid on screen and is left out when drawing for output.
        if (output)
            return;
        getLabelRef().draw(x, y, w, h, false, false, nullptr, 0, false, drawer, mdAngle, nullptr,
                           nullptr, nullptr, false, false, false);
        if (selected && drawer)
            drawer->DrawSelectTextRect(x, y, w, h, mdAngle);
        return;
    }
    // The shadow is given this component to work from, so a draw that is already part of a shadow
    // pass must not begin another one.
    if (mbHasShadow && drawer && !drawer->mShadowPass && !isEditing())
        mShadow.draw(this, drawer);
    getCapTextRef()->draw(
        x, y, w, h, false, mFillBackground, &mBackgroundColor, mAlignment, mbHasShadow, drawer,
        mdAngle, HasShadow() ? &mShadow : nullptr, IsStroked() ? &mOutlineColor : nullptr,
        IsStroked() ? &mOutlinePen : nullptr, drawer && drawer->mDrawGlyphPath, false, false);
}

void CQVText::DrawSelection(CDDDrawer* drawer, const IEditingView*)
{
    if (isEditing() || !drawer)
        return;
    drawer->DrawSelectTextRect(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY(), mdAngle);
}

CQVComponent* CQVText::PickMe(double x, double y, bool&, double, actionType& action, int)
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // Turning the point back by the angle allows a plain test against the unrotated box. Points
    // exactly on the border do not count as hits.
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, ox + w / 2, oy + h / 2);
    if (x > ox && x < ox + w && y > oy && y < oy + h) {
        action = actionTypeBody;
        return this;
    }
    return nullptr;
}

// Offers the two vertical edges as handles. In 6 and 14, bit 1 is clear, meaning a horizontal
// drag, and bit 8 tells the far edge from the near one. The near edge is tested first, so it wins
// in a box narrower than the tolerance.
int CQVText::PickMyDot(double x, double y, double tolerance)
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, ox + w / 2, oy + h / 2);
    if (y > oy && y < oy + h) {
        if (std::abs(x - ox) < tolerance)
            return 6;
        if (std::abs(x - (ox + w)) < tolerance)
            return 14;
    }
    return kNoHandle;
}

// Returns the number of rectangles; rects may be null to ask for the count alone, and otherwise
// needs room for two.
int CQVText::getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                                  pointsOfRectForCursorRects)
{
    if (isEditing())
        return 0;
    if (int(type) & kRotateCursorBit)
        return CQVComponent::getCursorRectsByType(type, rects, tolerance, pointsOfRectAll);
    if (int(type) != 0)
        return 0;
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (rects) {
        const double edges[2] = {ox, ox + w};
        for (int i = 0; i < 2; ++i) {
            double cx = edges[i];
            double cy = oy + h / 2;
            if (mdAngle != 0.0)
                rotatePoint(&cx, &cy, mdAngle, ox + w / 2, oy + h / 2);
            // The rectangle itself is not turned, only its centre. With an edge at x 10 and a
            // tolerance of 3, it spans 7 to 13 in an unrotated box.
            rects[i] = SRect{cx - tolerance, cy - h / 2, 2 * tolerance, h};
        }
    }
    return 2;
}

void CQVText::StartOperation(operModeType mode, const IEditingView* view, int modifiers, int handle)
{
    // Sizing by hand fixes the width, so later fits do not shrink the box back to its content.
    if (mode == operModeCreateArmed || mode == operModeHandlePressed ||
        mode == operModeCreateSizing || mode == operModeResizing)
        mDontAutoResize = true;
    CQVComponent::StartOperation(mode, view, modifiers, 0);
    if (mode == operModeResizing || mode == operModeHandlePressed)
        TextStartMoveDot(handle);
}

// Records where the dragged edge starts. Bit 1 rules out x and bit 4 rules out y, so handle 14
// sets only x, to the far edge. The getters also complete a pending fit before SetMinMax reads the
// fields.
void CQVText::TextStartMoveDot(int handle)
{
    if (!(handle & 1))
        mdOperDotX = (handle & 8) ? GetOriginX() + GetSizeX() : GetOriginX();
    if (!(handle & 4))
        mdOperDotY = (handle & 2) ? GetOriginY() + GetSizeY() : GetOriginY();
    SetMinMax(handle);
}

// Keeps the dragged edge from cutting into the content. With x 10, width 100 and content 40 wide,
// the near edge may go up to 70 and the far edge down to 50.
void CQVText::SetMinMax(int handle)
{
    const CDDText* shown = mText.isEmpty() ? &getLabelRef() : getCapTextRef();
    if (!shown)
        return;
    // Justified spacing stretches the content to the box, which would leave no room to shrink. The
    // natural width is measured instead, and the mark set at the end brings the spacing back.
    if (mAlignment & 4)
        const_cast<CDDText*>(shown)->SetJustifiedSpacingCharacter(0.f);
    const double contentWidth = shown->getContSizeX();
    const double contentHeight = shown->getContSizeY();
    if (!(handle & 8)) {
        mdMinX = -kFarLimit;
        mdMaxX = mdOriginX + mdSizeX - contentWidth;
    } else {
        mdMinX = mdOriginX + contentWidth;
        mdMaxX = kFarLimit;
    }
    if (!(handle & 2)) {
        mdMinY = -kFarLimit;
        mdMaxY = mdOriginY + mdSizeY - contentHeight;
    } else {
        mdMinY = mdOriginY + contentHeight;
        mdMaxY = kFarLimit;
    }
    setNeedAutoExpand(true);
}

// Returns how far the edge may really move. With a minimum of 50 and the dot at 60, a step of -20
// gives -10. The dot then stands at 40, so a step of +5 gives 0: the edge waits until the pointer
// is back past the limit.
double CQVText::CorrectVectorX(double dx) const
{
    const auto clamp = [this](double v) { return std::min(std::max(v, mdMinX), mdMaxX); };
    return clamp(mdOperDotX + dx) - clamp(mdOperDotX);
}

double CQVText::CorrectVectorY(double dy) const
{
    const auto clamp = [this](double v) { return std::min(std::max(v, mdMinY), mdMaxY); };
    return clamp(mdOperDotY + dy) - clamp(mdOperDotY);
}

double CQVText::TextMoveDotX(int handle, double dx)
{
    appearanceChanged();
    const double d = CorrectVectorX(dx);
    // Advances by the full step, not the corrected one, and only after the correction, which needs
    // the previous position.
    mdOperDotX += dx;
    if (handle & 8) {
        CQVComponent::SetSize(mdSizeX + d, mdSizeY);
    } else {
        // Size and origin change by opposite amounts, so the far edge stays in place.
        CQVComponent::SetSize(mdSizeX - d, mdSizeY);
        CQVComponent::SetOrigin(mdOriginX + d, mdOriginY);
    }
    setNeedAutoExpand(true);
    return d;
}

double CQVText::TextMoveDotY(int handle, double dy)
{
    appearanceChanged();
    const double d = CorrectVectorY(dy);
    mdOperDotY += dy;
    if (handle & 2) {
        CQVComponent::SetSize(mdSizeX, mdSizeY + d);
    } else {
        CQVComponent::SetSize(mdSizeX, mdSizeY - d);
        CQVComponent::SetOrigin(mdOriginX, mdOriginY + d);
    }
    return d;
}

void CQVText::MoveDot(int& handle, double dx, double dy, const IEditingView*)
{
    appearanceChanged();
    // The drag arrives in page directions; turning it back gives the movement along the box's own
    // sides.
    if (mdAngle != 0.0)
        rotatePoint(&dx, &dy, -mdAngle, 0.0, 0.0);
    const double oldCentreX = mdOriginX + mdSizeX / 2;
    const double oldCentreY = mdOriginY + mdSizeY / 2;
    if (handle & 1)
        TextMoveDotY(handle, dy);
    else
        TextMoveDotX(handle, dx);
    if (mdAngle != 0.0) {
        // Read from the fields on purpose: a getter would run the fit marked by TextMoveDotX and
        // change the frame in mid-step. Turning the centre keeps the opposite edge still on the
        // page.
        double centreX = mdOriginX + mdSizeX / 2;
        double centreY = mdOriginY + mdSizeY / 2;
        rotatePoint(&centreX, &centreY, mdAngle, oldCentreX, oldCentreY);
        CQVComponent::SetOrigin(centreX - mdSizeX / 2, centreY - mdSizeY / 2);
    }
}

// ---- Fill ---------------------------------------------------------------------------

void CQVText::SetFilled(bool filled)
{
    appearanceChanged();
    mShadow.invalidateCache();
    mFillBackground = filled;
}

void CQVText::SetFillColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        mBackgroundColor = *color;
}

// Affects the background colour only; the text colour keeps its own opacity.
void CQVText::SetOpacity(float opacity)
{
    appearanceChanged();
    mBackgroundColor.setOpacity(opacity);
    mShadow.invalidateCache();
}

// ---- Text ---------------------------------------------------------------------------

TextStorage CQVText::GetAttributedString() const
{
    return mText.getAttributedString();
}

void CQVText::SetAttributedString(const TextStorage& text)
{
    appearanceChanged();
    mText.setAttributedString(text);
    setNeedAutoExpand(true);
}

void CQVText::SetTextColor(const CDDColor* color)
{
    appearanceChanged();
    // Null leaves the colour as it is. The label is not touched, so the placeholder stays grey.
    if (color)
        mText.setTextColor(*color);
}

void CQVText::SetAlignment(textAlignment alignment)
{
    appearanceChanged();
    mAlignment = alignment;
    mText.SetAlignment(alignment);
    mLabel.SetAlignment(alignment);
    mShadow.invalidateCache();
}

void CQVText::SetSpacingCharacter(float kern)
{
    appearanceChanged();
    mText.SetSpacingCharacter(kern);
    setNeedAutoExpand(true);
}

void CQVText::loosenKerning()
{
    appearanceChanged();
    mLabel.loosenKerning();
    mText.loosenKerning();
    setNeedAutoExpand(true);
}

void CQVText::tightenKerning()
{
    appearanceChanged();
    mLabel.tightenKerning();
    mText.tightenKerning();
    setNeedAutoExpand(true);
}

void CQVText::SetSpacingLine(float spacing)
{
    appearanceChanged();
    mText.SetSpacingLine(spacing);
    setNeedAutoExpand(true);
}

void CQVText::SetSpacingBeforeParagraph(float spacing)
{
    appearanceChanged();
    mText.SetSpacingBeforeParagraph(spacing);
}

void CQVText::SetSpacingAfterParagraph(float spacing)
{
    appearanceChanged();
    mText.SetSpacingAfterParagraph(spacing);
}

// The label gets the font too, so an empty box is measured and drawn in the font that typed text
// will have.
void CQVText::SetFont(const QFont& font)
{
    appearanceChanged();
    mLabel.SetFont(font);
    mText.SetFont(font);
    setNeedAutoExpand(true);
}

void CQVText::SetFontSize(double size)
{
    appearanceChanged();
    mLabel.SetFontSize(size);
    mText.SetFontSize(size);
    setNeedAutoExpand(true);
}

void CQVText::ChangeFontSize(double delta)
{
    appearanceChanged();
    mLabel.ChangeFontSize(delta);
    mText.ChangeFontSize(delta);
    setNeedAutoExpand(true);
}

void CQVText::SetFontAttr(const TextAttributes* attributes, bool keepColor)
{
    appearanceChanged();
    if (!attributes)
        return;
    // The placeholder keeps its grey whatever colour the attributes carry.
    mLabel.SetFontAttr(attributes, true);
    mLabel.setTextColor(labelColor());
    // keepColor concerns the text alone; the label's colour was settled above.
    mText.SetFontAttr(attributes, keepColor);
    setNeedAutoExpand(true);
}

void CQVText::setBaseline(float offset)
{
    appearanceChanged();
    mLabel.setBaseline(offset);
    mText.setBaseline(offset);
    setNeedAutoExpand(true);
}

void CQVText::changeBaseline(double delta)
{
    appearanceChanged();
    mLabel.changeBaseline(delta);
    mText.changeBaseline(delta);
    setNeedAutoExpand(true);
    // Fits at once instead of waiting for the next geometry query.
    ExpandByText();
}

double CQVText::baselineShiftReach() const
{
    return std::max(mLabel.baselineShiftReach(), mText.baselineShiftReach());
}

void CQVText::setBold(bool bold)
{
    appearanceChanged();
    mText.setBold(bold);
    setNeedAutoExpand(true);
}

void CQVText::setItalic(bool italic)
{
    appearanceChanged();
    mText.setItalic(italic);
    setNeedAutoExpand(true);
}

void CQVText::outline()
{
    appearanceChanged();
    mText.outline();
    setNeedAutoExpand(true);
}

void CQVText::underline()
{
    appearanceChanged();
    mText.underline();
    setNeedAutoExpand(true);
}

// An equal string returns early and causes no refit. The current attributes are fetched before the
// replacement so that the new string takes on the old look, and the box's alignment is then
// applied again.
void CQVText::SetString(const CDDString& string)
{
    appearanceChanged();
    if (mText.getString() == string)
        return;
    const TextAttributes attributes = GetFontAttr(nullptr);
    mText.setString(string, &attributes);
    mText.SetAlignment(mAlignment);
    setNeedAutoExpand(true);
}

// Compares addresses, not characters: it tells whether the storage is the very one held by this
// box. Null gives null.
CQVText* CQVText::isTextEqual(const TextStorage* storage)
{
    return storage && storage == &mText.contents() ? this : nullptr;
}

// The stored text keeps its original case; only the displayed copy is converted, so switching back
// to none restores what was typed.
void CQVText::setTextCapitalization(enTextCapitalization capitalization)
{
    appearanceChanged();
    mCapitalization = capitalization;
    setNeedAutoExpand(true);
}

void CQVText::setLabel(const CDDString& label)
{
    appearanceChanged();
    const TextAttributes attributes = mLabel.GetFontAttr();
    mLabel.setString(label, &attributes);
    setNeedAutoExpand(true);
}

CDDString CQVText::getLabel() const
{
    return getLabelRef().getString();
}

void CQVText::selectAll()
{
    appearanceChanged();
    if (isEditing())
        mText.selectAll();
}

// A call during editing only marks the box for a fit. The context must be a QInputEvent pointer or
// null, as the cast does not check it.
void CQVText::startEditText(void* context)
{
    appearanceChanged();
    setNeedAutoExpand(true);
    if (isEditing())
        return;
    // Set before the editor starts, so that from then on the shown text is mText itself and not
    // the label or the converted copy.
    setEditing(true);
    mText.startEditing(mdOriginX, mdOriginY, mdSizeX, mdSizeY, mAlignment,
                       static_cast<QInputEvent*>(context), false, mdAngle, false, false, false);
}

CQVComponent* CQVText::endEditText()
{
    appearanceChanged();
    if (isEditing()) {
        mText.endEditing();
        setEditing(false);
    }
    // Leaving the editor can switch the display to the label or the converted copy, whose size may
    // differ.
    setNeedAutoExpand(true);
    return this;
}

QVariant CQVText::windowNotificationObject() const
{
    IModelObserver* observer = IModelObserver::shared();
    return observer ? observer->textWrappingNotificationObject(this) : QVariant();
}

// Gives a position on the page, not a distance: the top of the box plus the baseline offset of the
// shown text. The box's angle is not taken into account.
double CQVText::GetBaseLineOffset() const
{
    return GetOriginY() + shownText()->GetBaseLineOffset();
}

void CQVText::setDefText(const CDDString& text)
{
    appearanceChanged();
    mText.setDefText(text);
    setNeedAutoExpand(true);
}
