/*
 * Implements a page frame whose text can flow on through further frames. The frames of one chain
 * share a layout manager, whose ordered container list is the chain itself: a frame finds its
 * neighbours by its container's index and gets from a container back to a frame through the
 * container's owner. Geometry changes are passed on to the text container so that the layout
 * follows the frame. Editing straightens the frames, opens their editors, and restores the saved
 * angles when it ends. Storing writes the text once, at the head of a chain, with small numbers as
 * links; reading joins the frames again in whichever order they arrive.
 */
#include "objects/CQVTextExt.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "drawing/ModelNotifications.h"
#include "foundation/GeometryHelpers.h"
#include "model/CQVCoreDoc.h"
#include "model/IEditingView.h"
#include "model/IModelObserver.h"
#include "objects/IPageObjectHost.h"
#include "text/CCTextExtContainer.h"
#include "text/TextBlockEditor.h"

#include <QInputEvent>
#include <QMouseEvent>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <vector>

using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

// Side of a link port's square in view pixels. DrawSelection divides it by the view scale, so at
// scale 2 it is 2.25 page points and looks the same size at each zoom.
constexpr double kHandlePixels = 4.5;

// Registry keys of one archive: numbers read name frames; frames written
// are looked up by their address, which never leaves the process.
QString readKey(qulonglong number)
{
    // The two prefixes keep read numbers and written addresses apart, as both kinds of entry live
    // in the same registry.
    return QStringLiteral("read:%1").arg(number);
}

QString writeKey(const CQVTextExt* frame)
{
    return QStringLiteral("write:%1").arg(quintptr(frame));
}

// Null for a container of another kind, for one without an owner and for an owner that is not a
// text frame, so callers have to check the result.
CQVTextExt* frameOf(const platform::text::TextContainer* container)
{
    const auto* ext = dynamic_cast<const CCTextExtContainer*>(container);
    return ext ? dynamic_cast<CQVTextExt*>(ext->owner()) : nullptr;
}

} // namespace

// The owner link is what frameOf follows: until it is set, the chain cannot get from this
// container to the frame. White is only the stored fill colour; Draw passes mFillBackground along
// with it to say whether the frame is filled.
CQVTextExt::CQVTextExt(double x, double y, double width, double height)
    : CQVComponent(x, y, width, height), mBlock(width, height), mBackgroundColor(1.f, 1.f, 1.f, 1.f)
{
    const CDDColor black(0.f, 0.f, 0.f, 1.f);
    CQVComponent::SetStrokeColor(&black);
    mBlock.textContainer()->setOwner(this);
    mBlock.recalculateTextContainerBounds();
}

CQVTextExt::~CQVTextExt()
{
    // The container may outlive the frame in no chain: it must not name a
    // frame that is gone.
    mBlock.textContainer()->setOwner(nullptr);
}

// ---- The chain ----------------------------------------------------------------------

int CQVTextExt::textExtIndex() const
{
    // The position in the manager's container list is the position in the chain. It is looked up
    // on each call, so it stays right when frames are inserted or removed.
    const CCLayoutManager* manager = layoutManager();
    return manager ? manager->indexOfTextContainer(mBlock.textContainer()) : kNotFound;
}

int CQVTextExt::textExtCount() const
{
    // A frame without a layout manager counts as a chain of one, although textExtAtIndex answers
    // null for it even at 0. Loops over the chain therefore add the frame itself where they need
    // it.
    const CCLayoutManager* manager = layoutManager();
    return manager ? int(manager->textContainers().size()) : 1;
}

CQVTextExt* CQVTextExt::textExtAtIndex(int index) const
{
    const CCLayoutManager* manager = layoutManager();
    // Out-of-range indexes are legal input: prevTextExt asks for -1 at the first frame, and
    // nextTextExt asks for the count at the last one.
    if (!manager || index < 0 || index == kNotFound ||
        index >= int(manager->textContainers().size()))
        return nullptr;
    return frameOf(manager->textContainers()[size_t(index)]);
}

CQVTextExt* CQVTextExt::prevTextExt() const
{
    const int index = textExtIndex();
    return index == kNotFound ? nullptr : textExtAtIndex(index - 1);
}

CQVTextExt* CQVTextExt::nextTextExt() const
{
    const int index = textExtIndex();
    return index == kNotFound ? nullptr : textExtAtIndex(index + 1);
}

