// The document's export entry points (the file data of an export type, the
// export written to its file) and the flavours its copied page objects
// offer other programs.

#include "document/CCDocument.h"
#include "document/CCDocumentExport.h"
#include "document/IDocumentWindowController.h"
#include "environment/CAEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "layouts/ExportOptions.h"
#include "layouts/PrintSettings.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVReadReport.h"
#include "platform/plist/PropertyList.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CCDocument", text);
}

// Unlike the template of the same name in the export renderers, this one does not log the reason.
template <typename T> T failed(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return T();
}

// Page objects read from an archive, deleted with the holder.
struct ReadObjects
{
    std::vector<CQVComponent*> objects;
    // Frees the objects on every return path of the function that holds them. A copied holder
    // would delete them twice, so it is used as a plain local.
    ~ReadObjects()
    {
        for (CQVComponent* object : objects)
            delete object;
    }
};

// Pixels per point: 600 dpi is about 8.33 and 150 dpi about 2.08.
constexpr double kPasteboardPDFScale = 600.0 / 72.0;
constexpr double kPasteboardBitmapScale = 150.0 / 72.0;

} // namespace

// ---- Pasteboard flavours --------------------------------------------------------------------

const QStringList& CCDocument::pasteboardRenderedTypes()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    // provideDataForType refuses every type that is not in this list.
    static const QStringList types{kPasteboardPDFType, kPasteboardTIFFType, kPasteboardPNGType};
    return types;
}

// The archive is read into temporary objects, which are then rendered without a document. That
// selects the loose-object path of the renderers: the rectangle is the objects' bounds, with no
// bleed and no cut marks.
QByteArray CCDocument::provideDataForType(const QByteArray& archive, const QString& type,
                                          QString* error)
{
    if (!pasteboardRenderedTypes().contains(type))
        return failed<QByteArray>(error, tr("Page objects are not offered as \"%1\".").arg(type));
    ReadObjects read;
    QStringList problems;
    // Read problems are reported only when no object came out at all; if some did, those are
    // rendered.
    listObjectsWithData(archive, read.objects, &problems);
    if (read.objects.empty())
        return failed<QByteArray>(error, problems.isEmpty()
                                             ? tr("There are no page objects to render.")
                                             : problems.join(QLatin1Char('\n')));
    CDDDrawer drawer(false);
    if (type == kPasteboardPDFType) {
        drawer.mScale = kPasteboardPDFScale;
        return CCDocumentExport::PDFDataForComponents(&read.objects, nullptr, 0, false, 0, &drawer,
                                                      error);
    }
    drawer.mScale = kPasteboardBitmapScale;
    // The bitmaps carry their resolution, so that other programs paste them
    // at the objects' own size.
    drawer.mExporting = true;
    // Leaves before the white steps below, so the TIFF keeps transparency as its alpha channel.
    if (type == kPasteboardTIFFType)
        return CCDocumentExport::TIFFDataForComponents(&read.objects, nullptr, 0, false, 0, false,
                                                       ExportOptions::kColorModelRGB, &drawer,
                                                       error);
    // The bitmap renderer fills white for whole cards only, so this flag does not make loose
    // objects opaque. The painting onto `opaque` further down does that.
    drawer.mWhiteBackground = true;
    const QImage bitmap = CCDocumentExport::bitmapImageRepForComponents(
        &read.objects, nullptr, 0, false, 0, ExportOptions::kColorModelRGB, &drawer, error);
    if (bitmap.isNull())
        return QByteArray();
    // White under the transparent parts.
    QImage opaque(bitmap.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The painter has to end before the picture is encoded, hence the block.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, bitmap);
    }
    // The new image does not inherit the resolution. Here it is 150 dpi, stored as 5906 dots per
    // metre; without it the pasted picture would take another size.
    opaque.setDotsPerMeterX(bitmap.dotsPerMeterX());
    opaque.setDotsPerMeterY(bitmap.dotsPerMeterY());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(opaque))
        return failed<QByteArray>(
            error, tr("The PNG picture cannot be made: %1").arg(writer.errorString()));
    return png;
}

// ---- Export ---------------------------------------------------------------------------------

std::unique_ptr<CQVCoreDoc> CCDocument::makeModelDocument() const
{
    // A null result makes copyOfModel fail, and with it the PDF branch of writeToURL.
    return nullptr;
}

int CCDocument::currentSide() const
{
    const IDocumentWindowController* controller = windowController();
    // No window controller, or a negative side, counts as side 0, so the result can serve as an
    // index.
    return controller ? std::max(0, controller->currentSide()) : 0;
}

