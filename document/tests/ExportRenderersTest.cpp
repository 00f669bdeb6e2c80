// The export renderers, read back by libtiff and poppler; the document's
// export entry points and clipboard flavours; and the PDF workflow runner
// with scripts of the test.

#include "document/CCDocumentExport.h"
#include "document/PTAutomatorWorkflow.h"
#include "document/tests/DocumentTestSupport.h"
#include "drawing/CDDDrawer.h"
#include "layouts/PDFServices.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "platform/image/Image.h"

#include <QImageReader>
#include <poppler-qt6.h>
#include <tiffio.h>

namespace {

using namespace doctest;

// Exports a small card and checks the result with independent readers: libtiff for TIFF, Qt for
// bitmaps and Poppler for PDF. The first fixture calls the static CCDocumentExport renderers on a
// bare CQVDocument with a drawer the test sets up. WorkflowTest adds shell scripts to that fixture
// and hands them PDFs. DocumentExportTest goes through CDocument instead, where the export flag,
// the options stored per format and the side shown by a fake window decide the outcome. Sizes are
// in points, so expected pixels are points × dpi / 72.
struct TiffFacts
{
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, photometric = 0, compression = 0, extra = 0;
    float xres = 0;
    bool hasProfile = false;
    // The pixels as libtiff decodes them (small pictures only), top row first.
    std::vector<uint32_t> rgba;
    // Gives -1 when no pixels were decoded, which no real alpha from 0 to 255 can equal, so a
    // skipped or failed decode fails the comparison. The caller keeps x and y inside the picture;
    // there is no range check.
    int alphaAt(int x, int y) const
    {
        return rgba.empty() ? -1 : int(TIFFGetA(rgba[size_t(y) * width + size_t(x)]));
    }
};

// Writes the bytes to a file because TIFFOpen works on a path, then copies the tags out. When the
// file cannot be written or opened, the facts stay zero and the caller's size checks fail. A tag
// that libtiff does not find leaves its field at the initial value.
TiffFacts readTiff(const QByteArray& data)
{
    TiffFacts facts;
    const QString path = plenwick::test::tempPath(QStringLiteral("read.tiff"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return facts;
    file.write(data);
    // Closing flushes what QFile still buffers; libtiff opens the file by name and would otherwise
    // see a short one.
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
    // The array belongs to libtiff and is valid only while the file is open, so the first value is
    // copied out here. Without the tag, extra stays 0.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &types) && count > 0)
        facts.extra = types[0];
    uint32_t size = 0;
    void* profile = nullptr;
    // Only the presence of a non-empty profile is kept, since its bytes also belong to the open
    // TIFF.
    facts.hasProfile = TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &profile) && size > 0;
    // The product is taken in 64 bits so that large sizes cannot wrap. 1125 × 675 = 759375 pixels
    // are decoded, while 2100 × 1200 = 2520000 are over the limit and leave rgba empty.
    if (uint64_t(facts.width) * facts.height <= 1000000) {
        facts.rgba.resize(size_t(facts.width) * facts.height);
        // The top-left orientation makes row y start at y * width, as alphaAt() expects. A failed
        // read clears the buffer, so that zeroed pixels are not taken for transparent ones.
        if (!TIFFReadRGBAImageOriented(tiff, facts.width, facts.height, facts.rgba.data(),
                                       ORIENTATION_TOPLEFT, 0))
            facts.rgba.clear();
    }
    TIFFClose(tiff);
    return facts;
}

// Holds a card of 252 × 144 points with one line of text on side 0. The tests pass the document
// straight to the renderers, so neither a window nor stored options play a part.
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
    // Sets the drawer up for an export at the given dpi. The scale is pixels per point: 150 dpi
    // gives about 2.083 and 600 dpi about 8.333. With curves set, glyphs are drawn as paths and
    // the text can no longer be read back from a PDF.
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
    // Model 0 is paired with no compression and model 1 with LZW, so two runs cover both colour
    // models and both compressions.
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
        // The bleed of 9 points lies on both sides: 252 + 18 = 270 points wide and 144 + 18 = 162
        // high, times 300 / 72 gives 1125 × 675.
        EXPECT_EQ(facts.width, 1125u);
        EXPECT_EQ(facts.height, 675u);
        // 1125 pixels at 300 dpi: 270 points.
        EXPECT_NEAR(facts.width / facts.xres * 72.0, 270.0, 0.01);
        // Four samples in both cases, but of different meaning: red, green, blue and alpha for
        // model 0, and the four inks for model 1.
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
    // Counts pixels with any opacity, whatever their colour. It therefore relies on the renderer
    // leaving unpainted areas fully transparent.
    auto darkPixels = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return dark;
    };
    // A document without objects, so that a painted pixel can come only from the cut marks.
    auto empty = std::make_unique<CQVDocument>();
    empty->setDocumentSizeX(100, 0, false);
    empty->setDocumentSizeY(60, 0, false);
    CDDDrawer drawer(false);
    drawer.mScale = 2;
    const QImage wide =
        CCDocumentExport::bitmapImageRepForComponents(nullptr, empty.get(), 9, true, 0, 0, &drawer);
    const QImage narrow =
        CCDocumentExport::bitmapImageRepForComponents(nullptr, empty.get(), 3, true, 0, 0, &drawer);
    // At two pixels per point, (100 + 18) × 2 = 236 and (60 + 18) × 2 = 156 for the bleed of 9;
    // the bleed of 3 gives 106 × 2 = 212 and 66 × 2 = 132.
    ASSERT_EQ(wide.size(), QSize(236, 156));
    ASSERT_EQ(narrow.size(), QSize(212, 132));
    EXPECT_GT(darkPixels(wide), 0);
    // The mark along the top edge, left of the card.
    EXPECT_GT(qAlpha(wide.pixel(4, 18)), 0);
    // The same call with the same flag paints nothing here; only the bleed differs, 3 points
    // instead of 9.
    EXPECT_EQ(darkPixels(narrow), 0);
}

