/*
 * Turns page objects or one side of a card into picture or page data along two paths. For bitmaps,
 * sourceFor picks the rectangle and the component lists, bitmapImageRepForComponents paints them,
 * and the JPEG and TIFF functions encode the image. For pages, pdfPage puts the same source into a
 * rendering view, pdfOf prints that view to memory, and the EPS function converts the resulting
 * PDF. A whole document goes through a write operation straight to a file. Failures come back as
 * an empty result with a text in *error, so callers test the result before using it.
 */
#include "document/CCDocumentExport.h"

#include "document/PTAutomatorWorkflow.h"
#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "layouts/CCPDFWriteOperation.h"
#include "layouts/CCRenderingView.h"
#include "layouts/CardSideRenderer.h"
#include "layouts/PrintJob.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/QVComponentGeometry.h"
#include "objects/CQVFileField.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <lcms2.h>
#include <memory>
#include <optional>
#include <poppler-qt6.h>
#include <tiffio.h>

namespace CCDocumentExport {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CCDocumentExport", text);
}

// T() is the failure value (a null QImage, an empty QByteArray or false), so a caller can return
// this call directly. The reason is logged even when no error string was given.
template <typename T> T failed(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    qWarning().noquote() << "Export:" << reason;
    return T();
}

using ComponentList = CQVCoreDoc::ComponentList;

// What a renderer draws: its rectangle, whether it is a whole card, and the
// four lists (master background and foreground, page background and
// foreground), pointing into the document or at the given objects.
struct Source
{
    // In points. For a card it starts at 0,0 and includes the bleed on both sides; for loose
    // objects it is their bounding box and may start anywhere.
    QRectF rect;
    bool wholeCard = false;
    const ComponentList* masterBack = nullptr;
    const ComponentList* masterFore = nullptr;
    const ComponentList* back = nullptr;
    const ComponentList* fore = nullptr;
    // A copy of the caller's pointer list, not of the components. For loose objects `fore` points
    // at this member, so a filled Source must not be copied or moved.
    ComponentList objects;
};

// A document takes precedence: when both are given, the objects are ignored. After false the
// source may be half filled and must not be drawn. The reason goes to *error here without being
// logged.
bool sourceFor(Source& source, const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
               double bleed, int side, QString* error)
{
    if (document) {
        const QSizeF size = cardside::sizeWithBleed(*document, side, bleed);
        if (size.isEmpty()) {
            if (error)
                *error = tr("The card has no side %1 to export.").arg(side + 1);
            return false;
        }
        source.rect = QRectF(QPointF(0, 0), size);
        source.wholeCard = true;
        // Without a master page both master pointers stay null, which drawList and pdfPage take as
        // an absent layer.
        if (document->doesPageHasMasterPage(side)) {
            // The master page shows the numbers of the page it lies under.
            document->validateMasterPageObjectsValueForPage(side);
            source.masterBack = &document->GetMasterPageComponentsForPage(side, true);
            source.masterFore = &document->GetMasterPageComponentsForPage(side, false);
        }
        source.back = &document->GetComponents(side, true, false, 0);
        source.fore = &document->GetComponents(side, false, false, 0);
        return true;
    }
    if (!objects || objects->empty()) {
        if (error)
            *error = tr("There is nothing to export.");
        return false;
    }
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, *objects, false);
    source.rect = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    source.objects = *objects;
    source.fore = &source.objects;
    // The negated comparisons also refuse NaN, which `<= 0` would let through. Bounds with a
    // height of exactly 0 fail as well.
    if (!(source.rect.width() > 0) || !(source.rect.height() > 0)) {
        if (error)
            *error = tr("The objects have no size to export.");
        return false;
    }
    return true;
}

