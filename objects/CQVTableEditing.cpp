// How a table is worked on: selecting cells, hit testing the table and its
// lines, highlighting and moving lines, moving from cell to cell, editing a
// cell's text, drawing the selection and routing property edits to the cells
// and lines they concern.

#include "drawing/CDDDrawer.h"
#include "model/IEditingView.h"
#include "objects/CQVTable.h"
#include "text/CDDText.h"

#include <QInputEvent>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kCommandModifier = 0x100000;
// No cell before a moved line becomes narrower (or lower) than this.
constexpr double kMinCellExtent = 5.0;

// A point in a rectangle: its left and top edges are inside, its right and
// bottom ones are not.
bool pointInRect(double x, double y, const QRectF& r)
{
    const float px = float(x), py = float(y);
    return px >= r.left() && px < r.left() + r.width() && py >= r.top() &&
           py < r.top() + r.height();
}

// Rectangles with an area in common; a rectangle without area meets none.
bool rectsIntersect(const QRectF& a, const QRectF& b)
{
    if (a.width() <= 0.0 || a.height() <= 0.0 || b.width() <= 0.0 || b.height() <= 0.0)
        return false;
    return a.left() < b.left() + b.width() && b.left() < a.left() + a.width() &&
           a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

QRectF unionRect(const QRectF& a, const QRectF& b)
{
    if (a.width() <= 0.0 || a.height() <= 0.0)
        return b;
    if (b.width() <= 0.0 || b.height() <= 0.0)
        return a;
    return a.united(b);
}

template <typename T> bool contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

double strokeWidthAt(const CQVTableCell* cell, tablePlugSide side)
{
    const CQVTableDirectGuide* g = cell->directGuideAtPlugSide(side);
    return g ? double(g->GetStrokeWidth()) : 0.0;
}

} // namespace

// ---- Selection ------------------------------------------------------------------------

void CQVTable::addSelectedCell(CQVTableCell* cell)
{
    if (cell && !contains(mSelectedCells, cell))
        mSelectedCells.push_back(cell);
}

void CQVTable::selectCells(const CellList& cells)
{
    for (CQVTableCell* cell : cells)
        addSelectedCell(cell);
}

void CQVTable::deselectAll()
{
    mSelectedCells.clear();
    mHighlightedGuides.clear();
}

CQVComponent::ComponentList CQVTable::getSubComponents()
{
    ComponentList result;
    for (const auto& cell : mCells)
        result.push_back(cell.get());
    return result;
}

CQVComponent::ComponentList CQVTable::getSelectedSubComponents()
{
    return ComponentList(mSelectedCells.begin(), mSelectedCells.end());
}

QVariantList CQVTable::getHighlightedItems()
{
    QVariantList items;
    if (!mHighlightedGuides.empty()) {
        for (CQVTableDirectGuide* g : mHighlightedGuides)
            items << QVariant::fromValue(static_cast<CQVComponent*>(g));
    } else {
        for (CQVTableCell* cell : mSelectedCells)
            items << QVariant::fromValue(static_cast<CQVComponent*>(cell));
    }
    return items;
}

CQVTable::CellList CQVTable::cellsInRect(const QRectF& rect) const
{
    CellList taken;
    QRectF area(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()));
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& cell : mCells) {
            if (contains(taken, cell.get()))
                continue;
            const QRectF full = GetCellNSBoundRect(cell.get());
            const QRectF inner = full.adjusted(TDGS_MIN_DIFFERRENCE, TDGS_MIN_DIFFERRENCE,
                                               -TDGS_MIN_DIFFERRENCE, -TDGS_MIN_DIFFERRENCE);
            if (!rectsIntersect(inner, area))
                continue;
            taken.push_back(cell.get());
            area = unionRect(area, full);
            grew = true;
        }
    }
    return taken;
}

CQVComponent* CQVTable::PickSubComponent(double x, double y, bool&, double, actionType&,
                                         int modifiers)
{
    CQVTableCell* cell = cellAtPoint(x, y);
    if (!cell)
        return nullptr;
    mHighlightedGuides.clear();
    QRectF area = GetCellNSBoundRect(cell);
    if (modifiers & (kShiftModifier | kCommandModifier)) {
        CellList cells = mSelectedCells;
        cells.push_back(cell);
        area = unionRectsOfCells(cells);
    }
    mSelectedCells.clear();
    selectCells(cellsInRect(area));
    return nullptr;
}

