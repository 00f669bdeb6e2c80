// Painting a crowded page on the canvas: a Letter page (612 × 792 points)
// holding 1,000 objects (text boxes, shapes, filled shapes, pictures and
// barcodes in equal parts, placed by a fixed seed), painted by the canvas
// into a 1200 × 900 viewport at 100 % (the whole page) and at 400 % (the
// page's centre), warm (after a first paint), next to a plain QPainter pass
// over the same viewport that fills each object's bounds and draws its text
// or image, in the same run.
//
// Counters: ms per paint of the canvas ("canvas_ms") and of the plain pass
// ("plain_ms"), their quotient ("ratio", goal ≤ 2), the canvas's time as a
// share of a 16 ms frame ("frame_ratio", goal ≤ 1) and the first, cold
// paint ("cold_ms").
//
// The drag: one object moved a point at a time at 100 %, each frame
// repainting only what the canvas marks for it ("drag_ms"), next to the
// plain pass over the same area ("plain_ms", "ratio"), and as a share of
// 2 ms ("frame_ratio", goal ≤ 1).

#include "bench/support/Ratio.h"
#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/PageObjectKinds.h"
#include "platform/image/Image.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr double kPageWidth = 612.0;
constexpr double kPageHeight = 792.0;
// A multiple of five, because the kind of an object follows from its index modulo 5: 1,000 objects
// give 200 of each kind.
constexpr int kObjects = 1000;
constexpr double kFrameMs = 16.0;
constexpr double kDragFrameMs = 2.0;
const QSize kViewport(1200, 900);

using Clock = std::chrono::steady_clock;

// Reads the monotonic clock, so a change of the system time during a run can't distort a
// measurement. The result keeps fractions of a millisecond, which short paints need.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A window that answers what painting asks and nothing else.
class PaintWindow : public ICanvasWindow, public ICoreViewOwner
{
public:
    CQVCoreView* qvView() const override { return view; }
    CQVCoreDoc* qvDocument() const override { return doc; }
    platform::UndoManager* undoManager() const override { return nullptr; }
    QVariant notificationObject() const override { return QVariant(); }
    bool isShowLayoutElements() const override { return false; }
    void setShowLayoutElements(bool) override {}
    QVariant showForegroundObjects() const override { return false; }
    void invalidateObject(const CQVComponent*) override {}
    void canvasNeedsDisplay() override {}
    void willChangeValueForKey(const QString&) override {}
    void didChangeValueForKey(const QString&) override {}
    void contentOfPageChangesNotify() override {}
    // The selection is reported as empty here and in selectedComponents2(), so a caller that goes
    // by these answers finds no selected object to treat specially.
    ComponentList selectedComponents() const override { return {}; }
    ComponentList selectedComponents2() const override { return {}; }
    void selectOnly(CQVComponent*) override {}
    void deselectAll() override {}
    void endAnyEditing() override {}
    void setSelectedFont(const QFont&, bool) override {}
    void setSelectedAttributes(const platform::text::TextAttributes&, bool) override {}
    void insertObject(CQVComponent*) override {}
    void deleteObject(CQVComponent*, int, bool, bool) override {}
    void moveSelectedByDx(double, double) override {}
    bool turnSelectedOn(double) override { return false; }
    bool turnOn(double, const ComponentList&, const QPointF&) override { return false; }
    void deleteLayoutGuideline(CQVLayoutGuideline*, int, bool, int) override {}
    void setLayoutGuideline(CQVLayoutGuideline*, double) override {}
    QSizeF prepareShapeSize(int) const override { return {}; }
    void setGeometry(const QVariant&, const QVariant&, const QVariant&, const QVariant&, bool,
                     const ComponentList&, bool) override
    {}
    bool componentLaysOnSide(const CQVComponent*, int*, bool*, bool*) const override
    {
        return false;
    }
    void selectMode() override {}
    void textMode() override {}
    void fieldMode() override {}
    void separatorMode() override {}
    void textExtMode() override {}
    void textExtNextMode() override {}
    void textExtPrevMode() override {}
    void guidelineHMode() override {}
    void guidelineVMode() override {}
    void rotateMode() override {}
    void verticalTextExtMode() override {}
    void bindSelectedToolMode() override {}
    void contactsCollection() override {}
    void pictureCollection() override {}
    void clipartCollection() override {}
    void hideInternet() override {}
    void zoomIn() override {}
    void zoomOut() override {}
    void setZoom(double) override {}
    void zoomFitWidth() override {}
    void zoomFitHeight() override {}
    void zoomFitPage() override {}
    void setZoomByValue(double) override {}
    int currentSide() const override { return 0; }
    void setCurrentSide(int) override {}
    bool editBackgroundMode() const override { return false; }
    void setEditBackgroundMode(bool) override {}
    bool editMasterPageMode() const override { return false; }
    void setEditMasterPageMode(bool) override {}
    void setOpenImageEditorDialog() override {}
    void setOpenSmartFieldEditor() override {}
    void setOpenDataFileForFileField() override {}
    void openBarcodeProperties() override {}
    void editLiveLinks() override {}
    bool makeNewObjectsWithData(const QByteArray&, const QPointF&, const QSizeF&) override
    {
        return false;
    }
    bool makeNewImageFromPasteboard(const QMimeData*, const QPointF&, CQVComponent*,
                                    CQVComponent*, bool) override
    {
        return false;
    }
    bool makeNewTextFromPasteboard(const QMimeData*, const QPointF&) override { return false; }
    bool makeNewImageFromContentsOfFile(const QString&, const QPointF&) override { return false; }
    bool makeNewImageFromURL(const QUrl&, const QPointF&) override { return false; }
    void changePerson(const QVariant&) override {}
    void cut() override {}
    void copy() override {}
    void paste() override {}
    void duplicate() override {}
    void deleteSelection() override {}
    void selectedStepFront() override {}
    void selectedOrderFront() override {}
    void selectedStepBack() override {}
    void selectedOrderBack() override {}
    void sendToOtherLayer() override {}
    void convertTextToImage() override {}
    void deleteLayoutGuideline() override {}
    void changeCategory(int) override {}
    bool linkTextFrame(CQVComponent*, CQVComponent*, int) override { return false; }
    bool setComponentValueForKey(CQVComponent*, const QString&, const QVariant&) override
    {
        return false;
    }
    void handlerQVMaybeChangeTextWrapping() override {}
    QVariant valueForKey(const QString&) const override { return {}; }
    void setValueForKey(const QString&, const QVariant&) override {}
    // One of the few answers with real content: a rounded rectangle with corner radius 8 in the
    // units of the given rect. The document and the number passed along have no influence on it.
    QPainterPath documentSurfacePathForRect(const QRectF& rect, const CQVCoreDoc*,
                                            double) const override
    {
        QPainterPath path;
        path.addRoundedRect(rect, 8.0, 8.0);
        return path;
    }
    QByteArray documentDataForComponents(const ComponentList*) const override { return {}; }
    QByteArray PDFDataForComponents(const ComponentList&, const CQVCoreDoc*, double, bool,
                                    int) const override
    {
        return {};
    }
    QByteArray TIFFDataForComponents(const ComponentList&, const CQVCoreDoc*, double, bool, int,
                                     bool, int) const override
    {
        return {};
    }

