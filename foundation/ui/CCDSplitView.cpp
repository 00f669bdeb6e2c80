#include "foundation/ui/CCDSplitView.h"

#include "foundation/ui/CCDSplitViewDelegate.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr double kNoLimit = 1000000.0;

std::unique_ptr<SplitViewPane> makeLayout(const QRectF& frame)
{
    return std::make_unique<SplitViewLayout>(frame);
}

// Shared by every split view of the process. Made once and kept, so that no
// cursor outlives the application object at exit.
std::array<std::optional<QCursor>, 4>& cursorSlots()
{
    static auto* stored = new std::array<std::optional<QCursor>, 4>();
    return *stored;
}

double alongAxis(const QSizeF& size, bool horizontal)
{
    return horizontal ? size.height() : size.width();
}

} // namespace

CCDSplitView::CCDSplitView(QWidget* parent) : CCDSplitView(QRect(), 0, parent) {}

CCDSplitView::CCDSplitView(const QRect& frame, int subviews, QWidget* parent)
    : CCDSplitSubview(&makeLayout, frame, parent), m_layout(static_cast<SplitViewLayout*>(&pane()))
{
    // Hover over the dividers shows the resize cursors.
    setMouseTracking(true);
    for (int i = 0; i < subviews; ++i) {
        new CCDSplitSubview(QRect(QPoint(0, 0), size()), this);
    }
    if (subviews > 0) {
        setMustAdjust();
    }
    addToParentSplitView();
    viewDidMoveToSuperview();
}