CQVComponent* CQVTable::PickMyRect(double x1, double y1, double x2, double y2, bool& selected,
                                   double tolerance, actionType& action, int modifiers)
{
    deselectAll();
    const QRectF area(float(std::min(x1, x2)), float(std::min(y1, y2)), float(std::fabs(x2 - x1)),
                      float(std::fabs(y2 - y1)));
    selectCells(cellsInRect(area));
    return CQVComponent::PickMe(x1, y1, selected, tolerance, action, modifiers);
}

// ---- Hit testing -----------------------------------------------------------------------

CQVComponent* CQVTable::PickMe(double x, double y, bool&, double tolerance, actionType& action, int)
{
    const double ox = GetOriginX(), oy = GetOriginY();
    if (!(ox - tolerance < x && x < ox + GetSizeX() + tolerance && oy - tolerance < y &&
          y < oy + GetSizeY() + tolerance))
        return nullptr;
    if (directGuideAtPoint(x, y, tolerance)) {
        action = actionTypeTableLine;
        mSelectedCells.clear();
    } else {
        action = actionTypeBody;
    }
    return this;
}

CQVTableDirectGuide* CQVTable::directGuideAtPoint(double x, double y, double tolerance) const
{
    for (const OwnedGuides* list : {&mVertGuides, &mHorizGuides}) {
        for (const auto& g : *list) {
            if (pointInRect(x, y, rectOfDirectGuide(g.get(), tolerance)))
                return g.get();
        }
    }
    return nullptr;
}

QRectF CQVTable::rectOfDirectGuide(const CQVTableDirectGuide* g, double tolerance) const
{
    if (!g)
        return QRectF();
    // The tolerance is 4.5 screen pixels in points, so s is the view scale.
    const double s = 4.5 / tolerance;
    const double band = float(std::max(5.0, g->getThickness() * s) / s);
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    cellsBoundBox(cellsForDirectGuide(g, tablePlugSideNone), &l, &t, &r, &b);
    const double ox = GetOriginX(), oy = GetOriginY();
    switch (g->orientation()) {
    case tableDirectGuideVertical:
        return QRectF(float(ox + g->position() - band / 2), float(oy + t), float(band),
                      float(b - t));
    case tableDirectGuideHorizontal:
        return QRectF(float(ox + l), float(oy + g->position() - band / 2), float(r - l),
                      float(band));
    default:
        qWarning("%i is unhandled value of type tableDirectGuideOrientation",
                 int(g->orientation()));
        return QRectF();
    }
}

int CQVTable::getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                                   pointsOfRectForCursorRects)
{
    int count = CQVComponent::getCursorRectsByType(type, rects, tolerance, pointsOfRectAll);
    const OwnedGuides* lines = nullptr;
    if (type == cursorResizeH)
        lines = &mVertGuides;
    else if (type == cursorResizeV)
        lines = &mHorizGuides;
    if (!lines)
        return count;
    // The canvas hands in room for 64 rectangles.
    for (const auto& g : *lines) {
        if (count > 63)
            break;
        if (plugSideForDirectGuide(g.get()) != tablePlugSideNone)
            continue;
        if (rects) {
            const QRectF r = rectOfDirectGuide(g.get(), 2.0 * tolerance);
            rects[count] = SRect{r.x(), r.y(), r.width(), r.height()};
        }
        ++count;
    }
    return count;
}

// ---- Highlight and line moving ----------------------------------------------------------

bool CQVTable::isBorderLine(const CQVTableDirectGuide* g) const
{
    return plugSideForDirectGuide(g) != tablePlugSideNone;
}

void CQVTable::highlightBorderLines()
{
    for (CQVTableDirectGuide* g : {firstTableDirectGuide(tableDirectGuideHorizontal),
                                   lastTableDirectGuide(tableDirectGuideHorizontal),
                                   firstTableDirectGuide(tableDirectGuideVertical),
                                   lastTableDirectGuide(tableDirectGuideVertical)}) {
        if (g && !contains(mHighlightedGuides, g))
            mHighlightedGuides.push_back(g);
    }
}