QRectF CQVTextExt::textExtFrame() const
{
    return QRectF(mdOriginX, mdOriginY, mdSizeX, mdSizeY);
}

const ITextWrapDocument* CQVTextExt::textWrapDocument() const
{
    return mDocument;
}

void CQVTextExt::setContainingDocument(const CQVCoreDoc* document)
{
    // Setting the same document again costs no layout, so this call does not announce changes made
    // inside a document that is already set.
    if (document == mDocument)
        return;
    mDocument = document;
    // The objects to wrap around came or went: the chain is laid out anew.
    if (CCLayoutManager* manager = layoutManager())
        manager->invalidateLayout(0);
}

QVariant CQVTextExt::windowNotificationObject() const
{
    IModelObserver* observer = IModelObserver::shared();
    return observer ? observer->textWrappingNotificationObject(this) : QVariant();
}

// ---- Geometry ---------------------------------------------------------------------------

void CQVTextExt::SetOrigin(double x, double y) const
{
    // The container's bounds are derived from the frame's geometry, so they are recalculated after
    // the base has stored the new values. Code that writes the origin or size fields directly
    // would leave the layout on the old bounds.
    CQVComponent::SetOrigin(x, y);
    mBlock.recalculateTextContainerBounds();
}

void CQVTextExt::SetSize(double width, double height) const
{
    CQVComponent::SetSize(width, height);
    mBlock.recalculateTextContainerBounds();
}

void CQVTextExt::SetAngle(double angle)
{
    CQVComponent::SetAngle(angle);
    // Hands over the angle as the base stored it, not the argument, so that frame and container
    // agree even if the base adjusts the value.
    mBlock.textContainer()->setAngle(GetAngle());
    mBlock.recalculateTextContainerBounds();
}

void CQVTextExt::Move(double dx, double dy, const IEditingView*)
{
    // Goes through SetOrigin so that the container's bounds move too; the cached path still
    // belongs to the old place and is dropped.
    SetOrigin(mdOriginX + dx, mdOriginY + dy);
    mbIsLastPathValid = false;
}

void CQVTextExt::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    // The drag arrives in page axes, while the sides are moved in the frame's own axes, so the
    // vector is turned back by the angle first.
    if (mdAngle != 0.0)
        rotatePoint(&dx, &dy, -mdAngle, 0.0, 0.0);
    // The centre is noted before the resize because it is the point the old frame was turned
    // about.
    const double oldCentreX = mdOriginX + mdSizeX / 2;
    const double oldCentreY = mdOriginY + mdSizeY / 2;
    CQVComponent::MoveDot(handle, dx, dy, view);
    // The frame turns about its centre, and a resize shifts that centre, which would swing the
    // unmoved sides away. Example: a 100 by 40 frame at 0, 0, with a quarter turn taking x towards
    // y, gets its right side dragged by 20. The centre goes from 50, 20 to 60, 20; turned about
    // the old centre it becomes 50, 30, so the origin is set to -10, 10. The middle of the left
    // side is at 50, -30 on the page before and after.
    if (mdAngle != 0.0) {
        // The unmoved sides stay where they were on the page.
        double cx = mdOriginX + mdSizeX / 2;
        double cy = mdOriginY + mdSizeY / 2;
        rotatePoint(&cx, &cy, mdAngle, oldCentreX, oldCentreY);
        SetOrigin(cx - mdSizeX / 2, cy - mdSizeY / 2);
    }
}

// ---- Drawing and picking ----------------------------------------------------------------

