// The export renderers, read back by libtiff and poppler, and the PDF
// workflow runner with scripts of the test.

#include "app/document/CCDocumentExport.h"
#include "app/document/PTAutomatorWorkflow.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "drawing/CDDDrawer.h"
#include "layouts/PDFServices.h"
#include "objects/CQVText.h"

#include <QImageReader>
#include <poppler-qt6.h>
#include <tiffio.h>

namespace {

using namespace doctest;

struct TiffFacts
{
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, photometric = 0, compression = 0, extra = 0;
    float xres = 0;
    bool hasProfile = false;
};

TiffFacts readTiff(const QByteArray& data)
{
    TiffFacts facts;
    const QString path = plenwick::test::tempPath(QStringLiteral("read.tiff"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return facts;
    file.write(data);
    file.close();
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return facts;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &facts.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &facts.height);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &facts.samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &facts.photometric);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &facts.compression);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &facts.xres);
    uint16_t count = 0;
    uint16_t* types = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &types) && count > 0)
        facts.extra = types[0];
    uint32_t size = 0;
    void* profile = nullptr;
    facts.hasProfile = TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &profile) && size > 0;
    TIFFClose(tiff);
    return facts;
}

class ExportRenderersTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        doc = std::make_unique<CQVDocument>();
        doc->setDocumentSizeX(252, 0, false);
        doc->setDocumentSizeY(144, 0, false);
        auto* text = new CQVText(20, 40, 200, 40, nullptr, false);
        text->SetString(CDDString(QStringLiteral("Plenwick Export")));
        doc->AddObject(text, 0, false, false, 0, nullptr);
    }
    static void exporting(CDDDrawer& drawer, double dpi, bool curves = false)
    {
        drawer.mScale = dpi / 72.0;
        drawer.mExporting = true;
        drawer.mDrawGlyphPath = curves;
    }
    std::unique_ptr<CQVDocument> doc;
};

TEST_F(ExportRenderersTest, TIFFCoversTheCardAndBleedAtTheResolutionInEitherColourModel)
{
    struct Case
    {
        int colorModel;
        bool lzw;
        uint16_t photometric;
    };
    for (const Case c : {Case{0, false, PHOTOMETRIC_RGB}, Case{1, true, PHOTOMETRIC_SEPARATED}}) {
        SCOPED_TRACE(c.colorModel);
        CDDDrawer drawer(false);
        drawer.mScale = 300.0 / 72.0;
        drawer.mExporting = true;
        QString error;
        const QByteArray tiff = CCDocumentExport::TIFFDataForComponents(
            nullptr, doc.get(), 9, true, 0, c.lzw, c.colorModel, &drawer, &error);
        ASSERT_FALSE(tiff.isEmpty()) << qPrintable(error);
        const TiffFacts facts = readTiff(tiff);
        EXPECT_EQ(facts.width, 1125u);
        EXPECT_EQ(facts.height, 675u);
        // 1125 pixels at 300 dpi: 270 points.
        EXPECT_NEAR(facts.width / facts.xres * 72.0, 270.0, 0.01);
        EXPECT_EQ(facts.samples, 4);
        EXPECT_EQ(facts.photometric, c.photometric);
        EXPECT_EQ(facts.compression, c.lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
        // RGB keeps its alpha; CMYK has none and carries its profile.
        EXPECT_EQ(facts.extra, c.colorModel == 0 ? EXTRASAMPLE_UNASSALPHA : 0);
        EXPECT_EQ(facts.hasProfile, c.colorModel == 1);
    }
}

TEST_F(ExportRenderersTest, CutMarksShowOnlyInABleedOfAtLeastTheirGap)
{
    auto darkPixels = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return dark;
    };
    auto empty = std::make_unique<CQVDocument>();
    empty->setDocumentSizeX(100, 0, false);
    empty->setDocumentSizeY(60, 0, false);
    CDDDrawer drawer(false);
    drawer.mScale = 2;
    const QImage wide =
        CCDocumentExport::bitmapImageRepForComponents(nullptr, empty.get(), 9, true, 0, 0, &drawer);
    const QImage narrow =
        CCDocumentExport::bitmapImageRepForComponents(nullptr, empty.get(), 3, true, 0, 0, &drawer);
    ASSERT_EQ(wide.size(), QSize(236, 156));
    ASSERT_EQ(narrow.size(), QSize(212, 132));
    EXPECT_GT(darkPixels(wide), 0);
    // The mark along the top edge, left of the card.
    EXPECT_GT(qAlpha(wide.pixel(4, 18)), 0);
    EXPECT_EQ(darkPixels(narrow), 0);
}

TEST_F(ExportRenderersTest, AHugeCardIsRefusedWithAMessage)
{
    doc->setDocumentSizeX(20000, 0, false);
    CDDDrawer drawer(false);
        exporting(drawer, 2400);
    QString error;
    EXPECT_TRUE(CCDocumentExport::bitmapImageRepForComponents(nullptr, doc.get(), 0, false, 0, 0,
                                                              &drawer, &error)
                    .isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ExportRenderersTest, JPEGQualityFollowsTheCompressionFactor)
{
    CDDDrawer drawer(false);
        exporting(drawer, 150);
    const QByteArray low =
        CCDocumentExport::JPEGDataForComponents(nullptr, doc.get(), 0, false, 0, 1, 0, &drawer);
    const QByteArray high =
        CCDocumentExport::JPEGDataForComponents(nullptr, doc.get(), 0, false, 0, 10, 0, &drawer);
    ASSERT_FALSE(low.isEmpty());
    ASSERT_FALSE(high.isEmpty());
    EXPECT_GT(high.size(), low.size());
    QBuffer buffer(const_cast<QByteArray*>(&high));
    QImageReader reader(&buffer, "jpeg");
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(525, 300));
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 150, 1);
}

