// The mouse operations of the editing controller: what a press, each drag
// step and the release do for each tool (pick, select, move, resize one
// object or a group, rubber band, create shapes and guidelines), and the
// secondary press before a context menu.

#include "canvas/CQVCoreView.h"

#include "foundation/GeometryHelpers.h"
#include "model/CQVComponent.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "model/QVComponentGeometry.h"
#include "model/QVGeometry.h"
#include "objects/CQVCircleText.h"
#include "objects/CQVNamedText.h"
#include "platform/notifications/NotificationQueue.h"

#include <cmath>

namespace {

using platform::NotificationQueue;

// Two numberings stand side by side here: kNamedTextType and the ...Kind values belong to
// getType() and setType(), while the ...ClassID values are compared with getClassID(). The same
// number means different things in each.
constexpr int kNamedTextType = 3;      // getType() of named text
constexpr int kCircleTextClassID = 4;  // text on a circle
constexpr int kTextExtClassID = 15;    // linked text frame
constexpr int kTableClassID = 20;      // table
constexpr int kRectangleKind = 1;      // filled shape "Rectangle"
constexpr int kCircleKind = 17;        // filled shape "Circle"
constexpr int kLeftDiagonalKind = 38;  // shape "Left Diagonal Line"
constexpr int kRightDiagonalKind = 39;

// A null object counts as kind 0, so callers may pass one and get false.
bool isDiagonalLine(const CQVComponent* object)
{
    const int kind = object ? int(object->getType()) : 0;
    return kind == kLeftDiagonalKind || kind == kRightDiagonalKind;
}

// Handles 5 and 15 lie on one diagonal of the box and 7 and 13 on the other, which is why
// MoveOperObjectDot turns the sign for 7 and 13 when it keeps proportions.
bool isCorner(int dot)
{
    return dot == 5 || dot == 7 || dot == 13 || dot == 15;
}

// Gives null both for a null object and for one with no responding objects, so each caller has to
// test the result. Further responding objects are ignored; a group resize asks for the whole list
// instead.
CQVComponent* firstResponding(CQVComponent* object)
{
    if (!object)
        return nullptr;
    const CQVComponent::ComponentList responding =
        object->GetRespondingComponents(qvSituationItself);
    return responding.empty() ? nullptr : responding.front();
}

} // namespace

// Callers that clear or replace the selection run this first, because afterwards liveSelection()
// no longer holds the objects whose marks have to go.
void CQVCoreView::pushSelectionToInval()
{
    for (CQVComponent* object : liveSelection())
        pushInvalObject(object);
}

// ---- Press ------------------------------------------------------------------------------

