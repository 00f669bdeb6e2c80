#include "barcodes/ui/CBarcodeReaderController.h"

#include "barcodes/SharpeningPreFilter.h"
#include "barcodes/ui/QtReaderCamera.h"
#include "foundation/BindingGlue.h"
#include "platform/strings/StringTable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

const char* const kIdentifierProperty = "identifier";
// The identifier of the camera tab.
constexpr int kCameraTab = 1;
constexpr int kSegmentWidth = 57;
// Pictures narrower than this are drawn this wide before decoding.
constexpr int kMinimumSide = 500;
// ... but never higher than this, whatever their proportions.
constexpr int kMaximumRedrawnSide = 4000;

// Shows a picture whole, centred and scaled down to fit.
class ReaderImageView : public QWidget
{
public:
    using QWidget::QWidget;

    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

    QSize sizeHint() const override { return QSize(480, 360); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        if (m_image.isNull())
            return;
        QSizeF size = m_image.size();
        if (size.width() > width() || size.height() > height())
            size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                            size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// The name filters of the open dialog: every image format the readers know
// in one filter first, then each format on its own.
QStringList imageNameFilters()
{
    QMimeDatabase database;
    QStringList patterns;
    QStringList filters;
    for (const QByteArray& name : QImageReader::supportedMimeTypes()) {
        const QMimeType type = database.mimeTypeForName(QString::fromLatin1(name));
        if (!type.isValid() || type.globPatterns().isEmpty())
            continue;
        for (const QString& pattern : type.globPatterns())
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        filters.append(type.filterString());
    }
    filters.prepend(QStringLiteral("%1 (%2)").arg(pw("Image Files"), patterns.join(u' ')));
    return filters;
}

// A picture narrower than 500 pixels, drawn 500 wide and 500 ×
// height / width high on white; the height is kept within 1 to 4000 pixels,
// so that a narrow strip cannot ask for an enormous bitmap.
QImage enlargedForDecoding(const QImage& image)
{
    const double height = std::floor(double(kMinimumSide) * image.height() / image.width());
    const int h = int(std::clamp(height, 1.0, double(kMaximumRedrawnSide)));
    QImage redrawn(kMinimumSide, h, QImage::Format_RGB32);
    if (redrawn.isNull())
        return QImage();
    redrawn.fill(Qt::white);
    QPainter painter(&redrawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(0, 0, kMinimumSide, h), image, QRectF(image.rect()));
    return redrawn;
}

} // namespace

CBarcodeReaderController* CBarcodeReaderController::sharedBarcodeReaderController()
{
    // Kept for the life of the process, as the window is.
    static CBarcodeReaderController* shared = new CBarcodeReaderController;
    return shared;
}

CBarcodeReaderController::CBarcodeReaderController(std::unique_ptr<ReaderCamera> camera,
                                                   RendererFactory rendererFactory,
                                                   QObject* parent)
    : QObject(parent), m_camera(std::move(camera)), m_rendererFactory(std::move(rendererFactory)),
      m_imageCache(kImageCacheBytes)
{
    if (!m_camera)
        m_camera = std::make_unique<QtReaderCamera>();
    if (!m_rendererFactory)
        m_rendererFactory = [] { return std::make_shared<SharpeningPreFilter>(); };

    awakeFromNib();
    m_progress->hide();
    m_camera->attachPreview(m_captureView);
    // A camera that fails while the reader is shown leaves it to files.
    m_camera->setFailureHandler([this](const QString&) {
        if (m_cameraOpen) {
            m_camera->close();
            m_cameraOpen = false;
        }
        useFilesOnly();
    });
    init_QuartzRenderer();
    init_iSight();
}

CBarcodeReaderController::~CBarcodeReaderController()
{
    releaseAllVariables();
    delete m_window;
}

void CBarcodeReaderController::awakeFromNib()
{
    m_window = new QDialog;
    m_window->setWindowTitle(pw("Barcode Reader"));
    m_window->setWindowModality(Qt::ApplicationModal);

    // The tab switch: two joined segments of the same width.
    m_segmentedButton = new QWidget(m_window);
    auto* segmentsLayout = new QHBoxLayout(m_segmentedButton);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);
    m_segments = new QButtonGroup(m_segmentedButton);
    m_segments->setExclusive(true);
    const QString labels[2] = {pw("Camera"), pw("IMAGE_BTN_IN_BARCODE_READER")};
    int segmentWidth = kSegmentWidth;
    for (int i = 0; i < 2; ++i) {
        auto* segment = new QPushButton(labels[i], m_segmentedButton);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setFocusPolicy(Qt::TabFocus);
        segmentWidth = std::max(segmentWidth, segment->sizeHint().width());
        m_segments->addButton(segment, i);
        segmentsLayout->addWidget(segment);
    }
    // A translation longer than the segment widens both alike.
    for (QAbstractButton* segment : m_segments->buttons())
        segment->setFixedWidth(segmentWidth);
    m_segments->button(0)->setChecked(true);