TEST_F(ExportRenderersTest, AHugeCardIsRefusedWithAMessage)
{
    // At 2400 dpi, 20000 points come to about 666667 pixels, and with 4800 rows to some 3.2
    // thousand million. The renderer must answer with a null image and a message.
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
    // The two calls differ only in the factor, 1 against 10, so the difference in size comes from
    // the compression alone.
    const QByteArray low =
        CCDocumentExport::JPEGDataForComponents(nullptr, doc.get(), 0, false, 0, 1, 0, &drawer);
    const QByteArray high =
        CCDocumentExport::JPEGDataForComponents(nullptr, doc.get(), 0, false, 0, 10, 0, &drawer);
    ASSERT_FALSE(low.isEmpty());
    ASSERT_FALSE(high.isEmpty());
    EXPECT_GT(high.size(), low.size());
    // QBuffer takes a non-const array, hence the cast. QImageReader opens the buffer for reading
    // only, so the data is not changed.
    QBuffer buffer(const_cast<QByteArray*>(&high));
    QImageReader reader(&buffer, "jpeg");
    const QImage image = reader.read();
    // 252 × 150 / 72 = 525 and 144 × 150 / 72 = 300, with no bleed.
    EXPECT_EQ(image.size(), QSize(525, 300));
    // Qt keeps the resolution as whole dots per metre, so the way back to dpi (0.0254 m to the
    // inch) is not exact and needs the tolerance.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 150, 1);
}

TEST_F(ExportRenderersTest, PDFPageIsTheCardWithBleedAndHoldsItsTextUnlessDrawnAsCurves)
{
    // Both runs must give the same page size; what changes is whether the text can be extracted.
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
        // The page is measured in points, so the drawer's 600 dpi does not enlarge it: 252 + 18 by
        // 144 + 18.
        EXPECT_NEAR(size.width(), 270, 1);
        EXPECT_NEAR(size.height(), 162, 1);
        // A null rectangle asks Poppler for the text of the whole page.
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
    // The box is the card with its bleed, 270 × 162, although the flag after the bleed is false in
    // this call. That flag does not switch the bleed off.
    EXPECT_TRUE(eps.contains("%%BoundingBox: 0 0 270 162")) << eps.left(400).constData();
}

// Adds a folder for scripts and a record file through which a script reports what it was given.
// The inherited card is not used by these tests.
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
    // Writes an executable shell script into the current folder, so a test that changes folder
    // must do so before calling this. A failed ASSERT leaves only this helper; the test itself
    // goes on.
    void script(const QString& name, const QByteArray& body)
    {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        // The execute bits are needed because a newly written file has none and could not be
        // started as a program.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    }
    QString folder;
    QString record;
};

