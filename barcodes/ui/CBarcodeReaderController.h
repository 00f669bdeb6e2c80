#pragma once

// The barcode reader: a modal window in which the user reads a QR or Data
// Matrix code from a still of the camera or from an image file and gets the
// text in a read-only view, from which it can be copied. One reader serves
// the application (sharedBarcodeReaderController); the document controller's
// menu command calls openBarcodeReader.
//
// The window has two tabs, switched by a two-segment control: the camera's
// live picture with "Capture Image", and the opened image with "Open File…".
// Without a usable camera the image tab is shown and the switch disabled.

#include "barcodes/CodeImageDecoder.h"
#include "barcodes/ReaderPreFilter.h"
#include "barcodes/ui/ReaderCamera.h"

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QWidget;

class CBarcodeReaderController : public QObject
{
    Q_OBJECT

public:
    // Makes the pre-filter; none when it cannot be made, which keeps the
    // reader from opening.
    using RendererFactory = std::function<std::shared_ptr<ReaderPreFilter>()>;

    // The images of opened files are kept up to this many bytes in all.
    static constexpr qsizetype kImageCacheBytes = 256 * 1024 * 1024;

    // The application's reader, made on first use and kept for the life of
    // the process.
    static CBarcodeReaderController* sharedBarcodeReaderController();

    // A reader over the camera (the system's default video input when none
    // is given) and the pre-filter the factory makes (ours when none is
    // given). Builds the window, then the pre-filter and the camera; a camera
    // that fails here is reported in an alert.
    explicit CBarcodeReaderController(std::unique_ptr<ReaderCamera> camera = nullptr,
                                      RendererFactory rendererFactory = {},
                                      QObject* parent = nullptr);
    ~CBarcodeReaderController() override;

    // Makes the pre-filter; false when the factory gives none (everything is
    // released then).
    bool init_QuartzRenderer();
    // Sets the camera up; no camera leaves the reader to files without a
    // message, a failing one is reported in an alert.
    void init_iSight();

    // Shows the reader and runs it modally until it is closed; without a
    // pre-filter shows "Can't open barcode reader." instead.
    void openBarcodeReader();

    // "Capture Image": decodes the camera's latest frame (on the camera tab)
    // or the shown image (on the image tab); nothing before the first frame.
    void captureImageAndDecode();
    // "Open File…": the open dialog as a sheet of the reader window.
    void openFileAndDecode();
    // The end of the open dialog: anything but QDialog::Accepted does
    // nothing; otherwise the file at the path is shown and decoded.
    void openPanelDidEnd(int returnCode, const QString& path);
    // Decodes the picture (see CodeImageDecoder) and shows the text, or the
    // error text when there is no picture or no code in it.
    void decodeImage(const QImage& image);

    void startAnimation();
    void stopAnimation();
    // Closes the camera and drops it and the pre-filter.
    void releaseAllVariables();

    // The window and its parts.
    QDialog* window() const { return m_window; }
    QPlainTextEdit* resultTextView() const { return m_resultTextView; }
    QStackedWidget* tabView() const { return m_tabView; }
    QWidget* segmentedButton() const { return m_segmentedButton; }
    QAbstractButton* segment(int index) const;
    QAbstractButton* buttonOpenFile() const { return m_buttonOpenFile; }
    QAbstractButton* buttonCaptureImage() const { return m_buttonCaptureImage; }
    QProgressBar* progress() const { return m_progress; }
    // The image the image tab shows; null when none.
    QImage shownImage() const { return m_shownImage; }

    // The decoding passes, whose decoders tests may replace.
    CodeImageDecoder& decoder() { return m_decoder; }

private:
    struct CachedImage
    {
        qint64 size = 0;
        QDateTime modified;
        QImage image;
    };

    void awakeFromNib();
    void windowWillClose();
    void setSelectedTabIndex(int index);
    void useFilesOnly();
    void showImage(const QImage& image);
    // The image of the file, from the cache while the file is unchanged.
    QImage imageForFile(const QString& path, bool* fromCache);

    QPointer<QDialog> m_window;
    QWidget* m_captureView = nullptr;
    QWidget* m_imageView = nullptr;
    QPlainTextEdit* m_resultTextView = nullptr;
    QAbstractButton* m_buttonOpenFile = nullptr;
    QAbstractButton* m_buttonCaptureImage = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QWidget* m_segmentedButton = nullptr;
    QButtonGroup* m_segments = nullptr;
    QProgressBar* m_progress = nullptr;

    std::unique_ptr<ReaderCamera> m_camera;
    bool m_cameraOpen = false;
    RendererFactory m_rendererFactory;
    CodeImageDecoder m_decoder;
    QImage m_shownImage;
    QCache<QString, CachedImage> m_imageCache;
};
