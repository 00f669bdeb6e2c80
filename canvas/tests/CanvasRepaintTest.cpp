// What the canvas leaves out of a repaint must not show: a repaint of part
// of the canvas, or of one changed object's place, gives the same pixels as
// painting everything afresh, and an object edited behind the canvas's back
// shows its edit on the next paint.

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

        auto* turned = new CQVBoxField(150.0, 70.0, 60.0, 20.0, &doc.getDefBox());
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
        auto* picture = new CQVPicture(CDDPicture(platform::Image::fromBitmap(photo, QSizeF(40, 30))));
        picture->SetOrigin(225.0, 110.0);
        picture->SetSize(45.0, 30.0);
        doc.AddObject(picture, 0, false, false, 0, nullptr);

        auto* code = new CQVBarCode(barcodeTypes(0), 30.0, 85.0);
        code->getBarcode()->setDataValue("PW4711");
        doc.AddObject(code, 0, false, false, 0, nullptr);
    }

    CQVBoxField* shape = nullptr;
    CQVText* text = nullptr;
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

} // namespace

TEST(CanvasRepaint, PartsPaintAsTheWhole)
{
    // At several zooms the card's interior, its rounded edge and the desk
    // fall into different tiles; painted tile by tile the canvas must be
    // the canvas painted at once. Raised text reaches above its box.
    for (const auto [scale, raise] : {std::pair{1.0, 0.0}, {2.5, 0.0}, {4.0, 0.0}, {2.5, 8.0}}) {
        SCOPED_TRACE(scale);
        SCOPED_TRACE(raise);
        Page w;
        w.text->changeBaseline(raise);
        w.setScale(scale);
        const QImage whole = w.render();
        QImage tiled(whole.size(), QImage::Format_ARGB32);
        tiled.fill(QColor(255, 0, 255));
        // Small tiles, so that many of them hold only an object's outline,
        // antialiased edge or shadow.
        const int side = 23;
        for (int y = 0; y < tiled.height(); y += side) {
            for (int x = 0; x < tiled.width(); x += side)
                repaint(w, tiled, QRect(x, y, side, side).intersected(tiled.rect()));
        }
        // A bitmap drawn scaled (the shadows) is resampled from the start of
        // each painted area, which may round a channel the other way; nothing
        // may be missing or stale.
        EXPECT_LE(largestDifference(tiled, whole), 1);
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