void CQVTextExt::Draw(const CDDDrawer* drawer, bool selected, bool, bool output)
{
    // A draw made for the shadow takes no part in shadow handling, so a shadow rendered through
    // this method cannot start another one. During editing the shadow is neither refreshed nor
    // drawn.
    const bool shadowPass = drawer && drawer->mShadowPass;
    if (!shadowPass && !isEditing())
        mShadow.invalidateCache();
    if (mbHasShadow && drawer && !shadowPass && !isEditing())
        mShadow.draw(this, drawer);
    IPageObjectHost* host = IPageObjectHost::shared();
    // The frame outline is a screen aid: it shows for a selected frame or when the host shows
    // layout elements, and is left out of output and of the shadow.
    const bool frameOutline =
        !shadowPass && !output && (selected || (host && host->isShowLayoutElements(this)));
    mBlock.draw(mdOriginX, mdOriginY, mdSizeX, mdSizeY, frameOutline, mFillBackground,
                &mBackgroundColor, textAlignment(mHorizontalAlignment), drawer, mdAngle,
                mbHasOutline ? &mOutlineColor : nullptr, mbHasOutline ? &mOutlinePen : nullptr,
                drawer && drawer->mDrawGlyphPath, output);
    // The mark that more text waits for a next frame.
    const CCLayoutManager* manager = layoutManager();
    // Only the last frame of a chain can carry the mark, since text that does not fit an earlier
    // frame simply runs on into the next.
    if (drawer && !output && !IsVerticalForms() && (isEditing() || selected) && !nextTextExt() &&
        manager && !manager->enoughContainers())
        drawer->DrawRedDownArrow(textExtFrame(), mdAngle);
    if (drawer && !output && host && host->isDropTarget(this))
        drawer->DrawSelectionDropBox(mdOriginX, mdOriginY, mdSizeX, mdSizeY, mdAngle);
}

QPointF CQVTextExt::portCentre(int port, double side) const
{
    // The centre lies a full side outside the left or right edge at mid-height, and is then turned
    // about the frame's centre along with the frame.
    double x = port == kLinkToPreviousPort ? mdOriginX - side : mdOriginX + mdSizeX + side;
    double y = mdOriginY + mdSizeY / 2;
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, mdAngle, mdOriginX + mdSizeX / 2, mdOriginY + mdSizeY / 2);
    return {x, y};
}

void CQVTextExt::DrawSelection(CDDDrawer* drawer, const IEditingView* view)
{
    if (isEditing() || !drawer)
        return;
    CQVComponent::DrawSelection(drawer, view);
    const double scale = view ? view->viewScale() : drawer->mScale;
    const double side = kHandlePixels / (scale > 0.0 ? scale : 1.0);
    const CDDColor portColor(0.1f, 0.4f, 0.9f, 1.f);
    for (const int port : {kLinkToPreviousPort, kLinkToNextPort}) {
        // A port is shown only where the chain can still be extended: a middle frame has none, a
        // single frame has both. PickMyDot uses the same test, so a hidden port cannot be hit.
        const bool open = port == kLinkToPreviousPort ? !prevTextExt() : !nextTextExt();
        if (!open)
            continue;
        const QPointF c = portCentre(port, side);
        drawer->DrawColorDot(c.x() - side / 2, c.y() - side / 2, side, side, portColor);
    }
}

CQVComponent* CQVTextExt::PickMe(double x, double y, bool&, double, actionType& action, int)
{
    // Turning the point back is the same as turning the frame, and leaves a plain upright
    // comparison. Points exactly on an edge do not count, and the action is set only on a hit.
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, mdOriginX + mdSizeX / 2, mdOriginY + mdSizeY / 2);
    if (x > mdOriginX && x < mdOriginX + mdSizeX && y > mdOriginY && y < mdOriginY + mdSizeY) {
        action = actionTypeBody;
        return this;
    }
    return nullptr;
}

int CQVTextExt::PickMyDot(double x, double y, double tolerance)
{
    // The port is hit where DrawSelection draws it: the canvas's tolerance
    // is the handle size in page points, so the drawn square of that side
    // sits one side off the edge; the hit square is twice as wide, around
    // the same centre, and stops at the edge, where the side handle begins.
    for (const int port : {kLinkToPreviousPort, kLinkToNextPort}) {
        const bool open = port == kLinkToPreviousPort ? !prevTextExt() : !nextTextExt();
        if (!open)
            continue;
        // The square turns with the frame: compare in the frame's axes.
        double px = x, py = y;
        if (mdAngle != 0.0)
            rotatePoint(&px, &py, -mdAngle, mdOriginX + mdSizeX / 2, mdOriginY + mdSizeY / 2);
        const double cx =
            port == kLinkToPreviousPort ? mdOriginX - tolerance : mdOriginX + mdSizeX + tolerance;
        const double cy = mdOriginY + mdSizeY / 2;
        // With tolerance 4.5 and a right edge at x = 300, the centre is at 304.5 and the hit runs
        // from 300 to 309, both ends excluded. The edge itself is left to the side handle.
        if (std::abs(px - cx) < tolerance && std::abs(py - cy) < tolerance)
            return port;
    }
    // The ports worked on copies of the point; the base handles are tested with the point in the
    // frame's axes.
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, mdOriginX + mdSizeX / 2, mdOriginY + mdSizeY / 2);
    return CQVComponent::PickMyDot(x, y, tolerance);
}