    // Both pointers are borrowed. Scene owns the document and the view and sets these while it is
    // being built; until then qvDocument() and qvView() answer null.
    CQVCoreDoc* doc = nullptr;
    CQVCoreView* view = nullptr;
};

// What the plain pass draws for one object.
struct PlainItem
{
    // In page points, not pixels; paintPlain() scales the painter instead. Bounds must match the
    // geometry given to the real object, or the two passes would no longer cover the same area.
    QRectF bounds;
    QColor fill;
    QString text;
    QImage image;
};

// Holds the same page twice: as real objects in a document shown by the canvas, and as a flat list
// of PlainItem for the comparison pass. show() must set the zoom and size first; paintCanvas() and
// paintPlain() then take the viewport it returned, and paintPlain() also needs the same scale.
struct Scene
{
    Scene()
    {
        registerPageObjectKinds();
        doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc.setDocumentSizeX(kPageWidth, 0, false);
        doc.setDocumentSizeY(kPageHeight, 0, false);
        // The window learns its document before the view is built on it, so a view that asks for
        // the document already in its constructor gets the real one. The view pointer can only
        // follow once the view exists.
        window.doc = &doc;
        view = std::make_unique<CQVCoreView>(&window);
        window.view = view.get();
        canvas = std::make_unique<CDocView>();
        canvas->setWindowController(&window);

        QImage photo(96, 64, QImage::Format_RGB32);
        {
            // The inner block ends the painter before the photo is handed to the pictures and
            // plain items below; a QImage that is still being painted on can't simply be shared.
            QPainter p(&photo);
            QLinearGradient g(0, 0, 96, 64);
            g.setColorAt(0, Qt::darkCyan);
            g.setColorAt(1, Qt::yellow);
            p.fillRect(photo.rect(), g);
        }

        // The constant seed gives the same page on each run with the same standard library. The
        // engine's sequence is fixed by the C++ standard but the distributions are not, so
        // positions may differ between library implementations.
        std::mt19937 random(20261217);
        // The margins equal the greatest plain width (80) and height (80 / 2 = 40), so objects of
        // ordinary size stay on the page. Barcodes are made 1.5 times wider, up to 120 points, and
        // can reach 532 + 120 = 652, past the right edge at 612.
        std::uniform_real_distribution<double> px(0.0, kPageWidth - 80.0);
        std::uniform_real_distribution<double> py(0.0, kPageHeight - 40.0);
        std::uniform_real_distribution<double> size(20.0, 80.0);
        for (int i = 0; i < kObjects; ++i) {
            // The order of these draws is part of the layout: x, y, width, height for each object.
            // Adding, removing or swapping one shifts the positions of the objects after it, and
            // timings no longer compare with earlier runs.
            const double x = px(random), y = py(random);
            const double w = size(random), h = size(random) / 2.0;
            // The hue steps by 37 degrees and wraps at 360, so neighbours differ clearly: object 9
            // gets 333, object 10 gets 370 - 360 = 10.
            PlainItem item{QRectF(x, y, w, h), QColor::fromHsv((i * 37) % 360, 160, 220), {}, {}};
            CQVComponent* object = nullptr;
            switch (i % 5) {
            case 0: {
                auto* text = new CQVText(x, y, w, h, &doc.getDefText(), false);
                item.text = QStringLiteral("Card %1 text").arg(i);
                text->SetString(CDDString(item.text));
                object = text;
                break;
            }
            case 1: {
                auto* shape = new CQVBoxField(x, y, w, h, &doc.getDefBox());
                // Cycles through types 1 to 30 over successive shapes: i = 1 gives 1, i = 146
                // gives 29 + 1 = 30, and i = 151 starts again at 1.
                shape->setType(compType((i / 5) % 30 + 1));
                object = shape;
                break;
            }
            case 2: {
                // A filled shape, or a filled box where that kind is not built.
                std::unique_ptr<CQVComponent> made =
                    CQVComponentFactory::make(CQVComponentFactory::classFilledBasicShape,
                                              &doc.getDefBox());
                if (!made)
                    made = std::make_unique<CQVBoxField>(0, 0, 1, 1, &doc.getDefBox());
                // Type and geometry are set here for both ways of making the object, so the 1 × 1
                // size of the fallback box never reaches the page.
                made->setType(compType(1));
                made->SetOrigin(x, y);
                made->SetSize(w, h);
                // Gives up the unique_ptr's ownership; otherwise the object would be destroyed at
                // the end of this case, before AddObject() below receives it.
                object = made.release();
                break;
            }
            case 3: {
                auto* picture =
                    new CQVPicture(CDDPicture(platform::Image::fromBitmap(photo, QSizeF(96, 64))));
                picture->SetOrigin(x, y);
                picture->SetSize(w, h);
                // QImage shares its pixels between copies, so the 200 picture items hold one photo
                // in memory rather than 200.
                item.image = photo;
                object = picture;
                break;
            }
            default: {
                // The barcode is created with a position only; its size follows once the data is
                // set. Object 4, for example, encodes PW100004.
                auto* code = new CQVBarCode(barcodeTypes(0), x, y);
                code->getBarcode()->setDataValue("PW" + std::to_string(100000 + i));
                code->SetSize(w * 1.5, h);
                // The plain item is widened along with the barcode, and its text repeats the
                // encoded value, so both passes draw an object of equal extent.
                item.bounds.setSize(QSizeF(w * 1.5, h));
                item.text = QStringLiteral("PW%1").arg(100000 + i);
                object = code;
                break;
            }
            }
            // Each object goes into the document, plain and objects in the same turn of the loop,
            // so index i means the same object in both lists. BM_CanvasDrag relies on that, and on
            // i % 5 telling the kind.
            doc.AddObject(object, 0, false, false, 0, nullptr);
            plain.push_back(item);
            objects.push_back(object);
        }
    }

