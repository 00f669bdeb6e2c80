#include "foundation/SplitViewPane.h"

#include "foundation/SplitViewHost.h"
#include "foundation/SplitViewLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// A change shorter than one frame is not worth animating.
constexpr double kOneFrame = 1.0 / 60.0;
// 150 points take 0.2 seconds.
constexpr double kSecondsPerPoint = 0.0013333333333333335;
constexpr float kNoMaximum = 1000000.0f;

std::unique_ptr<SplitViewPane::animationData>& currentRecord()
{
    static std::unique_ptr<SplitViewPane::animationData> record;
    return record;
}

} // namespace

SplitViewPane::SplitViewPane(const QRectF& frame) : m_frame(frame), m_savedSize(frame.size()) {}

SplitViewPane::~SplitViewPane()
{
    CCD___stopAnimation();
    if (m_splitView) {
        m_splitView->removeSubview(this);
    }
}

double SplitViewPane::along(const QSizeF& size, bool horizontal)
{
    return horizontal ? size.height() : size.width();
}

void SplitViewPane::setAlong(QSizeF& size, bool horizontal, double value)
{
    if (horizontal) {
        size.setHeight(value);
    } else {
        size.setWidth(value);
    }
}

// --- Place in a split view ----------------------------------------------------------

SplitViewLayout* SplitViewPane::outermostSplitView() const
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView) {
        return nullptr;
    }
    while (splitView->splitView()) {
        splitView = splitView->splitView();
    }
    return splitView;
}

bool SplitViewPane::splitViewIsHorizontal() const
{
    return m_splitView && m_splitView->isHorizontal();
}

int SplitViewPane::position() const
{
    if (!m_splitView) {
        return 0;
    }
    return int(m_splitView->subviews().indexOf(const_cast<SplitViewPane*>(this)));
}

void SplitViewPane::setPosition(int position)
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView) {
        return;
    }
    splitView->removeSubview(this);
    splitView->addSubview(this, position);
}

// --- Settings ------------------------------------------------------------------------

void SplitViewPane::setIdentifier(const QString& identifier)
{
    m_identifier = identifier.isNull() ? QStringLiteral("") : identifier;
}

void SplitViewPane::setMinDimension(float minDimension, float maxDimension)
{
    const float low = std::floor(minDimension);
    m_minDimension = low >= 1.0f ? low : 1.0f;
    m_maxDimension = maxDimension >= 1.0f ? std::floor(maxDimension) : kNoMaximum;
    if (m_maxDimension < m_minDimension) {
        m_maxDimension = m_minDimension;
    }
    const float present = dimension();
    if (m_splitView && (present < m_minDimension || present > m_maxDimension)) {
        m_splitView->setMustAdjust();
    }
}

bool SplitViewPane::canCollapse() const
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView || splitView->CCD___numberOfSubviews() < 2) {
        return false;
    }
    if (SplitViewHost* host = splitView->host()) {
        if (auto answer = host->canCollapse(*splitView, *const_cast<SplitViewPane*>(this))) {
            return *answer;
        }
    }
    return m_canCollapse;
}

// --- Geometry --------------------------------------------------------------------------

void SplitViewPane::setFrame(const QRectF& frame)
{
    m_frame.moveTopLeft(frame.topLeft());
    setFrameSize(frame.size());
}

void SplitViewPane::setFrameOrigin(const QPointF& origin)
{
    m_frame.moveTopLeft(origin);
    if (m_host) {
        m_host->paneFrameChanged(*this);
    }
}

void SplitViewPane::setFrameSize(const QSizeF& size)
{
    m_frame.setSize(size);
    if (m_host) {
        m_host->paneFrameChanged(*this);
    }
}

float SplitViewPane::CCD___visibleDimension() const
{
    const double dimension = along(m_frame.size(), splitViewIsHorizontal());
    return dimension > 0.0 ? float(dimension) : 0.0f;
}

double SplitViewPane::collapsedShare() const
{
    // The share is only meaningful inside (0, 1]: a stored value at or below 0
    // would expand the pane to nothing, one above 1 to more than the split
    // view holds. Such values (an edited or damaged saved state, a pane that
    // collapsed while larger than its split view) are brought back into range:
    // at least the share of the pane's minimum, at most the whole.
    const double whole = m_splitView ? m_splitView->CCD___dimensionWithoutDividers() : 1.0;
    const double low = std::min(double(m_minDimension) / whole, 1.0);
    double share = m_fraction;
    if (!(share >= low)) {
        share = low;
    }
    return std::min(share, 1.0);
}