TEST_F(WorkflowTest, TheWorkflowGetsExactlyTheFilesAndFailuresAreTold)
{
    // The script records its argument count and first argument, then lists that file. The exit
    // status of ls is the script's own, so a path that does not exist would make the workflow
    // fail.
    script(QStringLiteral("record.sh"),
           "printf '%s|%s' \"$#\" \"$1\" > '" + record.toUtf8() + "'\nls -l \"$1\"\n");
    script(QStringLiteral("broken.sh"), "echo broken; exit 3\n");
    // The name holds spaces and a semicolon. If the path went through a shell unquoted, it would
    // be split up and the record would not read "1|" followed by the full path.
    const QString pdf = plenwick::test::tempPath(QStringLiteral("card; rm -rf x.pdf"));
    // An empty file is enough: the script only lists it, and ls needs it to exist.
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
    // The script's exit status, 3, has to appear in the message.
    EXPECT_TRUE(error.contains(QStringLiteral("3"))) << qPrintable(error);
    // A name that climbs out of the folder, one that does not exist and an absolute path. The last
    // names a real program on a Unix system, so its existence alone must not be enough.
    for (const char* refused : {"../record.sh", "missing.sh", "/bin/sh"}) {
        // Cleared on each turn, so that the message checked below comes from this call and not
        // from the one before.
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
    // script() writes into folder, so it is pointed at the services folder, where the export finds
    // "copy.sh" by its bare name.
    folder = services;
    // The script notes the path it was given, copies that file next to the record and then fails
    // on purpose. The copy outlives the temporary PDF and shows that the script did run on a real
    // file.
    script(QStringLiteral("copy.sh"), "printf '%s' \"$1\" > '" + record.toUtf8() +
                                          "'\ncp \"$1\" '" + record.toUtf8() + ".pdf'\nexit 1\n");
    ExportOptions options;
    options.pdfFilterPath = QStringLiteral("copy.sh");
    const QString target = plenwick::test::tempPath(QStringLiteral("card.pdf"));
    QString error, workflowError;
    // The export counts as done once the target is written. The workflow's failure travels in its
    // own string and does not turn the result to false.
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
    // The path noted by the script no longer exists, so the export removes its temporary PDF even
    // when the workflow fails.
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_FALSE(workflowError.isEmpty());
    // Takes copy.sh away together with the folder, so that it is not offered as a workflow
    // afterwards.
    QDir(services).removeRecursively();
}

// A red picture of w × h points at (x, y).
CQVComponent* redPicture(double x, double y, double w, double h)
{
    // One pixel per point. The sizes are cut to whole numbers, which loses nothing for the 60 × 40
    // and 20 × 20 pictures used here.
    QImage pixels(int(w), int(h), QImage::Format_RGB32);
    pixels.fill(Qt::red);
    auto* picture = new CQVPicture(CDDPicture(platform::Image::fromBitmap(pixels, QSizeF(w, h))));
    picture->SetOrigin(x, y);
    picture->SetSize(w, h);
    // The caller must either pass the picture to a document with AddObject or delete it.
    return picture;
}

// Data that cannot be decoded gives a null image of size 0 × 0, so the callers' size checks also
// catch a broken file.
QImage decoded(const QByteArray& data, const char* format)
{
    QBuffer buffer(const_cast<QByteArray*>(&data));
    QImageReader reader(&buffer, format);
    return reader.read();
}

// The product document with a card of 252 × 144 points: a picture and a
// text on the front, a text on the back.
class DocumentExportTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        document = std::make_unique<CDocument>();
        CQVCoreDoc* model = document->qvDocument();
        model->setDocumentSizeX(252, 0, false);
        model->setDocumentSizeY(144, 0, false);
        model->AddObject(redPicture(10, 10, 60, 40), 0, false, false, 0, nullptr);
        auto* front = new CQVText(20, 80, 200, 40, nullptr, false);
        front->SetString(CDDString(QStringLiteral("Front Side Text")));
        model->AddObject(front, 0, false, false, 0, nullptr);
        auto* back = new CQVText(20, 40, 200, 40, nullptr, false);
        back->SetString(CDDString(QStringLiteral("Back Side Text")));
        model->AddObject(back, 1, false, false, 0, nullptr);
        // The document owns the controller; this pointer is kept only so that tests can change the
        // side. It is valid until TearDown() resets the document.
        window = new SideWindow(counts);
        document->addWindowController(std::unique_ptr<IDocumentWindowController>(window));
    }
    // The document goes first, while what the base fixture set up is still there.
    void TearDown() override
    {
        document.reset();
        DocumentFixture::TearDown();
    }
    // A window whose shown side the test chooses. The document asks currentSide() when it exports.
    struct SideWindow : FakeWindowController
    {
        using FakeWindowController::FakeWindowController;
        int currentSide() const override { return side; }
        int side = 0;
    };
    static std::unique_ptr<Poppler::Document> pdfAt(const QString& path)
    {
        return Poppler::Document::load(path);
    }
    // Declared before the document, so it is destroyed after it; the window inside the document
    // was built on these counts.
    WindowCounts counts;
    std::unique_ptr<CDocument> document;
    SideWindow* window = nullptr;
};

