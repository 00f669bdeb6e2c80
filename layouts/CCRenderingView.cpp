/*
 * Renders a view by first choosing what to draw and then where. drawRect() takes its lists from
 * the document's page in _currPage, or from the caller's lists without a document, so
 * rectForPage() has to set the page first and preparePage() has to have filled the fields. Margin,
 * turn, rotation, scale and clip are stacked on the painter from the outside in, and the lists are
 * then drawn through a drawer that holds the painter only for that call. With no list at all,
 * control goes to the path, random or image mode instead.
 */
#include "layouts/CCRenderingView.h"

#include "drawing/CDDDrawer.h"
#include "drawing/CDDImageRenderer.h"
#include "drawing/CDDPostalBars.h"
#include "model/CQVComponent.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {

// The target a drawer should report for the painter's device.
CDDDrawer::Target targetOf(const QPainter& painter)
{
    // The engine is asked before the device. It is null while the painter is not active, and the
    // choice then falls to the device and finally to Print.
    const QPaintEngine* engine = painter.paintEngine();
    if (engine && engine->type() == QPaintEngine::Pdf)
        return CDDDrawer::Target::Pdf;
    if (painter.device() && painter.device()->devType() == QInternal::Image)
        return CDDDrawer::Target::Bitmap;
    return CDDDrawer::Target::Print;
}

// Lends the painter to the drawer for one drawRect and takes it back after,
// even when an object throws.
class LentPainter
{
public:
    LentPainter(CDDDrawer& drawer, QPainter& painter)
        : m_drawer(drawer)
    {
        // A drawer that already holds this painter keeps its target, and the destructor then
        // leaves it alone. Only a drawer lent here gets its old target back.
        if (drawer.painter() != &painter) {
            m_target = drawer.target();
            drawer.setPainter(&painter, targetOf(painter));
            m_lent = true;
        }
    }
    ~LentPainter()
    {
        // The drawer is left without a painter, whatever it held before, so it keeps no pointer to
        // one that may end after the draw.
        if (m_lent)
            m_drawer.setPainter(nullptr, m_target);
    }
    LentPainter(const LentPainter&) = delete;
    LentPainter& operator=(const LentPainter&) = delete;

private:
    CDDDrawer& m_drawer;
    CDDDrawer::Target m_target = CDDDrawer::Target::Print;
    bool m_lent = false;
};

void drawList(const CCRenderingView::ComponentList* list, CDDDrawer& drawer)
{
    if (!list)
        return;
    // Null entries are skipped; list order is drawing order, so later objects lie on top.
    for (CQVComponent* object : *list) {
        if (object)
            object->Draw(&drawer, false, false, true);
    }
}

} // namespace

// ---- Creation ------------------------------------------------------------------------------

CCRenderingView::CCRenderingView(const QRectF& frame)
    : m_bounds(frame)
{}

CCRenderingView::~CCRenderingView() = default;

std::unique_ptr<CCRenderingView> CCRenderingView::initWithFrame(const QRectF& frame)
{
    return std::unique_ptr<CCRenderingView>(new CCRenderingView(frame));
}

std::unique_ptr<CCRenderingView> CCRenderingView::initWithFrame(const QRectF& frame,
                                                                CQVCoreDoc* document,
                                                                int rotateMode, CDDDrawer* drawer)
{
    // Each longer overload builds on the shorter one and sets only what it adds, so the defaults
    // stay in the member initialisers.
    std::unique_ptr<CCRenderingView> view = initWithFrame(frame);
    view->_document = document;
    view->m_nRotateMode = rotateMode;
    view->_drawer = drawer;
    return view;
}

std::unique_ptr<CCRenderingView> CCRenderingView::initWithFrame(const QRectF& frame,
                                                                CQVCoreDoc* document,
                                                                double markerSize, bool cutLines,
                                                                int rotateMode, CDDDrawer* drawer)
{
    std::unique_ptr<CCRenderingView> view = initWithFrame(frame, document, rotateMode, drawer);
    view->m_markerSize = markerSize;
    view->m_bDrawCutLines = cutLines;
    return view;
}

std::unique_ptr<CCRenderingView>
CCRenderingView::initWithFrame(const QRectF& frame, CQVCoreDoc* document, double markerSize,
                               bool cutLines, int rotateMode, std::optional<QPainterPath> clip,
                               bool FIMBarcodeDrawing, CDDDrawer* drawer)
{
    std::unique_ptr<CCRenderingView> view =
        initWithFrame(frame, document, markerSize, cutLines, rotateMode, drawer);
    view->m_bFIMBarcodeDrawing = FIMBarcodeDrawing;
    view->m_clipPath = std::move(clip);
    return view;
}