CCDSplitView::~CCDSplitView()
{
    if (m_delegate && qApp) {
        qApp->removeEventFilter(this);
    }
    if (m_draggingDivider) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void CCDSplitView::setDelegate(CCDSplitViewDelegate* delegate)
{
    if (delegate == m_delegate) {
        return;
    }
    // Dividers that the delegate places inside panes need the presses that
    // reach the panes' content, so the split view watches them while it has
    // a delegate.
    if (m_delegate && !delegate) {
        qApp->removeEventFilter(this);
    } else if (!m_delegate && delegate) {
        qApp->installEventFilter(this);
    }
    m_delegate = delegate;
    resetCursorRects();
}

CCDSplitView* CCDSplitView::couplingSplitView() const
{
    return qobject_cast<CCDSplitView*>(forPane(m_layout->couplingSplitView()));
}

// --- Subviews ------------------------------------------------------------------------------

QList<CCDSplitSubview*> CCDSplitView::subviews() const
{
    QList<CCDSplitSubview*> list;
    for (const SplitViewPane* pane : m_layout->subviews()) {
        if (CCDSplitSubview* subview = forPane(pane)) {
            list.append(subview);
        }
    }
    return list;
}

void CCDSplitView::addSubview(QWidget* view)
{
    addSubview(view, int(m_layout->subviews().size()));
}

void CCDSplitView::addSubview(QWidget* view, int position)
{
    if (!view || view == this || view->isAncestorOf(this)) {
        return;
    }
    auto* subview = qobject_cast<CCDSplitSubview*>(view);
    if (!subview) {
        // Any other widget gets a pane of its own size and fills it.
        subview = new CCDSplitSubview(view->geometry());
        view->setParent(subview);
        view->move(0, 0);
        view->show();
    }
    if (subview->parentWidget() != this) {
        subview->setParent(this);
    }
    m_layout->addSubview(&subview->pane(), position);
    if (!subview->pane().isHidden()) {
        subview->show();
    }
}

void CCDSplitView::addSubview(QWidget* view, bool above, QWidget* relativeTo)
{
    int position = above ? int(m_layout->subviews().size()) : 0;
    if (auto* other = qobject_cast<CCDSplitSubview*>(relativeTo)) {
        const int index = int(m_layout->subviews().indexOf(&other->pane()));
        if (index >= 0) {
            position = above ? index + 1 : index;
        }
    }
    addSubview(view, position);
}

CCDSplitSubview* CCDSplitView::subviewAtPosition(int position) const
{
    return forPane(m_layout->subviewAtPosition(position));
}

CCDSplitSubview* CCDSplitView::subviewWithIdentifier(const QString& identifier) const
{
    return forPane(m_layout->subviewWithIdentifier(identifier));
}

void CCDSplitView::adjustSubviewsExcepting(CCDSplitSubview* subview)
{
    m_layout->adjustSubviewsExcepting(subview ? &subview->pane() : nullptr);
}

void CCDSplitView::childEvent(QChildEvent* event)
{
    // A pane given to another parent leaves this split view. A pane being
    // destroyed has left already; it is only compared here, never used.
    if (event->removed()) {
        for (SplitViewPane* pane : m_layout->subviews()) {
            if (static_cast<QObject*>(forPane(pane)) == event->child()) {
                m_layout->removeSubview(pane);
                break;
            }
        }
    }
    CCDSplitSubview::childEvent(event);
}

// --- Cursors ---------------------------------------------------------------------------------

QCursor CCDSplitView::cursor(int kind)
{
    if (kind < 0 || kind > 3) {
        if (const QCursor* current = QGuiApplication::overrideCursor()) {
            return *current;
        }
        return QCursor(Qt::ArrowCursor);
    }
    if (const std::optional<QCursor>& stored = cursorSlots()[size_t(kind)]) {
        return *stored;
    }
    return QCursor(kind == 0 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void CCDSplitView::setCursor(int kind, const QCursor& cursor)
{
    if (kind >= 0 && kind <= 3) {
        cursorSlots()[size_t(kind)] = cursor;
    }
}

void CCDSplitView::resetCursorRects()
{
    m_cursorRects.clear();
    const QList<QRectF>& dividers = m_layout->dividers();
    const QList<SplitViewPane*> visible = m_layout->CCD___subviews();
    if (!dividers.isEmpty() && visible.size() >= 2) {
        if (!divider().isNull()) {
            const int kind = isVertical() ? 1 : 0;
            const float thickness = dividerThickness();
            for (int i = 0; i < dividers.size() && i + 1 < visible.size(); ++i) {
                for (SplitViewPane* neighbour : {visible[i], visible[i + 1]}) {
                    CCDSplitSubview* subview = forPane(neighbour);
                    if (CCDSplitView* nested = subview ? subview->coupledSplitView() : nullptr) {
                        nested->CCD___addCursorRectsTo(this, dividers[i], thickness);
                    }
                }
                QRectF rect = dividers[i];
                if (m_delegate) {
                    if (auto answer = m_delegate->splitViewCursorRect(this, rect, i)) {
                        rect = *answer;
                    }
                }
                if (!rect.isEmpty()) {
                    m_cursorRects.append({rect, kind});
                }
            }
        } else if (m_delegate) {
            // Without an image the dividers are the owner's: it sets its own
            // cursors.
            m_delegate->splitViewCursorRect(this, QRectF(), 0);
        }
    }
    if (!m_draggingDivider) {
        const QPointF hover = mapFromGlobal(QCursor::pos());
        const auto found =
            std::find_if(m_cursorRects.cbegin(), m_cursorRects.cend(),
                         [&](const CursorRect& c) { return c.rect.contains(hover); });
        if (found != m_cursorRects.cend()) {
            QWidget::setCursor(cursor(found->kind));
        } else {
            unsetCursor();
        }
    }
}

QList<QRectF> CCDSplitView::junctionsWith(const CCDSplitView* parent, const QRectF& dividerRect,
                                          float thickness) const
{
    QList<QRectF> junctions;
    const QPointF offset = parent->mapFromGlobal(mapToGlobal(QPointF(0, 0)));
    const bool horizontal = isHorizontal();
    for (const QRectF& own : m_layout->dividers()) {
        QRectF rect = own.translated(offset);
        rect = horizontal ? rect.adjusted(-thickness, 0, thickness, 0)
                          : rect.adjusted(0, -thickness, 0, thickness);
        const QRectF junction = rect.intersected(dividerRect);
        if (!junction.isEmpty()) {
            junctions.append(junction);
        }
    }
    return junctions;
}

void CCDSplitView::CCD___addCursorRectsTo(CCDSplitView* parent, const QRectF& dividerRect,
                                          float thickness)
{
    for (const QRectF& junction : junctionsWith(parent, dividerRect, thickness)) {
        parent->m_cursorRects.append({junction, 2});
    }
}

void CCDSplitView::CCD___drawDividersIn(QPainter& painter, CCDSplitView* parent,
                                        const QRectF& dividerRect, float thickness)
{
    for (const QRectF& junction : junctionsWith(parent, dividerRect, thickness)) {
        parent->drawDivider(painter, parent->divider(), junction, nullptr, nullptr);
    }
}

// --- Dividers --------------------------------------------------------------------------------

QRectF CCDSplitView::CCD___dividerRect(int divider, const QWidget* relativeTo) const
{
    const QRectF rect = m_layout->CCD___dividerRect(divider);
    if (rect.isNull() || !relativeTo || relativeTo == this) {
        return rect;
    }
    return rect.translated(relativeTo->mapFromGlobal(mapToGlobal(QPointF(0, 0))));
}

int CCDSplitView::CCD___dividerHitBy(const QPointF& point, const QWidget* relativeTo,
                                     float thickness) const
{
    QPointF local = point;
    if (relativeTo && relativeTo != this) {
        local = mapFromGlobal(relativeTo->mapToGlobal(point));
    }
    return m_layout->CCD___dividerHitBy(local, thickness);
}

int CCDSplitView::dividerAt(const QPointF& point) const
{
    const QList<QRectF>& dividers = m_layout->dividers();
    for (int i = 0; i < dividers.size(); ++i) {
        if (dividers[i].contains(point)) {
            return i;
        }
    }
    return SplitViewPane::notFound;
}

double CCDSplitView::along(const QPointF& point) const
{
    return isHorizontal() ? point.y() : point.x();
}

void CCDSplitView::viewDidMoveToSuperview()
{
    bool inScrollView = false;
    if (QWidget* viewport = parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(viewport->parentWidget())) {
            inScrollView = area->widget() == this;
        }
    }
    m_layout->CCD___setInScrollView(inScrollView);
}

QString CCDSplitView::description() const
{
    return QStringLiteral("%1 {%2}").arg(CCDSplitSubview::description(), stringWithSavedState());
}

// --- Events ------------------------------------------------------------------------------------

void CCDSplitView::scheduleLayout()
{
    if (!m_layoutScheduled) {
        m_layoutScheduled = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

bool CCDSplitView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        m_layoutScheduled = false;
        if (m_layout->mustAdjust() && !m_layout->isAdjusting()) {
            m_layout->adjustSubviews();
        }
        return true;
    case QEvent::ParentChange:
        viewDidMoveToSuperview();
        // A scroll area takes its document after reparenting it.
        QMetaObject::invokeMethod(this, &CCDSplitView::viewDidMoveToSuperview,
                                  Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return CCDSplitSubview::event(event);
}

CCDSplitSubview* CCDSplitView::paneHolding(QWidget* widget) const
{
    while (widget && widget->parentWidget() != this) {
        if (widget->isWindow()) {
            return nullptr;
        }
        widget = widget->parentWidget();
    }
    auto* subview = qobject_cast<CCDSplitSubview*>(widget);
    if (!subview || !m_layout->subviews().contains(&subview->pane())) {
        return nullptr;
    }
    return subview;
}

bool CCDSplitView::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_paneDrag) {
            return true;
        }
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        CCDSplitSubview* subview = paneHolding(widget);
        if (!subview || subview->pane().isHidden()) {
            return false;
        }
        const QPointF point = mapFromGlobal(mouse->globalPosition());
        if (!subview->hitTest(point)) {
            return false;
        }
        m_paneDrag = subview;
        subview->beginDividerDrag(point);
        return true;
    }
    case QEvent::MouseMove:
        if (m_paneDrag) {
            m_paneDrag->continueDividerDrag(
                mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_paneDrag && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            CCDSplitSubview* subview = m_paneDrag;
            m_paneDrag = nullptr;
            subview->endDividerDrag();
            return true;
        }
        return bool(m_paneDrag);
    default:
        return false;
    }
}

void CCDSplitView::resizeEvent(QResizeEvent* event)
{
    // An outermost split view is sized by its parent; nested ones by their
    // split view, which already knows their size.
    if (!m_layout->splitView()) {
        const QSizeF size(this->size());
        if (size != m_layout->frame().size()) {
            m_layout->setFrameSize(size);
        }
    }
    CCDSplitSubview::resizeEvent(event);
}

void CCDSplitView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_layout->dividers().isEmpty() ||
        m_layout->CCD___subviews().size() < 2) {
        event->ignore();
        return;
    }
    if (divider().isNull()) {
        CCDSplitSubview::mousePressEvent(event);
        return;
    }
    const QPointF location = event->position();
    const int i = dividerAt(location);
    if (i == SplitViewPane::notFound) {
        event->ignore();
        return;
    }
    const QList<SplitViewPane*> visible = m_layout->CCD___subviews();
    CCDSplitSubview* leading = forPane(visible[i]);
    CCDSplitSubview* trailing = forPane(visible[i + 1]);
    if (m_delegate &&
        !m_delegate->splitViewShouldHandleEvent(this, event, i, leading, trailing).value_or(true)) {
        return;
    }

    m_dragDivider = i;
    m_dragStart = along(location);
    m_dragOffset = m_dragStart - m_layout->CCD___dividerOrigin(i);
    // A press on a junction moves the nested divider too.
    m_nestedDrags.clear();
    for (CCDSplitSubview* neighbour : {leading, trailing}) {
        CCDSplitView* nested = neighbour ? neighbour->coupledSplitView() : nullptr;
        if (!nested) {
            continue;
        }
        const int j = nested->CCD___dividerHitBy(location, this, dividerThickness());
        if (j == SplitViewPane::notFound) {
            continue;
        }
        const double start = nested->along(nested->mapFromGlobal(mapToGlobal(location)));
        m_nestedDrags.append(
            {nested, j, start - nested->splitLayout().CCD___dividerOrigin(j), start});
    }
    QGuiApplication::setOverrideCursor(cursor(3));
    m_draggingDivider = true;
    m_layout->CCD___setDragging(true);
}