int CQVCoreView::MouseLDown(double x, double y, int modifiers)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return 0;
    const bool shift = modifiers & kShiftModifier;

    setOperLayoutGuideline(nullptr);
    // Read before PickDot overwrites m_operObject; the comparison further down ends crop mode when
    // the press lands on a different object.
    CQVComponent* previous = previousOperObject();
    m_downX = m_curX = x;
    m_downY = m_curY = y;
    actionType action = pickActionPreset();
    m_operDot = 0;
    // The handle number is cleared just before, so 0 after this call means that no handle was hit.
    // The tests below and the later drag steps rely on that.
    m_operObject = PickDot(x, y, &m_operDot);

    if (m_toolMode == toolModeHandleOnly)
        return 0;

    if (m_operObject) {
        // A handle of a selected object wins over every tool.
        if (m_operDot != 0)
            m_operMode = operModeType(3);
    } else {
        bool onSelected = false;
        // Guidelines are tried before objects. When one is hit and no handle was, PickObject is
        // not called and m_operObject stays null, so the select tool falls through to its branch
        // without an object.
        setOperLayoutGuideline(PickLayoutGuideline(x, y, onSelected, action, modifiers));
        if (m_operGuideline && m_operDot == 0) {
            if (m_owner)
                m_owner->canvasNeedsDisplay();
        } else {
            setOperLayoutGuideline(nullptr);
            m_operObject = PickObject(x, y, onSelected, action, modifiers);
        }
        if (m_operObject != previous)
            m_cropMode = false;
        // A frame hit takes only an object that is selected already.
        if (action == actionType(3) && m_operObject && !isSelected(m_operObject))
            m_operObject = nullptr;

        CQVComponent* o = m_operObject;
        switch (m_toolMode) {
        case toolModeSelect:
            if (o) {
                if (o->canPickSubComponents()) {
                    // An object that is selected already goes through select() and not
                    // selectOnly(), so the other selected objects stay selected.
                    if (isSelected(o) || shift)
                        select(o);
                    else
                        selectOnly(o);
                    postSelectionChanged(NotificationQueue::PostASAP);
                    if (m_owner)
                        m_owner->invalidateObject(o);
                } else if (!isSelected(o)) {
                    // An unselected object is selected at the press itself, so that a drag that
                    // follows at once has it in the selection to move. A selected one is left
                    // alone without Shift: with three objects selected, a press on one keeps all
                    // three for a drag, and only a release without a drag narrows the selection to
                    // that one.
                    if (shift)
                        select(o);
                    else
                        selectOnly(o);
                    if (m_owner)
                        m_owner->invalidateObject(o);
                } else {
                    // A Shift-press on a handle of the selection's box resizes
                    // the whole selection: it must not drop an object first.
                    if (shift && m_operDot == 0 &&
                        (action == actionTypeBody || action == actionTypeAfterTable)) {
                        // If the pointer is then dragged, the first step in MouseMove finds the
                        // object unselected and selects it alone; if it is released in place,
                        // MouseUp leaves it deselected because Shift is held.
                        deselect(o);
                        if (m_owner)
                            m_owner->invalidateObject(o);
                    }
                    if (int(o->getType()) == kNamedTextType && o->PickText(x, y, 0.0))
                        addInvalObject(o);
                }
                // Mode 2 is still undecided between click and move: the first drag step makes it
                // 7, while a release in mode 2 is treated as a click.
                m_operMode = operModeType(2);
            } else {
                // A locked guideline cannot be dragged, so a press on it starts a rubber band just
                // as a press on the empty page does.
                m_operMode = m_operGuideline && !m_operGuideline->isLocked() ? operModeType(11)
                                                                             : operModeType(4);
            }
            break;
        // These tools make nothing at the press. The object or guideline is created by the first
        // drag step, so a click without a drag adds nothing to the document.
        case toolModeRectangle:
        case toolModeLine:
        case toolModeHorizontalGuideline:
        case toolModeVerticalGuideline:
        case toolModeCircle:
            m_operMode = operModeType(1);
            break;
        case toolModeSelectOnly:
            // The old selection is marked for repainting even when nothing was hit, but it is
            // replaced only when there is an object to take its place.
            pushSelectionToInval();
            if (o) {
                selectOnly(o);
                addInvalObject(o);
            }
            break;
        case toolModeCircleText: {
            // Text on a circle centred on the side, through the press point.
            const float cx = float(getDocumentSizeX() / 2.0);
            const float cy = float(getDocumentSizeY() / 2.0);
            // The radius is the distance from the centre to the pointer. On a side of 200 by 100
            // with a press at (130, 90), the centre is (100, 50) and r = hypot(30, 40) = 50, so
            // the object gets origin (50, 0) and size 100 by 100.
            const float r = std::hypot(float(x) - cx, float(y) - cy);
            auto* circle = new CQVCircleText(std::min(m_downX, m_curX), std::min(m_downY, m_curY),
                                             nullptr);
            circle->SetOrigin(cx - r, cy - r);
            circle->SetSize(2.0 * r, 2.0 * r);
            circle->SetRightTextDirection(cy > y);
            doc->AddObject(circle, currentSideIndex(), m_editBackground, m_editMasterPage,
                           currentSideIndex(), nullptr);
            m_operObject = circle;
            selectOnly(circle);
            addInvalObject(circle);
            // Unlike the other creating tools, this one starts directly in mode 5, since the
            // object exists already. The drag then goes to circleStep, and a plain click still
            // ends in MouseUp's case 5.
            m_operMode = operModeType(5);
            break;
        }
        default:
            // The canvas handles the other tools before it calls.
            break;
        }
    }

    // PickDot can report a handle without an object, in which case the tool switch above has run
    // and set a mode of its own. This replaces it with a resize, and it must stay after the switch
    // because the switch may change the selection it counts.
    if (liveSelection().size() > 1 && m_operDot != 0)
        m_operMode = operModeType(3);
    return 0;
}