// While an export draws a card, its data-file fields hold their first
// record, as the first printed card does (on the canvas they stay empty and
// show their label, which output leaves out, so they would export as
// nothing). They are emptied again afterwards.
class FirstRecordOfDataFiles
{
public:
    explicit FirstRecordOfDataFiles(std::initializer_list<const ComponentList*> lists)
        : FirstRecordOfDataFiles(std::vector<const ComponentList*>(lists))
    {}
    // Null entries are allowed, because a card without a master page passes null for its two
    // master lists.
    explicit FirstRecordOfDataFiles(const std::vector<const ComponentList*>& lists)
    {
        for (const ComponentList* list : lists) {
            if (!list)
                continue;
            for (CQVComponent* component : GetRespondingComponentsFromComponents(*list, qvSituationMembers)) {
                auto* field = dynamic_cast<CQVFileField*>(component);
                // A field without records is neither changed nor remembered, so the destructor
                // leaves it alone.
                if (!field || !field->dataArray() || field->dataArray()->isEmpty())
                    continue;
                field->SetValue(1);
                m_fields.push_back(field);
            }
        }
    }
    // The fields are held as bare pointers, so the components must outlive this object. Being a
    // destructor, it also empties the fields when the export leaves early with an error.
    ~FirstRecordOfDataFiles()
    {
        for (CQVFileField* field : m_fields)
            field->Reset();
    }
    // A copy would reset the same fields twice, the first time while the other holder still needs
    // their record.
    FirstRecordOfDataFiles(const FirstRecordOfDataFiles&) = delete;
    FirstRecordOfDataFiles& operator=(const FirstRecordOfDataFiles&) = delete;

private:
    std::vector<CQVFileField*> m_fields;
};

// The first object in the list is painted first, so later ones lie on top of it.
void drawList(const ComponentList* list, CDDDrawer& drawer)
{
    if (!list)
        return;
    for (CQVComponent* object : *list)
        object->Draw(&drawer, false, false, true);
}

// Painting over an opaque canvas blends soft edges with white. A plain format conversion would
// only drop the alpha, and fully transparent areas would turn black.
QImage flattenedOnWhite(const QImage& image, QImage::Format format)
{
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    {
        // The block ends the painter before the image is read and converted.
        QPainter painter(&white);
        painter.drawImage(0, 0, image);
    }
    // A new image does not inherit the resolution, so it is carried over for encoders that store
    // it.
    white.setDotsPerMeterX(image.dotsPerMeterX());
    white.setDotsPerMeterY(image.dotsPerMeterY());
    return white.convertToFormat(format);
}

// An inch is 0.0254 m, so 11811 dots per metre give 299.9994 dpi. Only the horizontal resolution
// is read here.
double dpiOf(const QImage& image)
{
    return image.dotsPerMeterX() * 0.0254;
}

// A renderer's view: the page objects of the source in a rendering view of
// its rectangle, the card grown by the bleed in the margin.
struct PdfPage
{
    Source source;
    // Copies of the source's lists, so that the view can be given a valid address for all four,
    // with an empty list where the source has null.
    ComponentList fore, back, masterFore, masterBack;
    std::unique_ptr<FirstRecordOfDataFiles> records;
    // Declared last and so destroyed first, before the records are reset and before the lists
    // whose addresses it was given go away.
    std::unique_ptr<CCRenderingView> view;
};

// forPdf separates the two callers: a PDF page may be turned on its side and may ask for the FIM
// barcode, an EPS page does neither. The page is made on the heap so that the list addresses
// handed to the view stay fixed when it is returned.
std::unique_ptr<PdfPage> pdfPage(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                 double bleed, bool cutMarks, int side, CDDDrawer* drawer,
                                 bool forPdf, QString* error)
{
    auto page = std::make_unique<PdfPage>();
    if (!sourceFor(page->source, objects, document, bleed, side, error))
        return nullptr;
    const Source& s = page->source;
    page->fore = s.fore ? *s.fore : ComponentList();
    page->back = s.back ? *s.back : ComponentList();
    page->masterFore = s.masterFore ? *s.masterFore : ComponentList();
    page->masterBack = s.masterBack ? *s.masterBack : ComponentList();
    // Only whole cards get first records; loose objects are drawn with the values they have. The
    // holder is kept in the page because the drawing happens later, in pdfOf.
    if (s.wholeCard)
        page->records = std::make_unique<FirstRecordOfDataFiles>(
            std::initializer_list<const ComponentList*>{&page->masterBack, &page->masterFore, &page->back, &page->fore});
    QRectF frame = s.rect;
    int rotateMode = 0;
    std::optional<QPainterPath> clip;
    if (s.wholeCard) {
        // A card taller than wide lies sideways on a landscape page.
        if (forPdf && drawer && drawer->mPrintShopUpload && frame.height() > frame.width()) {
            // A card of 144 × 252 gets a frame of 252 × 144, and rotateMode tells the view about
            // the turn.
            frame = QRectF(0, 0, frame.height(), frame.width());
            rotateMode = 1;
        }
        // Made from the card itself, so it stays in unturned coordinates even when the frame was
        // swapped above. Loose objects have no clip.
        clip = cardside::clipPath(*document, side, bleed);
    }
    const bool fim = forPdf && document && document->isFIMBarcodeAllow();
    // Loose objects pass a bleed of 0, whatever the caller asked for, since their rectangle was
    // not grown by one.
    page->view = CCRenderingView::initWithFrame(frame, s.wholeCard ? bleed : 0.0, &page->fore,
                                                &page->back, clip, cutMarks, rotateMode, fim, 1.0,
                                                drawer);
    page->view->setMasterComponents(&page->masterFore, &page->masterBack);
    return page;
}