bool CQVTable::setHighlightTrackingAtPoint(bool on, double x, double y, double tolerance)
{
    if (!on) {
        mHighlightedGuides.clear();
        return true;
    }
    CQVTableDirectGuide* g = directGuideAtPoint(x, y, tolerance);
    mHighlightedGuides.clear();
    if (!g)
        return false;
    if (isBorderLine(g))
        highlightBorderLines();
    else
        mHighlightedGuides.push_back(g);
    return true;
}

bool CQVTable::addHighlightTrackingAtPoint(double x, double y, double tolerance)
{
    CQVTableDirectGuide* g = directGuideAtPoint(x, y, tolerance);
    if (!g)
        return false;
    if (!contains(mHighlightedGuides, g)) {
        if (isBorderLine(g))
            highlightBorderLines();
        else
            mHighlightedGuides.push_back(g);
        return true;
    }
    if (isBorderLine(g)) {
        for (const CQVTableDirectGuide* border : {firstTableDirectGuide(tableDirectGuideHorizontal),
                                                  lastTableDirectGuide(tableDirectGuideHorizontal),
                                                  firstTableDirectGuide(tableDirectGuideVertical),
                                                  lastTableDirectGuide(tableDirectGuideVertical)})
            forgetGuide(border);
    } else {
        forgetGuide(g);
    }
    return false;
}

bool CQVTable::rearrangeDirectGuides(CQVTableDirectGuide* g, double dx, double dy)
{
    if (!g)
        return false;
    double delta = 0.0;
    tablePlugSide side = tablePlugSideNone;
    if (g->orientation() == tableDirectGuideVertical) {
        delta = dx;
        side = tablePlugSideRight;
    } else if (g->orientation() == tableDirectGuideHorizontal) {
        delta = dy;
        side = tablePlugSideBottom;
    } else {
        return true;
    }
    OwnedGuides* list = guidesOf(g->orientation());
    const int index = indexOfDirectGuide(g);
    if (index < 0)
        return false;

    double limit = -std::numeric_limits<double>::infinity();
    for (const CQVTableCell* cell : cellsForDirectGuide(g, side)) {
        const CQVTableDirectGuide* opposite = cell->directGuideAtPlugSide(oppositeSide(side));
        limit = std::max(limit, (opposite ? opposite->position() : 0.0) + kMinCellExtent);
    }
    if (g->position() + delta < limit)
        return false;
    for (size_t i = size_t(index); i < list->size(); ++i)
        (*list)[i]->setPosition((*list)[i]->position() + delta);
    fitBoundsToBorderLines(g->orientation());
    return true;
}

bool CQVTable::moveHighlightTracking(double dx, double dy, actionType& action)
{
    if (mHighlightedGuides.empty())
        return false;
    CQVTableDirectGuide* g = mHighlightedGuides.back();
    if (!g || isBorderLine(g))
        return false;
    if (mbShiftRowsWithGuide && g->orientation() == tableDirectGuideHorizontal) {
        if (rearrangeDirectGuides(g, dx, dy))
            action = actionTypeTableRowLine;
        return false;
    }

    double delta = 0.0;
    tablePlugSide before = tablePlugSideNone, after = tablePlugSideNone;
    if (g->orientation() == tableDirectGuideVertical) {
        delta = dx;
        before = tablePlugSideRight;
        after = tablePlugSideLeft;
    } else if (g->orientation() == tableDirectGuideHorizontal) {
        delta = dy;
        before = tablePlugSideBottom;
        after = tablePlugSideTop;
    } else {
        return false;
    }
    double lower = -std::numeric_limits<double>::infinity();
    for (const CQVTableCell* cell : cellsForDirectGuide(g, before)) {
        const CQVTableDirectGuide* opposite = cell->directGuideAtPlugSide(after);
        lower = std::max(lower, (opposite ? opposite->position() : 0.0) + kMinCellExtent);
    }
    double upper = std::numeric_limits<double>::infinity();
    for (const CQVTableCell* cell : cellsForDirectGuide(g, after)) {
        const CQVTableDirectGuide* opposite = cell->directGuideAtPlugSide(before);
        upper = std::min(upper, (opposite ? opposite->position() : 0.0) - kMinCellExtent);
    }
    g->setPosition(std::max(lower, std::min(upper, g->position() + delta)));
    return false;
}