// ---- Drag -----------------------------------------------------------------------------------

int CQVCoreView::createByFirstDrag(int modifiers, int& flags)
{
    CQVCoreDoc* doc = qvDocument();
    const double x0 = std::min(m_downX, m_curX);
    const double y0 = std::min(m_downY, m_curY);

    // The guideline is placed at the pointer of this drag step, not at the press: a horizontal one
    // takes its y, a vertical one its x.
    if (m_toolMode == toolModeHorizontalGuideline || m_toolMode == toolModeVerticalGuideline) {
        auto* guideline = m_toolMode == toolModeHorizontalGuideline
                              ? new CQVLayoutGuideline(guidelineHorizontal, m_curY)
                              : new CQVLayoutGuideline(guidelineVertical, m_curX);
        setOperLayoutGuideline(guideline);
        AddLayoutGuideline(guideline);
        // DrawLayoutGuidelines draws nothing while layout elements are hidden, so without this the
        // new guideline would not be seen.
        if (m_owner)
            m_owner->setShowLayoutElements(true);
        m_operMode = operModeType(9);
        m_operObject = nullptr;
        return 0;
    }

    if (m_toolMode != toolModeCircleText) {
        int classID = 0;
        int kind = 0;
        switch (m_toolMode) {
        case toolModeRectangle:
            classID = CQVComponentFactory::classFilledBasicShape;
            kind = kRectangleKind;
            break;
        case toolModeCircle:
            classID = CQVComponentFactory::classFilledBasicShape;
            kind = kCircleKind;
            break;
        case toolModeLine:
            classID = CQVComponentFactory::classBoxField;
            kind = kLeftDiagonalKind;
            break;
        default:
            return 0;
        }
        std::unique_ptr<CQVComponent> made = CQVComponentFactory::make(classID, &doc->getDefBox());
        // m_operMode is still 1 on this return, so MouseMove does no resizing and the next drag
        // step tries again.
        if (!made)
            return 0;
        CQVComponent* created = made.release();
        created->setType(compType(kind));
        created->SetOrigin(x0, y0);
        // A starting size that resizeStep then stretches to the pointer. With a press at (100,
        // 100) and a first drag to (104, 103), the origin is (100, 100), the bottom-right handle
        // is at (101, 101), and the step of (3, 2) gives 4 by 3 before constraints and snapping.
        created->SetSize(1.0, 1.0);
        // The document owns it from here on.
        doc->AddObject(created, currentSideIndex(), m_editBackground, m_editMasterPage,
                       currentSideIndex(), nullptr);
        m_operObject = created;
    }

    // Sizing starts: the new object's bottom-right handle follows the pointer.
    m_operDot = 15;
    // firstResizeStep copies the press point into the reference, so moving it here makes a
    // diagonal line, which is sized by differences, count from this position on.
    m_downX = m_curX;
    m_downY = m_curY;
    m_operMode = operModeType(5);
    // With the selection emptied, the resize steps take their single-object path and work on
    // m_operObject. The new object is selected only at the release.
    pushSelectionToInval();
    deselectAll();
    flags = kResultSelection;
    return firstResizeStep(m_curX, m_curY, modifiers);
}