void CCDSplitView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_draggingDivider) {
        if (event->buttons() == Qt::NoButton) {
            const QPointF hover = event->position();
            const auto found =
                std::find_if(m_cursorRects.cbegin(), m_cursorRects.cend(),
                             [&](const CursorRect& c) { return c.rect.contains(hover); });
            if (found != m_cursorRects.cend()) {
                QWidget::setCursor(cursor(found->kind));
            } else {
                unsetCursor();
            }
        }
        CCDSplitSubview::mouseMoveEvent(event);
        return;
    }
    const QPointF location = event->position();
    m_layout->CCD___trackMouseEvent(along(location), m_dragStart, 0.0, m_dragDivider);
    bool due = m_layout->mustAdjust();
    for (const NestedDrag& nested : std::as_const(m_nestedDrags)) {
        if (!nested.view) {
            continue;
        }
        const QPointF inNested = nested.view->mapFromGlobal(mapToGlobal(location));
        nested.view->splitLayout().CCD___trackMouseEvent(nested.view->along(inNested), nested.start,
                                                         0.0, nested.divider);
        due = due || nested.view->mustAdjust();
    }
    if (!due) {
        return;
    }
    CCDSplitView* outer = splitView();
    (outer ? outer : this)->adjustSubviews();
    update();
    // Moves are measured from where the dividers now are.
    m_dragStart = m_layout->CCD___dividerOrigin(m_dragDivider) + m_dragOffset;
    for (NestedDrag& nested : m_nestedDrags) {
        if (nested.view && !nested.view->isCollapsed()) {
            nested.start =
                nested.view->splitLayout().CCD___dividerOrigin(nested.divider) + nested.offset;
        }
    }
}