float SplitViewPane::dimension() const
{
    if (!isCollapsed()) {
        return CCD___visibleDimension();
    }
    const double whole = m_splitView ? m_splitView->CCD___dimensionWithoutDividers() : 0.0;
    const double value = whole * collapsedShare();
    return float(std::clamp(value, double(m_minDimension), double(m_maxDimension)));
}

void SplitViewPane::setDimension(float dimension)
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView || !std::isfinite(dimension)) {
        return;
    }
    if (!isCollapsed()) {
        QRectF frame = m_frame;
        QSizeF size = frame.size();
        setAlong(size, splitViewIsHorizontal(), dimension);
        frame.setSize(size);
        setFrame(frame);
        splitView->adjustSubviewsExcepting(this);
    } else {
        m_fraction = dimension / splitView->CCD___dimensionWithoutDividers();
    }
}

bool SplitViewPane::isOpaque() const
{
    SplitViewLayout* coupling = couplingSplitView();
    return coupling && coupling->isOpaque();
}

void SplitViewPane::setHidden(bool hidden)
{
    if (hidden == m_hidden) {
        return;
    }
    CCD___setHidden(hidden);
    if (SplitViewLayout* splitView = m_splitView) {
        if (hidden) {
            splitView->adjustSubviews();
        } else {
            splitView->adjustSubviewsExcepting(this);
        }
    }
}

void SplitViewPane::CCD___setHidden(bool hidden)
{
    m_hidden = hidden;
    if (m_host) {
        m_host->paneHiddenChanged(*this);
    }
}

void SplitViewPane::display()
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView) {
        return;
    }
    if (splitView->mustAdjust()) {
        splitView->display();
    } else if (m_host) {
        m_host->displayPane(*this);
    }
}

std::optional<QSizeF> SplitViewPane::resizeSubviewsWithOldSize(const QSizeF& oldSize)
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView) {
        return std::nullopt;
    }
    double lower = m_minDimension;
    if (const animationData* animation = CCD___animationData(false, false)) {
        if (!animation->resizing) {
            lower = animation->dimension;
        }
    }
    const bool horizontal = splitView->isHorizontal();
    const double dimension = along(m_frame.size(), horizontal);
    const double across = along(m_frame.size(), !horizontal);
    if (dimension >= lower && dimension <= m_maxDimension && across >= splitView->minDimension() &&
        across <= splitView->maxDimension()) {
        const QSizeF from = m_notInLimits ? m_savedSize : oldSize;
        m_notInLimits = false;
        m_savedSize = m_frame.size();
        return from;
    }
    m_notInLimits = true;
    return std::nullopt;
}

// --- Collapsing and expanding ------------------------------------------------------------

bool SplitViewPane::isCollapsed() const
{
    return CCD___visibleDimension() <= 0.0f;
}

bool SplitViewPane::canShrink() const
{
    const float visible = CCD___visibleDimension();
    return canCollapse() ? visible > 0.0f : visible > m_minDimension;
}

bool SplitViewPane::canExpand() const
{
    return CCD___visibleDimension() < m_maxDimension;
}

bool SplitViewPane::isAnimating() const
{
    const auto& record = currentRecord();
    return record && record->owner == this;
}

int SplitViewPane::status() const
{
    if (isAnimating()) {
        return currentRecord()->collapsing ? -1 : -2;
    }
    return isCollapsed() ? 1 : 0;
}

float SplitViewPane::collapse()
{
    return CCD___collapse();
}

float SplitViewPane::expand()
{
    return CCD___expandAndSetToMinimum(false);
}

bool SplitViewPane::collapseWithAnimation(bool animate, bool resize)
{
    if (status() != 0 || !canCollapse()) {
        return false;
    }
    if (animate && CCD___animationData(true, resize)) {
        CCD___clearResponder();
        CCD___stepAnimation();
        return true;
    }
    CCD___collapse();
    return false;
}

bool SplitViewPane::expandWithAnimation(bool animate, bool resize)
{
    if (status() != 1) {
        return false;
    }
    if (animate && CCD___animationData(true, resize)) {
        CCD___stepAnimation();
        return true;
    }
    expand();
    return false;
}

