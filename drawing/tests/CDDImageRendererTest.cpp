#include "drawing/CDDImageRenderer.h"

#include "drawing/tests/DrawingTestHelpers.h"
#include "drawing/tests/PictureTestSupport.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QStandardPaths>
#include <poppler-qt6.h>

namespace {

using drawingtest::near;
using platform::Image;

bool haveGhostscript()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty();
}

TEST(ImageRenderer, EpsIsConvertedAndDrawn)
{
    if (!haveGhostscript())
        GTEST_SKIP() << "ghostscript is not installed";
    const Image eps = Image::fromData("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                                      "0 0 1 setrgbcolor 0 0 20 10 rectfill showpage\n");
    ASSERT_EQ(eps.representation(), Image::Representation::Eps);
    const QByteArray pdf = CDDImageRenderer::pdfDataOf(eps);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const std::optional<QSizeF> size = CDDImageRenderer::pdfPageSize(pdf);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->width(), 20, 1);

    QImage canvas = drawingtest::clearImage(40, 20);
    QPainter painter(&canvas);
    EXPECT_TRUE(CDDImageRenderer::draw(painter, eps, QRectF(0, 0, 40, 20)));
    painter.end();
    EXPECT_TRUE(near(canvas.pixel(20, 10), Qt::blue, 20));
}

TEST(ImageRenderer, EpsRunsSafelyAndWithinItsTimeLimit)
{
    if (!haveGhostscript())
        GTEST_SKIP() << "ghostscript is not installed";
    drawingtest::MessageCapture capture;
    // A program that reads a file of the user's is stopped by the safe mode.
    const QString secret = plenwick::test::tempPath(QStringLiteral("secret.txt"));
    picturetest::writeFile(secret, "private");
    const QByteArray reader = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n(" +
                              secret.toUtf8() + ") (r) file 100 string readstring pop ==\n";
    EXPECT_TRUE(CDDImageRenderer::convertEpsToPdf(reader).isEmpty());

    // A program that never ends is stopped at the time limit.
    EXPECT_TRUE(CDDImageRenderer::convertEpsToPdf(
                    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{} loop\n", 1500)
                    .isEmpty());
    EXPECT_TRUE(capture.messages().contains(
        QStringLiteral("EPS picture not converted: ghostscript ran past its time limit")))
        << capture.messages().join(u'\n').toStdString();
}

TEST(ImageRenderer, SourceRectangleOfABitmapFillsTheTarget)
{
    const Image image =
        Image::fromBitmap(picturetest::halves(20, 10, Qt::red, Qt::blue), QSizeF(10, 5));
    QImage canvas = drawingtest::clearImage(40, 40);
    QPainter painter(&canvas);
    const QRectF rightHalf(5, 0, 5, 5); // image points, y down
    EXPECT_TRUE(CDDImageRenderer::draw(painter, image, QRectF(0, 0, 40, 40), &rightHalf));
    painter.end();
    EXPECT_TRUE(near(canvas.pixel(2, 2), Qt::blue));
    EXPECT_TRUE(near(canvas.pixel(38, 38), Qt::blue));
}

// A PDF picture drawn as vectors keeps its size in points whatever the
// resolution of the PDF it is drawn into.
TEST(ImageRenderer, VectorPictureKeepsItsSizeAtEveryDeviceResolution)
{
    QByteArray picture;
    {
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(20, 10), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 20, 10), Qt::blue);
    }
    const Image image = Image::fromPdf(picture, QSizeF(20, 10));
    for (const int dpi : {72, 300, 1200}) {
        SCOPED_TRACE(dpi);
        QByteArray out;
        {
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QSizeF(100, 60), QPageSize::Point, QString(),
                                         QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            painter.scale(dpi / 72.0, dpi / 72.0);
            ASSERT_TRUE(CDDImageRenderer::draw(painter, image, QRectF(10, 10, 40, 20), nullptr,
                                               true));
        }
        std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(out);
        ASSERT_TRUE(document);
        const QImage page = document->page(0)->renderToImage(72, 72);
        ASSERT_EQ(page.size(), QSize(100, 60));
        EXPECT_TRUE(near(page.pixel(12, 12), Qt::blue, 30));
        EXPECT_TRUE(near(page.pixel(47, 27), Qt::blue, 30));
        EXPECT_TRUE(near(page.pixel(53, 33), Qt::white, 30));
        EXPECT_TRUE(near(page.pixel(8, 8), Qt::white, 30));
    }
}

} // namespace
