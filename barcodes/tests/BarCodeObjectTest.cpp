// The barcode page object: its symbology and type, size and mirrors, hit
// tests and handles, drawing, the per-card merge and its records.

#include "BarcodeTestSupport.h"
#include "barcodes/Barcode_Code39.h"
#include "barcodes/Barcode_DataMatrix.h"
#include "barcodes/Barcode_EAN13.h"
#include "barcodes/Barcode_ISBN13.h"
#include "barcodes/Barcode_QRCode.h"
#include "barcodes/CQVBarCode.h"
#include "drawing/CDDDrawer.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVReadReport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <typeinfo>

using namespace barcodetest;

namespace {

QVariantMap recordOfObject(CQVBarCode& object)
{
    CDDArchive archive(true, packageTypeFlat, CDDString());
    object.Serialize(archive, nullptr);
    return archive.dictionary();
}

// The object drawn on white at 2 pixels a point, for the canvas or output.
QImage drawObject(CQVBarCode& object, bool output)
{
    QImage image(int(std::ceil((object.GetOriginX() + object.GetSizeX()) * 2)) + 20,
                 int(std::ceil((object.GetOriginY() + object.GetSizeY()) * 2)) + 20,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2.0, 2.0);
    CDDDrawer drawer(false);
    drawer.setPainter(&painter, output ? CDDDrawer::Target::Print : CDDDrawer::Target::Screen);
    object.Draw(&drawer, false, false, output);
    drawer.setPainter(nullptr, CDDDrawer::Target::Screen);
    painter.end();
    return image;
}

int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

bool reddish(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}

int countRed(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += reddish(image.pixel(x, y));
    return n;
}

TEST(BarCodeObject, TypesComeFromTheExactClassAndEncoding)
{
    for (int type = 0; type < 12; ++type) {
        CQVBarCode object(barcodeTypes(type), 0, 0);
        EXPECT_EQ(object.typeOfBarcode(), type);
        EXPECT_EQ(object.GetAlignment(), 64u);
        EXPECT_DOUBLE_EQ(object.GetSizeX(), object.barcode()->GetSizeX());
        EXPECT_DOUBLE_EQ(object.GetSizeY(), object.barcode()->GetSizeY());
        EXPECT_TRUE(object.barcode()->dataIsReadyForDisplay(object.barcode()->data())) << type;
    }
    CQVBarCode isbn(barcodeTypeISBN13, 0, 0);
    EXPECT_EQ(typeid(*isbn.barcode()), typeid(Barcode_ISBN13));

    CQVBarCode dm(barcodeTypeDataMatrix, 0, 0);
    static_cast<Barcode_DataMatrix*>(dm.getBarcode())->setEncoding(6);
    EXPECT_THROW(dm.typeOfBarcode(), CQVBarCode::NotAllowedTypeOfBarcodeException);

    EXPECT_THROW(dm.setTypeOfBarcode(12), CQVBarCode::NotAllowedTypeOfBarcodeException);
    EXPECT_THROW(CQVBarCode(barcodeTypes(-1), 0, 0), CQVBarCode::NotAllowedTypeOfBarcodeException);
    EXPECT_EQ(typeid(*dm.barcode()), typeid(Barcode_DataMatrix));
}

TEST(BarCodeObject, ChangingTheTypeStartsFromTheNewDefaults)
{
    CQVBarCode object(barcodeTypeCode39, 0, 0);
    object.getBarcode()->setDataValue("CHANGED");
    object.setTypeOfBarcode(barcodeTypeQRCode);
    EXPECT_EQ(object.typeOfBarcode(), barcodeTypeQRCode);
    EXPECT_EQ(object.barcode()->dataValue(), "QR Code");
}

TEST(BarCodeObject, RecordsRoundTripEveryType)
{
    for (int type = 0; type < 12; ++type) {
        CQVBarCode object(barcodeTypes(type), 12.5, 30);
        object.SetAlignment(66);
        object.setFlipX(true);
        object.getBarcode()->setModuleWidth(object.barcode()->moduleWidth() * 1.5);
        const QVariantMap record = recordOfObject(object);
        EXPECT_EQ(record.value("BarcodeType").toInt(), type);

        auto read = CQVComponentFactory::make(CQVComponentFactory::classBarCode, nullptr);
        if (!read) {
            registerBarcodeKind();
            read = CQVComponentFactory::make(CQVComponentFactory::classBarCode, nullptr);
        }
        ASSERT_TRUE(read);
        auto& copy = static_cast<CQVBarCode&>(*read);
        CQVReadReport report;
        copy.Serialize(readingArchive(record), nullptr);
        EXPECT_FALSE(report.isPartial());
        EXPECT_EQ(copy.typeOfBarcode(), type);
        EXPECT_EQ(copy.GetAlignment(), 66u);
        EXPECT_TRUE(copy.IsFlipX());
        EXPECT_DOUBLE_EQ(copy.GetOriginX(), 12.5);
        EXPECT_NEAR(copy.GetSizeX(), object.GetSizeX(), 1e-3) << type;
        EXPECT_EQ(copy.barcode()->dataValue(), object.barcode()->dataValue());
    }
}

TEST(BarCodeObject, UnknownTypeKeepsAValidSymbologyAndReportsThePartialRead)
{
    registerBarcodeKind();
    CQVBarCode object(barcodeTypeEAN13, 0, 0);
    QVariantMap record = recordOfObject(object);
    for (const QVariant& bad : {QVariant(42), QVariant()}) {
        if (bad.isValid())
            record["BarcodeType"] = bad;
        else
            record.remove("BarcodeType");
        auto read = CQVComponentFactory::make(CQVComponentFactory::classBarCode, nullptr);
        auto& copy = static_cast<CQVBarCode&>(*read);
        CQVReadReport report;
        EXPECT_NO_THROW(copy.Serialize(readingArchive(record), nullptr));
        EXPECT_TRUE(report.isPartial());
        EXPECT_EQ(copy.typeOfBarcode(), barcodeTypeCode39);
    }
}

TEST(BarCodeObject, NegativeSizeMirrorsAndKeepsAPositiveWidth)
{
    CQVBarCode object(barcodeTypeQRCode, 100, 100);
    const double w = object.GetSizeX();
    object.SetSize(-w, w);
    EXPECT_TRUE(object.IsFlipX());
    EXPECT_FALSE(object.IsFlipY());
    EXPECT_DOUBLE_EQ(object.GetOriginX(), 100 - w);
    EXPECT_DOUBLE_EQ(object.GetSizeX(), w);

    // The modules stay square: a height alone cannot be honoured.
    EXPECT_TRUE(object.canHaveSize(2 * w, 2 * w));
    EXPECT_FALSE(object.canHaveSize(w, 2 * w));
    EXPECT_DOUBLE_EQ(object.GetSizeX(), w);
}

TEST(BarCodeObject, CornerHandlesKeepTheProportionUnlessShiftIsHeld)
{
    // A stand-in for the editing controller's start of an operation.
    struct Probe : CQVBarCode
    {
        using CQVBarCode::CQVBarCode;
        void remember(double w, double h)
        {
            mdLastSizeX = w;
            mdLastSizeY = h;
        }
    } object(barcodeTypeCode128, 0, 0);
    object.remember(100, 50);
    struct Case
    {
        int handle;
        int modifiers;
        double dx, dy;
    };
    for (const Case c : {Case{13, 0, 10, -5}, Case{15, 0, 10, 5}, Case{5, 0, 10, 5},
                         Case{7, 0, 10, -5}, Case{13, CQVComponent::kShiftModifier, 10, 0},
                         Case{14, 0, 10, 0}}) {
        double dx = 10, dy = 0;
        object.ModifyVectorForConstrain(c.handle, &dx, &dy, c.modifiers);
        EXPECT_DOUBLE_EQ(dx, c.dx) << c.handle;
        EXPECT_DOUBLE_EQ(dy, c.dy) << c.handle;
    }
    object.ModifyVectorForConstrain(13, nullptr, nullptr, 0);
}

TEST(BarCodeObject, HitsInsideOnlyAndTheFrameWhenSelected)
{
    CQVBarCode object(barcodeTypeCode39, 10, 10);
    const double w = object.GetSizeX(), h = object.GetSizeY();
    bool unselected = false, selected = true;
    actionType action = actionTypeNone;
    EXPECT_EQ(object.PickMe(10 + w / 2, 10 + h / 2, unselected, 2, action, 0), &object);
    EXPECT_EQ(action, actionTypeBody);
    EXPECT_EQ(object.PickMe(10, 10 + h / 2, unselected, 2, action, 0), nullptr);
    action = actionTypeNone;
    EXPECT_EQ(object.PickMe(9, 10 + h / 2, selected, 2, action, 0), &object);
    EXPECT_EQ(action, actionTypeFrame);

    // Turned a quarter: the far right end of the unturned box is outside.
    object.SetAngle(M_PI / 2);
    EXPECT_EQ(object.PickMe(10 + w - 1, 10 + h / 2, unselected, 2, action, 0), nullptr);
    EXPECT_EQ(object.PickMe(10 + w / 2, 10 + h / 2 - w / 2 + 1, unselected, 2, action, 0),
              &object);
    // The right-middle handle now lies below the centre.
    EXPECT_EQ(object.PickMyDot(10 + w / 2, 10 + h / 2 + w / 2, 2), 14);
}

TEST(BarCodeObject, RotatedResizeKeepsTheOppositeEdge)
{
    CQVBarCode object(barcodeTypeQRCode, 100, 100);
    object.SetAngle(M_PI / 2);
    const double w = object.GetSizeX();
    double lx = 0, ly = 0;
    object.GetDotCoord(5, &lx, &ly);
    int handle = 15;
    // Turned a quarter, the object's own right and down are the page's
    // down and left.
    object.MoveDot(handle, -20, 20, nullptr);
    EXPECT_NEAR(object.GetSizeX(), w + 20, 1e-6);
    double nx = 0, ny = 0;
    object.GetDotCoord(5, &nx, &ny);
    EXPECT_NEAR(nx, lx, 1e-6);
    EXPECT_NEAR(ny, ly, 1e-6);
}

TEST(BarCodeObject, PlaceholderOnTheCanvasOnlyAndNothingWhenCleared)
{
    CQVBarCode empty(barcodeTypeCode39, 5, 5);
    empty.getBarcode()->setDataValue("");
    EXPECT_GT(countRed(drawObject(empty, false)), 50);
    EXPECT_EQ(countRed(drawObject(empty, true)), 0);
    EXPECT_EQ(countPixels(drawObject(empty, true), qRgb(255, 255, 255)),
              drawObject(empty, true).width() * drawObject(empty, true).height());

    CQVBarCode drawn(barcodeTypeQRCode, 5, 5);
    const QImage image = drawObject(drawn, true);
    EXPECT_EQ(decode(image, ZXing::BarcodeFormat::QRCode), "QR Code");
    EXPECT_EQ(countRed(drawObject(drawn, false)), 0);

    drawn.Clear();
    const QImage cleared = drawObject(drawn, false);
    EXPECT_EQ(countPixels(cleared, qRgb(255, 255, 255)), cleared.width() * cleared.height());
    drawn.Reset();
    EXPECT_EQ(decode(drawObject(drawn, true), ZXing::BarcodeFormat::QRCode), "QR Code");
}

TEST(BarCodeObject, MirroredObjectDrawsInItsOwnBox)
{
    CQVBarCode object(barcodeTypeQRCode, 20, 10);
    object.setFlipX(true);
    const QImage image = drawObject(object, true);
    // Nothing left of the box: the mirror is about the object's centre line.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 38; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
    EXPECT_NE(countPixels(image, qRgb(0, 0, 0)), 0);
}

TEST(BarCodeObject, ReadyForOutput)
{
    CQVBarCode ean(barcodeTypeEAN13, 0, 0);
    ean.getBarcode()->setDataValue("49012345678");
    EXPECT_FALSE(ean.isReadyForOutput());
    ean.getBarcode()->setDataValue("490123456789");
    EXPECT_TRUE(ean.isReadyForOutput());

    CQVBarCode qr(barcodeTypeQRCode, 0, 0);
    EXPECT_TRUE(qr.isReadyForOutput());
    qr.getBarcode()->setDataValue(std::string(2900, '\xE9'));
    EXPECT_FALSE(qr.isReadyForOutput());
    // Not ready means the placeholder on the canvas, not an empty box.
    EXPECT_GT(countRed(drawObject(qr, false)), 50);
    // And a reason the user is told, with the limit.
    EXPECT_TRUE(qr.outputProblem().contains(QStringLiteral("too long"))) << qr.outputProblem().toStdString();
    EXPECT_TRUE(qr.outputProblem().contains(QStringLiteral("2331")));
    EXPECT_TRUE(ean.outputProblem().isEmpty());

    // Accented text in the schemes that take capitals only: each says why.
    for (const auto& [encoding, named] : {std::pair{3, "X12"}, std::pair{4, "EDIFACT"}}) {
        CQVBarCode dm(barcodeTypeDataMatrix, 0, 0);
        static_cast<Barcode_DataMatrix*>(dm.getBarcode())->setEncoding(encoding);
        dm.getBarcode()->setDataValue("CAF\xC9");
        ASSERT_EQ(dm.barcode()->dataValue(), "CAF\xC9");
        EXPECT_FALSE(dm.isReadyForOutput());
        EXPECT_TRUE(dm.outputProblem().contains(QLatin1String(named))) << dm.outputProblem().toStdString();
    }
}

TEST(BarCodeObject, MergeCycleSelectsRecordsAndRestoresTheHeight)
{
    CQVBarCode object(barcodeTypeCode39, 0, 0);
    Barcode* b = object.getBarcode();
    b->setInputType(Barcode::inputTypeFile);
    b->setDataArray({QStringLiteral("ONE"), QStringLiteral("TWO")});
    EXPECT_TRUE(object.haveIterator());
    const double height = object.barcode()->imageHeight();

    object.Clear();
    EXPECT_TRUE(object.isCleared());
    object.SetValue(2);
    EXPECT_FALSE(object.isCleared());
    EXPECT_EQ(object.barcode()->data(), "TWO");
    object.getBarcode()->setImageHeight(height * 2);
    object.SetValue(0);
    EXPECT_EQ(object.barcode()->data(), "ONE");
    object.SetValue(1);
    EXPECT_EQ(object.barcode()->data(), "ONE");
    object.Reset();
    EXPECT_DOUBLE_EQ(object.barcode()->imageHeight(), height);
    EXPECT_EQ(object.barcode()->currentIndex(), 0);
}

TEST(BarCodeObject, FontEditsGoToTheSymbology)
{
    CQVBarCode object(barcodeTypeCode128, 0, 0);
    object.SetFontSize(14);
    EXPECT_DOUBLE_EQ(object.GetFont(nullptr).pointSizeF(), 14.0);
    object.ChangeFontSize(-2);
    EXPECT_DOUBLE_EQ(object.GetFont(nullptr).pointSizeF(), 12.0);
    EXPECT_EQ(object.GetMenuAllowMask(), 256);
    EXPECT_TRUE(object.canRotate() && object.canFlipX() && object.canFlipY());
}

} // namespace