float SplitViewPane::changeDimensionBy(float increment, bool mayCollapse, bool move)
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView || !(std::fabs(increment) >= 1.0f)) {
        return 0.0f;
    }
    // The present size on screen: a collapsed pane starts from nothing.
    const double old = CCD___visibleDimension();
    double wanted = std::max(old + increment, 0.0);
    if (wanted < old) {
        if (wanted < m_minDimension) {
            if (mayCollapse && canCollapse() && wanted < std::max(0.45 * m_minDimension, 1.0)) {
                return CCD___collapse();
            }
            wanted = m_minDimension;
        }
    } else if (wanted > old) {
        if (old < 1.0) {
            if (!(wanted > 0.55 * m_minDimension)) {
                return 0.0f;
            }
            const double minimum = CCD___expandAndSetToMinimum(true);
            wanted = std::max(minimum, wanted);
        }
        wanted = std::min(wanted, double(m_maxDimension));
    }
    if (std::trunc(wanted) == std::trunc(old)) {
        return float(wanted - old);
    }
    const bool horizontal = splitViewIsHorizontal();
    QRectF frame = m_frame;
    QSizeF size = frame.size();
    setAlong(size, horizontal, wanted);
    frame.setSize(size);
    if (move) {
        // The pane changes at its leading edge; its trailing edge stays.
        if (horizontal) {
            frame.translate(0, -(wanted - old));
        } else {
            frame.translate(-(wanted - old), 0);
        }
    }
    setFrame(frame);
    splitView->CCD___setMustClearFractions();
    splitView->setMustAdjust();
    return float(wanted - old);
}

float SplitViewPane::CCD___collapse()
{
    SplitViewLayout* splitView = m_splitView;
    if (isCollapsed() || !splitView || !canCollapse()) {
        return 0.0f;
    }
    CCD___clearResponder();
    const double old = dimension();
    QRectF frame = m_frame;
    QSizeF size = frame.size();
    setAlong(size, splitViewIsHorizontal(), 0.0);
    frame.setSize(size);
    CCD___finishCollapse(frame, old / splitView->CCD___dimensionWithoutDividers());
    return float(-old);
}

float SplitViewPane::CCD___expandAndSetToMinimum(bool toMinimum)
{
    SplitViewLayout* splitView = m_splitView;
    if (!splitView || !isCollapsed()) {
        return 0.0f;
    }
    double dimension = 0.0;
    double answer = 0.0;
    if (toMinimum) {
        dimension = answer = m_minDimension;
    } else {
        // Large enough that the pane holds its old share once the others have
        // given up theirs.
        const double whole = splitView->CCD___dimensionWithoutDividers();
        const double share = collapsedShare();
        dimension =
            share < 1.0 ? std::floor(whole * share / (1.0 - share)) : std::floor(whole * share);
        answer = std::floor(whole * share);
    }
    QRectF frame = m_frame;
    QSizeF size = frame.size();
    setAlong(size, splitViewIsHorizontal(), dimension);
    frame.setSize(size);
    CCD___finishExpand(frame, 0.0);
    return float(answer);
}

void SplitViewPane::CCD___finishCollapse(const QRectF& frame, double fraction)
{
    finishResizing(frame, fraction, true);
}

void SplitViewPane::CCD___finishExpand(const QRectF& frame, double fraction)
{
    finishResizing(frame, fraction, false);
}

void SplitViewPane::finishResizing(const QRectF& frame, double fraction, bool collapsed)
{
    const bool stopped = CCD___stopAnimation();
    CCD___setFrame(frame, fraction, true);
    SplitViewLayout* splitView = m_splitView;
    if (splitView) {
        splitView->CCD___setMustClearFractions();
    }
    if (stopped) {
        display();
    }
    if (splitView && splitView->host()) {
        if (collapsed)
            splitView->host()->didCollapse(*splitView, *this);
        else
            splitView->host()->didExpand(*splitView, *this);
    }
}

void SplitViewPane::CCD___setFrame(const QRectF& frame, double fraction, bool notify)
{
    SplitViewLayout* splitView = m_splitView;
    if (splitView) {
        splitView->setMustAdjust();
    }
    setFrame(frame);
    m_fraction = fraction;
    SplitViewHost* host = splitView ? splitView->host() : nullptr;
    if (notify && host && frame != m_previous) {
        const bool reported = host->changedFrameOfSubview(*splitView, *this, m_previous, frame);
        m_previous = reported ? frame : QRectF();
    } else {
        m_previous = QRectF();
    }
}

void SplitViewPane::CCD___setFrameSize(const QSizeF& size, double fraction)
{
    if (m_splitView) {
        m_splitView->setMustAdjust();
    }
    setFrameSize(size);
    m_fraction = fraction;
    m_previous = QRectF();
}

void SplitViewPane::CCD___clearResponder()
{
    if (m_host) {
        m_host->clearResponder(*this);
    }
}

void SplitViewPane::CCD___setMinAndMaxTo(float value, float* savedMin, float* savedMax)
{
    if (savedMin) {
        *savedMin = m_minDimension;
    }
    if (savedMax) {
        *savedMax = m_maxDimension;
    }
    m_minDimension = value;
    m_maxDimension = value;
}