int CQVTextExt::getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                                     pointsOfRectForCursorRects which)
{
    // A frame being edited offers no handle cursors: the count is zero and the caller's array is
    // not written.
    if (isEditing())
        return 0;
    return CQVComponent::getCursorRectsByType(type, rects, tolerance, which);
}

// ---- Fill and text --------------------------------------------------------------------------

void CQVTextExt::SetFillColor(const CDDColor* color)
{
    // While characters are selected in the editor, the frame keeps its fill colour; SetOpacity
    // follows the same rule. A null colour is ignored too.
    if (!color || (mBlock.isEditing() && mBlock.IsHaveSelect()))
        return;
    mBackgroundColor = *color;
}

void CQVTextExt::SetOpacity(float opacity)
{
    if (mBlock.isEditing() && mBlock.IsHaveSelect())
        return;
    mBackgroundColor.setOpacity(opacity);
}

TextStorage CQVTextExt::GetAttributedString() const
{
    // This is the text of the whole chain, not the slice shown in this frame; Serialize cuts it
    // when it needs a part. Without a text the result is an empty storage, not an error.
    return mBlock.getAttributedString().value_or(TextStorage());
}

void CQVTextExt::SetAttributedString(const TextStorage& text)
{
    mBlock.setAttributedString(&text);
}

void CQVTextExt::SetTextColor(const CDDColor* color)
{
    if (color)
        mBlock.setTextColor(*color);
}

void CQVTextExt::SetString(const CDDString& string)
{
    // The attributes are read before the text is replaced, so that the new string takes on the
    // look of the old one.
    const TextAttributes attributes = GetFontAttr(nullptr);
    mBlock.setString(string, &attributes);
}

QString CQVTextExt::GetTextData() const
{
    const TextStorage* storage = textStorage();
    return storage ? storage->string() : QString();
}

CQVTextExt* CQVTextExt::isTextEqual(const TextStorage* storage)
{
    // Compares addresses, not contents: a separate storage holding the same characters does not
    // match.
    return storage && storage == textStorage() ? this : nullptr;
}

// ---- Editing ---------------------------------------------------------------------------------

void CQVTextExt::startEditText(void* context)
{
    // The window shows the frame's side and layer, and only this frame is
    // selected; the frames of the chain that lie there edit with it.
    IPageObjectHost* host = IPageObjectHost::shared();
    const std::optional<IPageObjectHost::Place> place =
        host ? host->placeOf(this) : std::optional<IPageObjectHost::Place>();
    if (host && place)
        host->showAndSelectOnly(this, *place);
    // The frames are gathered before the first one starts editing, so the loop does not depend on
    // the chain while editors open. If no frame could be found through the manager, this one is
    // edited alone.
    std::vector<CQVTextExt*> frames;
    for (int i = 0; i < textExtCount(); ++i) {
        if (CQVTextExt* frame = textExtAtIndex(i))
            frames.push_back(frame);
    }
    if (frames.empty())
        frames.push_back(this);
    for (CQVTextExt* frame : frames) {
        // A place exists only when there is a host, so host is valid where it is used here.
        // Without a known place there is nothing to compare, and the whole chain starts editing.
        if (frame == this || !place || host->placeOf(frame) == place)
            frame->startEditTextForThisBlock(context);
    }
}

