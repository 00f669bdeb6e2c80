// The table's data model: construction, the grid and its queries, resizing,
// drawing and storage.

#include "objects/CQVTable.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace {

CQVTable::DropTargetTest& dropTargetTest()
{
    static CQVTable::DropTargetTest test;
    return test;
}

template <typename T> bool holds(const std::vector<std::unique_ptr<T>>& list, const T* object)
{
    return std::any_of(list.begin(), list.end(),
                       [object](const std::unique_ptr<T>& p) { return p.get() == object; });
}

// Takes the object out of the list and hands it over; none when it is not
// there.
template <typename T>
std::unique_ptr<T> take(std::vector<std::unique_ptr<T>>& list, const T* object)
{
    const auto found =
        std::find_if(list.begin(), list.end(),
                     [object](const std::unique_ptr<T>& p) { return p.get() == object; });
    if (found == list.end())
        return nullptr;
    std::unique_ptr<T> owned = std::move(*found);
    list.erase(found);
    return owned;
}

bool sortDirectGuidesByPosition(const std::unique_ptr<CQVTableDirectGuide>& a,
                                const std::unique_ptr<CQVTableDirectGuide>& b)
{
    return a->position() < b->position();
}

int countDistinct(const std::vector<std::unique_ptr<CQVTableDirectGuide>>& list)
{
    int count = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        if (std::fabs(list[i]->position() - list[i - 1]->position()) > TDGS_MIN_DIFFERRENCE)
            ++count;
    }
    return count;
}

constexpr tablePlugSide kSides[] = {tablePlugSideLeft, tablePlugSideRight, tablePlugSideTop,
                                    tablePlugSideBottom};

} // namespace

void CQVTable::setDropTargetTest(DropTargetTest test)
{
    dropTargetTest() = std::move(test);
}

// ---- Construction ------------------------------------------------------------------

CQVTable::CQVTable() : CQVComponent(0.0, 0.0, 0.0, 0.0)
{
    initTextStyles(nullptr);
}

CQVTable::CQVTable(double x, double y, double w, double h, unsigned columns, unsigned rows,
                   const CQVComponent* style)
    : CQVComponent(x, y, w, h)
{
    initWithSizeAndDimension(w, h, columns, rows);
    initTextStyles(style);
}

CQVTable::~CQVTable()
{
    // Nothing may point into the lists while they go.
    mpEditingCell = nullptr;
    mSelectedCells.clear();
    mHighlightedGuides.clear();
    mpLastHighlightTrackingObject = nullptr;
    mReleasedGuides.clear();
    mReleasedCells.clear();
    mCells.clear();
    mVertGuides.clear();
    mHorizGuides.clear();
}

void CQVTable::initWithDimension(unsigned columns, unsigned rows)
{
    initWithSizeAndDimension(GetSizeX(), GetSizeY(), columns, rows);
}

void CQVTable::initWithSizeAndDimension(double w, double h, unsigned columns, unsigned rows)
{
    // The old grid is kept among the released objects rather than dropped,
    // so nothing that still points at it is left dangling.
    releaseGrid();
    if (columns == 0 || rows == 0)
        return;

    mVertGuides.push_back(
        std::make_unique<CQVTableDirectGuide>(tableDirectGuideVertical, 0.0, tablePlugSideNone));
    mVertGuides.push_back(
        std::make_unique<CQVTableDirectGuide>(tableDirectGuideVertical, w, tablePlugSideNone));
    mHorizGuides.push_back(
        std::make_unique<CQVTableDirectGuide>(tableDirectGuideHorizontal, 0.0, tablePlugSideNone));
    mHorizGuides.push_back(
        std::make_unique<CQVTableDirectGuide>(tableDirectGuideHorizontal, h, tablePlugSideNone));
    for (unsigned i = 1; i < columns; ++i) {
        mVertGuides.push_back(std::make_unique<CQVTableDirectGuide>(
            tableDirectGuideVertical, w / columns * i, tablePlugSideNone));
    }
    for (unsigned j = 1; j < rows; ++j) {
        mHorizGuides.push_back(std::make_unique<CQVTableDirectGuide>(
            tableDirectGuideHorizontal, h / rows * j, tablePlugSideNone));
    }
    rearrangeDirectGuides(tableDirectGuideVertical);
    rearrangeDirectGuides(tableDirectGuideHorizontal);

    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned c = 0; c < columns; ++c) {
            mCells.push_back(
                std::make_unique<CQVTableCell>(mVertGuides[c].get(), mVertGuides[c + 1].get(),
                                               mHorizGuides[r].get(), mHorizGuides[r + 1].get()));
        }
    }
}