QByteArray pdfOf(PdfPage& page, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block destroys the job and the writer before the bytes are returned, so that
        // everything the writer still holds has reached the buffer.
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit equals one point, the unit of the view's frame.
        writer.setResolution(72);
        writer.setCreator(QCoreApplication::applicationName());
        PrintJob job(*page.view);
        if (!job.run(writer))
            return failed<QByteArray>(error, job.lastError());
    }
    return bytes;
}

} // namespace

// A fixed system path. When nothing can be read there, CMYK TIFF export fails with this path in
// its message; RGB export does not need it.
QString cmykProfilePath()
{
    return QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
}

QImage bitmapImageRepForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                   double bleed, bool printCutMarks, int side, int colorMode,
                                   CDDDrawer* drawer, QString* error)
{
    Source source;
    // A negative, infinite or NaN bleed counts as no bleed instead of failing the export.
    if (!std::isfinite(bleed) || bleed < 0)
        bleed = 0;
    if (!sourceFor(source, objects, document, bleed, side, error))
        return QImage();
    // Pixels per point. A missing drawer, or a scale that is zero, negative, NaN or infinite,
    // gives 1.
    const double s = drawer && drawer->mScale > 0 && std::isfinite(drawer->mScale) ? drawer->mScale
                                                                                   : 1.0;
    // Rounded down, so a partial pixel at the edge is dropped: at scale 2 a width of 100.3 points
    // becomes 200 pixels.
    const double pw = std::floor(s * source.rect.width());
    const double ph = std::floor(s * source.rect.height());
    if (!(pw >= 1) || !(ph >= 1))
        return failed<QImage>(error, tr("The picture to export is empty."));
    // Tested as doubles, before the casts to int that a huge value would overflow. 20000 × 7500 is
    // exactly 150 million pixels and passes; 15000 × 15000 respects the side limit but makes 225
    // million and fails.
    if (pw > kMaxSide || ph > kMaxSide || pw * ph > double(kMaxPixels))
        return failed<QImage>(error, tr("The picture to export would be %1 × %2 pixels, more "
                                        "than can be made; choose a lower resolution.")
                                         .arg(qint64(pw))
                                         .arg(qint64(ph)));
    QImage image(int(pw), int(ph), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return failed<QImage>(error, tr("There is not enough memory for the picture to export."));
    // A new QImage has undefined contents, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);

    CDDDrawer ownDrawer(false);
    CDDDrawer& d = drawer ? *drawer : ownDrawer;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A caller's drawer may already be at work on another painter. Both values are put back at
        // the end of the block, since this painter dies there and the drawer would otherwise keep
        // a dangling pointer.
        QPainter* previous = d.painter();
        const CDDDrawer::Target previousTarget = d.target();
        d.setPainter(&painter, CDDDrawer::Target::Bitmap);
        // The last transform applies to a point first. With a bleed of 9 and scale 2 the card's
        // corner (0,0) moves to (9,9) and lands on pixel (18,18); an object box starting at
        // (30,40) is shifted so that this corner lands on pixel (0,0).
        painter.scale(s, s);
        painter.translate(-source.rect.topLeft());
        if (source.wholeCard)
            painter.translate(bleed, bleed);
        painter.save();
        if (source.wholeCard) {
            painter.setClipPath(cardside::clipPath(*document, side, bleed), Qt::IntersectClip);
            // The origin is now the card's corner, so the fill starts at minus the bleed to cover
            // the whole rectangle. The clip still applies: pixels outside the card's outline stay
            // transparent.
            if (d.mWhiteBackground)
                painter.fillRect(QRectF(-bleed, -bleed, source.rect.width(), source.rect.height()),
                                 Qt::white);
        }
        // Lives until the end of the painter block, so the fields keep their record until all four
        // lists are drawn.
        std::optional<FirstRecordOfDataFiles> records;
        if (source.wholeCard)
            records.emplace(std::initializer_list<const ComponentList*>{source.masterBack, source.masterFore,
                                                                          source.back, source.fore});
        // The order is the stacking order, bottom first: the whole master page lies under the
        // page, so even a master foreground object is covered by the page's background.
        drawList(source.masterBack, d);
        drawList(source.masterFore, d);
        drawList(source.back, d);
        drawList(source.fore, d);
        // Takes the card's clip off so that it cannot cut the marks, while the scale and shifts
        // set before save() stay in force.
        painter.restore();
        if (printCutMarks) {
            painter.setPen(QPen(Qt::black, CCRenderingView::kCutMarkWidth, Qt::SolidLine, Qt::FlatCap));
            // The marks need the trimmed size: a rectangle 270 wide with a bleed of 9 gives a card
            // 252 wide.
            const std::vector<QLineF> lines = CCRenderingView::cutMarkLines(
                source.rect.width() - 2 * bleed, source.rect.height() - 2 * bleed, bleed);
            painter.drawLines(lines.data(), int(lines.size()));
        }
        d.setPainter(previous, previousTarget);
    }
    // The resolution the picture carries: its size in points.
    const double dpi = (d.mWhiteBackground || d.mExporting) ? 72.0 * s : 72.0;
    // QImage stores whole dots per metre: 300 dpi becomes 11811. When neither flag is set the
    // picture claims 72 dpi at any scale, so at scale 2 it shows at twice its natural size.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // The bitmap is RGB in every mode; the conversion to CMYK happens in TIFFDataForImage.
    Q_UNUSED(colorMode);
    return image;
}