TEST_F(DocumentExportTest, DataOfTypeFollowsTheStoredOptionsOnlyDuringAnExport)
{
    ExportOptions tiff;
    tiff.resolution = 300;
    tiff.bleedsSize = 9;
    tiff.useBleeds = true;
    tiff.storeForFormat(ExportOptions::kFormatTIFF);
    // Copies the TIFF options, so bleedsSize is still 9 while useBleeds is off. That tells apart a
    // renderer that looks at the flag from one that looks at the size alone.
    ExportOptions ignoredBleed = tiff;
    ignoredBleed.useBleeds = false;
    ignoredBleed.resolution = 144;
    ignoredBleed.storeForFormat(ExportOptions::kFormatJPEG);

    struct Case
    {
        bool exporting;
        QString format;
        QSize pixels;
        double dpi;
    };
    const Case cases[] = {
        // Outside an export: 600 dpi, no bleed, the size in pixels.
        {false, ExportOptions::kFormatTIFF, {2100, 1200}, 72},
        {true, ExportOptions::kFormatTIFF, {1125, 675}, 300},
        // "UseBleeds" off ignores "BleedsSize".
        {true, ExportOptions::kFormatJPEG, {504, 288}, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString() + (c.exporting ? " export" : ""));
        document->setExport(c.exporting);
        QString error;
        const QByteArray data = document->dataOfType(c.format, &error);
        ASSERT_FALSE(data.isEmpty()) << qPrintable(error);
        if (c.format == ExportOptions::kFormatTIFF) {
            const TiffFacts facts = readTiff(data);
            EXPECT_EQ(QSize(int(facts.width), int(facts.height)), c.pixels);
            EXPECT_NEAR(facts.xres, c.dpi, 0.01);
        } else {
            const QImage image = decoded(data, "jpeg");
            EXPECT_EQ(image.size(), c.pixels);
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.dpi, 1);
        }
    }

    // The window's side is the one exported.
    document->setExport(false);
    // From here on the document takes the back as its current side.
    window->side = 1;
    const QByteArray eps = document->dataOfType(ExportOptions::kFormatEPS, nullptr);
    ASSERT_FALSE(eps.isEmpty());
    // The side is an argument here, 1 for the back, and no drawer is passed.
    const std::unique_ptr<Poppler::Document> back =
        Poppler::Document::loadFromData(CCDocumentExport::PDFDataForComponents(
            nullptr, document->qvDocument(), 0, false, 1, nullptr));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->page(0)->text(QRectF()).contains(QStringLiteral("Back Side")));

    // PDF is never data; an unknown type is refused; the native type is the
    // flat archive of the whole design.
    for (const QString& refused : {ExportOptions::kFormatPDF, QStringLiteral("image/x-pict")}) {
        QString error;
        EXPECT_TRUE(document->dataOfType(refused, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty()) << refused.toStdString();
    }
    // The bytes are parsed as a property list, and the key shows that they are a design archive
    // rather than a rendering.
    const QVariantMap archive =
        platform::plist::read(document->dataOfType(type(), nullptr)).value.toMap();
    EXPECT_TRUE(archive.contains(QStringLiteral("Bundle Version")));
}