bool CQVTable::initTextStyles(const CQVComponent* style)
{
    if (style) {
        mbHasOutline = style->IsStroked();
        if (const CDDColor* color = style->GetStrokeColor())
            mOutlineColor = *color;
        SetFilled(style->IsFilled());
        SetFillingType(style->GetFillingType());
        SetFillColor(style->GetFillColor());
        mOutlinePen.mWidth = double(style->GetStrokeWidth());
    } else {
        mbHasOutline = true;
        mOutlineColor = CDDColor(0.f, 0.f, 0.f, 1.f);
    }
    mSelectionPen.mWidth = 4.0;
    mSelectionColor = CDDColor(0.34f, 0.68f, 0.95f, 1.f);
    mDropTargetPen.mWidth = 3.0;
    mDropTargetColor = CDDColor(1.f, 0.f, 0.f, 1.f);
    return true;
}

// ---- Ownership -------------------------------------------------------------------------

CQVTable::OwnedGuides* CQVTable::guidesOf(tableDirectGuideOrientation o)
{
    switch (o) {
    case tableDirectGuideHorizontal:
        return &mHorizGuides;
    case tableDirectGuideVertical:
        return &mVertGuides;
    default:
        return nullptr;
    }
}

const CQVTable::OwnedGuides* CQVTable::guidesOf(tableDirectGuideOrientation o) const
{
    return const_cast<CQVTable*>(this)->guidesOf(o);
}

void CQVTable::forgetCell(const CQVTableCell* cell)
{
    if (cell && cell == mpEditingCell)
        endEditText();
    mSelectedCells.erase(std::remove(mSelectedCells.begin(), mSelectedCells.end(), cell),
                         mSelectedCells.end());
}

void CQVTable::forgetGuide(const CQVTableDirectGuide* g)
{
    mHighlightedGuides.erase(std::remove(mHighlightedGuides.begin(), mHighlightedGuides.end(), g),
                             mHighlightedGuides.end());
    if (mpLastHighlightTrackingObject == g)
        mpLastHighlightTrackingObject = nullptr;
}

void CQVTable::releaseGrid()
{
    if (mpEditingCell)
        endEditText();
    mSelectedCells.clear();
    mHighlightedGuides.clear();
    mpLastHighlightTrackingObject = nullptr;
    for (auto& cell : mCells)
        mReleasedCells.push_back(std::move(cell));
    mCells.clear();
    for (OwnedGuides* list : {&mVertGuides, &mHorizGuides}) {
        for (auto& g : *list)
            mReleasedGuides.push_back(std::move(g));
        list->clear();
    }
}

void CQVTable::addCell(CQVTableCell* cell)
{
    if (!cell || holds(mCells, cell))
        return;
    std::unique_ptr<CQVTableCell> owned = take(mReleasedCells, cell);
    mCells.push_back(owned ? std::move(owned) : std::unique_ptr<CQVTableCell>(cell));
}

void CQVTable::deleteCell(CQVTableCell* cell)
{
    std::unique_ptr<CQVTableCell> owned = take(mCells, cell);
    if (!owned)
        return;
    forgetCell(cell);
    mReleasedCells.push_back(std::move(owned));
}

void CQVTable::addDirectGuide(CQVTableDirectGuide* g)
{
    if (!g)
        return;
    OwnedGuides* list = guidesOf(g->orientation());
    if (!list)
        return;
    if (!holds(*list, g)) {
        std::unique_ptr<CQVTableDirectGuide> owned = take(mReleasedGuides, g);
        list->push_back(owned ? std::move(owned) : std::unique_ptr<CQVTableDirectGuide>(g));
    }
    rearrangeDirectGuides(g->orientation());
}

void CQVTable::deleteDirectGuide(CQVTableDirectGuide* g)
{
    if (!g)
        return;
    OwnedGuides* list = guidesOf(g->orientation());
    if (!list)
        return;
    std::unique_ptr<CQVTableDirectGuide> owned = take(*list, g);
    if (!owned)
        return;
    forgetGuide(g);
    mReleasedGuides.push_back(std::move(owned));
}