// Prepares a resize without changing any size; x and y are not used. It has to run before the
// first resizeStep, which reads the reference point and, for several objects, m_groupRect.
int CQVCoreView::firstResizeStep(double x, double y, int modifiers)
{
    m_refX = m_downX;
    m_refY = m_downY;
    const ComponentList selected = liveSelection();
    if (selected.size() <= 1) {
        if (CQVComponent* o = previousOperObject()) {
            addInvalObject(o);
            o->StartOperation(m_operMode, this, modifiers, m_operDot);
        }
    } else {
        // The box is measured once per drag. After that MoveOperObjectDot replaces it with the box
        // it has computed, and each step scales from there.
        m_groupRect = getSelObjectsRect();
        for (CQVComponent* object : selected) {
            pushInvalObject(object);
            object->StartOperation(m_operMode, this, modifiers, m_operDot);
        }
    }
    return 0;
}

// Works out the circle afresh from the pointer, as the press does, so nothing accumulates between
// steps. It neither snaps nor looks at the handle, and the text direction changes when the pointer
// crosses the height of the centre.
int CQVCoreView::circleStep(double x, double y)
{
    CQVComponent* o = previousOperObject();
    if (!o)
        return 0;
    const float cx = float(getDocumentSizeX() / 2.0);
    const float cy = float(getDocumentSizeY() / 2.0);
    const float r = std::hypot(float(x) - cx, float(y) - cy);
    o->SetOrigin(cx - r, cy - r);
    o->SetSize(2.0 * r, 2.0 * r);
    if (o->getClassID() == kCircleTextClassID)
        if (auto* circle = dynamic_cast<CQVCircleText*>(o))
            circle->SetRightTextDirection(cy > y);
    return 0;
}

int CQVCoreView::resizeStep(double x, double y, int modifiers, double* sx, double* sy)
{
    CQVComponent* o = previousOperObject();
    if (!o)
        return 0;
    double dx = 0.0, dy = 0.0;
    if (isDiagonalLine(o)) {
        // A diagonal line is sized by the pointer's travel since the last reference point. Other
        // objects are measured from where their handle now is to the pointer, so a step that was
        // refused or snapped is made up for by the next one.
        dx = x - m_refX;
        dy = y - m_refY;
    } else {
        QVRect box;
        double angle = 0.0;
        if (liveSelection().size() > 1) {
            box = qvRect(m_groupRect);
        } else {
            // An object without responding objects (an empty group) has no
            // handle point: nothing to resize.
            const CQVComponent* r = firstResponding(o);
            if (!r)
                return 0;
            // The responding object's own frame and angle are used, so that the handle point is
            // found where a rotated object shows it. A group box has no rotation and keeps angle
            // 0.
            box = QVMakeRect(r->GetOriginX(), r->GetOriginY(), r->GetSizeX(), r->GetSizeY());
            angle = r->GetAngle();
        }
        const QVPoint p = QVGetOperDotPoint(m_operDot, box, angle);
        dx = x - p.x;
        dy = y - p.y;
    }
    return MoveOperObjectDot(dx, dy, modifiers, sx, sy) | kResultChanged;
}

// Tests the whole current layer again at each step, so an object is deselected as soon as the band
// shrinks away from it, unless Shift is held. The press and pointer positions are passed unsorted,
// so isIntersectRect has to accept a band drawn up or to the left.
int CQVCoreView::rubberBandStep(int modifiers)
{
    if (m_owner)
        m_owner->canvasNeedsDisplay();
    int flags = 0;
    const ComponentList layer = GetCurrentComponents();
    for (CQVComponent* o : layer) {
        if (o->isIntersectRect(m_downX, m_downY, m_curX, m_curY)) {
            // A linked text frame goes through select() at every step that touches it; other
            // objects only when they are not selected yet.
            if (!isSelected(o) || o->getClassID() == kTextExtClassID) {
                flags |= kResultSelection;
                addInvalObject(o);
                select(o);
            }
            o->clearSelectedSubComponents();
        } else if (isSelected(o) && !(modifiers & kShiftModifier)) {
            flags |= kResultSelection;
            addInvalObject(o);
            deselect(o);
        }
    }
    return flags;
}

