#include "drawing/CDDImageRenderer.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <poppler-qt6.h>

using platform::Image;

namespace {

// The PDF reader is not reentrant: one document at a time, whatever thread.
std::recursive_mutex& readerMutex()
{
    static std::recursive_mutex m;
    return m;
}

// What was made of one vector image: its PDF data, the first page as
// recorded vector drawing, and the last rasterisation. The entry holds the
// image, so its identity cannot be reused while the entry lives.
struct VectorEntry
{
    Image image;
    QByteArray pdf;
    QSizeF pageSize;
    std::shared_ptr<QPicture> vector;
    QImage raster;
    bool failed = false;
};

constexpr size_t kCachedDocuments = 8;

std::list<VectorEntry>& entries()
{
    static std::list<VectorEntry> list;
    return list;
}

std::unique_ptr<Poppler::Document> loadDocument(const QByteArray& pdf)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    return document;
}

// The entry of a vector image, made on first use; callers hold readerMutex.
VectorEntry* entryFor(const Image& image)
{
    std::list<VectorEntry>& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->image.isSameImage(image)) {
            list.splice(list.begin(), list, it);
            return &list.front();
        }
    }
    VectorEntry entry;
    entry.image = image;
    entry.pdf = image.representation() == Image::Representation::Pdf
                    ? image.vectorData()
                    : CDDImageRenderer::convertEpsToPdf(image.vectorData());
    std::unique_ptr<Poppler::Document> document =
        entry.pdf.isEmpty() ? nullptr : loadDocument(entry.pdf);
    std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    if (page) {
        entry.pageSize = page->pageSizeF();
        document->setRenderBackend(Poppler::Document::QPainterBackend);
        auto picture = std::make_shared<QPicture>();
        QPainter recorder(picture.get());
        const bool ok = page->renderToPainter(&recorder, 72.0, 72.0);
        recorder.end();
        if (ok)
            entry.vector = std::move(picture);
    }
    entry.failed = !page || !(entry.pageSize.width() > 0) || !(entry.pageSize.height() > 0);
    list.push_front(std::move(entry));
    while (list.size() > kCachedDocuments)
        list.pop_back();
    return &list.front();
}

QImage rasterise(VectorEntry& entry, const QSize& pixels)
{
    if (!entry.raster.isNull() && entry.raster.size() == pixels)
        return entry.raster;
    std::unique_ptr<Poppler::Document> document = loadDocument(entry.pdf);
    std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    if (!page)
        return QImage();
    document->setRenderBackend(Poppler::Document::SplashBackend);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    document->setRenderHint(Poppler::Document::IgnorePaperColor, true);
    const double xres = 72.0 * pixels.width() / entry.pageSize.width();
    const double yres = 72.0 * pixels.height() / entry.pageSize.height();
    QImage image = page->renderToImage(xres, yres);
    if (image.isNull())
        return QImage();
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    entry.raster = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return entry.raster;
}

// The rectangle the whole image covers when `source` (image points, y down)
// fills `target`.
QRectF wholeImageRect(const QSizeF& imageSize, const QRectF& target, const QRectF* source)
{
    if (!source || !(source->width() > 0) || !(source->height() > 0))
        return target;
    const double kx = target.width() / source->width();
    const double ky = target.height() / source->height();
    return QRectF(target.x() - source->x() * kx, target.y() - source->y() * ky,
                  imageSize.width() * kx, imageSize.height() * ky);
}

} // namespace