void CQVTable::autorelease(CQVTableCell* cell)
{
    if (cell && !holds(mCells, cell) && !holds(mReleasedCells, cell))
        mReleasedCells.emplace_back(cell);
}

void CQVTable::autorelease(CQVTableDirectGuide* g)
{
    if (!g || holds(mReleasedGuides, g) || holds(mVertGuides, g) || holds(mHorizGuides, g))
        return;
    mReleasedGuides.emplace_back(g);
}

std::unique_ptr<CQVTableCell> CQVTable::autoretain(CQVTableCell* cell)
{
    return take(mReleasedCells, cell);
}

std::unique_ptr<CQVTableDirectGuide> CQVTable::autoretain(CQVTableDirectGuide* g)
{
    return take(mReleasedGuides, g);
}

bool CQVTable::isReleased(const CQVTableCell* cell) const
{
    return holds(mReleasedCells, cell);
}

bool CQVTable::isReleased(const CQVTableDirectGuide* g) const
{
    return holds(mReleasedGuides, g);
}

// ---- Grid queries ----------------------------------------------------------------------

int CQVTable::tableDirectGuideCount(tableDirectGuideOrientation o) const
{
    const OwnedGuides* list = guidesOf(o);
    return list ? int(list->size()) : 0;
}

CQVTableDirectGuide* CQVTable::tableDirectGuideAtIndex(int index,
                                                       tableDirectGuideOrientation o) const
{
    const OwnedGuides* list = guidesOf(o);
    return list ? (*list)[size_t(index)].get() : nullptr;
}

CQVTableDirectGuide* CQVTable::firstTableDirectGuide(tableDirectGuideOrientation o) const
{
    const OwnedGuides* list = guidesOf(o);
    return list && !list->empty() ? list->front().get() : nullptr;
}

CQVTableDirectGuide* CQVTable::lastTableDirectGuide(tableDirectGuideOrientation o) const
{
    const OwnedGuides* list = guidesOf(o);
    return list && !list->empty() ? list->back().get() : nullptr;
}

int CQVTable::indexOfDirectGuide(const CQVTableDirectGuide* g) const
{
    if (!g)
        return -1;
    const OwnedGuides* list = guidesOf(g->orientation());
    if (!list)
        return -1;
    for (size_t i = 0; i < list->size(); ++i) {
        const CQVTableDirectGuide* line = (*list)[i].get();
        if (line->position() == g->position() && line->orientation() == g->orientation())
            return int(i);
    }
    return -1;
}

tablePlugSide CQVTable::plugSideForDirectGuide(const CQVTableDirectGuide* g) const
{
    const int index = indexOfDirectGuide(g);
    if (index < 0)
        return tablePlugSideNone;
    const int last = tableDirectGuideCount(g->orientation()) - 1;
    const bool vertical = g->orientation() == tableDirectGuideVertical;
    if (index == 0)
        return vertical ? tablePlugSideLeft : tablePlugSideTop;
    if (index == last)
        return vertical ? tablePlugSideRight : tablePlugSideBottom;
    return tablePlugSideNone;
}

CQVTableDirectGuide* CQVTable::tableDirectGuideWithPlugSide(tablePlugSide side,
                                                            tableDirectGuideOrientation o) const
{
    const OwnedGuides* list = guidesOf(o);
    if (!list)
        return nullptr;
    for (const auto& g : *list) {
        if (plugSideForDirectGuide(g.get()) == side)
            return g.get();
    }
    return nullptr;
}

tablePlugSide CQVTable::oppositeSide(tablePlugSide side)
{
    switch (side) {
    case tablePlugSideLeft:
        return tablePlugSideRight;
    case tablePlugSideRight:
        return tablePlugSideLeft;
    case tablePlugSideTop:
        return tablePlugSideBottom;
    case tablePlugSideBottom:
        return tablePlugSideTop;
    default:
        return side;
    }
}

tablePlugSide CQVTable::oppositeSortedDrawingSide(tablePlugSide side)
{
    switch (side) {
    case tablePlugSideLeft:
    case tablePlugSideRight:
        return tablePlugSideTop;
    case tablePlugSideTop:
    case tablePlugSideBottom:
        return tablePlugSideLeft;
    default:
        return tablePlugSideNone;
    }
}

int CQVTable::columnsCount() const
{
    return countDistinct(mVertGuides);
}

int CQVTable::rowsCount() const
{
    return countDistinct(mHorizGuides);
}