    // Shows the page at the zoom and answers the viewport, in widget
    // pixels: the whole page at 100 %, the page's centre above.
    QRect show(double scale)
    {
        // The scale has to be set before sizeHint() is read, since the canvas is sized from that
        // answer. It is never made smaller than the viewport, so the centred rectangle lies inside
        // it: a canvas 2600 pixels wide would give a viewport starting at x = (2600 - 1200) / 2 =
        // 700.
        canvas->setViewScale(scale);
        const QSize page = canvas->sizeHint();
        canvas->resize(page.expandedTo(kViewport));
        const QRect all(QPoint(0, 0), canvas->size());
        QRect viewport(QPoint(0, 0), kViewport);
        viewport.moveCenter(all.center());
        return viewport;
    }

    void paintCanvas(QImage& target, const QRect& viewport)
    {
        // render() puts the top-left corner of the region at the given offset, here (0, 0), so
        // target holds just the viewport however large the canvas is. With DrawChildren alone,
        // render() doesn't fill the widget's background first.
        canvas->render(&target, QPoint(), QRegion(viewport), QWidget::DrawChildren);
    }

    // The plain pass over the area (widget pixels; the whole viewport
    // without one).
    void paintPlain(QImage& target, const QRect& viewport, double scale, QRect area = QRect())
    {
        // A null area stands for the whole viewport. QRect::intersected() also answers a null
        // rectangle when nothing overlaps, so a caller passing damage must make sure that it
        // touches the viewport, or the full page is painted.
        if (area.isNull())
            area = viewport;
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing);
        // Clip and background are given in pixels of the target, so they have to come before the
        // painter is moved and scaled.
        p.setClipRect(area.translated(-viewport.topLeft()));
        p.fillRect(area.translated(-viewport.topLeft()), QColor(238, 238, 238));
        // QPainter applies the last transformation to a point first: a page point is scaled, moved
        // by the page's origin in the widget, then moved by the viewport's corner. At 400 %, point
        // (10, 20) becomes (40, 80) before the two shifts.
        p.translate(-viewport.topLeft());
        p.translate(canvas->viewTransform().origin);
        p.scale(scale, scale);
        p.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);
        // The same mapping backwards, from widget pixels to page points, so that bounds can be
        // compared without transforming each one. An area of 300 × 200 pixels at 400 % covers 75 ×
        // 50 points.
        const QRectF visible = QRectF(area).translated(-canvas->viewTransform().origin);
        const QRectF visiblePage(visible.topLeft() / scale, visible.size() / scale);
        QFont font(QStringLiteral("DejaVu Sans"));
        // The font is used on the scaled painter, so the text grows with the zoom just as the
        // bounds do.
        font.setPointSizeF(9.0);
        p.setFont(font);
        for (const PlainItem& item : plain) {
            if (!item.bounds.intersects(visiblePage))
                continue;
            // An image replaces the fill and the text. Shapes have neither image nor text and end
            // with the filled rectangle below.
            if (!item.image.isNull()) {
                p.drawImage(item.bounds, item.image);
                continue;
            }
            p.fillRect(item.bounds, item.fill);
            if (!item.text.isEmpty())
                p.drawText(item.bounds, Qt::AlignCenter, item.text);
        }
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // canvas and the view go before the window they were given, and the window before the document
    // it points to.
    CQVCoreDoc doc;
    PaintWindow window;
    std::unique_ptr<CQVCoreView> view;
    std::unique_ptr<CDocView> canvas;
    std::vector<PlainItem> plain;
    // Plain pointers for finding objects again by index; this list does not delete them.
    std::vector<CQVComponent*> objects;
};