void CQVTable::StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                              int handle)
{
    CQVComponent::StartOperation(mode, view, modifiers, handle);
    if (mode != operModeTableLineMove)
        return;
    if (!mHighlightedGuides.empty()) {
        mpLastHighlightTrackingObject = mHighlightedGuides.back();
        mdLastHighlightTrackingPosition =
            mpLastHighlightTrackingObject ? mpLastHighlightTrackingObject->position() : 0.0;
    }
    mdLastOriginX = GetOriginX();
    mdLastOriginY = GetOriginY();
    mdLastSizeX = GetSizeX();
    mdLastSizeY = GetSizeY();
    mbIsLastPathValid = false;
    mLastOperDot = handle;
}

// ---- Navigation -----------------------------------------------------------------------------

CQVTableCell* CQVTable::nextCell(const CQVTableCell* cell, int direction, bool wrap) const
{
    if (!cell || (direction != directionForward && direction != directionBackward))
        return nullptr;
    const CellList row = cellsOfLevel(cell);
    const auto at = std::find(row.begin(), row.end(), cell);
    if (at != row.end()) {
        if (direction == directionForward && std::next(at) != row.end())
            return *std::next(at);
        if (direction == directionBackward && at != row.begin())
            return *std::prev(at);
    }

    const CellList rows = levels();
    const auto level = std::find_if(rows.begin(), rows.end(), [cell](const CQVTableCell* first) {
        return CQVTableCell::equalLevel(first, cell);
    });
    const CellList all = cells();
    if (direction == directionForward) {
        if (level != rows.end() && std::next(level) != rows.end())
            return cellsOfLevel(*std::next(level)).front();
        return wrap ? mostLeftTopCell(all) : nullptr;
    }
    if (level != rows.end() && level != rows.begin())
        return cellsOfLevel(*std::prev(level)).back();
    return wrap ? mostRightBottomCell(all) : nullptr;
}

void CQVTable::selectNextCell(void*, int direction, int whenNotExist)
{
    if (!mHighlightedGuides.empty())
        return;
    const CellList from = mSelectedCells.empty() ? cells() : mSelectedCells;
    CQVTableCell* start = nullptr;
    if (direction == directionForward)
        start = mostRightBottomCell(from);
    else if (direction == directionBackward)
        start = mostLeftTopCell(from);
    // A table without cells has nowhere to start from.
    if (!start)
        return;
    if (CQVTableCell* next = nextCell(start, direction, whenNotExist == whenNotExistWrap)) {
        mSelectedCells.clear();
        mSelectedCells.push_back(next);
    }
}

CQVTableCell* CQVTable::tableNeighbourCell(const CQVTableCell* cell, tablePlugSide side) const
{
    if (!cell || side < tablePlugSideLeft || side > tablePlugSideBottom)
        return nullptr;
    const CQVTableDirectGuide* g = cell->directGuideAtPlugSide(side);
    if (!g)
        return nullptr;
    const bool across = side == tablePlugSideLeft || side == tablePlugSideRight;
    const tablePlugSide keep1 = across ? tablePlugSideTop : tablePlugSideLeft;
    const tablePlugSide keep2 = across ? tablePlugSideBottom : tablePlugSideRight;
    for (CQVTableCell* candidate : cellsForDirectGuide(g, oppositeSide(side))) {
        if (candidate->directGuideAtPlugSide(keep1) == cell->directGuideAtPlugSide(keep1) &&
            candidate->directGuideAtPlugSide(keep2) == cell->directGuideAtPlugSide(keep2))
            return candidate;
    }
    return nullptr;
}

// ---- Text editing -------------------------------------------------------------------------------

void CQVTable::beginEditingCell(CQVTableCell* cell, void* editor, bool caretAtEnd)
{
    mpEditingCell = cell;
    mSelectedCells.clear();
    mSelectedCells.push_back(cell);
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    cell->cellBound(&x, &y, &w, &h);
    const double l = strokeWidthAt(cell, tablePlugSideLeft);
    const double r = strokeWidthAt(cell, tablePlugSideRight);
    const double t = strokeWidthAt(cell, tablePlugSideTop);
    const double b = strokeWidthAt(cell, tablePlugSideBottom);
    cell->GetText()->startEditing(GetOriginX() + x + l / 2, GetOriginY() + y + t / 2,
                                  w - (l / 2 + r / 2), h - (t / 2 + b / 2), 0,
                                  static_cast<QInputEvent*>(editor), false, GetAngle(), true,
                                  caretAtEnd, true);
    setEditing(true);
}