bool CDDImageRenderer::draw(QPainter& painter, const Image& image, const QRectF& target,
                            const QRectF* source, bool asVector)
{
    if (!image.isValid() || target.isEmpty())
        return false;
    const QSizeF imageSize = image.size();

    if (image.isBitmap()) {
        const QImage pixels = image.pixels();
        if (!source) {
            painter.drawImage(target, pixels);
            return true;
        }
        const double sx = pixels.width() / imageSize.width();
        const double sy = pixels.height() / imageSize.height();
        painter.drawImage(target, pixels,
                          QRectF(source->x() * sx, source->y() * sy, source->width() * sx,
                                 source->height() * sy));
        return true;
    }

    std::lock_guard lock(readerMutex());
    VectorEntry* entry = entryFor(image);
    if (!entry || entry->failed)
        return false;
    const QRectF whole = wholeImageRect(imageSize, target, source);
    painter.save();
    if (source)
        painter.setClipRect(target, Qt::IntersectClip);
    if (asVector && entry->vector) {
        painter.translate(whole.topLeft());
        painter.scale(whole.width() / entry->pageSize.width(),
                      whole.height() / entry->pageSize.height());
        // A picture replays scaled by the device's resolution against its
        // own; taken back, the page keeps its size in points on a 72-dpi PDF
        // as on a 1200-dpi printer.
        const QPaintDevice* device = painter.device();
        if (device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
            painter.scale(double(entry->vector->logicalDpiX()) / device->logicalDpiX(),
                          double(entry->vector->logicalDpiY()) / device->logicalDpiY());
        painter.drawPicture(0, 0, *entry->vector);
        painter.restore();
        return true;
    }

    // Rasterised at the device resolution of the whole page's rectangle.
    const QTransform device = painter.combinedTransform();
    const double k = std::sqrt(std::abs(device.determinant()));
    double pw = std::ceil(whole.width() * (k > 0 ? k : 1.0));
    double ph = std::ceil(whole.height() * (k > 0 ? k : 1.0));
    if (pw * ph > double(kMaxRasterPixels)) {
        const double f = std::sqrt(double(kMaxRasterPixels) / (pw * ph));
        pw = std::floor(pw * f);
        ph = std::floor(ph * f);
    }
    const QImage raster = rasterise(*entry, QSize(std::max(1, int(pw)), std::max(1, int(ph))));
    if (!raster.isNull())
        painter.drawImage(whole, raster);
    painter.restore();
    return !raster.isNull();
}

std::optional<QSizeF> CDDImageRenderer::pdfPageSize(const QByteArray& pdf)
{
    std::lock_guard lock(readerMutex());
    std::unique_ptr<Poppler::Document> document = loadDocument(pdf);
    std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    if (!page)
        return std::nullopt;
    const QSizeF size = page->pageSizeF();
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    return size;
}

void CDDImageRenderer::installPdfPageSizeReader()
{
    Image::setPdfPageSizeReader(&CDDImageRenderer::pdfPageSize);
}

QByteArray CDDImageRenderer::pdfDataOf(const Image& image)
{
    if (image.representation() == Image::Representation::Pdf)
        return image.vectorData();
    if (image.representation() != Image::Representation::Eps)
        return QByteArray();
    std::lock_guard lock(readerMutex());
    VectorEntry* entry = entryFor(image);
    return entry ? entry->pdf : QByteArray();
}

QByteArray CDDImageRenderer::convertEpsToPdf(const QByteArray& eps, int timeLimitMs)
{
    const QByteArray postScript = Image::epsPostScript(eps);
    if (postScript.isEmpty())
        return QByteArray();
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        qWarning("EPS picture not converted: ghostscript (gs) is not installed");
        return QByteArray();
    }
    // A private folder (mode 0700) for the program and its output.
    QTemporaryDir folder;
    if (!folder.isValid())
        return QByteArray();
    const QString input = folder.filePath(QStringLiteral("picture.eps"));
    const QString output = folder.filePath(QStringLiteral("picture.pdf"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(postScript) != postScript.size())
            return QByteArray();
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder.path());
    // The safe mode lets the program read and write the temporary folder; it
    // gets a private one, so the user's other temporary files stay out of
    // its reach.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "TEMP", "TMP"})
        environment.insert(QString::fromLatin1(name), folder.path());
    process.setProcessEnvironment(environment);
    process.start(gs, {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-dQUIET"),
                       QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=pdfwrite"),
                       QStringLiteral("-sOutputFile=") + output, QStringLiteral("-f"), input});
    // The limit counts the start too: on a busy machine that alone can take
    // seconds, and a picture is not given up for it.
    const QDeadlineTimer deadline(timeLimitMs);
    const auto remainingMs = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    if (!process.waitForStarted(remainingMs()) && process.state() == QProcess::NotRunning)
        return QByteArray();
    if (!process.waitForFinished(remainingMs())) {
        process.kill();
        process.waitForFinished(2000);
        qWarning("EPS picture not converted: ghostscript ran past its time limit");
        return QByteArray();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << QStringLiteral("EPS picture not converted: %1")
                                    .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return QByteArray();
    }
    QFile result(output);
    if (!result.open(QIODevice::ReadOnly) || result.size() > Image::kMaxFileBytes)
        return QByteArray();
    const QByteArray pdf = result.readAll();
    return pdf.startsWith("%PDF") ? pdf : QByteArray();
}

void CDDImageRenderer::clearCaches()
{
    std::lock_guard lock(readerMutex());
    entries().clear();
}