Scene& scene()
{
    // Built on the first call and shared by the benchmarks, so the cost of making 1,000 objects
    // stays out of the timed loops. The canvas is a widget, so a QApplication must exist before
    // that first call. Whoever changes the scene has to put it back.
    static Scene s;
    return s;
}

void BM_CanvasDraw(benchmark::State& state)
{
    const double scale = double(state.range(0)) / 100.0;
    Scene& s = scene();
    const QRect viewport = s.show(scale);
    QImage target(kViewport, QImage::Format_ARGB32_Premultiplied);
    QImage plainTarget(kViewport, QImage::Format_ARGB32_Premultiplied);

    // The first paint after show() is timed by itself. It and one plain pass run ahead of the
    // loop, so that their one-off costs don't enter the averages.
    const auto coldStart = Clock::now();
    s.paintCanvas(target, viewport);
    const double cold = msSince(coldStart);
    s.paintPlain(plainTarget, viewport, scale);

    double canvasMs = 0.0, plainMs = 0.0;
    int64_t paints = 0;
    for (auto _ : state) {
        // The two passes take turns within each iteration, so a change in the machine's load
        // affects both alike. The benchmark's own time covers their sum; the separate times come
        // only from these two clocks.
        const auto a = Clock::now();
        s.paintCanvas(target, viewport);
        canvasMs += msSince(a);
        const auto b = Clock::now();
        s.paintPlain(plainTarget, viewport, scale);
        plainMs += msSince(b);
        benchmark::DoNotOptimize(target.constBits());
        benchmark::DoNotOptimize(plainTarget.constBits());
        ++paints;
    }
    const double canvasPer = canvasMs / double(paints);
    const double plainPer = plainMs / double(paints);
    state.counters["canvas_ms"] = canvasPer;
    state.counters["plain_ms"] = plainPer;
    // A plain time of zero yields 0 here instead of a division by zero, and the ratio is then not
    // reported below. With 6 ms against 4 ms the ratio is 1.5, and the frame share is 6 / 16 =
    // 0.375.
    state.counters["ratio"] = plainPer > 0.0 ? canvasPer / plainPer : 0.0;
    state.counters["frame_ratio"] = canvasPer / kFrameMs;
    if (plainPer > 0.0)
        plenwick::bench::reportRatio(QStringLiteral("canvas_draw_at_%1_percent").arg(state.range(0)), canvasPer / plainPer, 2.0);
    plenwick::bench::reportRatio(QStringLiteral("canvas_draw_frame_at_%1_percent").arg(state.range(0)), canvasPer / kFrameMs, 1.0);
    state.counters["cold_ms"] = cold;
}