CQVTable::CellList CQVTable::cellsForDirectGuide(const CQVTableDirectGuide* g,
                                                 tablePlugSide side) const
{
    CellList result;
    for (const auto& cell : mCells) {
        bool touches = false;
        if (side == tablePlugSideNone) {
            for (const tablePlugSide s : kSides)
                touches = touches || cell->directGuideAtPlugSide(s) == g;
        } else {
            touches = cell->directGuideAtPlugSide(side) == g;
        }
        if (touches)
            result.push_back(cell.get());
    }
    return result;
}

CQVTableCell* CQVTable::enclosedCellWithDirectGuides(const CQVTableDirectGuide* left,
                                                     const CQVTableDirectGuide* right,
                                                     const CQVTableDirectGuide* top,
                                                     const CQVTableDirectGuide* bottom) const
{
    for (const auto& cell : mCells) {
        if (cell->directGuideAtPlugSide(tablePlugSideLeft) == left &&
            cell->directGuideAtPlugSide(tablePlugSideRight) == right &&
            cell->directGuideAtPlugSide(tablePlugSideTop) == top &&
            cell->directGuideAtPlugSide(tablePlugSideBottom) == bottom)
            return cell.get();
    }
    return nullptr;
}

CQVTableDirectGuide* CQVTable::enclosedDirectGuideWithPlugSide(tablePlugSide side, double pos) const
{
    const OwnedGuides* list = nullptr;
    if (side == tablePlugSideLeft || side == tablePlugSideRight)
        list = &mVertGuides;
    else if (side == tablePlugSideTop || side == tablePlugSideBottom)
        list = &mHorizGuides;
    else
        return nullptr;
    const auto beyond = std::find_if(list->begin(), list->end(),
                                     [pos](const auto& g) { return g->position() > pos; });
    if (beyond == list->end())
        return nullptr;
    if (side == tablePlugSideRight || side == tablePlugSideBottom || beyond == list->begin())
        return beyond->get();
    return std::prev(beyond)->get();
}

QRectF CQVTable::GetCellNSBoundRect(const CQVTableCell* cell) const
{
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    if (cell)
        cell->cellBound(&x, &y, &w, &h);
    return QRectF(float(GetOriginX() + x), float(GetOriginY() + y), float(w), float(h));
}

CQVTableCell* CQVTable::cellAtPoint(double x, double y) const
{
    const float px = float(x), py = float(y);
    for (const auto& cell : mCells) {
        const QRectF r = GetCellNSBoundRect(cell.get());
        // Left and top edges belong to the cell, right and bottom ones to
        // its neighbour.
        if (px >= r.left() && px < r.left() + r.width() && py >= r.top() &&
            py < r.top() + r.height())
            return cell.get();
    }
    return nullptr;
}

void CQVTable::cellsBoundBox(const CellList& cells, double* left, double* top, double* right,
                             double* bottom)
{
    if (!left || !top || !right || !bottom)
        return;
    double l = 1000000.0, t = 1000000.0, r = 0.0, b = 0.0;
    for (const CQVTableCell* cell : cells) {
        double cl = 0.0, ct = 0.0, cr = 0.0, cb = 0.0;
        cell->cellBoundBox(&cl, &ct, &cr, &cb);
        l = std::min(l, cl);
        t = std::min(t, ct);
        r = std::max(r, cr);
        b = std::max(b, cb);
    }
    *left = l;
    *top = t;
    *right = r;
    *bottom = b;
}

QRectF CQVTable::unionRectsOfCells(const CellList& cells) const
{
    QRectF result;
    for (const CQVTableCell* cell : cells) {
        const QRectF r = GetCellNSBoundRect(cell);
        if (r.width() <= 0.0 || r.height() <= 0.0)
            continue;
        result = result.isEmpty() ? r : result.united(r);
    }
    return result;
}

CQVTableCell* CQVTable::tableNearestCell(const CellList& cells, tablePlugSide side)
{
    if (side < tablePlugSideLeft || side > tablePlugSideBottom)
        return nullptr;
    CQVTableCell* best = nullptr;
    for (CQVTableCell* cell : cells) {
        const CQVTableDirectGuide* g = cell->directGuideAtPlugSide(side);
        const double at = g ? g->position() : 0.0;
        const CQVTableDirectGuide* bg = best ? best->directGuideAtPlugSide(side) : nullptr;
        if (!best || at < (bg ? bg->position() : 0.0))
            best = cell;
    }
    return best;
}

