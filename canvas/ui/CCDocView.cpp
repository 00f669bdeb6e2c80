/*
 * Draws a document page as a card on a desk and turns changes of objects into repaint requests,
 * limited to part of the widget where that is enough. invalidateObject joins the object's present
 * extent with the one recorded at the last paint; paintEvent calls drawRect, which paints through
 * the controller's drawer and then records extents and snap axes for the next request. Content is
 * drawn in page points, which viewTransform maps to widget pixels. Controller and document are
 * fetched from the window at each use, so without a window nothing is drawn.
 */
#include "canvas/ui/CCDocView.h"

#include "canvas/CQVCoreView.h"
#include "canvas/CardSurface.h"
#include "canvas/PaintExtent.h"
#include "canvas/ui/ICanvasWindow.h"
#include "drawing/CDDDrawer.h"
#include "drawing/ModelNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVTextExt.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/undo/UndoManager.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::Notification;
using platform::NotificationCenter;

// The desk and the veil: calibrated white 0.932.
const QColor kDesk = QColor::fromRgbF(0.932f, 0.932f, 0.932f);
// The platform's grey.
const QColor kGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);

// The card's shadow: 2 points below the card, blurred with a radius of 6
// screen pixels (a Gaussian of about half of it).
constexpr double kShadowOffsetDown = 2.0;
constexpr double kShadowBlurPixels = 6.0;
// The shadow bitmap is made at most this large and stretched beyond: it is
// blurred anyway, and a deep zoom would otherwise ask for a huge bitmap.
constexpr double kShadowMaxPixels = 1500.0 * 1500.0;

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

// One horizontal or vertical pass of a box blur of the radius over the
// alpha channel (the image is black with coverage as alpha).
void boxBlurAlpha(std::vector<float>& a, int w, int h, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    // A separate buffer is needed because the running sum still subtracts original values that lie
    // behind the current position.
    std::vector<float> out(a.size());
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const float norm = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) -> float& {
            return horizontal ? a[size_t(line) * w + i] : a[size_t(i) * w + line];
        };
        float sum = 0.f;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0.f;
        for (int i = 0; i < length; ++i) {
            const size_t index = horizontal ? size_t(line) * w + i : size_t(i) * w + line;
            out[index] = sum * norm;
            // Sliding the window drops one value and takes in one, so the cost per pixel does not
            // grow with the radius.
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            if (leaving >= 0)
                sum -= at(leaving);
            if (entering < length)
                sum += at(entering);
        }
    }
    a.swap(out);
}

} // namespace

CCDocView::CCDocView(QWidget* parent) : QWidget(parent)
{
    // Strong focus accepts both clicks and the Tab key. Mouse tracking delivers pointer moves
    // without a pressed button, which the cursor zones depend on.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    m_imageLoadedToken = NotificationCenter::defaultCenter().addObserver(
        kImageHasLoadedFromInternet, QVariant(),
        [this](const Notification& notification) { updateImage(notification); });
    updateDisplayModeFactor();
}

CCDocView::~CCDocView() = default;

void CCDocView::setWindowController(ICanvasWindow* window)
{
    m_window = window;
    setNeedsDisplay(true);
}

CQVCoreView* CCDocView::controller() const
{
    return m_window ? m_window->qvView() : nullptr;
}

CQVCoreDoc* CCDocView::model() const
{
    return m_window ? m_window->qvDocument() : nullptr;
}

// ---- Scale ------------------------------------------------------------------------------

void CCDocView::setViewScale(double scale)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative scales.
    if (!(scale > 0.0) || !isFiniteValue(scale) || scale == m_scale)
        return;
    m_scale = scale;
    // Bitmaps kept for the old scale would have the wrong resolution at the new one.
    m_paintCache.clear();
    updateGeometry();
    setNeedsDisplay(true);
}

// Centres the page: 300 points at scale 2 are 600 pixels, so a widget 800 wide gets the origin x
// 100. Rounding down keeps the origin on whole pixels, and a page larger than the widget starts at
// 0. Without a page the origin keeps its default.
ViewTransform CCDocView::viewTransform() const
{
    ViewTransform t;
    t.scale = m_scale;
    const CQVCoreView* qv = controller();
    if (qv && model()) {
        const double w = qv->getDocumentSizeX() * m_scale;
        const double h = qv->getDocumentSizeY() * m_scale;
        if (isFiniteValue(w) && isFiniteValue(h))
            t.origin = QPointF(std::max(0.0, std::floor((width() - w) / 2.0)),
                               std::max(0.0, std::floor((height() - h) / 2.0)));
    }
    return t;
}