// The arguments are percentages: 100 becomes scale 1.0 and 400 becomes 4.0. They also appear in
// the names of the reported ratios.
BENCHMARK(BM_CanvasDraw)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasDrag(benchmark::State& state)
{
    const double scale = 1.0;
    Scene& s = scene();
    const QRect viewport = s.show(scale);
    QImage target(kViewport, QImage::Format_ARGB32_Premultiplied);
    QImage plainTarget(kViewport, QImage::Format_ARGB32_Premultiplied);
    // Fills the whole target once, since the loop repaints only the damaged part and leaves the
    // remaining pixels as they are.
    s.paintCanvas(target, viewport);

    // A filled shape near the page's centre, dragged to and fro.
    size_t index = 2;
    double best = 1e9;
    // Starting at 2 in steps of 5 visits exactly the filled shapes. The one whose centre is
    // nearest to the page's centre wins, the earlier one on a tie; near the centre its damage
    // stays within the viewport.
    for (size_t i = 2; i < s.objects.size(); i += 5) {
        const QPointF c = s.plain[i].bounds.center();
        const double d = std::hypot(c.x() - kPageWidth / 2.0, c.y() - kPageHeight / 2.0);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    CQVComponent* moved = s.objects[index];
    // Kept for putting the object back after the loop, because the scene outlives this function
    // and may be used by another run.
    const double x0 = moved->GetOriginX(), y0 = moved->GetOriginY();
    const QRectF bounds0 = s.plain[index].bounds;

    double dragMs = 0.0, plainMs = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Twenty frames to the right, then twenty back: frame 19 ends at x0 + 20, frame 39 at x0
        // again. However many iterations run, the object stays within 20 points of its start.
        const double dx = (frames / 20) % 2 == 0 ? 1.0 : -1.0;
        moved->SetOrigin(moved->GetOriginX() + dx, moved->GetOriginY());
        s.plain[index].bounds.translate(dx, 0.0);
        const auto a = Clock::now();
        // Asking for the damage counts as canvas time, while moving the object above does not.
        // Cutting it to the viewport keeps render() from drawing pixels outside the target.
        const QRect damage = s.canvas->damageForObject(moved).intersected(viewport);
        // The offset places the damaged part where the full paint had put it: damage starting at
        // (500, 300) in a viewport starting at (100, 0) lands at (400, 300).
        s.canvas->render(&target, damage.topLeft() - viewport.topLeft(), QRegion(damage),
                         QWidget::DrawChildren);
        dragMs += msSince(a);
        const auto b = Clock::now();
        s.paintPlain(plainTarget, viewport, scale, damage);
        plainMs += msSince(b);
        benchmark::DoNotOptimize(target.constBits());
        ++frames;
    }
    // Object and plain item go back together, otherwise the two passes would show different pages
    // from then on.
    moved->SetOrigin(x0, y0);
    s.plain[index].bounds = bounds0;
    const double dragPer = dragMs / double(frames);
    const double plainPer = plainMs / double(frames);
    state.counters["drag_ms"] = dragPer;
    state.counters["plain_ms"] = plainPer;
    state.counters["ratio"] = plainPer > 0.0 ? dragPer / plainPer : 0.0;
    state.counters["frame_ratio"] = dragPer / kDragFrameMs;
    // Only the share of the 2 ms budget is reported against a goal, 1.5 ms giving 0.75; the ratio
    // to the plain pass remains a counter.
    plenwick::bench::reportRatio(QStringLiteral("canvas_drag_frame"), dragPer / kDragFrameMs, 1.0);
}

BENCHMARK(BM_CanvasDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