CQVTableCell* CQVTable::tableSortedNearestCell(const CellList& cells)
{
    CQVTableCell* best = nullptr;
    double bestSum = 0.0;
    for (CQVTableCell* cell : cells) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        cell->cellBoundBox(&l, &t, &r, &b);
        if (!best || l + t < bestSum) {
            best = cell;
            bestSum = l + t;
        }
    }
    return best;
}

CQVTableCell* CQVTable::mostLeftTopCell(const CellList& cells)
{
    CQVTableCell* best = nullptr;
    for (CQVTableCell* cell : cells) {
        if (!best || cell->level() + cell->level_v() < best->level() + best->level_v())
            best = cell;
    }
    return best;
}

CQVTableCell* CQVTable::mostRightBottomCell(const CellList& cells)
{
    CQVTableCell* best = nullptr;
    for (CQVTableCell* cell : cells) {
        if (!best || cell->level() + cell->level_v() > best->level() + best->level_v())
            best = cell;
    }
    return best;
}

CQVTable::CellList CQVTable::levels() const
{
    CellList sorted = cells();
    std::stable_sort(sorted.begin(), sorted.end(), CQVTableCell::lessLevel);
    CellList result;
    for (CQVTableCell* cell : sorted) {
        if (result.empty() || !CQVTableCell::equalLevel(result.back(), cell))
            result.push_back(cell);
    }
    return result;
}

CQVTable::CellList CQVTable::cellsOfLevel(const CQVTableCell* cell) const
{
    CellList row;
    if (!cell)
        return row;
    for (const auto& other : mCells) {
        if (CQVTableCell::equalLevel(other.get(), cell))
            row.push_back(other.get());
    }
    std::stable_sort(row.begin(), row.end(), CQVTableCell::lessLevel_v);
    return row;
}

bool CQVTable::hasColumnHeader() const
{
    const CQVTableDirectGuide* first = firstTableDirectGuide(tableDirectGuideHorizontal);
    for (const auto& cell : mCells) {
        if (cell->directGuideAtPlugSide(tablePlugSideTop) == first)
            return cell->isHeader();
    }
    return false;
}

bool CQVTable::hasRowHeader() const
{
    const CQVTableDirectGuide* first = firstTableDirectGuide(tableDirectGuideVertical);
    for (const auto& cell : mCells) {
        if (cell->directGuideAtPlugSide(tablePlugSideLeft) == first)
            return cell->isHeader();
    }
    return false;
}

void CQVTable::oppositeDirectGuidePositions(const CQVTableDirectGuide* g, double* from,
                                            double* to) const
{
    if (!g || !from || !to)
        return;
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    cellsBoundBox(cellsForDirectGuide(g, tablePlugSideNone), &l, &t, &r, &b);
    if (g->orientation() == tableDirectGuideVertical) {
        *from = t;
        *to = b;
    } else {
        *from = l;
        *to = r;
    }
}

CQVTable::GuideList CQVTable::listNotUsedDirectGuide() const
{
    std::set<const CQVTableDirectGuide*> used;
    for (const auto& cell : mCells) {
        for (const tablePlugSide s : kSides)
            used.insert(cell->directGuideAtPlugSide(s));
    }
    GuideList result;
    for (const OwnedGuides* list : {&mHorizGuides, &mVertGuides}) {
        for (const auto& g : *list) {
            if (!used.count(g.get()))
                result.push_back(g.get());
        }
    }
    return result;
}

CQVTable::CellList CQVTable::cells() const
{
    CellList result;
    result.reserve(mCells.size());
    for (const auto& cell : mCells)
        result.push_back(cell.get());
    return result;
}

// ---- Rearranging -------------------------------------------------------------------------

void CQVTable::rearrangeDirectGuides(tableDirectGuideOrientation o)
{
    if (OwnedGuides* list = guidesOf(o))
        std::stable_sort(list->begin(), list->end(), sortDirectGuidesByPosition);
}

void CQVTable::rearrangeCellsByRate(double rx, double ry)
{
    for (const auto& g : mVertGuides)
        g->setPosition(g->position() * rx);
    for (const auto& g : mHorizGuides)
        g->setPosition(g->position() * ry);
}