TEST_F(DocumentExportTest, AnExportReplacesTheFileOnlyWhenComplete)
{
    const QString folder = path(QStringLiteral("exports"));
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/card.tiff");
    writeAll(target, "previous export");
    document->setExport(true);
    QString error;
    ASSERT_TRUE(document->writeToURL(target, ExportOptions::kFormatTIFF, &error))
        << qPrintable(error);
    // This test stores no TIFF options, and the width is that of 600 dpi without bleed: 252 × 600
    // / 72 = 2100.
    EXPECT_EQ(readTiff(readAll(target)).width, 2100u);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastExportDirectory")),
              QFileInfo(target).absolutePath());

    // A card too large to render leaves the previous file and says why.
    document->qvDocument()->setDocumentSizeX(10000, 0, false);
    const QByteArray before = readAll(target);
    error.clear();
    EXPECT_FALSE(document->writeToURL(target, ExportOptions::kFormatTIFF, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("pixels"))) << qPrintable(error);
    // Compared byte for byte with the earlier successful export, so neither truncation nor a
    // partial write would pass.
    EXPECT_EQ(readAll(target), before);
    // Hidden entries are listed too, since a temporary file may have a name that begins with a
    // dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("card.tiff")})
        << "no half-written file is left beside it";

    // A folder that cannot be written to is told.
    document->qvDocument()->setDocumentSizeX(252, 0, false);
    error.clear();
    EXPECT_FALSE(document->writeToURL(path(QStringLiteral("missing/card.jpg")),
                                      ExportOptions::kFormatJPEG, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DocumentExportTest, PDFExportDrawsACopyOfEverySideWithTheStoredOptions)
{
    ExportOptions pdf;
    pdf.bleedsSize = 9;
    pdf.useBleeds = true;
    pdf.storeForFormat(ExportOptions::kFormatPDF);
    const QString target = path(QStringLiteral("card.pdf"));
    document->setExport(true);
    QString error, workflowError;
    // By default only the side the window shows.
    window->side = 1;
    ASSERT_TRUE(document->writeToURL(target, ExportOptions::kFormatPDF, &error, &workflowError))
        << qPrintable(error);
    EXPECT_TRUE(workflowError.isEmpty());
    const std::unique_ptr<Poppler::Document> backOnly = pdfAt(target);
    ASSERT_TRUE(backOnly);
    ASSERT_EQ(backOnly->numPages(), 1);
    EXPECT_TRUE(backOnly->page(0)->text(QRectF()).contains(QStringLiteral("Back Side")));

    // With this off, each side becomes a page. The window still shows the back, yet the front
    // comes first, so page order follows the sides and not the window.
    CCEnvironment::setRenderCurrentPageOnly(false);
    ASSERT_TRUE(document->writeToURL(target, ExportOptions::kFormatPDF, &error, &workflowError))
        << qPrintable(error);
    const std::unique_ptr<Poppler::Document> reader = pdfAt(target);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->numPages(), 2);
    EXPECT_NEAR(reader->page(0)->pageSizeF().width(), 270, 1);
    EXPECT_TRUE(reader->page(0)->text(QRectF()).contains(QStringLiteral("Front Side")));
    EXPECT_TRUE(reader->page(1)->text(QRectF()).contains(QStringLiteral("Back Side")));
    // The picture is on the page: red under its middle.
    const QImage page = reader->page(0)->renderToImage(72, 72);
    // The picture lies at (10, 10) and is 60 × 40, so its middle is (40, 30); with the 9 points of
    // bleed that is pixel (49, 39).
    const QColor middle = page.pixelColor(9 + 40, 9 + 30);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastExportDirectory")),
              QFileInfo(target).absolutePath());
}