void CQVTable::startEditText(void* editor, double x, double y)
{
    if (mpEditingCell)
        return;
    if (CQVTableCell* cell = cellAtPoint(x, y))
        beginEditingCell(cell, editor, false);
}

void CQVTable::startEditText(void* editor)
{
    if (mpEditingCell)
        return;
    if (CQVTableCell* cell = tableSortedNearestCell(mSelectedCells))
        beginEditingCell(cell, editor, true);
}

CQVComponent* CQVTable::endEditText()
{
    if (mpEditingCell) {
        CQVTableCell* cell = mpEditingCell;
        mpEditingCell = nullptr;
        cell->GetText()->endEditing();
        setEditing(false);
    }
    return this;
}

double CQVTable::GetEditingOriginX() const
{
    if (!mpEditingCell)
        return 0.0;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    mpEditingCell->cellBound(&x, &y, &w, &h);
    return GetOriginX() + x + strokeWidthAt(mpEditingCell, tablePlugSideLeft) / 2 +
           mpEditingCell->GetInsetOffset();
}

double CQVTable::GetEditingOriginY() const
{
    if (!mpEditingCell)
        return 0.0;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    mpEditingCell->cellBound(&x, &y, &w, &h);
    return GetOriginY() + y + strokeWidthAt(mpEditingCell, tablePlugSideTop) / 2 +
           mpEditingCell->GetInsetOffset();
}

double CQVTable::GetEditingSizeX() const
{
    if (!mpEditingCell)
        return 0.0;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    mpEditingCell->cellBound(&x, &y, &w, &h);
    return w -
           (strokeWidthAt(mpEditingCell, tablePlugSideLeft) / 2 +
            strokeWidthAt(mpEditingCell, tablePlugSideRight) / 2) -
           2 * mpEditingCell->GetInsetOffset();
}

double CQVTable::GetEditingSizeY() const
{
    if (!mpEditingCell)
        return 0.0;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    mpEditingCell->cellBound(&x, &y, &w, &h);
    return h -
           (strokeWidthAt(mpEditingCell, tablePlugSideTop) / 2 +
            strokeWidthAt(mpEditingCell, tablePlugSideBottom) / 2) -
           2 * mpEditingCell->GetInsetOffset();
}

// ---- Selection drawing --------------------------------------------------------------------------

void CQVTable::DrawSelection(CDDDrawer* drawer, const IEditingView* view)
{
    if (!drawer)
        return;
    const double ox = GetOriginX(), oy = GetOriginY();
    if (!mSelectedCells.empty()) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        cellsBoundBox(mSelectedCells, &l, &t, &r, &b);
        const double p = mSelectionPen.mWidth;
        const double s = mOutlinePen.mWidth;
        drawer->StrokeRect(ox + l - p / 2, oy + t - p / 2, (r - l) + p + s / 2 - 1.0,
                           (b - t) + p + s / 2 - 1.0, &mSelectionColor, &mSelectionPen);
    }
    for (const CQVTableDirectGuide* g : mHighlightedGuides) {
        double from = 0.0, to = 0.0;
        oppositeDirectGuidePositions(g, &from, &to);
        CDDPen band;
        band.mWidth = g->GetPen()->mWidth + 6.0;
        if (g->orientation() == tableDirectGuideVertical) {
            const double x = ox + g->position();
            drawer->StrokeLine(x, oy + from - 3.0, x, oy + to + 6.0, &mSelectionColor, &band, 0.0);
            if (g->IsStroked())
                drawer->StrokeLine(x, oy + from, x, oy + to, g->GetStrokeColor(), g->GetPen(), 0.0);
        } else if (g->orientation() == tableDirectGuideHorizontal) {
            const double y = oy + g->position();
            drawer->StrokeLine(ox + from - 3.0, y, ox + to + 6.0, y, &mSelectionColor, &band, 0.0);
            if (g->IsStroked())
                drawer->StrokeLine(ox + from, y, ox + to, y, g->GetStrokeColor(), g->GetPen(), 0.0);
        }
    }
    CQVComponent::DrawSelection(drawer, view);
}

// ---- Property routing
// -----------------------------------------------------------------------------

