// Snapping: the value tables of the current side and layer, the nearest-target
// search, the searches of a move and of a handle step, and the axis lines.

#include "canvas/CQVCoreView.h"

#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "model/QVComponentGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Places beyond what a participant announces: an object may write one value
// more than it announces; a few more cost nothing and keep a miscounting
// participant inside the scratch buffer.
constexpr int kSnapSlack = 8;

// Writes a participant's values into scratch space sized from its own
// announcement, so that nothing it writes can reach past a table's end.
int collectValues(CQVSnapObject* participant, int (CQVSnapObject::*values)(float*) const,
                  std::vector<float>& scratch)
{
    const int announced = (participant->*values)(nullptr);
    if (announced < 0)
        return 0;
    scratch.assign(size_t(announced) + kSnapSlack, 0.f);
    const int written = (participant->*values)(scratch.data());
    return std::clamp(written, 0, int(scratch.size()));
}

} // namespace

// ---- The page as a participant ---------------------------------------------------------

int CQVCoreView::getXSnapArrayFrom(float*) const
{
    return 0;
}

int CQVCoreView::getYSnapArrayFrom(float*) const
{
    return 0;
}

int CQVCoreView::getXSnapArrayTo(float* values) const
{
    // The real count, also without a buffer, so that the caller can make room.
    const CQVCoreDoc* doc = qvDocument();
    int count = 2;
    if (values) {
        values[0] = 0.f;
        values[1] = float(getDocumentSizeX());
    }
    if (doc) {
        for (const CQVCoreDoc::_foldLine& line : doc->getFoldLines()) {
            if (line.x1 != line.x2)
                continue;
            if (values)
                values[count] = float(line.x1);
            ++count;
        }
    }
    return count;
}

int CQVCoreView::getYSnapArrayTo(float* values) const
{
    const CQVCoreDoc* doc = qvDocument();
    int count = 2;
    if (values) {
        values[0] = 0.f;
        values[1] = float(getDocumentSizeY());
    }
    if (doc) {
        for (const CQVCoreDoc::_foldLine& line : doc->getFoldLines()) {
            if (line.y1 != line.y2)
                continue;
            if (values)
                values[count] = float(line.y1);
            ++count;
        }
    }
    return count;
}

float CQVCoreView::getMinSnapXFrom() const
{
    return 0.f;
}

float CQVCoreView::getMaxSnapXFrom() const
{
    return float(getDocumentSizeX());
}

float CQVCoreView::getMinSnapYFrom() const
{
    return 0.f;
}

float CQVCoreView::getMaxSnapYFrom() const
{
    return float(getDocumentSizeY());
}

float CQVCoreView::getMinSnapXTo() const
{
    return 0.f;
}

float CQVCoreView::getMaxSnapXTo() const
{
    return float(getDocumentSizeX());
}

float CQVCoreView::getMinSnapYTo() const
{
    return 0.f;
}

float CQVCoreView::getMaxSnapYTo() const
{
    return float(getDocumentSizeY());
}

// ---- Tables ---------------------------------------------------------------------------------

void CQVCoreView::clearSnapTable(SnapTable& table)
{
    table.filled = 0;
    table.ownerCount = 0;
}

void CQVCoreView::appendSnapValues(SnapTable& table, CQVSnapObject* participant,
                                   int (CQVSnapObject::*values)(float*) const, int reserved)
{
    // Each written run needs its owner entry, so a participant goes in whole
    // or not at all: when its values or its owner entry do not fit beside
    // what is reserved for the page.
    static std::vector<float> scratch;
    const int count = collectValues(participant, values, scratch);
    if (count == 0)
        return;
    const int reservedOwners = reserved > 0 ? 1 : 0;
    if (table.filled + count + reserved > kSnapValueLimit ||
        table.ownerCount + 1 + reservedOwners > kSnapOwnerCapacity)
        return;
    std::copy_n(scratch.begin(), count, table.values.begin() + table.filled);
    table.filled += count;
    table.owners[size_t(table.ownerCount++)] = SnapOwner{participant, count};
}

