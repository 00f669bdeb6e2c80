#include "foundation/SplitViewLayout.h"

#include "foundation/SplitViewHost.h"
#include "platform/Value.h"
#include "platform/defaults/UserDefaults.h"

#include <QLocale>
#include <QMetaType>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr double kNoLimit = 1000000.0;

// The leading integer of a text, as the state string's count is read: "2abc"
// gives 2, a text without one gives 0.
int leadingInt(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) {
        return 0;
    }
    bool ok = false;
    const qlonglong value = match.captured(0).trimmed().toLongLong(&ok);
    if (!ok) {
        return match.captured(0).contains(QLatin1Char('-')) ? INT_MIN : INT_MAX;
    }
    return int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
}

// The leading number of a text in the C locale, whatever the user's locale; 0
// when the text does not start with one.
double leadingDouble(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) {
        return 0.0;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(0).trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

SplitViewLayout::SplitViewLayout(const QRectF& frame) : SplitViewPane(frame)
{
    setVertical(true);
    setDivider(QImage());
    setAutosaveName(QString(), false);
    setBackground(QColor());
}

SplitViewLayout::~SplitViewLayout()
{
    for (SplitViewPane* pane : std::as_const(m_subviews)) {
        pane->CCD___stopAnimation();
        pane->m_splitView = nullptr;
    }
    m_subviews.clear();
}

// --- Subviews ---------------------------------------------------------------------------

void SplitViewLayout::addSubview(SplitViewPane* pane)
{
    addSubview(pane, int(m_subviews.size()));
}

void SplitViewLayout::addSubview(SplitViewPane* pane, int position)
{
    if (!pane) {
        return;
    }
    // A split view cannot hold itself or a split view around it.
    for (const SplitViewPane* outer = this; outer; outer = outer->splitView()) {
        if (outer == pane) {
            return;
        }
    }
    if (pane->m_splitView) {
        pane->m_splitView->removeSubview(pane);
    }
    if (position < 0 || position > m_subviews.size()) {
        position = int(m_subviews.size());
    }
    m_subviews.insert(position, pane);
    pane->m_splitView = this;
    setMustAdjust();
}

void SplitViewLayout::removeSubview(SplitViewPane* pane)
{
    if (!pane || !m_subviews.contains(pane)) {
        return;
    }
    // Stopped while the pane still belongs here, so that the end of the
    // animation reaches this split view.
    pane->CCD___stopAnimation();
    m_subviews.removeOne(pane);
    pane->m_splitView = nullptr;
    setMustAdjust();
}

SplitViewPane* SplitViewLayout::subviewAtPosition(int position) const
{
    if (position < 0 || position >= m_subviews.size()) {
        return nullptr;
    }
    return m_subviews[position];
}

SplitViewPane* SplitViewLayout::subviewWithIdentifier(const QString& identifier) const
{
    for (SplitViewPane* pane : m_subviews) {
        if (pane->identifier() == identifier) {
            return pane;
        }
    }
    return nullptr;
}

// --- Settings ------------------------------------------------------------------------------

bool SplitViewLayout::isHorizontal() const
{
    // Nested split views always run across their parent.
    if (SplitViewLayout* parent = splitView()) {
        return parent->isVertical();
    }
    return m_isHorizontal;
}

void SplitViewLayout::setVertical(bool vertical)
{
    if (splitView() || vertical == !m_isHorizontal) {
        return;
    }
    m_isHorizontal = !vertical;
    const QImage image = divider();
    if (image.isNull()) {
        m_dividerThickness = 0.0f;
    } else {
        const QSizeF size = image.deviceIndependentSize();
        m_dividerThickness = float(vertical ? size.width() : size.height());
    }
    setMustAdjust();
}

QImage SplitViewLayout::divider() const
{
    if (isCoupled()) {
        return splitView()->divider();
    }
    return m_divider;
}

void SplitViewLayout::setDivider(const QImage& image)
{
    if (isCoupled()) {
        return;
    }
    m_divider = image;
    m_dividerThickness = 0.0f;
    setMustAdjust();
}

float SplitViewLayout::dividerThickness() const
{
    if (m_dividerThickness > 0.0f) {
        return m_dividerThickness;
    }
    const QImage image = divider();
    if (image.isNull()) {
        return 0.0f;
    }
    const QSizeF size = image.deviceIndependentSize();
    return float(isVertical() ? size.width() : size.height());
}

void SplitViewLayout::setDividerThickness(float thickness)
{
    const float whole = std::floor(thickness);
    const float value = whole > 0.0f ? whole : 0.0f;
    if (std::trunc(value) == std::trunc(m_dividerThickness)) {
        return;
    }
    m_dividerThickness = value;
    setMustAdjust();
}

QColor SplitViewLayout::background() const
{
    if (isCoupled()) {
        return splitView()->background();
    }
    return m_background;
}

void SplitViewLayout::setBackground(const QColor& colour)
{
    if (isCoupled()) {
        return;
    }
    m_background = colour.isValid() && colour.alphaF() > 0.0 ? colour : QColor();
    if (host()) {
        host()->paneNeedsDisplay(*this);
    }
}

bool SplitViewLayout::isOpaque() const
{
    if (isCoupled()) {
        return splitView()->isOpaque();
    }
    return m_background.isValid() && m_background.alphaF() >= 1.0;
}

bool SplitViewLayout::isCoupled() const
{
    return m_isCoupled && splitView();
}

void SplitViewLayout::setCoupled(bool coupled)
{
    m_isCoupled = coupled;
    if (!coupled && m_divider.isNull() && splitView()) {
        m_divider = splitView()->divider();
    }
    setMustAdjust();
}

SplitViewLayout* SplitViewLayout::couplingSplitView() const
{
    return isCoupled() ? splitView() : nullptr;
}

SplitViewLayout* SplitViewLayout::coupledSplitView()
{
    return isCoupled() ? this : nullptr;
}

// --- Layout ------------------------------------------------------------------------------------

void SplitViewLayout::adjustSubviews()
{
    CCD___adjustSubviewsExcepting(nullptr);
}

void SplitViewLayout::adjustSubviewsExcepting(SplitViewPane* pane)
{
    CCD___adjustSubviewsExcepting(pane && pane->isCollapsed() ? nullptr : pane);
}

void SplitViewLayout::setMustAdjust()
{
    m_mustAdjust = true;
    if (host()) {
        host()->paneNeedsDisplay(*this);
    }
}

void SplitViewLayout::setFrameSize(const QSizeF& size)
{
    const bool horizontal = isHorizontal();
    const double oldDimension = along(frame().size(), horizontal);
    SplitViewPane::setFrameSize(size);
    setMustAdjust();
    const double newDimension = along(size, horizontal);
    if (std::trunc(oldDimension) != std::trunc(newDimension) && host()) {
        host()->wasResized(*this, float(oldDimension), float(newDimension));
    }
    if (m_mustAdjust && !m_isAdjusting) {
        adjustSubviews();
    }
}

void SplitViewLayout::display()
{
    if (m_mustAdjust && !m_isAdjusting) {
        adjustSubviews();
    }
    if (host()) {
        host()->displayPane(*this);
    }
}

QList<SplitViewPane*> SplitViewLayout::CCD___subviews() const
{
    QList<SplitViewPane*> visible;
    for (SplitViewPane* pane : m_subviews) {
        if (!pane->isHidden()) {
            visible.append(pane);
        }
    }
    return visible;
}

double SplitViewLayout::CCD___dividerOrigin(int divider) const
{
    if (divider < 0 || divider >= m_dividers.size()) {
        return 0.0;
    }
    const QRectF& rect = m_dividers[divider];
    return isHorizontal() ? rect.y() : rect.x();
}

float SplitViewLayout::CCD___dimensionWithoutDividers() const
{
    const int gaps = std::max(CCD___numberOfSubviews() - 1, 0);
    const double value = along(frame().size(), isHorizontal()) - gaps * dividerThickness();
    return float(std::max(value, 1.0));
}

void SplitViewLayout::CCD___setDragging(bool dragging)
{
    const bool was = m_isDragging;
    m_isDragging = dragging;
    if (was && !dragging) {
        saveState(false);
    }
}

QRectF SplitViewLayout::CCD___dividerRect(int divider) const
{
    // Hidden panes have no divider, so the list can be shorter than the
    // number of subviews suggests.
    if (m_dividers.isEmpty() || divider < 0 || divider >= CCD___numberOfSubviews() - 1 ||
        divider >= m_dividers.size()) {
        return QRectF();
    }
    return m_dividers[divider];
}

int SplitViewLayout::CCD___dividerHitBy(const QPointF& point, float thickness) const
{
    const bool horizontal = isHorizontal();
    for (int i = 0; i < m_dividers.size(); ++i) {
        // Lengthened at both ends, so that a junction with the parent's
        // divider counts as this divider too.
        const QRectF rect = horizontal ? m_dividers[i].adjusted(-thickness, 0, thickness, 0)
                                       : m_dividers[i].adjusted(0, -thickness, 0, thickness);
        if (rect.contains(point)) {
            return i;
        }
    }
    return notFound;
}

void SplitViewLayout::CCD___adjustOutermostIfNeeded()
{
    SplitViewLayout* outermost = outermostSplitView();
    if (!outermost) {
        outermost = this;
    }
    if (outermost->m_mustAdjust && !outermost->m_isAdjusting) {
        outermost->adjustSubviews();
    }
}

void SplitViewLayout::CCD___copyIntoCache(subviewCache& cache, SplitViewPane* pane) const
{
    cache.rect = pane->frame();
    cache.dimension = pane->CCD___visibleDimension();
    cache.fraction = pane->CCD___fraction();
    cache.sub = pane;
    cache.constrained = false;
}

void SplitViewLayout::CCD___updateFromCache(SplitViewPane* pane, const subviewCache& cache,
                                            double totalDimension)
{
    const double visible = pane->CCD___visibleDimension();
    if (cache.dimension < 1.0 && visible >= 1.0) {
        pane->CCD___clearResponder();
        pane->CCD___finishCollapse(cache.rect, visible / totalDimension);
    } else if (cache.dimension >= 1.0 && pane->isCollapsed()) {
        pane->CCD___finishExpand(cache.rect, cache.fraction);
    } else {
        pane->CCD___setFrame(cache.rect, cache.fraction, true);
    }
}

void SplitViewLayout::CCD___adjustSubviewsExcepting(SplitViewPane* excepted)
{
    m_mustAdjust = false;
    const QList<SplitViewPane*> subs = CCD___subviews();
    const int count = int(subs.size());
    if (count == 0) {
        return;
    }
    QRectF bounds = this->bounds();
    if (bounds.width() < 1.0 || bounds.height() < 1.0 || m_isAdjusting) {
        return;
    }
    m_isAdjusting = true;
    if (host()) {
        host()->willAdjustSubviews(*this);
    }
    bounds = this->bounds();
    const bool horizontal = isHorizontal();

    m_dividers.resize(count - 1);
    std::vector<subviewCache> cache(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CCD___copyIntoCache(cache[size_t(i)], subs[i]);
    }
    const double thickness = dividerThickness();
    const double allDividers = (count - 1) * thickness;
    const double boundsDimension = horizontal ? bounds.height() : bounds.width();

    auto isAnimating = [](const SplitViewPane* pane) {
        const SplitViewPane::animationData* record = SplitViewPane::currentAnimation();
        return record && record->owner == pane;
    };

    double space = boundsDimension - allDividers;
    double scrolledDimension = 0.0;
    const int passes = excepted ? 6 : 3;
    for (int pass = 0; pass < passes; ++pass) {
        // The excepted pane keeps its dimension in the first passes only, so
        // that a request that cannot be met still converges.
        SplitViewPane* except = pass < 3 ? excepted : nullptr;

        double total = 0.0;
        bool anyVisible = false;
        for (subviewCache& c : cache) {
            c.constrained = false;
            if (c.dimension > 0.0) {
                anyVisible = true;
                total += c.dimension + (m_isInScrollView ? 0.0 : c.fraction);
            }
        }
        subviewCache* chosen = nullptr;
        if (!anyVisible) {
            // Something must show: the pane that needs least.
            for (subviewCache& c : cache) {
                if (!chosen || c.sub->minDimension() < chosen->sub->minDimension()) {
                    chosen = &c;
                }
            }
            chosen->dimension = chosen->sub->minDimension();
            chosen->fraction = 0.0;
            total += chosen->dimension;
        }
        if (m_isInScrollView) {
            scrolledDimension = total;
            break;
        }
        space = boundsDimension - allDividers;
        if (total < 1.0 && chosen) {
            chosen->dimension = space;
            chosen->fraction = 0.0;
            total = space;
        }

        // Share the space; panes that hit a limit are fixed and the rest is
        // shared again among the others.
        double remaining = space;
        double newTotal = 0.0;
        bool constrainedNow = false;
        do {
            const double scale = total > 0.0 ? remaining / total : 0.0;
            newTotal = 0.0;
            total = 0.0;
            constrainedNow = false;
            for (subviewCache& c : cache) {
                if (!(c.dimension > 0.0)) {
                    continue;
                }
                if (!c.constrained) {
                    const double target = (c.dimension + c.fraction) * scale;
                    std::optional<double> fixed;
                    if (isAnimating(c.sub)) {
                        fixed = c.sub->dimension();
                    } else if (c.sub == except && except->dimension() > 0.0f) {
                        fixed = except->dimension();
                    } else if (c.sub->minDimension() > target) {
                        fixed = c.sub->minDimension();
                    } else if (target > c.sub->maxDimension()) {
                        fixed = c.sub->maxDimension();
                    }
                    if (fixed) {
                        c.constrained = true;
                        constrainedNow = true;
                        c.dimension = *fixed;
                        c.fraction = 0.0;
                        remaining -= *fixed;
                    } else {
                        double part = std::fmod(target, 1.0);
                        double whole = target - part;
                        if (part > 0.5) {
                            whole += 1.0;
                            part -= 1.0;
                        }
                        c.dimension = whole;
                        c.fraction = part;
                        total += whole;
                    }
                }
                if (c.dimension > 0.0) {
                    newTotal += c.dimension + c.fraction;
                }
            }
        } while (constrainedNow && total > 0.0);

        const double overflow = newTotal - space;
        if (overflow >= 1.0) {
            // Too little room for the minimums: collapse what may collapse.
            for (subviewCache& c : cache) {
                if (c.constrained && c.sub != except && !isAnimating(c.sub) &&
                    c.sub->canCollapse()) {
                    if (newTotal - c.dimension < 1.0) {
                        break;
                    }
                    newTotal -= c.dimension;
                    c.dimension = 0.0;
                    if (newTotal - space < 1.0) {
                        break;
                    }
                }
            }
        } else if (overflow > -1.0) {
            break;
        } else {
            // Room left over: collapsed panes come back at their minimum.
            for (subviewCache& c : cache) {
                if (!(c.dimension > 0.0)) {
                    c.dimension = c.sub->minDimension();
                    c.fraction = 0.0;
                    newTotal += c.dimension;
                    if (newTotal - space > -1.0) {
                        break;
                    }
                }
            }
        }
    }

    // In a scroll view the split view takes the size of its panes, dividers
    // included, so that the last pane has nothing to absorb.
    double placedDimension = boundsDimension;
    if (m_isInScrollView) {
        placedDimension = scrolledDimension + allDividers;
        space = scrolledDimension;
    }

    double origin = 0.0;
    int lastVisible = -1;
    for (int i = 0; i < count; ++i) {
        subviewCache& c = cache[size_t(i)];
        c.rect = horizontal ? QRectF(bounds.x(), origin, bounds.width(), c.dimension)
                            : QRectF(origin, bounds.y(), c.dimension, bounds.height());
        if (c.dimension > 0.0 && m_mustClearFractions) {
            c.fraction = 0.0;
        }
        CCD___updateFromCache(c.sub, c, space);
        origin += c.dimension;
        if (c.dimension > 0.0) {
            lastVisible = i;
        }
        if (i < count - 1) {
            m_dividers[i] = horizontal ? QRectF(bounds.x(), origin, bounds.width(), thickness)
                                       : QRectF(origin, bounds.y(), thickness, bounds.height());
            origin += thickness;
        }
    }

    const double difference = placedDimension - origin;
    if (difference != 0.0 && lastVisible >= 0) {
        SplitViewPane* last = subs[lastVisible];
        QSizeF size = last->frame().size();
        setAlong(size, horizontal, along(size, horizontal) + difference);
        last->CCD___setFrameSize(size, last->CCD___fraction() - difference);
        for (int j = lastVisible; j < m_dividers.size(); ++j) {
            m_dividers[j].translate(horizontal ? 0.0 : difference, horizontal ? difference : 0.0);
        }
    }

    if (m_isInScrollView) {
        QSizeF size = bounds.size();
        setAlong(size, horizontal, placedDimension);
        setFrameSize(size);
    }

    bool fromFirstNested = false;
    for (SplitViewPane* pane : std::as_const(m_subviews)) {
        SplitViewLayout* nested = pane->asSplitView();
        fromFirstNested = fromFirstNested || nested;
        if (fromFirstNested && nested && nested->m_mustAdjust) {
            nested->adjustSubviews();
        }
    }

    m_mustAdjust = false;
    m_mustClearFractions = false;
    if (host()) {
        host()->dividersChanged(*this);
    }
    if (SplitViewLayout* parent = couplingSplitView(); parent && parent->host()) {
        parent->host()->dividersChanged(*parent);
    }
    if (!m_isDragging) {
        saveState(false);
    }
    m_isAdjusting = false;
    if (host()) {
        host()->didAdjustSubviews(*this);
    }
}

// --- Saved state
// -----------------------------------------------------------------------------------

QString SplitViewLayout::defaultsKeyForName(const QString& name, bool isHorizontal)
{
    return QStringLiteral("CCDSplitView %1 %2")
        .arg(isHorizontal ? QStringLiteral("H") : QStringLiteral("V"), name);
}

void SplitViewLayout::removeStateUsingName(const QString& name)
{
    if (name.isEmpty()) {
        return;
    }
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(defaultsKeyForName(name, true));
    defaults.removeObjectForKey(defaultsKeyForName(name, false));
}

void SplitViewLayout::setAutosaveName(const QString& name, bool recursively)
{
    const QString newName = name.isNull() ? QStringLiteral("") : name;
    // Naming a split view again by the name it has keeps what it saved.
    if (newName != m_autosaveName) {
        removeStateUsingName(m_autosaveName);
    }
    m_autosaveName = newName;
    if (!recursively) {
        return;
    }
    for (int i = 0; i < m_subviews.size(); ++i) {
        if (SplitViewLayout* nested = m_subviews[i]->asSplitView()) {
            nested->setAutosaveName(newName.isEmpty() ? QStringLiteral("")
                                                      : newName + QStringLiteral("[%1]").arg(i),
                                    true);
        }
    }
}

void SplitViewLayout::saveState(bool recursively)
{
    if (!m_canSaveState || m_isDragging || m_autosaveName.isEmpty()) {
        return;
    }
    platform::UserDefaults::standardUserDefaults().setObject(
        stringWithSavedState(), defaultsKeyForName(m_autosaveName, isHorizontal()));
    if (recursively) {
        for (SplitViewPane* pane : std::as_const(m_subviews)) {
            if (SplitViewLayout* nested = pane->asSplitView()) {
                nested->saveState(true);
            }
        }
    }
}

bool SplitViewLayout::restoreState(bool recursively)
{
    const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(
        defaultsKeyForName(m_autosaveName, isHorizontal()));
    const bool applied = stored.metaType() == QMetaType::fromType<QString>() &&
                         setStateFromString(stored.toString());
    if (recursively && applied) {
        for (SplitViewPane* pane : std::as_const(m_subviews)) {
            if (SplitViewLayout* nested = pane->asSplitView()) {
                nested->restoreState(true);
            }
        }
    }
    m_canSaveState = true;
    return applied;
}

QString SplitViewLayout::stringWithSavedState() const
{
    // printf formatting is independent of the user's locale.
    QString state = QString::asprintf("%d", CCD___numberOfSubviews());
    for (const SplitViewPane* pane : m_subviews) {
        const double value = pane->isCollapsed() ? -double(pane->dimension())
                                                 : pane->dimension() + pane->CCD___fraction();
        state += QString::asprintf(pane->isHidden() ? " %gH" : " %g", value);
    }
    return state;
}

bool SplitViewLayout::setStateFromString(const QString& state)
{
    if (state.isEmpty()) {
        return false;
    }
    const QStringList parts = state.split(QLatin1Char(' '));
    if (parts.size() < 2) {
        return false;
    }
    const int count = leadingInt(parts[0]);
    if (count != CCD___numberOfSubviews() || parts.size() - 1 != count) {
        return false;
    }
    const bool horizontal = isHorizontal();
    for (int i = 0; i < count; ++i) {
        QString part = parts[i + 1];
        const bool hidden = part.endsWith(QLatin1Char('H'));
        if (hidden) {
            part.chop(1);
        }
        // No pane can be larger than the largest maximum; anything beyond it
        // is damage, not a size.
        double value = std::clamp(leadingDouble(part), -kNoLimit, kNoLimit);
        const bool collapse = value <= 0.0;
        if (collapse) {
            value = -value;
        }
        SplitViewPane* pane = m_subviews[i];
        QSizeF size = frame().size();
        setAlong(size, horizontal, std::floor(value));
        pane->CCD___setFrame(QRectF(QPointF(0, 0), size), value - std::floor(value), false);
        if (collapse) {
            pane->CCD___collapse();
        }
        pane->CCD___setHidden(hidden);
    }
    setMustAdjust();
    return true;
}

QVariantList SplitViewLayout::arrayWithStates() const
{
    QVariantList states{stringWithSavedState()};
    for (const SplitViewPane* pane : m_subviews) {
        if (const SplitViewLayout* nested = pane->asSplitView()) {
            states.append(QVariant(nested->arrayWithStates()));
        } else {
            states.append(platform::null());
        }
    }
    return states;
}

bool SplitViewLayout::setStatesFromArray(const QVariantList& states)
{
    if (states.size() != m_subviews.size() + 1 ||
        states[0].metaType() != QMetaType::fromType<QString>()) {
        return false;
    }
    for (int i = 0; i < m_subviews.size(); ++i) {
        const bool isList = states[i + 1].metaType() == QMetaType::fromType<QVariantList>();
        if (isList != bool(m_subviews[i]->asSplitView())) {
            return false;
        }
    }
    if (!setStateFromString(states[0].toString())) {
        return false;
    }
    bool all = true;
    for (int i = 0; i < m_subviews.size(); ++i) {
        if (SplitViewLayout* nested = m_subviews[i]->asSplitView()) {
            all = nested->setStatesFromArray(states[i + 1].toList()) && all;
        }
    }
    return all;
}

// --- Divider interaction
// ----------------------------------------------------------------------------

bool SplitViewLayout::CCD___shouldResizeWindowForDivider(int divider, SplitViewPane* leading,
                                                         SplitViewPane* trailing, bool willGrow)
{
    if (m_isInScrollView || !host()) {
        return false;
    }
    return host()
        ->shouldResizeWindowForDivider(*this, divider, leading, trailing, willGrow)
        .value_or(false);
}

double SplitViewLayout::windowRoom(bool grow)
{
    return host() ? std::max(host()->windowRoom(*this, grow), 0.0) : 0.0;
}

void SplitViewLayout::resizeWindowBy(double change)
{
    if (host()) {
        host()->resizeWindowBy(*this, change);
    }
    setMustAdjust();
}

void SplitViewLayout::CCD___trackMouseEvent(double location, double from, double base, int divider)
{
    const QList<SplitViewPane*> subs = CCD___subviews();
    if (divider < 0 || divider + 1 >= subs.size()) {
        return;
    }
    const double delta = location - base - from;
    if (delta == 0.0 || !std::isfinite(delta)) {
        return;
    }
    SplitViewPane* leading = subs[divider];
    SplitViewPane* trailing = subs[divider + 1];
    if (delta < 0.0) {
        SplitViewPane* shrinking = leading;
        for (int j = divider; j >= 0; --j) {
            if (subs[j]->canShrink()) {
                shrinking = subs[j];
                break;
            }
        }
        SplitViewPane* other = m_isInScrollView ? nullptr : trailing;
        if (other && other->isCollapsed()) {
            CCD___tryToExpandTrailing(other, shrinking, delta);
        } else {
            CCD___tryToShortenLeading(shrinking, divider, other, delta, true);
        }
    } else {
        SplitViewPane* shrinking = nullptr;
        if (!m_isInScrollView) {
            shrinking = trailing;
            for (int j = divider + 1; j < subs.size(); ++j) {
                if (subs[j]->canShrink()) {
                    shrinking = subs[j];
                    break;
                }
            }
        }
        if (leading->isCollapsed()) {
            CCD___tryToExpandLeading(leading, divider, shrinking, delta);
        } else {
            CCD___tryToShortenTrailing(shrinking, divider, leading, delta, true);
        }
    }
}

void SplitViewLayout::CCD___tryToShortenLeading(SplitViewPane* shrinking, int divider,
                                                SplitViewPane* trailing, double delta, bool always)
{
    const bool window = CCD___shouldResizeWindowForDivider(divider, shrinking, trailing, false);
    double room = 0.0;
    if (window) {
        room = windowRoom(false);
    } else {
        room = trailing ? trailing->maxDimension() - trailing->dimension() : kNoLimit;
    }
    if (room < -delta) {
        if (!always) {
            return;
        }
        delta = -room;
    }
    if (!always && shrinking->dimension() > room) {
        return;
    }
    const double change =
        shrinking->changeDimensionBy(float(delta), shrinking->dimension() <= room, false);
    if (window) {
        resizeWindowBy(change);
    } else if (trailing) {
        trailing->changeDimensionBy(float(-change), false, true);
    }
}

void SplitViewLayout::CCD___tryToShortenTrailing(SplitViewPane* shrinking, int divider,
                                                 SplitViewPane* leading, double delta, bool always)
{
    const bool window = CCD___shouldResizeWindowForDivider(divider, leading, shrinking, true);
    const double room = window ? windowRoom(true) : leading->maxDimension() - leading->dimension();
    if (room < delta) {
        delta = room;
        if (!always) {
            return;
        }
    }
    const bool mayCollapse =
        window || room >= (shrinking ? double(shrinking->dimension()) : kNoLimit);
    if (!always && !mayCollapse) {
        return;
    }
    if (!window) {
        if (shrinking) {
            delta = -shrinking->changeDimensionBy(float(-delta), mayCollapse, true);
        }
        leading->changeDimensionBy(float(delta), false, false);
    } else {
        resizeWindowBy(leading->changeDimensionBy(float(delta), false, false));
    }
}

void SplitViewLayout::CCD___tryToExpandLeading(SplitViewPane* leading, int divider,
                                               SplitViewPane* shrinking, double delta)
{
    const bool window = CCD___shouldResizeWindowForDivider(divider, leading, shrinking, true);
    double available = 0.0;
    if (window) {
        available = windowRoom(true);
    } else {
        available = shrinking ? double(shrinking->dimension()) : kNoLimit;
    }
    if (available < leading->minDimension()) {
        return;
    }
    if (!window && shrinking &&
        available < double(leading->minDimension()) + shrinking->minDimension()) {
        // Both cannot show: the other pane may give way entirely.
        if (!(shrinking->canCollapse() && delta > 0.55 * shrinking->dimension() &&
              shrinking->dimension() >= leading->maxDimension())) {
            return;
        }
        const float gave = -shrinking->collapse();
        leading->changeDimensionBy(gave, false, false);
        return;
    }
    const double change = leading->changeDimensionBy(float(delta), false, false);
    if (window) {
        resizeWindowBy(change);
    } else if (shrinking) {
        shrinking->changeDimensionBy(float(-change), false, true);
    }
}

void SplitViewLayout::CCD___tryToExpandTrailing(SplitViewPane* trailing, SplitViewPane* leading,
                                                double delta)
{
    const double needed = trailing ? trailing->minDimension() : 0.0;
    if (leading->dimension() < needed) {
        return;
    }
    if (leading->dimension() >= needed + leading->minDimension()) {
        if (trailing) {
            delta = -trailing->changeDimensionBy(float(-delta), false, true);
        }
        leading->changeDimensionBy(float(delta), false, false);
        return;
    }
    if (!(leading->canCollapse() && -delta > 0.55 * leading->dimension() &&
          leading->dimension() >= (trailing ? double(trailing->maxDimension()) : 0.0))) {
        return;
    }
    const float gave = -leading->collapse();
    if (trailing) {
        trailing->changeDimensionBy(gave, false, true);
    }
}

void SplitViewLayout::collapseOrExpandAtDivider(int divider)
{
    const QList<SplitViewPane*> subs = CCD___subviews();
    if (divider < 0 || divider + 1 >= subs.size()) {
        return;
    }
    SplitViewPane* leading = subs[divider];
    SplitViewPane* trailing = subs[divider + 1];
    const bool leadingCollapsed = leading->isCollapsed();
    const bool trailingCollapsed = trailing->isCollapsed();
    if (!leadingCollapsed && !trailingCollapsed) {
        const bool leadingCan = leading->canCollapse();
        const bool trailingCan = trailing->canCollapse();
        SplitViewPane* pick = nullptr;
        if (leadingCan && trailingCan) {
            std::optional<SplitViewPane*> answer;
            if (host()) {
                answer = host()->collapseLeadingOrTrailing(*this, *leading, *trailing);
            }
            if (answer) {
                pick = *answer;
            } else {
                pick = leading->dimension() < trailing->dimension() ? leading : trailing;
            }
        } else if (leadingCan) {
            pick = leading;
        } else if (trailingCan) {
            pick = trailing;
        }
        if (pick == leading) {
            CCD___tryToShortenLeading(leading, divider, trailing, -leading->dimension(), false);
        } else if (pick == trailing && !m_mustAdjust) {
            CCD___tryToShortenTrailing(trailing, divider, leading, trailing->dimension(), false);
        }
    } else if (leadingCollapsed && !trailingCollapsed) {
        CCD___tryToExpandLeading(leading, divider, trailing, leading->dimension());
    } else if (!leadingCollapsed && trailingCollapsed) {
        CCD___tryToExpandTrailing(trailing, leading, -trailing->dimension());
    }
    if (m_mustAdjust) {
        m_mustClearFractions = true;
        SplitViewLayout* target = splitView() ? splitView() : this;
        target->adjustSubviews();
        display();
    }
}