CQVComponent::ComponentList CQVTable::responders() const
{
    if (mpEditingCell)
        return {mpEditingCell};
    if (!mHighlightedGuides.empty())
        return ComponentList(mHighlightedGuides.begin(), mHighlightedGuides.end());
    if (!mSelectedCells.empty())
        return ComponentList(mSelectedCells.begin(), mSelectedCells.end());
    ComponentList all;
    for (const auto& cell : mCells)
        all.push_back(cell.get());
    for (const auto& g : mVertGuides)
        all.push_back(g.get());
    for (const auto& g : mHorizGuides)
        all.push_back(g.get());
    return all;
}

namespace {

enum class Capability
{
    fill,
    stroke,
    textStyle,
};

bool has(const CQVComponent* c, Capability capability)
{
    switch (capability) {
    case Capability::fill:
        return c->canFill();
    case Capability::stroke:
        return c->canStrok();
    case Capability::textStyle:
        return c->canChangeTextStyle();
    }
    return false;
}

bool any(const CQVComponent::ComponentList& responders, Capability capability)
{
    return std::any_of(responders.begin(), responders.end(),
                       [capability](const CQVComponent* c) { return has(c, capability); });
}

CQVComponent* first(const CQVComponent::ComponentList& responders, Capability capability)
{
    for (CQVComponent* c : responders) {
        if (has(c, capability))
            return c;
    }
    return nullptr;
}

template <typename F>
void each(const CQVComponent::ComponentList& responders, Capability capability, F&& f)
{
    for (CQVComponent* c : responders) {
        if (has(c, capability))
            f(c);
    }
}

} // namespace

bool CQVTable::canFill() const
{
    return any(responders(), Capability::fill);
}

bool CQVTable::IsFilled() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->IsFilled() : false;
}

void CQVTable::SetFilled(bool filled)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetFilled(filled); });
}

fillType CQVTable::GetFillingType() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->GetFillingType() : CQVComponent::GetFillingType();
}

void CQVTable::SetFillingType(fillType type)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetFillingType(type); });
}

const CDDColor* CQVTable::GetFillColor() const
{
    for (const CQVComponent* c : responders()) {
        if (c->canFill() && c->GetFillingType() == fillTypeColor)
            return c->GetFillColor();
    }
    return CQVComponent::GetFillColor();
}

void CQVTable::SetFillColor(const CDDColor* color)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetFillColor(color); });
}

float CQVTable::GetOpacity() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->GetOpacity() : CQVComponent::GetOpacity();
}

void CQVTable::SetOpacity(float opacity)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetOpacity(opacity); });
}

QVariant CQVTable::GetFillingPicture() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->GetFillingPicture() : QVariant();
}

void CQVTable::SetFillingPicture(const QVariant& image, const CDDString& dataRef)
{
    each(responders(), Capability::fill,
         [&](CQVComponent* c) { c->SetFillingPicture(image, dataRef); });
}

void CQVTable::SetFillingStyle(fillingMode mode)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetFillingStyle(mode); });
}

fillingMode CQVTable::GetFillingStyle() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->GetFillingStyle() : fillingCover;
}

void CQVTable::SetTileScale(double scale)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetTileScale(scale); });
}

double CQVTable::GetTileScale() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->GetTileScale() : 1.0;
}

float CQVTable::GetImageOpacity() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->GetImageOpacity() : 1.f;
}

void CQVTable::SetImageOpacity(float opacity)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetImageOpacity(opacity); });
}

void CQVTable::SetDataPlacing(placingMode placing)
{
    each(responders(), Capability::fill, [&](CQVComponent* c) { c->SetDataPlacing(placing); });
}

placingMode CQVTable::GetDataPlacing() const
{
    const CQVComponent* c = first(responders(), Capability::fill);
    return c ? c->GetDataPlacing() : placingProportional;
}

bool CQVTable::canStrok() const
{
    return any(responders(), Capability::stroke);
}

bool CQVTable::IsStroked() const
{
    const CQVComponent* c = first(responders(), Capability::stroke);
    return c ? c->IsStroked() : false;
}

void CQVTable::SetStroked(bool stroked)
{
    each(responders(), Capability::stroke, [&](CQVComponent* c) { c->SetStroked(stroked); });
}