void CQVCoreView::FillSnapArrays(bool targetsOnly)
{
    clearSnapTable(m_xSnapTo);
    clearSnapTable(m_ySnapTo);
    clearSnapTable(m_xSnapFrom);
    clearSnapTable(m_ySnapFrom);

    // The page's edges and fold lines are always targets: the objects leave
    // room for them however many there are.
    const int pageX = std::min(getXSnapArrayTo(nullptr), kSnapValueLimit);
    const int pageY = std::min(getYSnapArrayTo(nullptr), kSnapValueLimit);

    // Only the edited layer takes part: the other layer and the master page
    // are out of reach of the mouse.
    for (CQVComponent* object : GetCurrentComponents()) {
        if (isSelected(object) || object == m_operObject) {
            if (!targetsOnly) {
                appendSnapValues(m_xSnapFrom, object, &CQVSnapObject::getXSnapArrayFrom, 0);
                appendSnapValues(m_ySnapFrom, object, &CQVSnapObject::getYSnapArrayFrom, 0);
            }
        } else {
            appendSnapValues(m_xSnapTo, object, &CQVSnapObject::getXSnapArrayTo, pageX);
            appendSnapValues(m_ySnapTo, object, &CQVSnapObject::getYSnapArrayTo, pageY);
        }
    }

    appendSnapValues(m_xSnapTo, this, &CQVSnapObject::getXSnapArrayTo, 0);
    appendSnapValues(m_ySnapTo, this, &CQVSnapObject::getYSnapArrayTo, 0);

    if (!m_owner || !m_owner->isShowLayoutElements())
        return;
    const auto addGuidelines = [this](const GuidelineList& guidelines) {
        for (CQVLayoutGuideline* guideline : guidelines) {
            if (guideline == m_operGuideline)
                continue;
            if (guideline->getType() == guidelineVertical)
                appendSnapValues(m_xSnapTo, guideline, &CQVSnapObject::getXSnapArrayTo, 0);
            else if (guideline->getType() == guidelineHorizontal)
                appendSnapValues(m_ySnapTo, guideline, &CQVSnapObject::getYSnapArrayTo, 0);
        }
    };
    if (doesCurrentPageHasMaster())
        addGuidelines(GetMasterLayoutGuidelinesByCurrentPage());
    addGuidelines(GetLayoutGuidelines());
}

// ---- Search ---------------------------------------------------------------------------------

float CQVCoreView::getSnap(float value, const float* targets, int count, float tolerance,
                           const SnapOwner* owners, int ownerCount, CQVSnapObject** owner)
{
    if (!targets || tolerance <= 0.f || count <= 0)
        return 0.f;
    const bool wantOwner = owners && owner;
    int run = 0;
    int leftInRun = wantOwner && ownerCount > 0 ? owners[0].count : 0;
    bool taken = false;
    float answer = 0.f;
    for (int i = 0; i < count; ++i) {
        if (wantOwner) {
            while (leftInRun <= 0 && run + 1 < ownerCount)
                leftInRun = owners[++run].count;
        }
        const float a = targets[i];
        if (value > a - tolerance && a + tolerance > value) {
            const float d = a - value;
            // An exact hit is the nearest possible; ties keep the earliest.
            if (!taken || (answer != 0.f && std::fabs(d) < std::fabs(answer))) {
                taken = true;
                answer = d;
                if (wantOwner)
                    *owner = leftInRun > 0 ? owners[run].owner : nullptr;
            }
        }
        --leftInRun;
    }
    return answer;
}

void CQVCoreView::searchAxis(const SnapTable& moving, const SnapTable& targets, float step,
                             float t, float& correction, float& position, CQVSnapObject*& target,
                             CQVSnapObject*& movingOwner) const
{
    int index = 0;
    for (int run = 0; run < moving.ownerCount; ++run) {
        const SnapOwner& m = moving.owners[size_t(run)];
        for (int k = 0; k < m.count && index < moving.filled; ++k, ++index) {
            const float v = moving.values[size_t(index)] + step;
            CQVSnapObject* hit = nullptr;
            const float s = getSnap(v, targets.values.data(), targets.filled, t,
                                    targets.owners.data(), targets.ownerCount, &hit);
            if (s != 0.f && (correction == 0.f || std::fabs(s) < std::fabs(correction))) {
                correction = s;
                position = v;
                target = hit;
                movingOwner = m.owner;
            }
        }
    }
}