void CQVTable::rearrangeCellsByOffset(tableDirectGuideOrientation o, double d, int start)
{
    OwnedGuides* list = guidesOf(o);
    if (!list || start < 0)
        return;
    const int end = int(list->size()) - start;
    for (int i = start; i < end; ++i)
        (*list)[size_t(i)]->setPosition((*list)[size_t(i)]->position() + d);
    fitBoundsToBorderLines(o);
}

void CQVTable::fitBoundsToBorderLines(tableDirectGuideOrientation o)
{
    OwnedGuides* list = guidesOf(o);
    if (!list || list->size() < 2)
        return;
    const double first = list->front()->position();
    const double last = list->back()->position();
    if (!(last > first))
        return;
    const bool vertical = o == tableDirectGuideVertical;
    if (first != 0.0) {
        // The whole grid moved: the table moves with it and the lines keep
        // their places on the page.
        for (const auto& g : *list)
            g->setPosition(g->position() - first);
        if (vertical)
            SetOrigin(GetOriginX() + first, GetOriginY());
        else
            SetOrigin(GetOriginX(), GetOriginY() + first);
    }
    if (vertical)
        CQVComponent::SetSize(last - first, GetSizeY());
    else
        CQVComponent::SetSize(GetSizeX(), last - first);
}

// ---- Geometry ---------------------------------------------------------------------------------

void CQVTable::SetSize(double width, double height) const
{
    CQVComponent::SetSize(width, height);
}

void CQVTable::ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                                   double newX, double newY, double newWidth, double newHeight)
{
    CQVComponent::ResizeWithGroupSize(oldX, oldY, oldWidth, oldHeight, newX, newY, newWidth,
                                      newHeight);
    // A group side of no length gives no rate: the lines along it stay.
    rearrangeCellsByRate(oldWidth != 0.0 ? newWidth / oldWidth : 1.0,
                         oldHeight != 0.0 ? newHeight / oldHeight : 1.0);
}

void CQVTable::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    // The small addition keeps the rates finite for a table of no size.
    const double oldWidth = GetSizeX() + 0.001;
    const double oldHeight = GetSizeY() + 0.001;
    CQVComponent::MoveDot(handle, dx, dy, view);
    rearrangeCellsByRate((GetSizeX() + 0.001) / oldWidth, (GetSizeY() + 0.001) / oldHeight);
}

// ---- Drawing ------------------------------------------------------------------------------------

void CQVTable::Draw(const CDDDrawer* drawer, bool, bool, bool)
{
    if (!drawer || !drawer->painter())
        return;
    const double ox = GetOriginX(), oy = GetOriginY();
    for (const auto& cell : mCells) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        cell->cellBoundBox(&l, &t, &r, &b);
        cell->drawCell(drawer, ox + l, oy + t, r - l, b - t, false);
    }

    // Each line is drawn once, by the touching cell nearest the top left.
    std::set<const CQVTableDirectGuide*> drawn;
    for (const auto& cell : mCells) {
        for (const tablePlugSide side : kSides) {
            const CQVTableDirectGuide* g = cell->directGuideAtPlugSide(side);
            if (!g || drawn.count(g) ||
                tableSortedNearestCell(cellsForDirectGuide(g, tablePlugSideNone)) != cell.get())
                continue;
            drawn.insert(g);
            const tablePlugSide border = plugSideForDirectGuide(g);
            if (border != tablePlugSideNone) {
                // The frame is the left border line's: the other border lines
                // draw nothing of their own.
                if (border == tablePlugSideLeft && g->IsStroked())
                    drawer->StrokeRect(ox, oy, GetSizeX(), GetSizeY(), g->GetStrokeColor(),
                                       g->GetPen());
                continue;
            }
            if (!g->IsStroked())
                continue;
            double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
            cellsBoundBox(cellsForDirectGuide(g, side), &l, &t, &r, &b);
            double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
            switch (side) {
            case tablePlugSideLeft:
                x1 = x2 = l, y1 = t, y2 = b;
                break;
            case tablePlugSideRight:
                x1 = x2 = r, y1 = t, y2 = b;
                break;
            case tablePlugSideTop:
                y1 = y2 = t, x1 = l, x2 = r;
                break;
            default:
                y1 = y2 = b, x1 = l, x2 = r;
                break;
            }
            QPainter* painter = drawer->painter();
            painter->save();
            if (HasShadow() && !drawer->mShadowPass) {
                drawer->StrokeLine(
                    ox + x1 + mShadow.getShadowOffsetX(), oy + y1 + mShadow.getShadowOffsetY(),
                    ox + x2 + mShadow.getShadowOffsetX(), oy + y2 + mShadow.getShadowOffsetY(),
                    mShadow.getShadowColor(), g->GetPen(), 0.0);
            }
            drawer->StrokeLine(ox + x1, oy + y1, ox + x2, oy + y2, g->GetStrokeColor(), g->GetPen(),
                               0.0);
            painter->restore();
        }
    }

    if (dropTargetTest() && dropTargetTest()(this)) {
        if (const CQVTableCell* cell = cellAtPoint(mdDropPointX, mdDropPointY)) {
            const QRectF r = GetCellNSBoundRect(cell);
            drawer->StrokeRect(r.x(), r.y(), r.width(), r.height(), &mDropTargetColor,
                               &mDropTargetPen);
        }
    }
}