const CDDColor* CQVTable::GetStrokeColor() const
{
    const CQVComponent* c = first(responders(), Capability::stroke);
    return c ? c->GetStrokeColor() : &mOutlineColor;
}

void CQVTable::SetStrokeColor(const CDDColor* color)
{
    each(responders(), Capability::stroke, [&](CQVComponent* c) { c->SetStrokeColor(color); });
}

float CQVTable::GetStrokeWidth() const
{
    const CQVComponent* c = first(responders(), Capability::stroke);
    return c ? c->GetStrokeWidth() : float(mOutlinePen.mWidth);
}

void CQVTable::SetLineWidth(double width)
{
    each(responders(), Capability::stroke, [&](CQVComponent* c) { c->SetLineWidth(width); });
}

lineStyle CQVTable::GetLineStyle() const
{
    const CQVComponent* c = first(responders(), Capability::stroke);
    return c ? c->GetLineStyle() : lineStyle(mOutlinePen.mStyle);
}

void CQVTable::SetLineStyle(lineStyle style)
{
    each(responders(), Capability::stroke, [&](CQVComponent* c) { c->SetLineStyle(style); });
}

bool CQVTable::canChangeTextStyle() const
{
    return any(responders(), Capability::textStyle);
}

void CQVTable::SetTextColor(const CDDColor* color)
{
    each(responders(), Capability::textStyle, [&](CQVComponent* c) { c->SetTextColor(color); });
}

textAlignment CQVTable::GetAlignment() const
{
    const CQVComponent* c = first(responders(), Capability::textStyle);
    return c ? c->GetAlignment() : 0;
}

void CQVTable::SetAlignment(textAlignment alignment)
{
    each(responders(), Capability::textStyle, [&](CQVComponent* c) { c->SetAlignment(alignment); });
}

float CQVTable::GetSpacingCharacter() const
{
    const CQVComponent* c = first(responders(), Capability::textStyle);
    return c ? c->GetSpacingCharacter() : 0.f;
}

void CQVTable::SetSpacingCharacter(float kern)
{
    each(responders(), Capability::textStyle,
         [&](CQVComponent* c) { c->SetSpacingCharacter(kern); });
}

float CQVTable::GetSpacingLine() const
{
    const CQVComponent* c = first(responders(), Capability::textStyle);
    return c ? c->GetSpacingLine() : 0.f;
}

void CQVTable::SetSpacingLine(float spacing)
{
    each(responders(), Capability::textStyle, [&](CQVComponent* c) { c->SetSpacingLine(spacing); });
}

float CQVTable::GetSpacingBeforeParagraph() const
{
    const CQVComponent* c = first(responders(), Capability::textStyle);
    return c ? c->GetSpacingBeforeParagraph() : 0.f;
}

void CQVTable::SetSpacingBeforeParagraph(float spacing)
{
    each(responders(), Capability::textStyle,
         [&](CQVComponent* c) { c->SetSpacingBeforeParagraph(spacing); });
}

float CQVTable::GetSpacingAfterParagraph() const
{
    const CQVComponent* c = first(responders(), Capability::textStyle);
    return c ? c->GetSpacingAfterParagraph() : 0.f;
}

void CQVTable::SetSpacingAfterParagraph(float spacing)
{
    each(responders(), Capability::textStyle,
         [&](CQVComponent* c) { c->SetSpacingAfterParagraph(spacing); });
}

double CQVTable::GetInsetOffset() const
{
    const CQVComponent* c = first(responders(), Capability::textStyle);
    return c ? c->GetInsetOffset() : 0.0;
}

void CQVTable::SetInsetOffset(double inset)
{
    each(responders(), Capability::textStyle, [&](CQVComponent* c) { c->SetInsetOffset(inset); });
}

QFont CQVTable::GetFont(bool* mixed) const
{
    const CQVComponent* c = first(responders(), Capability::textStyle);
    return c ? c->GetFont(mixed) : QFont();
}

void CQVTable::SetFont(const QFont& font)
{
    each(responders(), Capability::textStyle, [&](CQVComponent* c) { c->SetFont(font); });
}

void CQVTable::SetFontAttr(const TextAttributes* attributes, bool keepColor)
{
    each(responders(), Capability::textStyle,
         [&](CQVComponent* c) { c->SetFontAttr(attributes, keepColor); });
}