void CCDSplitView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_draggingDivider || event->button() != Qt::LeftButton) {
        CCDSplitSubview::mouseReleaseEvent(event);
        return;
    }
    m_draggingDivider = false;
    m_nestedDrags.clear();
    m_layout->CCD___setDragging(false);
    QGuiApplication::restoreOverrideCursor();
}

void CCDSplitView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_layout->dividers().isEmpty() ||
        m_layout->CCD___subviews().size() < 2) {
        event->ignore();
        return;
    }
    if (divider().isNull()) {
        CCDSplitSubview::mousePressEvent(event);
        return;
    }
    const int i = dividerAt(event->position());
    if (i == SplitViewPane::notFound) {
        event->ignore();
        return;
    }
    const QList<SplitViewPane*> visible = m_layout->CCD___subviews();
    if (m_delegate && !m_delegate
                           ->splitViewShouldHandleEvent(this, event, i, forPane(visible[i]),
                                                        forPane(visible[i + 1]))
                           .value_or(true)) {
        return;
    }
    m_layout->collapseOrExpandAtDivider(i);
    update();
}

void CCDSplitView::leaveEvent(QEvent* event)
{
    if (!m_draggingDivider) {
        unsetCursor();
    }
    CCDSplitSubview::leaveEvent(event);
}