// Rounded up so that a fraction of a pixel at the right or bottom edge of the page is not cut off.
QSize CCDocView::sizeHint() const
{
    const CQVCoreView* qv = controller();
    if (!qv || !model())
        return QWidget::sizeHint();
    const double w = qv->getDocumentSizeX() * m_scale;
    const double h = qv->getDocumentSizeY() * m_scale;
    if (!isFiniteValue(w) || !isFiniteValue(h))
        return QWidget::sizeHint();
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

// ---- Display factor -------------------------------------------------------------------

int CCDocView::GetDisplayDPI(const QSize& pixels, const QSizeF& millimetres, double* horizontal,
                             double* vertical)
{
    // A reported size of 0 would make the division unbounded.
    if (!(millimetres.width() > 0.0) || !(millimetres.height() > 0.0) || pixels.width() <= 0 ||
        pixels.height() <= 0)
        return 1000;
    // Millimetres become inches: 1920 pixels across 508 mm are 1920 / 20 = 96 per inch. The return
    // value is 0 on success and 1000 on failure, and on failure the outputs are left untouched.
    // Either output may be null.
    const double h = pixels.width() / (millimetres.width() / 25.4);
    const double v = pixels.height() / (millimetres.height() / 25.4);
    if (!isFiniteValue(h) || !isFiniteValue(v))
        return 1000;
    if (horizontal)
        *horizontal = h;
    if (vertical)
        *vertical = v;
    return 0;
}

int CCDocView::GetDisplayDPI(const QScreen* screen, double* horizontal, double* vertical)
{
    if (!screen)
        return 1000;
    return GetDisplayDPI(screen->size(), screen->physicalSize(), horizontal, vertical);
}

// The factor is the mean of both resolutions over 72 points per inch, hence the division of the
// sum by 144: 96 and 96 give 1.33. When the screen gives no usable size, the factor is 1.
void CCDocView::updateDisplayModeFactor()
{
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    double h = 0.0, v = 0.0;
    m_displayModeFactor = GetDisplayDPI(display, &h, &v) == 0 ? (h + v) / 144.0 : 1.0;
}

// ---- Repaint requests -------------------------------------------------------------------

void CCDocView::resizeWithOldSuperviewSize(const QSize&)
{
    if (m_window)
        postDocViewBoundsMayBeChanged(m_window->notificationObject(), 2);
}

// A request made while repaints are rejected is dropped, not remembered, so whoever lifts the
// rejection has to ask again.
void CCDocView::setNeedsDisplay(bool needed)
{
    if (m_rejectSetNeedDisplay || !needed)
        return;
    ++m_repaintRequests;
    update();
    // The cursor zones follow the objects; the cursor handling reads them
    // afresh on the next pointer move.
    ++m_cursorZoneUpdates;
}

void CCDocView::setKeepObjectBitmaps(bool keep)
{
    m_keepObjectBitmaps = keep;
    m_paintCache.clear();
    setNeedsDisplay(true);
}

// The object is told of the change even while repaints are rejected; otherwise a later paint could
// reuse its outdated bitmap. When the damage is the whole widget, which includes the case of a
// null object, the request goes through setNeedsDisplay.
void CCDocView::invalidateObject(const CQVComponent* object)
{
    // Whoever asks for the object's repaint changed it, perhaps behind its
    // setters (a picture that arrived, a format applied): its bitmap goes.
    if (object)
        object->appearanceChanged();
    if (m_rejectSetNeedDisplay)
        return;
    const QRect damage = damageForObject(object);
    if (damage == rect()) {
        setNeedsDisplay(true);
        return;
    }
    ++m_repaintRequests;
    update(damage);
    ++m_cursorZoneUpdates;
}

// Joins the place where the object was painted last with the place it has now, so a moved object
// is also erased from its old position: from x 10 to 50 and now 100 to 140, the area spans 10 to
// 140 plus the margin. The whole widget is returned whenever the recorded place cannot be relied
// on, as after a change of scale, on a page with flowing text or for an object not yet painted.
QRect CCDocView::damageForObject(const CQVComponent* object) const
{
    const QRect all = rect();
    const CQVCoreView* qv = controller();
    if (!object || !qv || m_pageHasFlowingText || m_paintedScale != m_scale)
        return all;
    const auto painted = m_paintedExtents.find(object);
    if (painted == m_paintedExtents.end())
        return all;
    // An object that is one of several selected takes the whole widget; one selected alone makes
    // do with the handle margin below.
    const CQVCoreView::ComponentList selection =
        m_window ? m_window->selectedComponents() : CQVCoreView::ComponentList();
    if (selection.size() > 1 &&
        std::find(selection.begin(), selection.end(), object) != selection.end())
        return all;
    const QRectF now = paintextent::of(*object, m_scale);
    if (paintextent::isUnbounded(now) || paintextent::isUnbounded(painted->second))
        return all;
    // The handles stand out of the bounds by their own size in pixels.
    const double handles = 2.0 * CQVCoreView::kTolerancePixels + 2.0;
    const QRectF widget = viewTransform().pageToWidget().mapRect(now.united(painted->second));
    // Rounded outwards, so pixels that are only partly covered are repainted too.
    return widget.adjusted(-handles, -handles, handles, handles).toAlignedRect().intersected(all);
}

// Returns the widget area the shown axes need, which is empty when none is shown. The x axis is a
// vertical line at a fixed x, the y axis a horizontal one at a fixed y, hence the swapped roles of
// position and ends.
QRect CCDocView::snapAxesArea() const
{
    const CQVCoreView* qv = controller();
    if (!qv)
        return QRect();
    const QTransform toWidget = viewTransform().pageToWidget();
    // The line is one pixel wide and reaches half a pixel past its ends;
    // two more cover the antialiasing.
    const double grow = 3.0;
    QRect area;
    const auto add = [&](const CQVCoreView::SnapAxis& axis, bool vertical) {
        const QRectF line = vertical ? QRectF(QPointF(axis.position, axis.first),
                                              QPointF(axis.position, axis.last))
                                     : QRectF(QPointF(axis.first, axis.position),
                                              QPointF(axis.last, axis.position));
        // The ends may come in either order, and a rectangle of negative size would not grow or
        // join correctly.
        const QRectF widget = toWidget.mapRect(line.normalized());
        if (!std::isfinite(widget.width()) || !std::isfinite(widget.height()))
            area = rect();
        else
            area |= widget.adjusted(-grow, -grow, grow, grow).toAlignedRect();
    };
    if (qv->isXAxisShown())
        add(qv->xAxis(), true);
    if (qv->isYAxisShown())
        add(qv->yAxis(), false);
    return area.intersected(rect());
}

// Takes in the area painted earlier as well as the present one, so an axis that moved or went away
// is erased. The cursor zones are left alone, since no object has changed.
void CCDocView::invalidateSnapAxes()
{
    if (m_rejectSetNeedDisplay)
        return;
    const QRect area = m_paintedSnapAxes | snapAxesArea();
    if (area.isEmpty())
        return;
    ++m_repaintRequests;
    update(area);
}

// Maps each object of the current page to its extent at the present scale. Null entries are
// skipped, so users of the result can follow its keys without testing them.
CCDocView::Extents CCDocView::currentExtents() const
{
    Extents extents;
    const CQVCoreView* qv = controller();
    if (!qv)
        return extents;
    const CQVCoreView::ComponentList& objects = qv->GetCurrentComponents();
    extents.reserve(objects.size());
    for (const CQVComponent* object : objects) {
        if (object)
            extents.emplace(object, paintextent::of(*object, m_scale));
    }
    return extents;
}

// Called after painting, with the extents computed just before it. Replacing the whole map also
// forgets objects that are no longer on the page, and the flag for flowing text is worked out anew
// each time.
void CCDocView::recordPaintedExtents(const QRectF& dirty, Extents now)
{
    bool flowing = false;
    for (auto& [object, extent] : now) {
        // Text wrapped around an object changes with it, as does text that
        // flows between frames.
        flowing = flowing || dynamic_cast<const CQVTextExt*>(object) ||
                  object->GetWrapType() != textWrapNone;
        // An object painted nowhere in this pass keeps its old place on the
        // screen, unless it was never recorded.
        const auto old = m_paintedExtents.find(object);
        // Say an object moved from x 10..50 to 200..240 while this pass covered only 300..400. The
        // screen still shows it at 10..50, so that place stays recorded; storing the new one would
        // make the next damage area miss the old image. A record from another scale is not kept.
        if (m_paintedScale == m_scale && old != m_paintedExtents.end() &&
            !old->second.intersects(dirty) && !extent.intersects(dirty))
            extent = old->second;
    }
    m_paintedExtents = std::move(now);
    m_paintedScale = m_scale;
    m_pageHasFlowingText = flowing;
}

void CCDocView::invalidateObject(ITextComponent*)
{
    setNeedsDisplay(true);
}

void CCDocView::invalidateOperObject()
{
    const CQVCoreView* qv = controller();
    invalidateObject(qv ? qv->getOperObject() : nullptr);
}

// The undo step calls this method again, so undoing repaints and registers the step anew. The
// repaint is requested directly and therefore also happens while setNeedsDisplay rejects requests.
void CCDocView::setNeedsDisplayYESWithUndo()
{
    if (platform::UndoManager* undo = m_window ? m_window->undoManager() : nullptr) {
        // The undo manager may keep the step longer than this view exists; the guarded pointer
        // then turns it into a no-op.
        QPointer<CCDocView> self(this);
        undo->registerUndo([self] {
            if (self)
                self->setNeedsDisplayYESWithUndo();
        });
    }
    ++m_repaintRequests;
    update();
}

void CCDocView::setPickedComponent(CQVComponent* component)
{
    if (component == m_pickedComponent)
        return;
    m_pickedComponent = component;
    setNeedsDisplay(true);
}

// Qt's event object is valid only while it is being handled, so a clone owned by this view is
// kept. Null drops the stored event.
void CCDocView::setPreviousMouseEvent(const QMouseEvent* event)
{
    if (event == m_previousMouseEvent.get())
        return;
    m_previousMouseEvent.reset(event ? static_cast<QMouseEvent*>(event->clone()) : nullptr);
}

// The notification goes out even without a window. The window's font and attributes are updated
// only if the selection holds an object whose text style can change; otherwise they keep their
// last values.
void CCDocView::selectionChanged()
{
    NotificationCenter::defaultCenter().post(kChangeSelectionNotify,
                                             Notification::objectRef(this));
    if (!m_window)
        return;
    std::vector<CQVComponent*> texts;
    for (CQVComponent* object : m_window->selectedComponents()) {
        if (object && object->canChangeTextStyle())
            texts.push_back(object);
    }
    if (texts.empty())
        return;
    // With several texts the first one speaks for all, marked as multiple.
    bool mixed = false;
    const auto attributes = texts.front()->GetFontAttr(&mixed);
    m_window->setSelectedAttributes(attributes, texts.size() > 1 || mixed);
    // Reset so that the answer of the attribute query cannot carry over into the font query.
    mixed = false;
    const QFont font = texts.front()->GetFont(&mixed);
    m_window->setSelectedFont(font, texts.size() > 1 || mixed);
}

// ---- Services ---------------------------------------------------------------------------

CQVComponent* CCDocView::getDefComponent() const
{
    CQVCoreDoc* doc = model();
    return doc ? &doc->getDefBox() : nullptr;
}

QSizeF CCDocView::getComponentSizeByComponentType(int componentType) const
{
    return m_window ? m_window->prepareShapeSize(componentType) : QSizeF();
}

// The old format is read before the new one is set, and the undo step calls this method with it,
// which in turn registers the format being undone. Validation follows the change so that it sees
// the new format.
void CCDocView::setDataFormat(const QString& format, CQVComponent* object)
{
    CQVCoreView* qv = controller();
    CQVCoreDoc* doc = model();
    if (!qv || !doc || !object)
        return;
    const CDDString old = object->GetDataFormat();
    // The window needs no test here, because controller() returns a non-null pointer only through
    // it.
    if (platform::UndoManager* undo = m_window->undoManager()) {
        QPointer<CCDocView> self(this);
        const QString previous = old.getData();
        undo->registerUndo([self, previous, object] {
            if (self)
                self->setDataFormat(previous, object);
        });
    }
    object->SetDataFormat(CDDString(format));
    doc->validateObjectsValue(qv->getEditMasterPage());
    invalidateObject(object);
    selectionChanged();
}

// Bits 1, 2 and 4 choose y at the start, middle or end of the page, bits 8, 16 and 32 do the same
// for x; within each group the lowest set bit wins, and none means 0. With bit 16, an object 112
// wide on a page 612 wide gets x 250. A null object skips the placing but is still passed to
// insertObject.
bool CCDocView::insertTextualObject(CQVComponent* object, const ISmartFieldEditor* editor)
{
    if (!editor || !m_window)
        return false;
    if (object) {
        const CQVCoreView* qv = controller();
        const double pageW = qv ? qv->getDocumentSizeX() : 0.0;
        const double pageH = qv ? qv->getDocumentSizeY() : 0.0;
        const double w = object->GetSizeX();
        const double h = object->GetSizeY();
        const int bits = editor->positionFieldOnPage();
        double x = 0.0, y = 0.0;
        if (bits & 1)
            y = 0.0;
        else if (bits & 2)
            y = (pageH - h) / 2.0;
        else if (bits & 4)
            y = pageH - h;
        if (bits & 8)
            x = 0.0;
        else if (bits & 16)
            x = (pageW - w) / 2.0;
        else if (bits & 32)
            x = pageW - w;
        object->SetOrigin(x, y);
        // Only centred and right-hand placement change the text alignment; otherwise the object
        // keeps its own.
        if (bits & 32)
            object->SetAlignment(textAlignment(2));
        else if (bits & 16)
            object->SetAlignment(textAlignment(1));
    }
    m_window->insertObject(object);
    return true;
}

// The notification's object carries the address of the picture that arrived, and objects showing
// that address are invalidated so that their kept bitmaps are rebuilt. An object without an
// address reports a null string and is passed over.
void CCDocView::updateImage(const Notification& notification)
{
    const CQVCoreView* qv = controller();
    if (!qv || !model())
        return;
    const QString address = notification.object().toString();
    // A copy: the handlers below may change the page.
    const CQVCoreView::ComponentList objects = qv->GetCurrentComponents();
    for (CQVComponent* object : objects) {
        const QString url = object->getURL();
        if (url.isNull())
            continue;
        if (url == address)
            invalidateObject(object);
        selectionChanged();
    }
}

// Editing is ended before the focus is taken, so the editor is finished by the time keys go to the
// canvas again.
void CCDocView::endEditingFromEditor(int)
{
    if (m_window)
        m_window->endAnyEditing();
    setFocus(Qt::OtherFocusReason);
    setNeedsDisplay(true);
}

// ---- Drawing -------------------------------------------------------------------------------

void CCDocView::paintEvent(QPaintEvent* event)
{
    if (!controller() || !model())
        return;
    QPainter painter(this);
    drawRect(painter, QRectF(event->rect()));
}

// Returns the outline the caller fills with the paper colour, and paints whatever lies behind the
// card on the way. Disc types come first, then layouts with a media outline, which get a plain
// rectangle as card; the rest take their outline from the window. The painter must already be in
// page points, and the window must exist, which drawRect has checked.
QPainterPath CCDocView::cardSurface(QPainter& painter, CQVCoreDoc& doc, double w, double h,
                                    double s) const
{
    const documentType type = doc.getDocumentType();
    if (const std::optional<QPainterPath> disc = cardsurface::discOutline(type, w, s)) {
        if (type == docTypeLightScribeContent || type == docTypeLightScribeTitle) {
            // The full disc shows behind the content ring.
            QPainterPath full = m_window->documentSurfacePathForRect(QRectF(0, 0, w, w), &doc, 0.0);
            full.setFillRule(Qt::OddEvenFill);
            painter.save();
            painter.setBrush(kDesk);
            // A width of 1/s page points is one screen pixel at any zoom: at scale 4 it is 0.25
            // points, drawn 4 times as large.
            painter.setPen(QPen(kGrey, 1.0 / s));
            painter.drawPath(full);
            painter.restore();
        }
        return *disc;
    }

    const QString maker = doc.getManufacturer().getData();
    if (cardsurface::showsMediaOutline(maker, doc.getPageWidth(), doc.getPageHeight(),
                                       doc.getColumns(), doc.getRows())) {
        const QRectF media =
            cardsurface::mediaOutlineRect(w, h, doc.getPageWidth(), doc.getPageHeight());
        QPainterPath outline = m_window->documentSurfacePathForRect(media, &doc, 0.0);
        outline.setFillRule(Qt::OddEvenFill);
        painter.save();
        painter.setBrush(kGrey);
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawPath(outline);
        painter.restore();
        QPainterPath plain;
        plain.addRect(0, 0, w, h);
        return plain;
    }
    return m_window->documentSurfacePathForRect(QRectF(0, 0, w, h), &doc, 0.0);
}

// Blurring is costly, so the bitmap is kept and made again only when the scale or the card's
// outline changes. The outline is in page points, so moving the page within the widget does not
// make it stale.
void CCDocView::drawCardShadow(QPainter& painter, const QPainterPath& card, double s)
{
    const QRectF bounds = card.boundingRect();
    if (bounds.isEmpty() || !isFiniteValue(bounds.width()) || !isFiniteValue(bounds.height()))
        return;
    // The bitmap covers the card and the blur around it, in screen pixels
    // (fewer for a very large card).
    const double margin = 2.0 * kShadowBlurPixels / s;
    // The margin is 12 screen pixels on each side, expressed in page points: 6 points at scale 2.
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    double res = s;
    const double pixels = area.width() * res * area.height() * res;
    // The pixel count grows with the square of the resolution, hence the root. An area of
    // 9,000,000 pixels against the limit of 2,250,000 halves the resolution.
    if (pixels > kShadowMaxPixels)
        res *= std::sqrt(kShadowMaxPixels / pixels);

    if (m_shadowImage.isNull() || m_shadowScale != s || m_shadowPath != card) {
        const int pw = std::max(1, int(std::ceil(area.width() * res)));
        const int ph = std::max(1, int(std::ceil(area.height() * res)));
        QImage silhouette(pw, ph, QImage::Format_ARGB32_Premultiplied);
        // An image that cannot be allocated is null; the card then goes without a shadow for this
        // pass.
        if (silhouette.isNull())
            return;
        silhouette.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixels are read and rewritten below.
            QPainter p(&silhouette);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(res, res);
            p.translate(-area.x(), -area.y());
            p.fillPath(card, Qt::black);
        }
        std::vector<float> alpha(size_t(pw) * ph);
        for (int y = 0; y < ph; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(silhouette.constScanLine(y));
            for (int x = 0; x < pw; ++x)
                alpha[size_t(y) * pw + x] = float(qAlpha(line[x]));
        }
        // Three box blurs approximate a Gaussian of half the blur radius.
        const double sigma = kShadowBlurPixels / 2.0 * res / s;
        // Three boxes of radius r have a combined variance of r(r + 1), and solving that for sigma
        // squared gives this formula. At full resolution sigma is 3, so (sqrt(37) - 1) / 2 = 2.54
        // rounds to 3; at half resolution sigma 1.5 gives 1.
        const int radius =
            std::max(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
        for (int i = 0; i < 3; ++i) {
            boxBlurAlpha(alpha, pw, ph, radius, true);
            boxBlurAlpha(alpha, pw, ph, radius, false);
        }
        for (int y = 0; y < ph; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(silhouette.scanLine(y));
            // Black stays 0 in each colour channel when multiplied by alpha, so these values fit
            // the premultiplied format as they are.
            for (int x = 0; x < pw; ++x)
                line[x] = qRgba(0, 0, 0, std::clamp(int(alpha[size_t(y) * pw + x] + 0.5f), 0, 255));
        }
        // Bitmap, area and the two keys are replaced together. An early return above leaves the
        // old set intact, and it still matches its own scale and outline.
        m_shadowImage = std::move(silhouette);
        m_shadowRect = area;
        m_shadowPath = card;
        m_shadowScale = s;
    }
    // The offset is applied while drawing, in page points, so it grows with the zoom while the
    // blur keeps its size in screen pixels.
    painter.drawImage(m_shadowRect.translated(0.0, kShadowOffsetDown), m_shadowImage);
}

// Finds a rectangle of whole pixels that lies well inside the card, which drawRect uses as a cheap
// clip. It need not be the largest possible one, because the band around it is painted separately.
// An empty result is valid and sends everything through the outline's clip.
QRect CCDocView::cardInterior(const QPainterPath& card, const ViewTransform& t)
{
    const QRectF bounds = card.boundingRect();
    if (bounds.isEmpty())
        return QRect();
    // Shrunk until the outline holds it (rounded corners need some room),
    // then to whole pixels with one more for the antialiased edge.
    const double limit = std::min(bounds.width(), bounds.height()) / 2.0;
    // The inset starts at one screen pixel and doubles, so few containment tests are needed even
    // for large cards. Past half the shorter side no rectangle would be left.
    for (double inset = 1.0 / t.scale; inset < limit; inset *= 2.0) {
        const QRectF candidate = bounds.adjusted(inset, inset, -inset, -inset);
        if (!card.contains(candidate))
            continue;
        const QRectF widget = t.pageToWidget().mapRect(candidate);
        // For a candidate that maps to 4.0..96.0, the edges become 5 and 95, and the returned
        // rectangle covers pixels 5 to 94 inclusive.
        const QPoint from(int(std::ceil(widget.left())) + 1, int(std::ceil(widget.top())) + 1);
        const QPoint to(int(std::floor(widget.right())) - 1, int(std::floor(widget.bottom())) - 1);
        if (to.x() <= from.x() || to.y() <= from.y())
            return QRect();
        return QRect(from, QPoint(to.x() - 1, to.y() - 1));
    }
    return QRect();
}

void CCDocView::drawRect(QPainter& painter, const QRectF& dirtyWidget)
{
    CQVCoreView* qv = controller();
    CQVCoreDoc* doc = model();
    if (!qv || !doc)
        return;

    const ViewTransform t = viewTransform();
    const double s = t.scale;
    painter.save();
    // Kept because later clips are set in widget pixels: the code switches to this transform, sets
    // the clip and switches back to page points.
    const QTransform widgetTransform = painter.transform();
    painter.setRenderHint(QPainter::Antialiasing);
    // 1. The desk.
    painter.fillRect(dirtyWidget, kDesk);
    // 2. Everything in page points, clipped to the dirty area.
    painter.setTransform(t.pageToWidget(), true);
    const QRectF dirty = t.toPage(dirtyWidget);
    // This second save lies after the change to page points, so restoring it near the end removes
    // the dirty clip but leaves the page transform for the fold lines.
    painter.save();
    painter.setClipRect(dirty, Qt::IntersectClip);

    // 3. The controller's tolerances and line widths follow the zoom.
    qv->setScale(s);
    const double w = qv->getDocumentSizeX();
    const double h = qv->getDocumentSizeY();
    CDDDrawer* drawer = qv->drawer();
    // The drawer only borrows the painter. It is taken back below before the painter goes out of
    // scope, so no early return may be added in between.
    drawer->setPainter(&painter, CDDDrawer::Target::Screen);
    drawer->mScale = s;

    // Without a usable page size the card, its content and the veil are left out, and the recorded
    // extents stay as they were.
    if (isFiniteValue(w) && isFiniteValue(h) && w > 0.0 && h > 0.0) {
        // 4. The card surface (with the disc or media outline behind it).
        QPainterPath card = cardSurface(painter, *doc, w, h, s);
        card.setFillRule(Qt::OddEvenFill);

        // 5. The card, with its shadow below it. An opaque card hides the
        // shadow under its interior, which is then left out of the shadow's
        // (large, blended) drawing.
        const QRect inside = cardInterior(card, t).intersected(dirtyWidget.toAlignedRect());
        const QColor paper = doc->getPaperColor().getData();
        const QTransform pageTransform = painter.transform();
        painter.save();
        // Translucent paper would let the missing part of the shadow show through, so the interior
        // is cut out only for an opaque colour.
        if (!inside.isEmpty() && paper.isValid() && paper.alpha() == 255) {
            painter.setTransform(widgetTransform);
            painter.setClipRegion(QRegion(dirtyWidget.toAlignedRect()).subtracted(inside),
                                  Qt::IntersectClip);
            painter.setTransform(pageTransform);
        }
        drawCardShadow(painter, card, s);
        painter.restore();
        painter.fillPath(card, paper);

        // 6. The content, cut at the card edge unless layout elements are shown.
        // The cut by the card's outline makes every fill take the slow path
        // of a shaped clip, yet inside the card it cuts nothing: the
        // interior is painted under a plain rectangle, and only the band
        // along the edge under the outline. Each pixel is painted once,
        // by the same operations as under the outline alone.
        const Extents extents = currentExtents();
        // Text laid out around other objects, or flowing between frames,
        // changes with them: such a page is drawn in place.
        const bool keep = m_keepObjectBitmaps &&
                          std::none_of(extents.begin(), extents.end(), [](const auto& item) {
                              return item.first->GetWrapType() != textWrapNone ||
                                     dynamic_cast<const CQVTextExt*>(item.first);
                          });
        // A null cache makes the controller draw the objects directly. One wrapped object or one
        // text extension on the page is enough to turn the bitmaps off for this pass.
        ObjectPaintCache* cache = keep ? &m_paintCache : nullptr;
        // May run twice in one pass, once for the interior and once for the band. The argument
        // names the page area the other run has painted, and is empty when there is none.
        const auto drawContent = [&](const QRectF& paintedElsewhere) {
            drawBackground(QRectF(0, 0, w, h));
            qv->Draw(paintedElsewhere, &extents, cache);
            qv->DrawLayoutGuidelines(dirty);
        };
        // With layout elements shown the content may reach past the card, so one run under the
        // dirty clip is enough.
        if (m_window->isShowLayoutElements()) {
            drawContent(QRectF());
        } else {
            if (!inside.isEmpty()) {
                painter.save();
                painter.setTransform(widgetTransform);
                painter.setClipRect(inside, Qt::IntersectClip);
                painter.setTransform(pageTransform);
                drawContent(QRectF());
                painter.restore();
            }
            // What remains of the dirty area outside the interior. It is empty when the pass lies
            // wholly inside the card, as with a small change in the middle of the page, and the
            // slow outline clip is then avoided altogether.
            const QRegion band = QRegion(dirtyWidget.toAlignedRect()).subtracted(inside);
            if (!band.isEmpty()) {
                painter.save();
                painter.setClipPath(card, Qt::IntersectClip);
                if (!inside.isEmpty()) {
                    painter.setTransform(widgetTransform);
                    painter.setClipRegion(band, Qt::IntersectClip);
                    painter.setTransform(pageTransform);
                }
                drawContent(inside.isEmpty() ? QRectF() : t.toPage(QRectF(inside)));
                painter.restore();
            }
        }
        // Recorded only now, because the content is on the screen and later damage is measured
        // against it.
        recordPaintedExtents(dirty, extents);
        // The axes stay on the screen where this pass did not reach.
        const QRect axes = snapAxesArea();
        // If this pass covered the whole old area, the old lines have been painted over and only
        // the present axes count. After a partial pass the old area stays included, so that
        // invalidateSnapAxes can still erase the remainder.
        m_paintedSnapAxes = dirtyWidget.toAlignedRect().contains(m_paintedSnapAxes)
                                ? axes
                                : m_paintedSnapAxes | axes;

        // 7. The rubber band.
        if (int(qv->getOperMode()) == 6) {
            // A drag may run up or to the left, which gives a negative size until it is
            // normalized.
            const QRectF band = QRectF(QPointF(qv->m_downX, qv->m_downY),
                                       QPointF(qv->m_curX, qv->m_curY))
                                    .normalized();
            QColor knob = CDDDrawer::knobColor();
            knob.setAlphaF(0.2f);
            painter.fillRect(band, knob);
            painter.setPen(QPen(Qt::white, 1.0 / s));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(band);
        }

        // 8. The veil over everything outside the card.
        QPainterPath veil;
        // Under the odd-even rule the card lies inside two shapes and is left out, so only its
        // surroundings are filled. Parts of the card beyond the dirty rectangle count once, but
        // the clip removes them.
        veil.addRect(dirty);
        veil.addPath(card);
        veil.setFillRule(Qt::OddEvenFill);
        QColor veilColour = kDesk;
        veilColour.setAlphaF(0.8f);
        painter.fillPath(veil, veilColour);
    }

    // 9. The selection and the dragged guideline's position on top.
    qv->DrawSelection();
    // Drawn after the veil, so marks that reach beyond the card are not dimmed by it.
    qv->DrawLayoutGuidelineTooltip(dirty, true);
    drawer->setPainter(nullptr, CDDDrawer::Target::Screen);

    // 10. The fold lines, unclipped.
    painter.restore();
    drawFoldLines(painter);
    painter.restore();
}

// Relies on the caller's page transform, since the lines are in page points. The list is copied
// because a side rotated against its label needs turned lines, and the document's own must stay as
// they are.
void CCDocView::drawFoldLines(QPainter& painter) const
{
    const CQVCoreView* qv = controller();
    const CQVCoreDoc* doc = model();
    if (!qv || !doc || doc->getFoldLines().empty())
        return;
    const double s = m_scale;
    cardsurface::FoldLines lines = doc->getFoldLines();
    const int side = qv->getEditMasterPage() ? int(qv->getMasterPage()) : int(qv->getPage());
    if (doc->IsDocumnetRotatedOn90RelativeLabel(side, qv->getEditMasterPage()))
        lines = cardsurface::rotateFoldLines(doc->getDocumentType(), lines);

    painter.save();
    QColor colour(Qt::black);
    colour.setAlphaF(0.5f);
    QPen pen(colour, 1.0 / s);
    // Square or round caps would lengthen each dash by half a pen width at both ends, making 6 and
    // 4 look like 7 and 3.
    pen.setCapStyle(Qt::FlatCap);
    // Dashes are measured in pen widths: 6 and 4 screen pixels.
    pen.setDashPattern({6.0, 4.0});
    pen.setDashOffset(0.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const CQVCoreDoc::_foldLine& l : lines) {
        if (!isFiniteValue(l.x1) || !isFiniteValue(l.y1) || !isFiniteValue(l.x2) || !isFiniteValue(l.y2))
            continue;
        // An open segment: a closed two-point path would stroke back over
        // its own gaps.
        painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    painter.restore();
}