void CQVTextExt::startEditTextForThisBlock(void* context)
{
    // A second start has to stop here: mdAngle is already 0 by then, and saving it again would
    // lose the angle that endEditTextForThisBlock restores.
    if (isEditing())
        return;
    mSavedAngle = mdAngle;
    // The frame is edited upright.
    SetAngle(0.0);
    setEditing(true);
    mBlock.startEditing();
    TextBlockEditor* editor = mBlock.textContainer()->textView();
    if (!editor)
        return;
    // The context must have been a QInputEvent pointer when it became void*, as the cast cannot
    // check that. Null is fine: the dynamic_cast then yields null and the last selection is used.
    auto* event = static_cast<QInputEvent*>(context);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse && mouse->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        editor->takeMouseDown(event);
    } else if (const CCLayoutManager* manager = layoutManager()) {
        // Editing carries on where it was left, in whichever frame.
        const TextRange last = manager->lastSelectedRange();
        const int length = textStorage() ? textStorage()->length() : 0;
        // The remembered range may come from a longer text. A range at 8 of length 4 ends at 12:
        // it is restored in a text of 12 characters but dropped in one of 11.
        if (last.location >= 0 && last.end() <= length)
            editor->setSelectedRange(last);
    }
}

CQVComponent* CQVTextExt::endEditText()
{
    std::vector<CQVTextExt*> frames;
    for (int i = 0; i < textExtCount(); ++i) {
        if (CQVTextExt* frame = textExtAtIndex(i))
            frames.push_back(frame);
    }
    // This frame is ended even if the chain no longer lists it, so it cannot be left in editing
    // mode.
    if (std::find(frames.begin(), frames.end(), this) == frames.end())
        frames.push_back(this);
    // Frames lying in another place may not have been started; endEditTextForThisBlock returns at
    // once for them.
    for (CQVTextExt* frame : frames)
        frame->endEditTextForThisBlock();
    if (IPageObjectHost* host = IPageObjectHost::shared()) {
        host->contentOfPageChangesNotify(this);
        host->invalidateObject(this);
    }
    return this;
}

void CQVTextExt::endEditTextForThisBlock()
{
    // Without this test, a frame that was not being edited would be turned to whatever angle was
    // saved earlier. The angle is put back last, after the editor has closed on the upright frame.
    if (!CQVComponent::isEditing() && !isEditing())
        return;
    setEditing(false);
    mBlock.endEditing();
    SetAngle(mSavedAngle);
}

void CQVTextExt::spellCheckingForNextSubComponent()
{
    CCLayoutManager* manager = layoutManager();
    const TextStorage* storage = textStorage();
    // Only the characters laid out in this frame are checked; the slice is counted from the start
    // of the chain's text. An empty slice counts as having no mistake.
    const TextRange slice = manager && storage
                                ? manager->characterRangeForTextContainer(mBlock.textContainer())
                                : TextRange();
    IPageObjectHost* host = IPageObjectHost::shared();
    const bool misspelt = host && storage && slice.length > 0 &&
                          host->firstMisspelling(storage->substring(slice), 0).has_value();
    if (!misspelt) {
        // Nothing to correct here, so the checker is told to go on without opening this frame for
        // editing.
        postQVNextStepForCheckSpelling(pageObject(), windowNotificationObject());
        return;
    }
    startEditText(nullptr);
    TextBlockEditor* editor = mBlock.textContainer()->textView();
    if (!editor)
        return;
    // The search starts at the frame's first character.
    editor->setSelectedRange(TextRange(slice.location, 0));
    editor->checkSpelling();
}

void CQVTextExt::onDelete()
{
    CCLayoutManager* manager = layoutManager();
    // A frame that is alone has no chain to leave.
    if (!manager || textExtCount() < 2)
        return;
    // Through the window the frame leaves its chain as an undoable step;
    // without one it leaves directly. The text stays with the others.
    if (IPageObjectHost* host = IPageObjectHost::shared())
        host->removeTextContainerAtIndex(this, textExtIndex(), textStorage());
    else
        manager->removeTextContainerAtIndex(textExtIndex());
}

void CQVTextExt::copyInheritedAttributes(CQVTextExt* from)
{
    if (!from)
        return;
    // Takes over angle, shadow, outline, fill and inset; text, position, size and horizontal
    // alignment stay. The setters are used where the container or block has to hear of the change.
    SetAngle(from->GetAngle());
    mShadow = from->mShadow;
    mbHasShadow = from->mbHasShadow;
    mOutlineColor = from->mOutlineColor;
    mOutlinePen = from->mOutlinePen;
    mbHasOutline = from->mbHasOutline;
    SetFilled(from->IsFilled());
    SetFillColor(from->GetFillColor());
    SetInsetOffset(from->GetInsetOffset());
}

// ---- Storing
// -------------------------------------------------------------------------------------