// A press leaves a waiting mode, and the first drag step turns it into a running one: 1 into 5 for
// a shape or 9 for a guideline, 2 into 7, 3 into 8, 4 into 6, 9 into 10 and 11 into 12. The set-up
// that must happen once per drag sits in the waiting cases, and MouseUp tells a click from a
// finished drag by which of the two it finds.
int CQVCoreView::MouseMove(double x, double y, int modifiers)
{
    if (!qvDocument())
        return 0;
    m_curX = x;
    m_curY = y;
    // These receive the snap corrections and go into the next reference point. With the reference
    // at 100 and the pointer at 103, a correction of 2 moves the object by 5 and the reference
    // becomes 105; a pointer at 106 then gives a step of 1, and the total of 6 matches the
    // pointer's travel.
    double sx = 0.0, sy = 0.0;
    int f = 0;
    int result = 0;

    const auto resizeOrCircle = [&]() {
        if (m_toolMode == toolModeCircleText)
            return circleStep(x, y) | f;
        return resizeStep(x, y, modifiers, &sx, &sy) | f;
    };

    switch (int(m_operMode)) {
    case 1:
        createByFirstDrag(modifiers, f);
        // Only a shape reaches mode 5. A guideline is left in mode 9 with no object to size, and
        // its moving starts at the next step.
        if (m_operMode == operModeType(5))
            result = resizeOrCircle();
        break;
    case 3:
        // The mode is changed first because firstResizeStep hands m_operMode on to StartOperation.
        m_operMode = operModeType(8);
        firstResizeStep(x, y, modifiers);
        result = resizeOrCircle();
        break;
    case 5:
        result = resizeOrCircle();
        break;
    case 8:
        result = resizeStep(x, y, modifiers, &sx, &sy);
        break;
    case 2: {
        // The first step is measured from the press, so the distance covered before this event is
        // not lost.
        m_refX = m_downX;
        m_refY = m_downY;
        m_operMode = operModeType(7);
        CQVComponent* o = previousOperObject();
        // This happens after a Shift-press that took the object out of the selection: dragging it
        // selects it alone, and the others stay where they are.
        if (o && !isSelected(o)) {
            pushSelectionToInval();
            selectOnly(o);
            addInvalObject(o);
            f = kResultSelection;
        }
        for (CQVComponent* object : liveSelection())
            object->StartOperation(operModeType(2), this, modifiers, 0);
        result = MoveSelected(x - m_refX, y - m_refY, modifiers, &sx, &sy) | f | kResultChanged;
        break;
    }
    case 7:
        result = MoveSelected(x - m_refX, y - m_refY, modifiers, &sx, &sy) | kResultChanged;
        break;
    case 9:
    case 11:
        // A guideline that was just made stands where the pointer was on the
        // first drag, which is already the reference; one that was pressed
        // moves from the press.
        if (m_operMode == operModeType(11)) {
            m_refX = m_downX;
            m_refY = m_downY;
        }
        m_operMode = operModeType(int(m_operMode) + 1);
        if (CQVLayoutGuideline* g = liveOperGuideline())
            g->StartOperation(operModeType(11), this, modifiers, 0);
        result = MoveSelected(x - m_refX, y - m_refY, modifiers, &sx, &sy) | kResultChanged;
        break;
    case 10:
    case 12:
        result = MoveSelected(x - m_refX, y - m_refY, modifiers, &sx, &sy) | kResultChanged;
        break;
    case 4:
        m_operMode = operModeType(6);
        result = rubberBandStep(modifiers);
        break;
    case 6:
        result = rubberBandStep(modifiers);
        break;
    default:
        result = 0;
        break;
    }
    // The next step is measured from where the snapped objects now are.
    m_refX = m_curX + sx;
    m_refY = m_curY + sy;
    return result;
}

// ---- Release --------------------------------------------------------------------------------