QByteArray JPEGDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                 double bleed, bool printCutMarks, int side,
                                 double compressionFactor, int colorMode, CDDDrawer* drawer,
                                 QString* error)
{
    const QImage image = bitmapImageRepForComponents(objects, document, bleed, printCutMarks, side,
                                                     colorMode, drawer, error);
    // The bitmap step has already reported its reason, which a second message here would
    // overwrite.
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    const double factor = std::isfinite(compressionFactor) ? compressionFactor : 7.0;
    // Factor 7 gives quality 70 and 12 is held at 100. The lower limit matters too, because
    // QImageWriter takes a quality of -1 as its own default.
    writer.setQuality(int(std::lround(std::clamp(factor, 0.0, 10.0) * 10.0)));
    // JPEG has no alpha: the picture lies on white.
    if (!writer.write(flattenedOnWhite(image, QImage::Format_RGB32)))
        return failed<QByteArray>(error, tr("The JPEG picture cannot be made: %1")
                                             .arg(writer.errorString()));
    return bytes;
}

QByteArray TIFFDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                 double bleed, bool printCutMarks, int side, bool useCompression,
                                 int colorMode, CDDDrawer* drawer, QString* error)
{
    const QImage image = bitmapImageRepForComponents(objects, document, bleed, printCutMarks, side,
                                                     colorMode, drawer, error);
    if (image.isNull())
        return QByteArray();
    return TIFFDataForImage(image, useCompression, colorMode, error);
}