// ---- Storage
// ----------------------------------------------------------------------------------------

bool CQVTable::Serialize(const CDDArchive& archive, ComponentList* list)
{
    // A record describes the whole grid: what the table held before goes to
    // the released objects instead of being mixed into the one read (and the
    // base record is read without the old cells answering for the table).
    if (!archive.IsStoring())
        releaseGrid();
    CQVComponent::Serialize(archive, list);
    if (archive.IsStoring()) {
        for (const auto& [key, guides] : {std::pair{"Table Vert Guides", &mVertGuides},
                                          std::pair{"Table Horiz Guides", &mHorizGuides}}) {
            archive.BeginArrayData();
            for (const auto& g : *guides) {
                CDDArchive child(&archive, g.get(), nullptr);
                archive.SetData(key, child);
            }
            archive.EndArrayData(key);
        }
        archive.BeginArrayData();
        for (const auto& cell : mCells) {
            CDDArchive child(&archive, cell.get(), nullptr);
            const std::pair<const char*, tablePlugSide> indexKeys[] = {
                {"Table Cell Left Index", tablePlugSideLeft},
                {"Table Cell Right Index", tablePlugSideRight},
                {"Table Cell Top Index", tablePlugSideTop},
                {"Table Cell Bottom Index", tablePlugSideBottom},
            };
            for (const auto& [key, side] : indexKeys) {
                const int index = indexOfDirectGuide(cell->directGuideAtPlugSide(side));
                if (index >= 0)
                    child.SetData(key, index);
            }
            archive.SetData("Table Cells", child);
        }
        archive.EndArrayData("Table Cells");
        return true;
    }

    for (const auto& [key, guides] : {std::pair{"Table Vert Guides", &mVertGuides},
                                      std::pair{"Table Horiz Guides", &mHorizGuides}}) {
        CDDArchive holder(&archive, nullptr, nullptr);
        if (!archive.GetData(key, holder) || !holder.array())
            continue;
        const int count = holder.countObjectsInArray();
        for (int i = 0; i < count; ++i) {
            const CDDArchive element(&holder, i);
            auto g = std::make_unique<CQVTableDirectGuide>();
            g->Serialize(element, nullptr);
            guides->push_back(std::move(g));
        }
    }
    CDDArchive holder(&archive, nullptr, nullptr);
    if (archive.GetData("Table Cells", holder) && holder.array()) {
        const int count = holder.countObjectsInArray();
        for (int i = 0; i < count; ++i) {
            const CDDArchive element(&holder, i);
            auto cell = std::make_unique<CQVTableCell>();
            cell->Serialize(element, nullptr);
            const std::tuple<const char*, tablePlugSide, OwnedGuides*> indexKeys[] = {
                {"Table Cell Left Index", tablePlugSideLeft, &mVertGuides},
                {"Table Cell Right Index", tablePlugSideRight, &mVertGuides},
                {"Table Cell Top Index", tablePlugSideTop, &mHorizGuides},
                {"Table Cell Bottom Index", tablePlugSideBottom, &mHorizGuides},
            };
            bool complete = true;
            for (const auto& [key, side, guides] : indexKeys) {
                int index = -1;
                if (element.GetData(key, &index) && index >= 0 && index < int(guides->size()))
                    cell->setDirectGuide((*guides)[size_t(index)].get(), side);
                else
                    complete = false;
            }
            if (!complete)
                qWarning("failed initialize cell with missing direct guide");
            mCells.push_back(std::move(cell));
        }
    }
    return true;
}