// --- Drawing -----------------------------------------------------------------------------------

void CCDSplitView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor colour = background();
    if (colour.isValid()) {
        painter.fillRect(event->rect(), colour);
    }
    const QList<QRectF>& dividers = m_layout->dividers();
    const QList<SplitViewPane*> visible = m_layout->CCD___subviews();
    if (dividers.isEmpty() || visible.size() < 2) {
        return;
    }
    const QImage image = divider();
    const float thickness = dividerThickness();
    const QRectF dirty(event->rect());
    for (int i = 0; i < dividers.size() && i + 1 < visible.size(); ++i) {
        if (!dividers[i].intersects(dirty)) {
            continue;
        }
        CCDSplitSubview* leading = forPane(visible[i]);
        CCDSplitSubview* trailing = forPane(visible[i + 1]);
        if (image.isNull()) {
            drawDivider(painter, image, dividers[i], leading, trailing);
            continue;
        }
        // A nested split view next to the divider draws its own dividers'
        // ends into it, so the divider itself goes without image there.
        CCDSplitView* nestedLeading =
            leading && !visible[i]->isCollapsed() ? leading->coupledSplitView() : nullptr;
        CCDSplitView* nestedTrailing =
            trailing && !visible[i + 1]->isCollapsed() ? trailing->coupledSplitView() : nullptr;
        drawDivider(painter, nestedLeading || nestedTrailing ? QImage() : image, dividers[i],
                    leading, trailing);
        for (CCDSplitView* nested : {nestedLeading, nestedTrailing}) {
            if (nested) {
                nested->CCD___drawDividersIn(painter, this, dividers[i], thickness);
            }
        }
    }
}

void CCDSplitView::drawDivider(QPainter& painter, const QImage& image, const QRectF& rect,
                               CCDSplitSubview* leading, CCDSplitSubview* trailing)
{
    const QColor colour = background();
    if ((leading || trailing) && colour.isValid()) {
        painter.fillRect(rect, colour);
    }
    if (image.isNull()) {
        return;
    }
    const QSizeF size = image.deviceIndependentSize();
    QRectF imageRect(std::floor(rect.x() + (rect.width() - size.width()) / 2.0),
                     std::floor(rect.y() + (rect.height() - size.height()) / 2.0), size.width(),
                     size.height());
    if (m_delegate) {
        if (auto answer =
                m_delegate->splitViewWillDrawDivider(this, rect, leading, trailing, imageRect)) {
            imageRect = *answer;
        }
    }
    if (!imageRect.isEmpty()) {
        painter.drawImage(imageRect, image);
    }
}

// --- The model's host ----------------------------------------------------------------------------

void CCDSplitView::paneFrameChanged(SplitViewPane& pane)
{
    if (&pane == m_layout && !pane.splitView()) {
        // Only as the document of a scroll area does the split view size
        // itself.
        QRect target;
        if (m_layout->isInScrollView() && widgetRect(pane.frame(), &target)) {
            resize(target.size());
        }
        return;
    }
    CCDSplitSubview::paneFrameChanged(pane);
}

void CCDSplitView::paneNeedsDisplay(SplitViewPane& pane)
{
    update();
    if (&pane == m_layout && m_layout->mustAdjust()) {
        scheduleLayout();
    }
}

void CCDSplitView::dividersChanged(SplitViewLayout& splitView)
{
    resetCursorRects();
    update();
}

