// What the canvas leaves out of a repaint must not show: a repaint of part
// of the canvas, or of one changed object's place, and a paint from the
// objects' kept bitmaps give the same pixels as drawing everything afresh in
// place, and an object edited behind the canvas's back shows its edit on
// the next paint.

#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "canvas/PaintExtent.h"
#include "canvas/tests/DocViewTestSupport.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/PageObjectKinds.h"
#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace docviewtest;

namespace {

// A card of the common size with rounded corners and one object of each
// kind the canvas bounds differently, some of them outlined, shadowed,
// turned or reaching past the card's edge.
class Page : public BareWindow
{
public:
    Page() : BareWindow(252.0, 144.0, 30)
    {
        registerPageObjectKinds();
        fake.surfaceRadius = 9.0;

        shape = new CQVBoxField(20.0, 20.0, 50.0, 30.0, &doc.getDefBox());
        shape->SetFilled(true);
        const CDDColor red(QColor(200, 30, 30));
        shape->SetFillColor(&red);
        shape->SetStroked(true);
        shape->GetPen()->mWidth = 3.0;
        shape->SetHasShadow(true);
        shape->SetShadowOffsetDistance(12.0);
        shape->SetShadowBlurRadius(4.0);
        doc.AddObject(shape, 0, false, false, 0, nullptr);

        turned = new CQVBoxField(150.0, 70.0, 60.0, 20.0, &doc.getDefBox());
        turned->setType(compType(2));
        turned->SetFilled(true);
        const CDDColor green(QColor(30, 160, 60));
        turned->SetFillColor(&green);
        turned->SetAngle(0.6);
        doc.AddObject(turned, 0, false, false, 0, nullptr);

        text = new CQVText(90.0, 15.0, 80.0, 30.0, &doc.getDefText(), false);
        text->SetString(CDDString(QStringLiteral("Plenwick cards")));
        doc.AddObject(text, 0, false, false, 0, nullptr);

        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(QColor(20, 90, 200));
        picture = new CQVPicture(CDDPicture(platform::Image::fromBitmap(photo, QSizeF(40, 30))));
        picture->SetOrigin(225.0, 110.0);
        picture->SetSize(45.0, 30.0);
        doc.AddObject(picture, 0, false, false, 0, nullptr);

        code = new CQVBarCode(barcodeTypes(0), 30.0, 85.0);
        code->getBarcode()->setDataValue("PW4711");
        doc.AddObject(code, 0, false, false, 0, nullptr);
    }