int CQVCoreView::MouseUp(double x, double y, int modifiers)
{
    if (!qvDocument())
        return 0;
    const bool shift = modifiers & kShiftModifier;
    int r = 0;
    CQVComponent* o = previousOperObject();
    switch (int(m_operMode)) {
    case 2:
        // Without Shift, a click reduces the selection to the object under it. With Shift, the
        // press has already added or removed the object, so that result stands.
        if (!shift) {
            pushSelectionToInval();
            deselectAll();
            r = kResultSelection;
        }
        if (o) {
            addInvalObject(o);
            if (!shift && !isSelected(o))
                select(o);
            r |= kResultSelection;
            if (!shift && int(o->getType()) == kNamedTextType && o->PickText(x, y, 0.0))
                r |= kResultText | kResultSelection;
        }
        break;
    // The handle or the empty page was pressed but not dragged. The selection is cleared in both
    // cases, whether Shift is held or not.
    case 3:
    case 4:
        pushSelectionToInval();
        deselectAll();
        r = kResultSelection;
        break;
    case 5:
        selectOnly(o);
        r = m_toolMode == toolModeCircleText ? kResultText : kResultCreated;
        break;
    case 6:
        // The repaint removes the band. The selection stays as the last step left it, and those
        // steps have already reported its changes.
        if (m_owner)
            m_owner->canvasNeedsDisplay();
        m_operMode = operModeType(0);
        r = 0;
        break;
    case 7:
        pushSelectionToInval();
        r = kResultChanged;
        break;
    case 8:
        if (liveSelection().size() > 1)
            pushSelectionToInval();
        else if (o)
            pushInvalObject(o);
        r = kResultChanged;
        break;
    case 9:
    case 10:
        r = kResultCreated;
        m_operMode = operModeType(0);
        break;
    case 11:
        m_operMode = operModeType(0);
        r = 0;
        break;
    case 12:
        r = kResultGuideline;
        m_operMode = operModeType(0);
        break;
    default:
        r = 0;
        break;
    }
    // A tool that is not bound serves for one operation only. This has to follow the switch, where
    // case 5 still reads m_toolMode to tell circle text from the other shapes.
    if (!m_bindToolMode) {
        m_toolMode = toolModeSelect;
        m_bindToolMode = false;
    }
    putAwaySnapAxes();
    return r | kResultAxes;
}

// ---- Secondary press ------------------------------------------------------------------------

int CQVCoreView::MouseRDown(double x, double y, int modifiers)
{
    if (!qvDocument())
        return 0;
    bool onSelected = false;
    actionType action = pickActionPreset();
    // A guideline under the pointer ends the press here, with the selection unchanged and the
    // guideline kept in m_operGuideline.
    setOperLayoutGuideline(PickLayoutGuideline(x, y, onSelected, action, modifiers));
    if (m_operGuideline)
        return 0;

    action = pickActionPreset();
    m_operObject = PickObject(x, y, onSelected, action, modifiers);
    CQVComponent* o = m_operObject;
    if (o) {
        // A press on a selected object keeps the whole selection, so a menu can apply to all of
        // it. A table goes on instead, and without Shift it becomes the only selected object.
        if (isSelected(o) && o->getClassID() != kTableClassID)
            return 0;
        if (modifiers & kShiftModifier) {
            select(o);
        } else {
            pushSelectionToInval();
            selectOnly(o);
        }
        addInvalObject(o);
        postSelectionChanged(NotificationQueue::PostNow);
        return kResultSelection;
    }

    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, liveSelection(), false);
    // Gaps between the selected objects count as part of the selection. With bounds from (10, 20)
    // to (50, 60), a press on empty page at (30, 40) keeps it and one at (70, 40) clears it.
    const bool inside = x >= minX && x <= maxX && y >= minY && y <= maxY;
    if (inside)
        return 0;
    pushSelectionToInval();
    deselectAll();
    postSelectionChanged(NotificationQueue::PostNow);
    return kResultSelection;
}

// ---- Steps ------------------------------------------------------------------------------------