    m_tabView = new QStackedWidget(m_window);

    auto* cameraTab = new QWidget;
    cameraTab->setProperty(kIdentifierProperty, kCameraTab);
    auto* cameraLayout = new QVBoxLayout(cameraTab);
    cameraLayout->setContentsMargins(0, 0, 0, 0);
    m_captureView = new QWidget(cameraTab);
    m_captureView->setMinimumSize(320, 240);
    auto* previewLayout = new QVBoxLayout(m_captureView);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    cameraLayout->addWidget(m_captureView, 1);
    m_buttonCaptureImage = new QPushButton(pw("Capture Image"), cameraTab);
    static_cast<QPushButton*>(m_buttonCaptureImage)->setAutoDefault(false);
    cameraLayout->addWidget(m_buttonCaptureImage, 0, Qt::AlignHCenter);
    m_tabView->addWidget(cameraTab);

    auto* imageTab = new QWidget;
    imageTab->setProperty(kIdentifierProperty, 2);
    auto* imageLayout = new QVBoxLayout(imageTab);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    m_imageView = new ReaderImageView(imageTab);
    m_imageView->setMinimumSize(320, 240);
    imageLayout->addWidget(m_imageView, 1);
    m_buttonOpenFile = new QPushButton(lableFor(pw("Open File"), typeOfLabelEllipsis), imageTab);
    static_cast<QPushButton*>(m_buttonOpenFile)->setAutoDefault(false);
    imageLayout->addWidget(m_buttonOpenFile, 0, Qt::AlignHCenter);
    m_tabView->addWidget(imageTab);

    m_resultTextView = new QPlainTextEdit(m_window);
    m_resultTextView->setReadOnly(true);
    m_resultTextView->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                              Qt::TextSelectableByKeyboard);
    m_resultTextView->setFixedHeight(m_resultTextView->fontMetrics().lineSpacing() * 4 +
                                     2 * m_resultTextView->frameWidth() + 8);

    m_progress = new QProgressBar(m_window);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    // Keeps its place while hidden, so that the window does not jump.
    QSizePolicy progressPolicy = m_progress->sizePolicy();
    progressPolicy.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(progressPolicy);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_window);
    connect(buttons, &QDialogButtonBox::rejected, m_window.data(), &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progress);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(m_segmentedButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_tabView, 1);
    layout->addWidget(m_resultTextView);
    layout->addLayout(bottom);

    // The switch and the tabs follow each other.
    connect(m_segments, &QButtonGroup::idClicked, this,
            [this](int index) { setSelectedTabIndex(index); });
    connect(m_tabView, &QStackedWidget::currentChanged, this, [this](int index) {
        if (QAbstractButton* button = m_segments->button(index))
            button->setChecked(true);
    });
    connect(m_buttonCaptureImage, &QAbstractButton::clicked, this,
            &CBarcodeReaderController::captureImageAndDecode);
    connect(m_buttonOpenFile, &QAbstractButton::clicked, this,
            &CBarcodeReaderController::openFileAndDecode);
    connect(m_window.data(), &QDialog::finished, this, &CBarcodeReaderController::windowWillClose);
}

QAbstractButton* CBarcodeReaderController::segment(int index) const
{
    return m_segments->button(index);
}

void CBarcodeReaderController::setSelectedTabIndex(int index)
{
    if (index >= 0 && index < m_tabView->count())
        m_tabView->setCurrentIndex(index);
}

bool CBarcodeReaderController::init_QuartzRenderer()
{
    std::shared_ptr<ReaderPreFilter> renderer = m_rendererFactory ? m_rendererFactory() : nullptr;
    if (!renderer) {
        releaseAllVariables();
        return false;
    }
    m_decoder.setRenderer(std::move(renderer));
    return true;
}

void CBarcodeReaderController::init_iSight()
{
    QString error;
    if (m_camera->setUp(&error) != ReaderCamera::SetUp::Failed)
        return;
    QMessageBox alert(QMessageBox::Warning, pw("Barcode Reader"), error, QMessageBox::NoButton,
                      m_window);
    alert.addButton(pw("OK"), QMessageBox::AcceptRole);
    alert.exec();
}

void CBarcodeReaderController::useFilesOnly()
{
    setSelectedTabIndex(1);
    m_segmentedButton->setEnabled(false);
}