// Copies by a round trip: the design is archived to property-list bytes, parsed, and read into a
// new document. Only what the archive holds reaches the copy, and the two share no components.
std::unique_ptr<CQVCoreDoc> CCDocument::copyOfModel(QString* error) const
{
    std::unique_ptr<CQVCoreDoc> copy = makeModelDocument();
    if (!copy || !m_qvDoc)
        return failed<std::unique_ptr<CQVCoreDoc>>(error, tr("The design cannot be copied."));
    const QByteArray data = documentDataForComponents(nullptr);
    // Empty data skips the parser; the test below then catches both an empty archive and one that
    // does not parse.
    const platform::plist::ReadResult parsed =
        data.isEmpty() ? platform::plist::ReadResult()
                       : platform::plist::read(data, platform::plist::Root::Dictionary);
    if (data.isEmpty() || !parsed.ok())
        return failed<std::unique_ptr<CQVCoreDoc>>(error, tr("The design cannot be copied."));
    CDDArchive archive(false, packageTypeFlat, CDDString(QString()));
    archive.Attach(parsed.value.toMap());
    // Keep this declaration ahead of Serialize: the report is not passed in, yet it is asked
    // afterwards what went wrong in that read.
    CQVReadReport report;
    copy->Serialize(archive);
    // A partial copy is refused outright, since an export made from it would lack objects without
    // telling the user.
    if (report.isPartial())
        return failed<std::unique_ptr<CQVCoreDoc>>(
            error, tr("The design cannot be copied completely: %1")
                       .arg(report.problems().join(QLatin1Char('\n'))));
    return copy;
}

// The document's own type is answered first, through the archive, and does not reach the model
// check below. PDF is refused because it needs the file-based route in writeToURL; only TIFF, JPEG
// and EPS go on to the renderers.
QByteArray CCDocument::dataOfType(const QString& type, QString* error)
{
    if (type == CAEnvironment::productDocumentType()) {
        const QByteArray data = documentDataForComponents(nullptr);
        if (data.isEmpty())
            return failed<QByteArray>(error, tr("The design cannot be archived."));
        return data;
    }
    if (type == ExportOptions::kFormatPDF)
        return failed<QByteArray>(error, tr("PDF is written to its file by the PDF export."));
    if (type != ExportOptions::kFormatTIFF && type != ExportOptions::kFormatJPEG &&
        type != ExportOptions::kFormatEPS)
        return failed<QByteArray>(error, tr("The design cannot be exported as \"%1\".").arg(type));
    if (!m_qvDoc)
        return failed<QByteArray>(error, tr("The document has no design to export."));

    // Outside an export (a script asking for data): 600 dpi, no bleed, no
    // marks, quality 7, RGB, text as text.
    ExportOptions options;
    double compressionFactor = ExportOptions::kWindowCompressionFactor;
    // Only an export takes the settings kept for its format, including the JPEG factor; otherwise
    // the defaults above stand.
    if (m_export) {
        options = ExportOptions::forFormat(type);
        compressionFactor = options.writerCompressionFactor();
    }
    CDDDrawer drawer(false);
    // Dots per inch over 72 points: 600 dpi gives about 8.33 pixels a point.
    drawer.mScale = options.resolution / 72.0;
    drawer.mDrawGlyphPath = options.convertTextToCurves;
    // Also decides the resolution written into bitmaps: when false, and without a white
    // background, they claim 72 dpi however finely they were drawn.
    drawer.mExporting = m_export;
    const int side = currentSide();
    const double bleed = options.bleed();
    // The live document is drawn, not a copy, as the renderers called below finish their work
    // within this call. Its data-file fields are filled and emptied again meanwhile.
    CQVCoreDoc* model = m_qvDoc.get();
    if (type == ExportOptions::kFormatTIFF)
        return CCDocumentExport::TIFFDataForComponents(nullptr, model, bleed, options.printCutMarks,
                                                       side, options.useTIFFCompression,
                                                       options.colorModel, &drawer, error);
    if (type == ExportOptions::kFormatJPEG)
        return CCDocumentExport::JPEGDataForComponents(nullptr, model, bleed, options.printCutMarks,
                                                       side, compressionFactor, options.colorModel,
                                                       &drawer, error);
    return CCDocumentExport::EPSDataForComponents(nullptr, model, bleed, options.printCutMarks,
                                                  side, &drawer, error);
}

bool CCDocument::writeToURL(const QString& path, const QString& type, QString* error,
                            QString* workflowError, const PrintSettings* printInfo)
{
    // Cleared up front because a save of another type, or a failure before the workflow, leaves
    // this string untouched.
    if (workflowError)
        workflowError->clear();
    if (type != ExportOptions::kFormatPDF)
        return saveToPath(path, type, platform::SaveOperation::SaveTo, error);
    // The write operation draws on a worker: it gets a copy of its own.
    std::unique_ptr<CQVCoreDoc> copy = copyOfModel(error);
    // copyOfModel has already put its reason into *error.
    if (!copy)
        return false;
    if (!CCDocumentExport::exportPDF(*copy, ExportOptions::forFormat(ExportOptions::kFormatPDF),
                                     path, currentSide(), printInfo ? *printInfo : PrintSettings(),
                                     error, workflowError))
        return false;
    // Reached only when the PDF is complete. A failed workflow does not prevent it, since
    // exportPDF still answers true then.
    didWriteToPath(path, platform::SaveOperation::SaveTo);
    return true;
}