TEST_F(DocumentExportTest, FlatArchivesRoundTripObjectsAndWholeDesigns)
{
    // Page objects: the same objects at the same places.
    const std::vector<CQVComponent*>& front = document->qvDocument()->GetComponents(0, false, false, 0);
    // Only the objects of the front are archived here, not the document around them.
    const QByteArray data = document->documentDataForComponents(&front);
    std::vector<CQVComponent*> read;
    // The objects read are new ones and belong to the caller, who deletes them below.
    ASSERT_TRUE(CCDocument::listObjectsWithData(data, read));
    ASSERT_EQ(read.size(), 2u);
    // The order is kept as well: the picture at x = 10 comes first, then the text at y = 80.
    EXPECT_DOUBLE_EQ(read[0]->GetOriginX(), 10);
    EXPECT_DOUBLE_EQ(read[1]->GetOriginY(), 80);
    // Their text too, as a reader of their rendering sees it.
    const std::unique_ptr<Poppler::Document> rendered = Poppler::Document::loadFromData(
        CCDocumentExport::PDFDataForComponents(&read, nullptr, 0, false, 0, nullptr));
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(rendered->page(0)->text(QRectF()).contains(QStringLiteral("Front Side Text")));
    for (CQVComponent* object : read)
        delete object;

    // An archive without "Components" reads as complete and empty.
    read.clear();
    EXPECT_TRUE(CCDocument::listObjectsWithData(
        platform::plist::write(QVariantMap{{QStringLiteral("Bundle Version"), qint64(500)}},
                               platform::plist::Format::Xml),
        read));
    EXPECT_TRUE(read.empty());

    // The whole design: a copy of its own class with both sides.
    QString error;
    const std::unique_ptr<CQVCoreDoc> copy = document->copyOfModel(&error);
    ASSERT_TRUE(copy) << qPrintable(error);
    EXPECT_NE(dynamic_cast<CQVDocument*>(copy.get()), nullptr);
    EXPECT_DOUBLE_EQ(copy->getDocumentSizeX(0, false), 252);
    EXPECT_EQ(copy->GetComponents(0, false, false, 0).size(), 2u);
    EXPECT_EQ(copy->GetComponents(1, false, false, 0).size(), 1u);
    // A different address shows that the copy has its own objects and does not share those of the
    // original.
    EXPECT_NE(copy->GetComponents(0, false, false, 0)[0], front[0]);
}

TEST_F(DocumentExportTest, ClipboardFlavoursRenderTheCopiedObjects)
{
    // Two pictures with a gap between them.
    std::vector<CQVComponent*> objects{redPicture(0, 0, 20, 20), redPicture(60, 0, 20, 20)};
    // The cache holds archived bytes, so the originals can be deleted right away and each flavour
    // is rendered from the archive.
    document->setCacheOfCompsForPasteBoard(document->documentDataForComponents(&objects));
    for (CQVComponent* object : objects)
        delete object;

    QString error;
    const QByteArray pdf =
        document->pasteboardProvideDataForType(CCDocument::kPasteboardPDFType, &error);
    const std::unique_ptr<Poppler::Document> reader = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(reader) << qPrintable(error);
    // The page spans both pictures and the gap: from 0 to 60 + 20 = 80 points.
    EXPECT_NEAR(reader->page(0)->pageSizeF().width(), 80, 1);

    // TIFF at 150 dpi keeps the gap transparent; PNG lies on white.
    const QByteArray tiff = document->pasteboardProvideDataForType(CCDocument::kPasteboardTIFFType);
    const TiffFacts facts = readTiff(tiff);
    // 80 × 150 / 72 = 166.67, cut to 166; the height is 20 × 150 / 72 = 41.67, cut to 41.
    EXPECT_EQ(facts.width, 166u);
    EXPECT_NEAR(facts.xres, 150, 0.05);
    EXPECT_EQ(facts.extra, EXTRASAMPLE_UNASSALPHA);
    // Pixel 83 is the middle of the picture, at about 40 points, and the gap runs from 20 to 60.
    // Pixel 10 is at about 5 points, inside the first red square.
    EXPECT_EQ(facts.alphaAt(83, 20), 0);
    EXPECT_EQ(facts.alphaAt(10, 20), 255);
    const QImage png = decoded(document->pasteboardProvideDataForType(CCDocument::kPasteboardPNGType), "png");
    ASSERT_EQ(png.size(), QSize(166, 41));
    EXPECT_EQ(png.pixelColor(83, 20), QColor(Qt::white));
    EXPECT_GT(png.pixelColor(10, 20).red(), 200);
    EXPECT_LT(png.pixelColor(10, 20).green(), 60);

    // Other types, and a cache another owner cleared, give nothing.
    EXPECT_TRUE(document->pasteboardProvideDataForType(QStringLiteral("image/x-pict")).isEmpty());
    // Losing the clipboard drops the cache, so even a type that worked above now gives no data and
    // an error.
    document->pasteboardChangedOwner();
    error.clear();
    EXPECT_TRUE(document->pasteboardProvideDataForType(CCDocument::kPasteboardTIFFType, &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