std::unique_ptr<CCRenderingView>
CCRenderingView::initWithFrame(const QRectF& frame, double markerSize, ComponentList* components,
                               ComponentList* backComponents, std::optional<QPainterPath> clip,
                               bool cutLines, int rotateMode, bool FIMBarcodeDrawing,
                               double scalingFactor, CDDDrawer* drawer)
{
    // _document stays null here, which makes drawRect() use these lists and apply no orientation
    // turn.
    std::unique_ptr<CCRenderingView> view = initWithFrame(frame);
    view->m_markerSize = markerSize;
    view->m_components = components;
    view->m_backComps = backComponents;
    view->m_clipPath = std::move(clip);
    view->m_bDrawCutLines = cutLines;
    view->m_nRotateMode = rotateMode;
    view->m_bFIMBarcodeDrawing = FIMBarcodeDrawing;
    view->_scale = scalingFactor;
    view->_drawer = drawer;
    return view;
}

std::unique_ptr<CCRenderingView> CCRenderingView::initWithFrame(const QRectF& frame,
                                                                int randomType,
                                                                RandomEngine engine)
{
    std::unique_ptr<CCRenderingView> view = initWithFrame(frame);
    view->m_randomType = randomType;
    view->m_random = std::move(engine);
    return view;
}

std::unique_ptr<CCRenderingView>
CCRenderingView::initWithFrame(const QRectF& frame, const platform::BezierPath& bezierPath)
{
    std::unique_ptr<CCRenderingView> view = initWithFrame(frame);
    view->m_bezierPath = bezierPath;
    return view;
}

std::unique_ptr<CCRenderingView> CCRenderingView::initWithFrame(const QRectF& frame,
                                                                const platform::Image& image)
{
    std::unique_ptr<CCRenderingView> view = initWithFrame(frame);
    view->_image = image;
    return view;
}

// ---- Settings ------------------------------------------------------------------------------

void CCRenderingView::setMasterComponents(ComponentList* masterComponents,
                                          ComponentList* masterBackComponents)
{
    m_master_Components = masterComponents;
    m_master_BackComps = masterBackComponents;
}

void CCRenderingView::setRenderVisiblePage(int page)
{
    // With 2 sides, page 2 stays 2, page 3 becomes 1, and 0 passes through as "all pages".
    const int count = _document ? _document->getSidesCount(false) : 1;
    _visiblePage = page > count ? 1 : page;
}

// ---- Printable -----------------------------------------------------------------------------

bool CCRenderingView::knowsPageRange(int& first, int& count)
{
    // For a document of 4 sides, visible page 0 gives first 1 and count 4; visible page 3 gives
    // first 3 and count 1.
    first = _visiblePage == 0 ? 1 : _visiblePage;
    count = (!_document || _visiblePage != 0) ? 1 : _document->getSidesCount(false);
    return true;
}

QRectF CCRenderingView::rectForPage(int page)
{
    // drawRect() has no page argument and reads this member, which stays at 1 until the first
    // call.
    _currPage = page;
    return m_bounds;
}

void CCRenderingView::preparePage(int page)
{
    if (!_document)
        return;
    // Pages count from 1 here, sides of the document from 0.
    const int k = page - 1;
    _document->validateObjectsValue(false);
    if (_document->doesPageHasMasterPage(k))
        _document->validateMasterPageObjectsValueForPage(k);
}