TEST_F(ExportRenderersTest, PDFPageIsTheCardWithBleedAndHoldsItsTextUnlessDrawnAsCurves)
{
    for (const bool curves : {false, true}) {
        SCOPED_TRACE(curves);
        CDDDrawer drawer(false);
        exporting(drawer, 600, curves);
        QString error;
        const QByteArray pdf = CCDocumentExport::PDFDataForComponents(nullptr, doc.get(), 9, true,
                                                                      0, &drawer, &error);
        ASSERT_FALSE(pdf.isEmpty()) << qPrintable(error);
        std::unique_ptr<Poppler::Document> reader = Poppler::Document::loadFromData(pdf);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->numPages(), 1);
        const QSizeF size = reader->page(0)->pageSizeF();
        EXPECT_NEAR(size.width(), 270, 1);
        EXPECT_NEAR(size.height(), 162, 1);
        const QString text = reader->page(0)->text(QRectF());
        EXPECT_EQ(text.contains(QStringLiteral("Plenwick")), !curves) << qPrintable(text);
    }
}

TEST_F(ExportRenderersTest, EPSHasItsHeaderAndTheCardsBoundingBox)
{
    CDDDrawer drawer(false);
        exporting(drawer, 600);
    QString error;
    const QByteArray eps =
        CCDocumentExport::EPSDataForComponents(nullptr, doc.get(), 9, false, 0, &drawer, &error);
    ASSERT_FALSE(eps.isEmpty()) << qPrintable(error);
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0")) << eps.left(40).constData();
    EXPECT_TRUE(eps.contains("%%BoundingBox: 0 0 270 162")) << eps.left(400).constData();
}

class WorkflowTest : public ExportRenderersTest
{
protected:
    void SetUp() override
    {
        ExportRenderersTest::SetUp();
        folder = plenwick::test::tempPath(QStringLiteral("PDF Services"));
        QDir().mkpath(folder);
        record = plenwick::test::tempPath(QStringLiteral("arguments.txt"));
    }
    void script(const QString& name, const QByteArray& body)
    {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    }
    QString folder;
    QString record;
};

TEST_F(WorkflowTest, TheWorkflowGetsExactlyTheFilesAndFailuresAreTold)
{
    script(QStringLiteral("record.sh"),
           "printf '%s|%s' \"$#\" \"$1\" > '" + record.toUtf8() + "'\nls -l \"$1\"\n");
    script(QStringLiteral("broken.sh"), "echo broken; exit 3\n");
    const QString pdf = plenwick::test::tempPath(QStringLiteral("card; rm -rf x.pdf"));
    QFile(pdf).open(QIODevice::WriteOnly);

    QString error;
    ASSERT_TRUE(PTAutomatorWorkflow::executeWorkflowInFolder(folder, QStringLiteral("record.sh"),
                                                             {pdf}, &error))
        << qPrintable(error);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("1|") + pdf);

    EXPECT_FALSE(PTAutomatorWorkflow::executeWorkflowInFolder(folder, QStringLiteral("broken.sh"),
                                                              {pdf}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("3"))) << qPrintable(error);
    for (const char* refused : {"../record.sh", "missing.sh", "/bin/sh"}) {
        error.clear();
        EXPECT_FALSE(PTAutomatorWorkflow::executeWorkflowInFolder(
            folder, QString::fromUtf8(refused), {pdf}, &error))
            << refused;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(WorkflowTest, APDFExportThroughAFailingWorkflowStillWritesTheFile)
{
    const QString services = pdfservices::folder();
    QDir().mkpath(services);
    folder = services;
    script(QStringLiteral("copy.sh"), "printf '%s' \"$1\" > '" + record.toUtf8() +
                                          "'\ncp \"$1\" '" + record.toUtf8() + ".pdf'\nexit 1\n");
    ExportOptions options;
    options.pdfFilterPath = QStringLiteral("copy.sh");
    const QString target = plenwick::test::tempPath(QStringLiteral("card.pdf"));
    QString error, workflowError;
    EXPECT_TRUE(CCDocumentExport::exportPDF(*doc, options, target, 0, PrintSettings(), &error,
                                            &workflowError))
        << qPrintable(error);
    EXPECT_TRUE(QFile::exists(target));
    // The workflow saw a complete PDF, which is gone now; its failure is told.
    EXPECT_TRUE(QFile::exists(record + QStringLiteral(".pdf")));
    QFile seen(record);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    const QString temporary = QString::fromUtf8(seen.readAll());
    EXPECT_FALSE(temporary.isEmpty());
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_FALSE(workflowError.isEmpty());
    QDir(services).removeRecursively();
}

} // namespace