double CCDSplitView::windowRoom(SplitViewLayout& splitView, bool grow)
{
    const bool horizontal = isHorizontal();
    if (isInScrollView()) {
        const double present = alongAxis(QSizeF(size()), horizontal);
        return grow ? kNoLimit - present : present;
    }
    QWidget* window = this->window();
    const double present = alongAxis(QSizeF(window->size()), horizontal);
    if (!grow) {
        return present - alongAxis(QSizeF(window->minimumSize()), horizontal);
    }
    double room = alongAxis(QSizeF(window->maximumSize()), horizontal) - present;
    if (QScreen* screen = window->screen()) {
        const QRect visible = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        const double edge =
            horizontal ? visible.bottom() - frame.bottom() : visible.right() - frame.right();
        room = std::min(room, std::max(edge, 0.0));
    }
    return room;
}

void CCDSplitView::resizeWindowBy(SplitViewLayout& splitView, double change)
{
    const bool horizontal = isHorizontal();
    const int delta = int(std::lround(change));
    QWidget* target = isInScrollView() ? static_cast<QWidget*>(this) : window();
    QRect geometry = target->geometry();
    // Growing keeps the top edge where it is, as widget coordinates run down.
    if (horizontal) {
        geometry.setHeight(std::max(0, geometry.height() + delta));
    } else {
        geometry.setWidth(std::max(0, geometry.width() + delta));
    }
    target->setGeometry(geometry);
    target->update();
}

void CCDSplitView::willAdjustSubviews(SplitViewLayout& splitView)
{
    if (m_delegate) {
        m_delegate->willAdjustSubviews(this);
    }
}

void CCDSplitView::didAdjustSubviews(SplitViewLayout& splitView)
{
    if (m_delegate) {
        m_delegate->didAdjustSubviews(this);
    }
}

void CCDSplitView::wasResized(SplitViewLayout& splitView, float from, float to)
{
    if (m_delegate) {
        m_delegate->splitViewWasResized(this, from, to);
    }
}

bool CCDSplitView::changedFrameOfSubview(SplitViewLayout& splitView, SplitViewPane& pane,
                                         const QRectF& from, const QRectF& to)
{
    return m_delegate && m_delegate->splitViewChangedFrameOfSubview(this, forPane(&pane), from, to);
}

std::optional<bool> CCDSplitView::canCollapse(SplitViewLayout& splitView, SplitViewPane& pane)
{
    if (!m_delegate) {
        return std::nullopt;
    }
    return m_delegate->splitViewCanCollapse(this, forPane(&pane));
}

std::optional<SplitViewPane*> CCDSplitView::collapseLeadingOrTrailing(SplitViewLayout& splitView,
                                                                      SplitViewPane& leading,
                                                                      SplitViewPane& trailing)
{
    if (!m_delegate) {
        return std::nullopt;
    }
    const std::optional<CCDSplitSubview*> answer =
        m_delegate->splitViewCollapseLeadingOrTrailing(this, forPane(&leading), forPane(&trailing));
    if (!answer) {
        return std::nullopt;
    }
    return *answer ? &(*answer)->pane() : nullptr;
}

std::optional<double> CCDSplitView::willAnimateSubview(SplitViewLayout& splitView,
                                                       SplitViewPane& pane, float dimension)
{
    if (!m_delegate) {
        return std::nullopt;
    }
    return m_delegate->splitViewWillAnimateSubview(this, forPane(&pane), dimension);
}

void CCDSplitView::didCollapse(SplitViewLayout& splitView, SplitViewPane& pane)
{
    if (m_delegate) {
        m_delegate->splitViewDidCollapse(this, forPane(&pane));
    }
}

void CCDSplitView::didExpand(SplitViewLayout& splitView, SplitViewPane& pane)
{
    if (m_delegate) {
        m_delegate->splitViewDidExpand(this, forPane(&pane));
    }
}

std::optional<bool> CCDSplitView::shouldResizeWindowForDivider(SplitViewLayout& splitView,
                                                               int divider, SplitViewPane* leading,
                                                               SplitViewPane* trailing,
                                                               bool willGrow)
{
    if (!m_delegate) {
        return std::nullopt;
    }
    return m_delegate->splitViewShouldResizeWindowForDivider(this, divider, forPane(leading),
                                                             forPane(trailing), willGrow);
}
