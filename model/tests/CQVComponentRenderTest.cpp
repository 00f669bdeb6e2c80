// Page objects rendered outside any window: PDF data of a list of objects and
// the drag image of one, drawn through the page-object interface.

#include "drawing/CDDDrawer.h"
#include "drawing/CDDPDFData.h"
#include "model/CQVComponent.h"
#include "model/CQVGroup.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <poppler-qt6.h>

namespace {

// A page object that fills its bounds with its colour, as printing draws it.
class FilledKind : public CQVComponent
{
public:
    FilledKind(double x, double y, double w, double h, QColor color)
        : CQVComponent(x, y, w, h), mFill(color)
    {}
    int getClassID() const override { return 1; }
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override
    {
        calls.push_back({selected, highlighted, output});
        drawer->painter()->fillRect(QRectF(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY()),
                                    mFill);
    }
    struct Flags
    {
        bool selected, highlighted, output;
    };
    std::vector<Flags> calls;

private:
    QColor mFill;
};

QImage rendered(const QByteArray& pdf, QSizeF* pageSize)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc || doc->numPages() != 1)
        return QImage();
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    *pageSize = page->pageSizeF();
    return page->renderToImage(72, 72);
}

bool near(QRgb pixel, QColor expected)
{
    const QColor c = QColor::fromRgb(pixel);
    return std::abs(c.red() - expected.red()) < 30 && std::abs(c.green() - expected.green()) < 30 &&
           std::abs(c.blue() - expected.blue()) < 30;
}

} // namespace

TEST(CQVComponentRender, PageObjectsRenderToPdfData)
{
    FilledKind red(10, 20, 40, 30, Qt::red);
    FilledKind blue(60, 20, 20, 30, Qt::blue);
    const std::vector<CQVComponent*> objects{&red, &blue};
    const QByteArray pdf = CDDPDFData::PDFDataForComponents(&objects);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    QSizeF page;
    const QImage image = rendered(pdf, &page);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(page.width(), 70, 1); // the area the objects cover
    EXPECT_NEAR(page.height(), 30, 1);
    EXPECT_TRUE(near(image.pixel(20, 15), Qt::red));
    EXPECT_TRUE(near(image.pixel(60, 15), Qt::blue));
    // Drawn as for printing: not selected, not operated on.
    ASSERT_EQ(red.calls.size(), 1u);
    EXPECT_FALSE(red.calls[0].selected || red.calls[0].highlighted || red.calls[0].output);

    const std::vector<CQVComponent*>* none = nullptr;
    EXPECT_TRUE(CDDPDFData::PDFDataForComponents(none).isEmpty());
}

TEST(CQVComponentRender, ATurnedObjectIsRenderedInItsDrawingRectangle)
{
    FilledKind turned(0, 0, 100, 20, Qt::red);
    turned.SetAngle(std::numbers::pi / 2);
    const QRectF area = turned.drawableRect();
    EXPECT_NEAR(area.width(), 20, 1e-3);
    EXPECT_NEAR(area.height(), 100, 1e-3);
    EXPECT_EQ(turned.drawableSize(), QSizeF(100, 20));
}

TEST(CQVComponentRender, DragImageHasAOnePointMargin)
{
    FilledKind object(0, 0, 100, 50, Qt::red);
    const QImage image = CDDPDFData::dragComponentImage(&object, 2.0);
    ASSERT_EQ(image.size(), QSize(204, 104));
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_TRUE(near(image.pixel(2, 2), Qt::red));
    EXPECT_TRUE(near(image.pixel(201, 101), Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(202, 102)), 0);
    EXPECT_TRUE(CDDPDFData::dragComponentImage(&object, 0).isNull());
}

namespace {

// The selection drawn on white with the page's origin at (100, 100).
QImage selectionOf(CQVComponent& object)
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    CDDDrawer drawer(&image, CDDDrawer::Target::Screen, true);
    drawer.painter()->translate(100, 100);
    object.DrawSelection(&drawer, nullptr);
    return image;
}

bool marked(const QImage& image, double x, double y)
{
    return image.pixel(int(std::lround(x + 100)), int(std::lround(y + 100))) != qRgb(255, 255, 255);
}

} // namespace

TEST(CQVComponentRender, SelectionHandlesTurnWithTheObject)
{
    FilledKind object(0, 0, 100, 50, Qt::red);
    object.SetAngle(std::numbers::pi / 2); // about the centre (50, 25)
    const QImage image = selectionOf(object);
    // The corners of the upright box have moved a quarter turn on.
    EXPECT_TRUE(marked(image, 75, -25)); // the top-left corner
    EXPECT_TRUE(marked(image, 25, 75));  // the bottom-right corner
    EXPECT_TRUE(marked(image, 75, 25));  // the middle of the top side
    EXPECT_FALSE(marked(image, 0, 0));
    EXPECT_FALSE(marked(image, 100, 50));
    EXPECT_FALSE(marked(image, 50, 25)) << "no handle in the middle";
}

TEST(CQVComponentRender, AGroupShowsItsOwnBoxAndHandles)
{
    CQVGroup group({new FilledKind(0, 0, 40, 40, Qt::red), new FilledKind(60, 20, 40, 40, Qt::blue)});
    const QImage image = selectionOf(group);
    // Handles at the corners and side middles of the members' common box
    // (0, 0, 100, 60), none at a member's own corner inside it.
    for (const QPointF& handle : {QPointF(0, 0), QPointF(100, 0), QPointF(0, 60), QPointF(100, 60),
                                  QPointF(50, 0), QPointF(100, 30)})
        EXPECT_TRUE(marked(image, handle.x(), handle.y())) << handle.x() << "," << handle.y();
    EXPECT_FALSE(marked(image, 40, 40));
    EXPECT_FALSE(marked(image, 60, 25));
}