    CQVBoxField* shape = nullptr;
    CQVBoxField* turned = nullptr;
    CQVText* text = nullptr;
    CQVPicture* picture = nullptr;
    CQVBarCode* code = nullptr;
};

// The largest difference of one colour channel between the two images.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// The canvas painted into `image` over the area only (widget pixels).
void repaint(BareWindow& w, QImage& image, const QRect& area)
{
    w.canvas->render(&image, area.topLeft(), QRegion(area), QWidget::DrawChildren);
}

// The whole canvas painted at once on a device of the pixel ratio.
QImage paint(BareWindow& w, double ratio)
{
    QImage image(w.canvas->size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(255, 0, 255));
    w.canvas->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The canvas drawn afresh, every object in place.
QImage paintInPlace(BareWindow& w, double ratio = 1.0)
{
    w.canvas->setKeepObjectBitmaps(false);
    const QImage image = paint(w, ratio);
    w.canvas->setKeepObjectBitmaps(true);
    return image;
}

} // namespace

TEST(CanvasRepaint, PartsAndKeptBitmapsPaintAsTheWholeDrawnInPlace)
{
    // At several zooms and pixel ratios the card's interior, its rounded
    // edge and the desk fall into different tiles; painted tile by tile, and
    // painted from the objects' bitmaps, the canvas must be the canvas drawn
    // at once with every object in place. Raised text reaches above its box.
    const struct
    {
        double scale;
        double ratio;
        double raise;
    } cases[] = {{1.0, 1.0, 0.0}, {2.5, 1.0, 0.0}, {4.0, 1.0, 0.0}, {1.5, 2.0, 0.0}, {2.5, 1.0, 8.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " at ratio " << c.ratio << " raised " << c.raise);
        Page w;
        w.text->changeBaseline(c.raise);
        w.setScale(c.scale);
        const QImage inPlace = paintInPlace(w, c.ratio);
        const QImage made = paint(w, c.ratio);
        const int madeBefore = w.canvas->paintCache().made();
        const QImage kept = paint(w, c.ratio);
        EXPECT_EQ(w.canvas->paintCache().made(), madeBefore) << "the second paint makes none";
        EXPECT_GE(w.canvas->paintCache().reused(), 5) << "every object came from its bitmap";
        EXPECT_TRUE(kept == made);
        // A bitmap gives the object composed on its own, then laid over the
        // card, which may round a channel the other way along antialiased
        // edges.
        EXPECT_LE(largestDifference(kept, inPlace), 1);

        QImage tiled(inPlace.size(), QImage::Format_ARGB32);
        tiled.setDevicePixelRatio(c.ratio);
        tiled.fill(QColor(255, 0, 255));
        // Small tiles, so that many of them hold only an object's outline,
        // antialiased edge or shadow.
        const int side = 23;
        const QRect all = w.canvas->rect();
        for (int y = 0; y < all.height(); y += side) {
            for (int x = 0; x < all.width(); x += side)
                repaint(w, tiled, QRect(x, y, side, side).intersected(all));
        }
        // A bitmap drawn scaled (the card's shadow) is resampled from the
        // start of each painted area, which may round a channel the other
        // way too; nothing may be missing or stale.
        EXPECT_LE(largestDifference(tiled, inPlace), 1);
    }
}

TEST(CanvasRepaint, AMovedObjectRepaintsItsOldAndNewPlaceOnly)
{
    for (const double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        Page w;
        w.setScale(scale);
        QImage image = w.render();

        for (int step = 0; step < 3; ++step) {
            w.shape->SetOrigin(w.shape->GetOriginX() + 7.0, w.shape->GetOriginY() + 2.5);
            const QRect damage = w.canvas->damageForObject(w.shape);
            EXPECT_LT(damage.width() * damage.height(),
                      w.canvas->width() * w.canvas->height() / 2)
                << "a shape alone is bounded";
            repaint(w, image, damage);
            EXPECT_TRUE(image == w.render()) << "step " << step;
        }
    }
}

TEST(CanvasRepaint, WhatCannotBeBoundedRepaintsEverything)
{
    Page w;
    w.render();
    const QRect all = w.canvas->rect();
    EXPECT_EQ(w.canvas->damageForObject(nullptr), all);
    EXPECT_EQ(w.canvas->damageForObject(w.text), all) << "a line may run past its frame";
    BoxKind* unseen = w.place(5, 5, 10, 10);
    EXPECT_EQ(w.canvas->damageForObject(unseen), all) << "not painted yet";
    w.render();
    EXPECT_NE(w.canvas->damageForObject(unseen), all);
    w.fake.selected = {w.shape, unseen};
    EXPECT_EQ(w.canvas->damageForObject(w.shape), all) << "the common handles move";
    w.fake.selected.clear();
    w.setScale(2.0);
    EXPECT_EQ(w.canvas->damageForObject(w.shape), w.canvas->rect()) << "painted at another zoom";

    // Only the damage is marked; the requests are counted as before.
    w.render();
    const int requests = w.canvas->repaintRequests();
    w.canvas->invalidateObject(w.shape);
    EXPECT_EQ(w.canvas->repaintRequests(), requests + 1);
    EXPECT_TRUE(paintextent::isUnbounded(paintextent::of(*w.text, 1.0)));
    EXPECT_FALSE(paintextent::isUnbounded(paintextent::of(*w.shape, 1.0)));
}

TEST(CanvasRepaint, EditsMadeBehindTheCanvasShowOnTheNextPaint)
{
    Page w;
    w.setScale(2.0);
    const QImage before = w.render();

    // Nothing tells the canvas: the edits reach it only through the model.
    const CDDColor blue(QColor(20, 40, 220));
    w.shape->SetFillColor(&blue);
    w.text->SetString(CDDString(QStringLiteral("Other words")));
    const QRectF shapeBounds = w.shape->GetNSBoundRect();
    const QRectF textBounds = w.text->GetNSBoundRect();
    const QImage after = w.render();

    const QPoint centre = w.pixel(45.0, 35.0);
    EXPECT_TRUE(near(after.pixelColor(centre), QColor(20, 40, 220)))
        << after.pixelColor(centre).name().toStdString();
    const QRect textArea(w.pixel(90.0, 15.0), w.pixel(170.0, 45.0));
    EXPECT_NE(before.copy(textArea), after.copy(textArea)) << "the new text shows";

    // The model is only read while painting.
    EXPECT_EQ(w.shape->GetNSBoundRect(), shapeBounds);
    EXPECT_EQ(w.text->GetNSBoundRect(), textBounds);
}

TEST(CanvasRepaint, AnEditOfAKeptObjectShowsOnTheNextPaint)
{
    // Each edit reaches the object through the model alone, after its
    // bitmap was made and used: the next paint shows the edit, as drawing
    // in place does.
    const struct
    {
        const char* name;
        std::function<void(Page&)> edit;
    } edits[] = {
        {"fill", [](Page& w) { const CDDColor c(QColor(20, 40, 220)); w.shape->SetFillColor(&c); }},
        {"pen handed out", [](Page& w) { w.shape->GetPen()->mWidth = 7.0; }},
        {"shadow", [](Page& w) { w.shape->SetShadowOffsetDistance(3.0); }},
        {"shape kind", [](Page& w) { w.turned->setType(compType(8)); }},
        {"turn", [](Page& w) { w.turned->SetAngle(1.2); }},
        {"words", [](Page& w) { w.text->SetString(CDDString(QStringLiteral("Other words"))); }},
        {"font size", [](Page& w) { w.text->SetFontSize(20.0); }},
        {"picture opacity", [](Page& w) { w.picture->SetImageOpacity(0.3f); }},
        {"barcode data", [](Page& w) { w.code->getBarcode()->setDataValue("XY0815"); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        Page w;
        w.setScale(2.0);
        paint(w, 1.0);
        const QImage before = paint(w, 1.0);
        ASSERT_GE(w.canvas->paintCache().reused(), 5);
        e.edit(w);
        const QImage after = paint(w, 1.0);
        EXPECT_GT(largestDifference(before, after), 40) << "the edit shows";
        EXPECT_LE(largestDifference(after, paintInPlace(w)), 1);
    }
}

TEST(CanvasRepaint, TheKeptBitmapsStayWithinTheirCapacity)
{
    // At a deep zoom the card's objects need more than a small cache holds:
    // it keeps what fits and the picture stays the same.
    Page w;
    w.setScale(4.0);
    const QImage inPlace = paintInPlace(w);
    w.canvas->setPaintCacheCapacity(300 * 1024);
    const QImage painted = paint(w, 1.0);
    EXPECT_LE(w.canvas->paintCache().bytes(), 300 * 1024);
    EXPECT_GE(w.canvas->paintCache().entries(), 1);
    EXPECT_LT(w.canvas->paintCache().entries(), w.canvas->paintCache().made()) << "some went";
    EXPECT_LE(largestDifference(painted, inPlace), 1);
}