CQVCoreView::SnapSearch CQVCoreView::searchMoveSnap(double dx, double dy)
{
    SnapSearch search;
    FillSnapArrays(false);
    const float t = float(tolerance());
    if (dx != 0.0)
        searchAxis(m_xSnapFrom, m_xSnapTo, float(dx), t, search.sx, search.xPosition,
                   search.xTarget, search.xMoving);
    if (dy != 0.0)
        searchAxis(m_ySnapFrom, m_ySnapTo, float(dy), t, search.sy, search.yPosition,
                   search.yTarget, search.yMoving);
    return search;
}

CQVCoreView::SnapSearch CQVCoreView::searchHandleSnap(double dx, double dy)
{
    SnapSearch search;
    FillSnapArrays(false);
    const float t = float(tolerance());
    CQVComponent* operated = previousOperObject();
    const ComponentList selected = liveSelection();
    ComponentList owners;
    if (selected.size() > 1)
        owners = selected;
    else if (operated)
        owners = operated->GetRespondingComponents(qvSituationItself);

    const bool alongX = std::fabs(dx) > 0.0 && std::fabs(dx) < 2.0 * t;
    const bool alongY = std::fabs(dy) > 0.0 && std::fabs(dy) < 2.0 * t;
    for (CQVComponent* o : owners) {
        double hx = 0.0, hy = 0.0;
        o->GetDotCoord(m_operDot, &hx, &hy);
        CQVSnapObject* hit = nullptr;
        if (alongX) {
            const float v = float(hx + dx);
            const float s = getSnap(v, m_xSnapTo.values.data(), m_xSnapTo.filled, t,
                                    m_xSnapTo.owners.data(), m_xSnapTo.ownerCount, &hit);
            if (s != 0.f && (search.sx == 0.f || std::fabs(s) < std::fabs(search.sx))) {
                search.sx = s;
                search.xPosition = v;
                search.xTarget = hit;
                search.xMoving = o;
            }
        }
        if (alongY) {
            const float v = float(hy + dy);
            const float s = getSnap(v, m_ySnapTo.values.data(), m_ySnapTo.filled, t,
                                    m_ySnapTo.owners.data(), m_ySnapTo.ownerCount, &hit);
            if (s != 0.f && (search.sy == 0.f || std::fabs(s) < std::fabs(search.sy))) {
                search.sy = s;
                search.yPosition = v;
                search.yTarget = hit;
                search.yMoving = o;
            }
        }
    }
    return search;
}

// ---- Axes -----------------------------------------------------------------------------------

void CQVCoreView::updateSnapAxes(const SnapSearch& search)
{
    if (search.sx != 0.f && search.xTarget && search.xMoving) {
        m_xAxisShown = true;
        m_xAxisWasShown = false;
        m_xAxis = SnapAxis{search.xPosition + search.sx,
                           std::min(search.xTarget->getMinSnapYTo(),
                                    search.xMoving->getMinSnapYFrom()),
                           std::max(search.xTarget->getMaxSnapYTo(),
                                    search.xMoving->getMaxSnapYFrom())};
    } else {
        m_xAxisWasShown = m_xAxisShown;
        m_xAxisShown = false;
    }
    if (search.sy != 0.f && search.yTarget && search.yMoving) {
        m_yAxisShown = true;
        m_yAxisWasShown = false;
        m_yAxis = SnapAxis{search.yPosition + search.sy,
                           std::min(search.yTarget->getMinSnapXTo(),
                                    search.yMoving->getMinSnapXFrom()),
                           std::max(search.yTarget->getMaxSnapXTo(),
                                    search.yMoving->getMaxSnapXFrom())};
    } else {
        m_yAxisWasShown = m_yAxisShown;
        m_yAxisShown = false;
    }
}

void CQVCoreView::putAwaySnapAxes()
{
    m_xAxisWasShown = m_xAxisShown;
    m_yAxisWasShown = m_yAxisShown;
    m_xAxisShown = false;
    m_yAxisShown = false;
}
