#include "drawing/CDDPDFData.h"

#include "drawing/CDDDrawer.h"
#include "drawing/tests/DrawingTestHelpers.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <poppler-qt6.h>

namespace {

using drawingtest::near;

// A page object stand-in: a filled rectangle at its place on the page.
class Box : public CDDDrawable
{
public:
    Box(QRectF rect, QColor color) : m_rect(rect), m_color(color) {}
    QRectF drawableRect() const override { return m_rect; }
    QSizeF drawableSize() const override { return m_rect.size(); }
    void drawWith(CDDDrawer& drawer) override
    {
        ++draws;
        lastScale = drawer.mScale;
        drawer.painter()->fillRect(m_rect, m_color);
    }
    int draws = 0;
    double lastScale = 0;

private:
    QRectF m_rect;
    QColor m_color;
};

struct ReadBack
{
    QSizeF pageSize;
    QImage image;
};

ReadBack readBack(const QByteArray& pdf)
{
    ReadBack result;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc || doc->numPages() != 1)
        return result;
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    result.pageSize = page->pageSizeF();
    result.image = page->renderToImage(72, 72);
    return result;
}

TEST(PDFData, CoversEveryObjectOfTheList)
{
    Box first(QRectF(10, 20, 50, 30), Qt::red);
    Box second(QRectF(200, 100, 40, 40), Qt::blue);
    std::vector<CDDDrawable*> list{&first, &second};
    const QByteArray pdf = CDDPDFData::PDFDataForComponents(&list);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(first.lastScale, 600.0 / 72.0);

    const ReadBack page = readBack(pdf);
    EXPECT_EQ(page.pageSize, QSizeF(230, 120)); // 10..240 x 20..140
    ASSERT_FALSE(page.image.isNull());
    EXPECT_TRUE(near(page.image.pixel(5, 5), Qt::red, 20));
    EXPECT_TRUE(near(page.image.pixel(225, 115), Qt::blue, 20));
    EXPECT_TRUE(near(page.image.pixel(100, 50), Qt::white, 20));
}

TEST(PDFData, NoObjectsGiveNoData)
{
    EXPECT_TRUE(CDDPDFData::PDFDataForComponents(nullptr).isEmpty());
    std::vector<CDDDrawable*> empty;
    EXPECT_TRUE(CDDPDFData::PDFDataForComponents(&empty).isEmpty());
    Box flat(QRectF(10, 10, 0, 0), Qt::red);
    std::vector<CDDDrawable*> degenerate{&flat};
    EXPECT_TRUE(CDDPDFData::PDFDataForComponents(&degenerate).isEmpty());
}

TEST(PDFData, DragImageHasAOnePointMargin)
{
    Box box(QRectF(0, 0, 100, 50), Qt::red);
    const QImage image = CDDPDFData::dragComponentImage(&box, 2.0);
    ASSERT_EQ(image.size(), QSize(204, 104));
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_TRUE(near(image.pixel(2, 2), Qt::red));
    EXPECT_TRUE(near(image.pixel(201, 101), Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(202, 102)), 0);
    EXPECT_EQ(box.lastScale, 2.0);

    EXPECT_TRUE(CDDPDFData::dragComponentImage(&box, 0.0).isNull());
    EXPECT_TRUE(CDDPDFData::dragComponentImage(&box, -1.0).isNull());
    EXPECT_TRUE(CDDPDFData::dragComponentImage(&box, 1e6).isNull()); // beyond the pixel budget
    EXPECT_TRUE(CDDPDFData::dragComponentImage(nullptr, 1.0).isNull());
}

TEST(PDFData, PathIsFilledOnAPageOfTheSize)
{
    platform::BezierPath path = platform::BezierPath::rect(QRectF(10, 10, 30, 20));
    const QByteArray pdf = CDDPDFData::PDFDataForBezierPath(QSizeF(100, 60), &path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const ReadBack page = readBack(pdf);
    EXPECT_EQ(page.pageSize, QSizeF(100, 60));
    EXPECT_TRUE(near(page.image.pixel(20, 20), Qt::black, 20));
    EXPECT_TRUE(near(page.image.pixel(60, 40), Qt::white, 20));

    EXPECT_TRUE(CDDPDFData::PDFDataForBezierPath(QSizeF(100, 60), nullptr).isEmpty());
    EXPECT_TRUE(CDDPDFData::PDFDataForBezierPath(QSizeF(0, 60), &path).isEmpty());
}

} // namespace