int CQVCoreView::MoveSelected(double dx, double dy, int modifiers, double* snapDx, double* snapDy)
{
    CQVLayoutGuideline* guideline = liveOperGuideline();
    SnapSearch search;
    // A guideline being dragged moves alone and takes no correction from this search, and the
    // Command key turns snapping off for objects. In both cases the caller's snap values are left
    // as they were.
    if (!(modifiers & kCommandModifier) && !guideline) {
        search = searchMoveSnap(dx, dy);
        if (snapDx)
            *snapDx = search.sx;
        if (snapDy)
            *snapDy = search.sy;
        // One correction is added to the common vector, so the selected objects keep their
        // distances to each other.
        dx += search.sx;
        dy += search.sy;
    }
    if (guideline) {
        guideline->Move(dx, dy, this);
    } else {
        for (CQVComponent* object : liveSelection())
            object->Move(dx, dy, this);
    }
    updateSnapAxes(search);
    return search.sx != 0.f || search.sy != 0.f ? kResultAxes : 0;
}

int CQVCoreView::MoveOperObjectDot(double dx, double dy, int modifiers, double* outDx,
                                   double* outDy)
{
    CQVComponent* o = previousOperObject();
    if (!o)
        return 0;
    // The pointer's own step is kept, because the snap search, the group branch and the reported
    // corrections all start from it and not from the constrained vector.
    const double dx0 = dx;
    const double dy0 = dy;
    const bool shift = modifiers & kShiftModifier;
    const bool command = modifiers & kCommandModifier;
    const ComponentList selected = liveSelection();
    const bool several = selected.size() > 1;

    // A group box without width or height cannot be scaled.
    if (several && !(m_groupRect.width() != 0.0 && m_groupRect.height() != 0.0 &&
                     std::isfinite(m_groupRect.width()) && std::isfinite(m_groupRect.height())))
        return 0;

    SnapSearch search;
    if (!command)
        search = searchHandleSnap(dx0, dy0);
    const double sx = search.sx;
    const double sy = search.sy;

    // Constraint keys.
    if (!several && !m_cropMode && m_toolMode != toolModeRectangle &&
        m_toolMode != toolModeCircleText)
        o->ModifyVectorForConstrain(m_operDot, &dx, &dy, modifiers);
    else if ((m_toolMode == toolModeRectangle || m_cropMode) && shift)
        o->ModifyVectorForConstrain(m_operDot, &dx, &dy, 0);

    // A group keeps the proportions of its box at a corner unless Shift is held.
    if (several) {
        // Whatever the constraint keys did to the vector is dropped for a group, which follows its
        // own rule below.
        dx = dx0;
        dy = dy0;
        if (isCorner(m_operDot) && !shift) {
            const double w = m_groupRect.width();
            const double h = m_groupRect.height();
            const bool negate = m_operDot == 7 || m_operDot == 13;
            // The longer side leads and the other follows. For a box of 200 by 100 at handle 15,
            // dx = 20 gives dy = 100 * 20 / 200 = 10 and so 220 by 110; at handle 7 or 13 dy
            // becomes -10.
            if (w >= h)
                dy = (negate ? -1.0 : 1.0) * h * dx / w;
            else
                dx = (negate ? -1.0 : 1.0) * w * dy / h;
        }
    }
    const double dx1 = dx;
    const double dy1 = dy;

    // The snap corrections.
    if (sx != 0.0 || sy != 0.0) {
        // Here the axes are free of each other, so each takes its own correction.
        if (shift || !isCorner(m_operDot) || m_operMode == operModeType(5) || isDiagonalLine(o)) {
            dx += sx;
            dy += sy;
            if (outDx)
                *outDx = sx;
            if (outDy)
                *outDy = sy;
        } else {
            // A corner that keeps its proportions: one axis takes its
            // correction and the other follows; with both, the smaller one.
            const bool useX = sx != 0.0 && (sy == 0.0 || std::fabs(sx) <= std::fabs(sy));
            // With a vector of (20, 10), sx = 4 and sy = 0, dxp is 24 and dy becomes 24 * 10 / 20
            // = 12, so the proportion holds. The test for zero keeps the division defined.
            if (useX && dx != 0.0) {
                const double dxp = dx0 + sx;
                dy = dxp * dy / dx;
                dx = dxp;
            } else if (!useX && dy != 0.0) {
                const double dyp = dy0 + sy;
                dx = dyp * dx / dy;
                dy = dyp;
            }
            if (outDx)
                *outDx = dx - dx0;
            if (outDy)
                *outDy = dy - dy0;
        }
    }

    if (!several) {
        CQVComponent* r = firstResponding(o);
        if (r) {
            double rx = r->GetOriginX(), ry = r->GetOriginY();
            double rw = r->GetSizeX(), rh = r->GetSizeY();
            double tdx = dx, tdy = dy;
            // The bounds are those of the unrotated frame, so the trial needs the vector turned
            // back into the object's own axes. MoveDot below still gets the vector in page
            // directions.
            if (r->GetAngle() != 0.0)
                rotatePoint(&tdx, &tdy, -r->GetAngle(), 0.0, 0.0);
            int dot = m_operDot;
            // A trial on copies: if the object cannot have the resulting size, the step ends with
            // the object and m_operDot unchanged.
            CQVComponent::ChangeBoundWithDot(dot, tdx, tdy, rx, ry, rw, rh, true);
            if (!r->canHaveSize(rw, rh))
                return 0;
            r->MoveDot(m_operDot, dx, dy, this);
        }
    } else {
        const QRectF u = m_groupRect;
        // When the snapped vector would bring the box below 2 units, only the correction is given
        // up. At handle 15 a width of 10 with a step of -7 and a correction of -2 would leave 1,
        // so the step goes back to -7 and the width becomes 3.
        if (std::fabs(u.width() + dx) < 2.0 || std::fabs(u.height() + dy) < 2.0) {
            dx = dx1;
            dy = dy1;
            if (outDx)
                *outDx = 0.0;
            if (outDy)
                *outDy = 0.0;
        }
        const ComponentList objects =
            GetRespondingComponentsFromComponents(selected, qvSituationItself);
        double nx = u.x(), ny = u.y(), nw = u.width(), nh = u.height();
        int dot = m_operDot;
        CQVComponent::ChangeBoundWithDot(dot, dx, dy, nx, ny, nw, nh, true);
        const double fx = nw / u.width();
        const double fy = nh / u.height();
        // Every object is checked before one is changed, so a single refusal stops the whole step
        // and the group is never left partly resized.
        for (CQVComponent* object : objects) {
            QVOldObjectsGeometry scaled;
            if (!QVGetNewObjectGeometry(object, fx, fy, QVPoint{u.x(), u.y()}, scaled) ||
                !object->canHaveSize(scaled.rect.size.width, scaled.rect.size.height))
                return 0;
        }
        // The same computation as in the trial, now for real. The result becomes m_groupRect, the
        // base of the next step, while u keeps the old box that the objects are scaled from.
        double gx = u.x(), gy = u.y(), gw = u.width(), gh = u.height();
        CQVComponent::ChangeBoundWithDot(m_operDot, dx, dy, gx, gy, gw, gh, true);
        m_groupRect = QRectF(gx, gy, gw, gh);
        for (CQVComponent* object : objects) {
            // Named text gets the handle's movement itself; the other objects are scaled from the
            // old group box to the new one.
            if (dynamic_cast<CQVNamedText*>(object))
                object->MoveDot(m_operDot, dx, dy, this);
            else
                object->ResizeWithGroupSize(u.x(), u.y(), u.width(), u.height(), gx, gy, gw, gh);
        }
    }

    // The returns above for a refused size skip this, so the axes then stay as the previous step
    // left them.
    if (command)
        putAwaySnapAxes();
    else
        updateSnapAxes(search);
    return sx != 0.0 || sy != 0.0 ? kResultAxes : 0;
}