qulonglong CQVTextExt::archiveNumber(const CDDArchive& archive, const CQVTextExt* frame)
{
    // Small numbers, unique within the archive: the same frame always gets
    // the one it was given first.
    QVariantMap& registry = archive.forSerializeTextExt();
    const QString key = writeKey(frame);
    if (registry.contains(key))
        return registry.value(key).toULongLong();
    // Entries are only added here, so the size grows with each new key and no number is given
    // twice: the first frame in an empty registry gets 1, the next one 2. Zero is not given out,
    // which lets reading treat it as no link.
    const qulonglong number = qulonglong(registry.size()) + 1;
    registry.insert(key, number);
    return number;
}

// Shared by the current form and by each block of the old one, so the archive may be a nested
// entry. The inset belongs to the text block and is passed on through its setter.
void CQVTextExt::readLook(const CDDArchive& archive)
{
    archive.GetData("Fill Background", &mFillBackground);
    archive.GetData("Background Color", mBackgroundColor);
    archive.GetData("Horizontal Alignment", &mHorizontalAlignment);
    double inset = 0.0;
    archive.GetData("Inset Offset", &inset);
    mBlock.SetInsetOffset(inset);
}

bool CQVTextExt::Serialize(const CDDArchive& archive, ComponentList* list)
{
    const bool base = CQVComponent::Serialize(archive, nullptr);
    if (archive.IsStoring()) {
        archive.SetData("Version", QStringLiteral("2"));
        CCLayoutManager* manager = layoutManager();
        const CQVTextExt* previous = prevTextExt();
        const CQVTextExt* next = nextTextExt();
        // A frame whose predecessor is not copied with it heads the copy.
        const bool headsCopy =
            previous && list && std::find(list->begin(), list->end(), previous) == list->end();
        // The text is written by the head alone; the other frames get theirs by joining the chain
        // when read.
        if (!previous || headsCopy) {
            TextStorage text = GetAttributedString();
            if (headsCopy && manager) {
                const int start =
                    manager->characterRangeForTextContainer(mBlock.textContainer()).location;
                // The copy takes everything from this frame's first character to the end of the
                // chain's text: with a start of 120 in 300 characters, 180 are stored.
                text = text.attributedSubstring(TextRange(start, text.length() - start));
            }
            archive.SetArchivedObject("Text Storage 2", QVariant::fromValue(text));
            if (manager)
                archive.SetData("Text Hyphenation", manager->hyphenationFactor());
        }
        // A frame without links writes no numbers. The number of a neighbour may be written before
        // that neighbour is stored; archiveNumber gives it the same one later.
        if ((previous && !headsCopy) || next) {
            archive.SetData("Extended Text ID", (unsigned long)archiveNumber(archive, this));
            if (next)
                archive.SetData("Next Extended Text ID",
                                (unsigned long)archiveNumber(archive, next));
            if (previous && !headsCopy)
                archive.SetData("Previous Extended Text ID",
                                (unsigned long)archiveNumber(archive, previous));
        }
        archive.SetData("Format String", mFormatString);
        archive.SetData("Delimiter String", mDelimiterString);
        // The key is part of the stored form, spelling included: reading looks for exactly this
        // string, so changing it would lose the setting in existing documents.
        archive.SetData("Need Autoadjust Tabtops", mNeedAutoadjustTabStops);
        archive.SetData("Fill Background", mFillBackground);
        archive.SetData("Background Color", mBackgroundColor);
        archive.SetData("Horizontal Alignment", mHorizontalAlignment);
        archive.SetData("Inset Offset", mBlock.GetInsetOffset());
        archive.SetData("Is Vertical Text", mBlock.IsVerticalForms());
        return base;
    }

    // These values come before the version test because both forms use them; readOldForm copies
    // the strings and the tab stop flag to the frames it creates.
    archive.GetData("Format String", mFormatString);
    archive.GetData("Delimiter String", mDelimiterString);
    archive.GetData("Need Autoadjust Tabtops", &mNeedAutoadjustTabStops);
    bool vertical = false;
    archive.GetData("Is Vertical Text", &vertical);
    mBlock.SetVerticalForms(vertical);
    TextStorage text;
    if (archive.GetArchivedObject("Text Storage 2", &text))
        SetAttributedString(text);
    float hyphenation = 0.f;
    if (archive.GetData("Text Hyphenation", &hyphenation) && layoutManager())
        layoutManager()->setHyphenationFactor(hyphenation);

    QString version;
    archive.GetData("Version", &version);
    // A missing version also leads here, since the string is then not "2".
    if (version != QStringLiteral("2"))
        return readOldForm(archive, list);

    // The chain is rebuilt on the text blocks themselves: reading registers
    // nothing for undo, so there is nothing to switch off and back on.
    QVariantMap& registry = archive.forSerializeTextExt();
    unsigned long number = 0;
    // The frame registers before looking for neighbours, so that frames read later can find it. If
    // the base could not be read it stays unregistered, and no later frame links to it.
    if (archive.GetData("Extended Text ID", &number) && number != 0 && base)
        registry.insert(readKey(number), QVariant::fromValue(quintptr(this)));
    unsigned long previousNumber = 0;
    // A number without an entry means that the neighbour has not been read yet or is not in this
    // archive. In the first case the neighbour makes the link from its own side when it is read.
    if (archive.GetData("Previous Extended Text ID", &previousNumber) && previousNumber != 0 &&
        registry.contains(readKey(previousNumber))) {
        auto* previous = reinterpret_cast<CQVTextExt*>(
            registry.value(readKey(previousNumber)).value<quintptr>());
        // Frames that already share a manager are linked, and inserting the container again would
        // put it in the chain twice.
        if (previous && previous != this && previous->layoutManager() &&
            previous->layoutManager() != layoutManager())
            previous->layoutManager()->insertTextContainer(mBlock.textContainer(),
                                                           previous->textExtIndex() + 1);
    }
    unsigned long nextNumber = 0;
    if (archive.GetData("Next Extended Text ID", &nextNumber) && nextNumber != 0 &&
        registry.contains(readKey(nextNumber))) {
        auto* next =
            reinterpret_cast<CQVTextExt*>(registry.value(readKey(nextNumber)).value<quintptr>());
        // Covers a next frame that was read first. Example: frames 1, 2 and 3 arrive as 3, 2, 1.
        // Frame 2 pulls in 3 behind itself, then frame 1 pulls in 2 and 3 together.
        if (next && next != this && next->layoutManager() && layoutManager() &&
            next->layoutManager() != layoutManager()) {
            // Iterates over a copy of the list, since moving containers to this chain may change
            // the other manager's own list. Appending each at the current count keeps their order.
            const std::vector<platform::text::TextContainer*> containers =
                next->layoutManager()->textContainers();
            for (platform::text::TextContainer* container : containers)
                layoutManager()->insertTextContainer(container, textExtCount());
        }
    }
    readLook(archive);
    return base;
}