// --- Animation -----------------------------------------------------------------------------

bool SplitViewPane::animating()
{
    return bool(currentRecord());
}

const SplitViewPane::animationData* SplitViewPane::currentAnimation()
{
    return currentRecord().get();
}

QVariantAnimation* SplitViewPane::CCD___animation()
{
    static QPointer<QVariantAnimation> animation;
    if (!animation) {
        animation = new QVariantAnimation(QCoreApplication::instance());
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        auto step = [] {
            if (animationData* record = currentRecord().get()) {
                record->owner->CCD___stepAnimation();
            }
        };
        QObject::connect(animation, &QVariantAnimation::valueChanged, step);
        // A timeline that ends between two ticks still finishes the change.
        QObject::connect(animation, &QAbstractAnimation::finished, step);
    }
    return animation;
}

SplitViewPane::animationData* SplitViewPane::CCD___animationData(bool grant, bool resize)
{
    auto& record = currentRecord();
    if (!grant) {
        return isAnimating() ? record.get() : nullptr;
    }
    if (record && record->owner != this) {
        return nullptr;
    }
    SplitViewLayout* splitView = m_splitView;
    if (!splitView) {
        return nullptr;
    }
    const float full = dimension();
    double total = full * kSecondsPerPoint;
    if (SplitViewHost* host = splitView->host()) {
        if (auto answer = host->willAnimateSubview(*splitView, *this, full)) {
            total = *answer;
        }
    }
    if (!(total > kOneFrame)) {
        CCD___stopAnimation();
        return nullptr;
    }
    // The timeline is idle before the record exists, so that stopping it
    // cannot step the new record.
    record.reset();
    QVariantAnimation* timeline = CCD___animation();
    timeline->stop();
    record = std::make_unique<animationData>(
        animationData{this, full, 0, 0.0, total, total, !isCollapsed(), resize});
    splitView->CCD___setDragging(true);
    timeline->setDuration(int(std::min(std::round(total * 1000.0), double(INT_MAX))));
    timeline->start();
    return isAnimating() ? record.get() : nullptr;
}

void SplitViewPane::CCD___stepAnimation()
{
    animationData* record = CCD___animationData(false, false);
    if (!record) {
        return;
    }
    SplitViewLayout* splitView = m_splitView;
    if (!splitView) {
        CCD___stopAnimation();
        return;
    }
    const bool horizontal = splitView->isHorizontal();
    const double now = CCD___animation()->currentTime() / 1000.0;
    const double remaining = record->finishTime - now;
    if (remaining >= kOneFrame) {
        // Steps aim one average step ahead, so that the last one lands on time.
        const double average =
            record->stepsDone > 0 ? record->elapsedTime / record->stepsDone : record->elapsedTime;
        const double size =
            std::floor(record->dimension * (remaining - average) / record->totalTime);
        if (size > 4.0) {
            QElapsedTimer timer;
            timer.start();
            QRectF frame = m_frame;
            QSizeF frameSize = frame.size();
            setAlong(frameSize, horizontal, record->collapsing ? size : record->dimension - size);
            frame.setSize(frameSize);
            CCD___setFrame(frame, 0.0, false);
            splitView->adjustSubviews();
            display();
            record->stepsDone += 1;
            record->elapsedTime += double(timer.nsecsElapsed()) / 1e9;
            return;
        }
    }

    // The record goes away while finishing; keep what is needed.
    const bool collapsing = record->collapsing;
    const float full = record->dimension;
    QRectF frame = m_frame;
    QSizeF frameSize = frame.size();
    if (!collapsing) {
        const float value = std::clamp(full, m_minDimension, m_maxDimension);
        float savedMin = 0.0f;
        float savedMax = 0.0f;
        CCD___setMinAndMaxTo(value, &savedMin, &savedMax);
        setAlong(frameSize, horizontal, value);
        frame.setSize(frameSize);
        CCD___finishExpand(frame, 0.0);
        m_minDimension = savedMin;
        m_maxDimension = savedMax;
    } else {
        setAlong(frameSize, horizontal, 0.0);
        frame.setSize(frameSize);
        CCD___finishCollapse(frame, full / splitView->CCD___dimensionWithoutDividers());
    }
}

bool SplitViewPane::CCD___stopAnimation()
{
    auto& record = currentRecord();
    if (!record || record->owner != this) {
        return false;
    }
    // Released before the timeline stops: stopping it at its end reports the
    // end, which must not step the pane once more.
    record.reset();
    CCD___animation()->stop();
    if (m_splitView) {
        m_splitView->CCD___setDragging(false);
    }
    return true;
}