void CBarcodeReaderController::openBarcodeReader()
{
    if (!m_decoder.renderer() && !init_QuartzRenderer()) {
        QMessageBox alert(QMessageBox::Warning, pw("Barcode Reader"),
                          pw("Can't open barcode reader."), QMessageBox::NoButton,
                          QApplication::activeWindow());
        alert.setInformativeText(pw("Can't initialize quartz filter."));
        alert.addButton(pw("OK"), QMessageBox::AcceptRole);
        alert.exec();
        return;
    }
    if (!m_camera->isSetUp())
        init_iSight();
    m_cameraOpen = m_camera->isSetUp() && m_camera->open();
    if (m_cameraOpen) {
        m_segmentedButton->setEnabled(true);
        m_camera->startRunning();
    } else {
        useFilesOnly();
    }
    if (!m_window->isVisible())
        m_window->exec();
}

void CBarcodeReaderController::windowWillClose()
{
    if (m_cameraOpen) {
        m_camera->stopRunning();
        m_camera->close();
        m_cameraOpen = false;
    }
}

void CBarcodeReaderController::captureImageAndDecode()
{
    const QWidget* tab = m_tabView->currentWidget();
    if (tab && tab->property(kIdentifierProperty).toInt() == kCameraTab) {
        const QImage image = m_camera->currentImage();
        if (image.isNull())
            return;
        m_camera->stopRunning();
        decodeImage(image);
        m_camera->startRunning();
        return;
    }
    if (!m_shownImage.isNull())
        decodeImage(m_shownImage);
}

void CBarcodeReaderController::openFileAndDecode()
{
    auto* panel = new QFileDialog(m_window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters(imageNameFilters());
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) {
        // The panel is still inside its done() here, and decoding lets
        // events run so that the progress bar shows: one of them would be
        // the panel's own deletion. Decode once the panel has finished.
        const QString path = panel->selectedFiles().value(0);
        QMetaObject::invokeMethod(
            this, [this, result, path] { openPanelDidEnd(result, path); }, Qt::QueuedConnection);
    });
    panel->open();
}

QImage CBarcodeReaderController::imageForFile(const QString& path, bool* fromCache)
{
    *fromCache = false;
    // A file that changed since it was read is read again.
    const QFileInfo info(path);
    const QString name = QStringLiteral("PREFIX_FILE") + path;
    if (const CachedImage* cached = m_imageCache.object(name)) {
        if (cached->size == info.size() && cached->modified == info.lastModified()) {
            *fromCache = true;
            return cached->image;
        }
        m_imageCache.remove(name);
    }

    // The reader's allocation limit keeps a hostile file from asking for
    // gigabytes.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return QImage();
    auto* entry = new CachedImage{info.size(), info.lastModified(), image};
    m_imageCache.insert(name, entry,
                        std::clamp<qsizetype>(image.sizeInBytes(), 1, kImageCacheBytes));
    return image;
}

void CBarcodeReaderController::openPanelDidEnd(int returnCode, const QString& path)
{
    if (returnCode != QDialog::Accepted || path.isEmpty())
        return;

    bool fromCache = false;
    QImage image = imageForFile(path, &fromCache);
    if (image.isNull()) {
        m_resultTextView->setPlainText(pw("ERROR: Invalid image format."));
    } else if (!fromCache && image.width() < kMinimumSide) {
        // Only a narrow picture is redrawn: the redrawing is 500 wide, and
        // a wide but low one would only lose detail in it.
        image = enlargedForDecoding(image);
    }

    startAnimation();
    showImage(image);
    if (!image.isNull())
        decodeImage(image);
    stopAnimation();
}

void CBarcodeReaderController::showImage(const QImage& image)
{
    m_shownImage = image;
    static_cast<ReaderImageView*>(m_imageView)->setImage(image);
}

void CBarcodeReaderController::decodeImage(const QImage& image)
{
    const QString text = m_decoder.decodeImage(image);
    m_resultTextView->setPlainText(
        text.isNull() ? pw("ERROR: Insufficient quality or barcode not found.") : text);
}

void CBarcodeReaderController::startAnimation()
{
    m_progress->show();
    // Decoding keeps the main thread busy; let the bar appear first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CBarcodeReaderController::stopAnimation()
{
    m_progress->hide();
}

void CBarcodeReaderController::releaseAllVariables()
{
    if (m_cameraOpen) {
        m_camera->close();
        m_cameraOpen = false;
    }
    if (m_camera)
        m_camera->release();
    m_decoder.setRenderer(nullptr);
}