bool CQVTextExt::readOldForm(const CDDArchive& archive, ComponentList* list)
{
    CDDArchive blocks(&archive, nullptr, nullptr);
    // No blocks means there is nothing to build a frame from, and reading is reported as failed.
    if (!archive.GetData("Blocks", blocks) || !blocks.array() || blocks.array()->isEmpty())
        return false;
    const int count = int(blocks.array()->size());
    CQVTextExt* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        // This object takes the first block and each further block gets a new frame: three blocks
        // give this frame and two new ones, at chain positions 1 and 2.
        CQVTextExt* frame = this;
        // Further frames belong to the document through the list; without
        // one there is no one to own them.
        if (i > 0 && !list)
            break;
        if (i > 0) {
            frame = new CQVTextExt(0, 0, 240, 180);
            frame->mDelimiterString = mDelimiterString;
            frame->mFormatString = mFormatString;
            frame->mNeedAutoadjustTabStops = mNeedAutoadjustTabStops;
            if (previous && previous->layoutManager())
                previous->layoutManager()->insertTextContainer(frame->mBlock.textContainer(),
                                                               previous->textExtIndex() + 1);
        }
        // With a list, this frame is entered as well, ahead of the new ones, so the caller finds
        // the whole chain in it in text order.
        if (list)
            list->push_back(frame);
        const CDDArchive entry(&blocks, i);
        // The base version is called by name: a block entry holds just one frame's geometry and
        // look, and this class's own Serialize would start on versions, text and links again.
        frame->CQVComponent::Serialize(entry, nullptr);
        frame->readLook(entry);
        previous = frame;
    }
    return true;
}