// Both modes end in four 8-bit samples a pixel, either red, green, blue and alpha or the four
// inks, so most tags and the row loop are shared.
QByteArray TIFFDataForImage(const QImage& image, bool useCompression, int colorMode,
                            QString* error)
{
    if (image.isNull())
        return failed<QByteArray>(error, tr("The picture to export is empty."));
    const bool cmyk = colorMode == ExportOptions::kColorModelCMYK;
    QImage pixels;
    std::vector<unsigned char> converted;
    QByteArray profile;
    if (cmyk) {
        QFile file(cmykProfilePath());
        if (!file.open(QIODevice::ReadOnly))
            return failed<QByteArray>(error, tr("The CMYK colour profile %1 cannot be read: %2")
                                                 .arg(cmykProfilePath(), file.errorString()));
        // These bytes are used twice, to build the transform and to be embedded in the file, so
        // they must live until the tags are written.
        profile = file.readAll();
        pixels = flattenedOnWhite(image, QImage::Format_RGB888);
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE target = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
        cmsHTRANSFORM transform =
            srgb && target ? cmsCreateTransform(srgb, TYPE_RGB_8, target, TYPE_CMYK_8,
                                                INTENT_PERCEPTUAL, 0)
                           : nullptr;
        // A finished lcms2 transform no longer needs its profiles. Closing them before the
        // transform is tested also frees them when it could not be made.
        if (srgb)
            cmsCloseProfile(srgb);
        if (target)
            cmsCloseProfile(target);
        if (!transform)
            return failed<QByteArray>(error, tr("The CMYK colour profile cannot be used."));
        // The sizes are widened to size_t first, so that the product cannot overflow an int.
        converted.resize(size_t(pixels.width()) * size_t(pixels.height()) * 4);
        // Converted row by row because QImage pads its rows to four bytes: five RGB pixels take 15
        // bytes but occupy 16, while `converted` has no padding.
        for (int y = 0; y < pixels.height(); ++y)
            cmsDoTransform(transform, pixels.constScanLine(y),
                           converted.data() + size_t(y) * size_t(pixels.width()) * 4,
                           cmsUInt32Number(pixels.width()));
        cmsDeleteTransform(transform);
    } else {
        // The alpha must be unmultiplied to match EXTRASAMPLE_UNASSALPHA below; premultiplied
        // colours under that tag would darken the soft edges.
        pixels = image.convertToFormat(QImage::Format_RGBA8888);
    }

    // libtiff writes files: a private folder holds it for the moment.
    QTemporaryDir folder;
    if (!folder.isValid())
        return failed<QByteArray>(error, tr("No temporary folder for the TIFF picture."));
    const QString path = folder.filePath(QStringLiteral("export.tiff"));
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return failed<QByteArray>(error, tr("The TIFF picture cannot be made."));
    const uint32_t w = uint32_t(pixels.width()), h = uint32_t(pixels.height());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, useCompression ? COMPRESSION_LZW : COMPRESSION_NONE);
    // For a request of 0 libtiff picks the rows per strip from the size of one row, so the width
    // and sample tags have to be set before this.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(dpiOf(image)));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(image.dotsPerMeterY() * 0.0254));
    if (cmyk) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
        // TIFFSetField is variadic and reads a 32-bit count here, so the cast is needed for the
        // 64-bit size.
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.constData());
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        // Declares the fourth sample as alpha, since the RGB photometric accounts for only three.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    bool ok = true;
    // Stops at the first row that fails. The result is tested after TIFFClose, so the handle is
    // released either way.
    for (uint32_t y = 0; y < h && ok; ++y) {
        void* row = cmyk ? static_cast<void*>(converted.data() + size_t(y) * w * 4)
                         : static_cast<void*>(const_cast<uchar*>(pixels.constScanLine(int(y))));
        ok = TIFFWriteScanline(tiff, row, y, 0) == 1;
    }
    // Closing writes out buffered strips and the directory; the file is not complete for reading
    // back until then.
    TIFFClose(tiff);
    if (!ok)
        return failed<QByteArray>(error, tr("The TIFF picture cannot be written."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed<QByteArray>(error, tr("The TIFF picture cannot be read back."));
    // Read into memory before the folder's destructor deletes the file.
    return file.readAll();
}

QByteArray PDFDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                double bleed, bool printCutMarks, int side, CDDDrawer* drawer,
                                QString* error)
{
    // The page owns the lists, the field records and the view, so it has to stay alive until pdfOf
    // returns.
    std::unique_ptr<PdfPage> page =
        pdfPage(objects, document, bleed, printCutMarks, side, drawer, true, error);
    return page ? pdfOf(*page, error) : QByteArray();
}

QByteArray EPSDataForComponents(const std::vector<CQVComponent*>* objects, CQVCoreDoc* document,
                                double bleed, bool printCutMarks, int side, CDDDrawer* drawer,
                                QString* error)
{
    std::unique_ptr<PdfPage> page =
        pdfPage(objects, document, bleed, printCutMarks, side, drawer, false, error);
    if (!page)
        return QByteArray();
    const QByteArray pdf = pdfOf(*page, error);
    if (pdf.isEmpty())
        return QByteArray();
    std::unique_ptr<Poppler::Document> reader = Poppler::Document::loadFromData(pdf);
    if (!reader || reader->numPages() < 1)
        return failed<QByteArray>(error, tr("The EPS picture cannot be made."));
    const QSizeF size = reader->page(0)->pageSizeF();
    QByteArray eps;
    QBuffer buffer(&eps);
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<Poppler::PSConverter> converter(reader->psConverter());
    converter->setOutputDevice(&buffer);
    // The converter counts pages from 1, while page() above counts from 0.
    converter->setPageList({1});
    // The paper size takes whole points, so it is rounded up: a width of 252.5 becomes 253 and no
    // edge is lost.
    converter->setPaperWidth(int(std::ceil(size.width())));
    converter->setPaperHeight(int(std::ceil(size.height())));
    converter->setPSOptions(Poppler::PSConverter::PrintToEPS |
                            Poppler::PSConverter::HideAnnotations);
    if (!converter->convert() || eps.isEmpty())
        return failed<QByteArray>(error, tr("The EPS picture cannot be made."));
    return eps;
}