void CCRenderingView::drawRect(QPainter& painter, const QRectF& rect)
{
    // The lists of this page; the stored ones are not changed, so every page
    // finds its own master page.
    ComponentList* masterFore = m_master_Components;
    ComponentList* masterBack = m_master_BackComps;
    ComponentList* fore = m_components;
    ComponentList* back = m_backComps;
    // Lists given to setMasterComponents() win while they hold objects; an empty or null one is
    // replaced by the page's own master page. The results stay in locals.
    if (_document) {
        const int k = _currPage - 1;
        if (_document->doesPageHasMasterPage(k)) {
            if (!masterFore || masterFore->empty())
                masterFore = _document->GetMasterPageComponentsPtrForPage(k, false);
            if (!masterBack || masterBack->empty())
                masterBack = _document->GetMasterPageComponentsPtrForPage(k, true);
        }
        // With a document, its own lists replace m_components and m_backComps entirely.
        fore = _document->GetComponentsPtr(k, false, false, 0);
        back = _document->GetComponentsPtr(k, true, false, 0);
    }

    // The test is for null, not for empty: a page with empty lists still takes the normal path and
    // gets its white background, FIM mark and cut marks.
    if (!masterFore && !masterBack && !fore && !back) {
        painter.save();
        // The path comes first, then the image. A view with neither lands in drawRandom(), which
        // draws nothing while the type is still -1.
        if (m_bezierPath) {
            // The current colour: the painter's brush colour, black by default.
            painter.fillPath(m_bezierPath->painterPath(), QBrush(painter.brush().color()));
        } else if (_image.isNull()) {
            drawRandom(painter, rect);
        } else {
            CDDImageRenderer::draw(painter, _image, QRectF(QPointF(0, 0), _image.size()), nullptr,
                                   true);
        }
        painter.restore();
        return;
    }

    // A view without a drawer draws through one of its own.
    std::unique_ptr<CDDDrawer> ownDrawer;
    // ownDrawer is declared before the LentPainter and therefore destroyed after it, so the
    // painter is taken back from a drawer that still exists.
    CDDDrawer* drawer = _drawer;
    if (!drawer) {
        ownDrawer = std::make_unique<CDDDrawer>(false);
        drawer = ownDrawer.get();
    }
    LentPainter lent(*drawer, painter);

    const double m = m_markerSize;
    // W and H are the card inside the margin: a 270 × 171 frame with a margin of 9 gives a card of
    // 252 × 153.
    const double W = m_bounds.width() - 2.0 * m;
    const double H = m_bounds.height() - 2.0 * m;

    painter.save();
    if (m > 0)
        painter.translate(m, m);

    // This inner save ends before the cut marks, so they follow the margin but not the turn, scale
    // or clip.
    painter.save();
    if (_document) {
        const bool viewHorizontal = m_bounds.width() > m_bounds.height();
        // A quarter turn clockwise. A point (x, y) of the page lands at (W - y, x), so the page's
        // top-left corner goes to the card's top-right one and a page of H × W covers W × H. A
        // square view counts as not horizontal.
        if (_document->IsHorizontal(_currPage - 1, false) != viewHorizontal) {
            painter.rotate(90.0);
            painter.translate(0.0, -W);
        }
    }
    // Each rotation swings the page out of the card and the translation brings it back: mode 1
    // puts the page's origin at (0, H), mode 2 at (W, H), mode 3 at (W, 0). Any other value leaves
    // the page as it is.
    switch (m_nRotateMode) {
    case 1:
        painter.rotate(-90.0);
        painter.translate(-H, 0.0);
        break;
    case 2:
        painter.rotate(-180.0);
        painter.translate(-W, -H);
        break;
    case 3:
        painter.rotate(-270.0);
        painter.translate(0.0, -W);
        break;
    default:
        break;
    }
    const double s = _scale;
    // The shift keeps the point (W/2, H/2) in place: with W = 200 and s = 0.5 it is 100, and x =
    // 100 maps to 0.5 × (100 + 100) = 100. A scale of zero or less is ignored, which also avoids
    // the division by zero.
    if (s != 1.0 && s > 0.0) {
        painter.scale(s, s);
        painter.translate((1.0 - s) * W / (2.0 * s), (1.0 - s) * H / (2.0 * s));
    }
    if (m_clipPath) {
        // The fill rule is set on a copy, so the stored path stays as given. Odd-even filling
        // turns an outline nested inside another into a hole, and intersecting keeps a clip the
        // caller has already set.
        QPainterPath clip = *m_clipPath;
        clip.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    // Filled after the clip is set, so the white stays within the clip path.
    if (drawer->mWhiteBackground)
        painter.fillRect(QRectF(0, 0, W, H), QColor(255, 255, 255));

    drawList(masterBack, *drawer);
    drawList(masterFore, *drawer);
    drawList(back, *drawer);
    // The offset is 144 + 9 × 4.5 = 184.5, so a card 300 wide gets the mark at x = 115.5; on a
    // card narrower than 184.5 it starts at the left edge.
    if (m_bFIMBarcodeDrawing)
        drawer->DrawFIMBarcode(std::max(0.0, W - kFIMOffset), kFIMTop, FIM_A);
    drawList(fore, *drawer);
    painter.restore();

    // The painter's origin is the card corner again here, so marks in the margin have negative
    // coordinates. Flat caps keep the line ends from reaching into the gap.
    if (m_bDrawCutLines) {
        painter.setPen(QPen(QColor(0, 0, 0), kCutMarkWidth, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        const std::vector<QLineF> lines = cutMarkLines(W, H, m);
        painter.drawLines(lines.data(), int(lines.size()));
    }
    painter.restore();
}

std::vector<QLineF> CCRenderingView::cutMarkLines(double W, double H, double m)
{
    // With m = 9 the marks at the left run from -9 to -4.5. They lie within the margin only when m
    // is larger than the gap.
    const double g = kCutMarkGap;
    return {
        QLineF(-m, 0, -g, 0),         QLineF(-m, H, -g, H),         QLineF(W + g, 0, W + m, 0),
        QLineF(W + g, H, W + m, H),   QLineF(0, -m, 0, -g),         QLineF(W, -m, W, -g),
        QLineF(0, H + g, 0, H + m),   QLineF(W, H + g, W, H + m),
    };
}

// ---- Random pattern ------------------------------------------------------------------------

quint32 CCRenderingView::random(quint32 n)
{
    // Zero would divide by zero below. The engine is not asked in this case, so its sequence does
    // not advance.
    if (n == 0)
        return 0;
    const quint32 value = m_random ? m_random() : QRandomGenerator::global()->generate();
    return value % n;
}

void CCRenderingView::drawRandom(QPainter& painter, const QRectF& rect)
{
    // Infinite or NaN sizes become 0 and end the drawing, since converting them to an integer is
    // undefined. Fractions are cut off, so a rectangle under one unit wide draws nothing.
    const qint64 w64 = std::isfinite(rect.width()) ? qint64(rect.width()) : 0;
    const qint64 h64 = std::isfinite(rect.height()) ? qint64(rect.height()) : 0;
    if (m_randomType < 0 || m_randomType > 2 || w64 <= 0 || h64 <= 0)
        return;
    // The cap of 2^20 keeps the doubled ranges used for the paths far inside 32 bits.
    const quint32 w = quint32(std::min<qint64>(w64, 1 << 20));
    const quint32 h = quint32(std::min<qint64>(h64, 1 << 20));
    // The four values are drawn in separate initialisers, which run in order, so a given engine
    // yields the same colour each time. As function arguments their order would be open. Alpha is
    // random too.
    auto colour = [this] {
        const int r = int(random(256)), g = int(random(256)), b = int(random(256)),
                  a = int(random(256));
        return QColor(r, g, b, a);
    };
    auto pen = [&] {
        // Widths are whole numbers from 2 to 11.
        const double width = 2.0 + random(10);
        return QPen(colour(), width);
    };
    // A coordinate in (-w, 2n - w): the offset is w on both axes.
    auto shifted = [&](quint32 n) { return double(random(n)) - double(w); };

    painter.save();
    switch (m_randomType) {
    case 0:
        // Even turns outline, odd turns fill. Position and size are drawn independently, so a box
        // may reach almost twice as far as the rectangle.
        for (int i = 0; i < 20; ++i) {
            const double x = random(w), y = random(h);
            const double rw = random(w), rh = random(h);
            const QRectF box(x, y, rw, rh);
            if (i % 2 == 0) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(pen());
                painter.drawRect(box);
            } else {
                painter.fillRect(box, colour());
            }
        }
        break;
    case 1:
        for (int i = 0; i < 20; ++i) {
            const double x = random(w), y = random(h);
            // The radius stays below the shorter side, but the centre may be anywhere, so circles
            // can cross the edges.
            const double r = random(std::min(w, h));
            QPainterPath circle;
            circle.addEllipse(QPointF(x, y), r, r);
            if (i % 2 == 0) {
                painter.strokePath(circle, pen());
            } else {
                painter.fillPath(circle, colour());
            }
        }
        break;
    case 2:
        for (int i = 0; i < 10; ++i) {
            // A path has 0 to 17 segments, curves and straight lines in turn, beginning with a
            // curve.
            const quint32 n = random(18);
            const QPointF turn(shifted(2 * w), shifted(2 * h));
            QPainterPath path(QPointF(shifted(2 * w), shifted(2 * h)));
            for (quint32 j = 0; j < n; ++j) {
                if (j % 2 == 1) {
                    path.lineTo(shifted(2 * w), shifted(2 * h));
                } else {
                    const QPointF c1(shifted(2 * w), shifted(2 * h));
                    const QPointF c2(shifted(2 * w), shifted(2 * h));
                    const QPointF end(shifted(2 * h), shifted(2 * h));
                    path.cubicTo(c1, c2, end);
                }
            }
            // Odd paths get one more curve to the turn point, are closed and filled; even ones
            // stay open and are stroked.
            if (i % 2 == 1) {
                const QPointF c1(random(2 * w), random(2 * h));
                const QPointF c2(random(2 * w), random(2 * h));
                path.cubicTo(c1, c2, turn);
                path.closeSubpath();
                painter.fillPath(path, colour());
            } else {
                painter.strokePath(path, pen());
            }
        }
        break;
    default:
        break;
    }
    painter.restore();
}