bool writePDFDataForDocument(CQVCoreDoc& document, double bleed, bool printCutMarks,
                             const QString& path, CDDDrawer& drawer, int currentSide,
                             const PrintSettings& printInfo, QString* error)
{
    // Side 0 supplies the frame, the clip and the paper size for the entire file.
    const QSizeF size = cardside::sizeWithBleed(document, 0, bleed);
    if (size.isEmpty())
        return failed<bool>(error, tr("The card has no size to export."));
    const QRectF frame(QPointF(0, 0), size);
    std::unique_ptr<CCRenderingView> view =
        CCRenderingView::initWithFrame(frame, &document, bleed, printCutMarks, 0,
                                       cardside::clipPath(document, 0, bleed), false, &drawer);
    // Sides count from 0 and the view's pages from 1, so side 0 is page 1.
    if (CCEnvironment::renderCurrentPageOnly())
        view->setRenderVisiblePage(currentSide + 1);
    PrintSettings settings = printInfo;
    // Only the paper is replaced in the caller's settings. ExactMatch keeps Qt from snapping the
    // card to a nearby standard size.
    settings.paper = QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    // Every side of this private copy shows its data-file fields' first record.
    std::vector<const ComponentList*> layers;
    // Collects page and master lists alike: a card with two sides and one master side gives six.
    // The pointers lead into the document, which must not change while they are in use.
    for (bool master : {false, true})
        for (int index = 0; index < document.getSidesCount(master); ++index)
            for (bool background : {true, false})
                layers.push_back(&document.GetComponents(index, background, master, 0));
    // Has to outlive runOperation, because the fields are read while the operation draws.
    const FirstRecordOfDataFiles records(layers);
    try {
        std::unique_ptr<CCPDFWriteOperation> operation =
            CCPDFWriteOperation::operationWithView(*view, path, settings);
        if (operation->runOperation())
            return true;
        return failed<bool>(error, operation->lastError());
    } catch (const CCPDFWriteOperationExistsException&) {
        // Turns the exception into an ordinary failure, so callers have only the result and the
        // text to look at.
        return failed<bool>(error, tr("Another PDF export is running; try again when it ends."));
    }
}

bool exportPDF(CQVCoreDoc& document, const ExportOptions& options, const QString& path,
               int currentSide, const PrintSettings& printInfo, QString* error,
               QString* workflowError)
{
    CDDDrawer drawer(false);
    // 600 dpi over 72 points an inch, about 8.33 pixels a point.
    drawer.mScale = 600.0 / 72.0;
    drawer.mDrawGlyphPath = options.convertTextToCurves;
    drawer.mExporting = true;
    const double bleed = options.bleed();
    // The document is drawn once: a second worker would meet the text
    // layouts the first one made, whose fonts belonged to that thread.
    if (!writePDFDataForDocument(document, bleed, options.printCutMarks, path, drawer,
                                 currentSide, printInfo, error))
        return false;
    // The file is already complete here, so nothing in this block changes the result; trouble with
    // the workflow goes to *workflowError alone.
    if (!options.pdfFilterPath.isEmpty()) {
        // The workflow gets a private copy, removed with its folder.
        QTemporaryDir folder;
        QString reason;
        // The copy keeps the exported file's name; export.pdf is used only when the path has no
        // name part.
        const QString name = QFileInfo(path).fileName();
        const QString temporary = folder.filePath(name.isEmpty() ? QStringLiteral("export.pdf") : name);
        if (!folder.isValid() || !QFile::copy(path, temporary))
            reason = tr("The PDF for the workflow cannot be written.");
        else
            PTAutomatorWorkflow::executeWorkflow(options.pdfFilterPath, {temporary}, &reason);
        // Assigned after success too, so that an older message does not linger in the caller's
        // string.
        if (workflowError)
            *workflowError = reason;
    }
    return true;
}

} // namespace CCDocumentExport
