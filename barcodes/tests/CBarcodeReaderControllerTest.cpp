#include "barcodes/QRReader.h"
#include "barcodes/SHDataMatrixReader.h"
#include "barcodes/SharpeningPreFilter.h"
#include "barcodes/tests/CodeSymbols.h"
#include "barcodes/ui/CBarcodeReaderController.h"
#include "platform/strings/StringTable.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include <gtest/gtest.h>

namespace {

using codesymbols::dataMatrix;
using codesymbols::onCanvas;
using codesymbols::qrCode;
using codesymbols::writePng;

const QString kInvalidImage = QStringLiteral("ERROR: Invalid image format.");
const QString kNotFound = QStringLiteral("ERROR: Insufficient quality or barcode not found.");

// A camera the test drives: what set-up answers, whether the device opens,
// the frame it holds, and a log of what the reader asked of it.
class FakeCamera : public ReaderCamera
{
public:
    SetUp setUpAnswer = SetUp::Ready;
    QString setUpError;
    bool opens = true;
    QImage frame;
    QStringList* log = nullptr;

    void attachPreview(QWidget* container) override
    {
        container->layout()->addWidget(new QLabel(QStringLiteral("live picture"), container));
    }
    SetUp setUp(QString* error) override
    {
        note(QStringLiteral("setUp"));
        if (setUpAnswer == SetUp::Failed)
            *error = setUpError;
        m_setUp = setUpAnswer == SetUp::Ready;
        return setUpAnswer;
    }
    bool isSetUp() const override { return m_setUp; }
    bool open() override { return opens; }
    void close() override { note(QStringLiteral("close")); }
    void startRunning() override { note(QStringLiteral("start")); }
    void stopRunning() override { note(QStringLiteral("stop")); }
    void release() override { m_setUp = false; }
    QImage currentImage() override { return frame; }

    void fail(const QString& error) { failed(error); }

private:
    void note(const QString& entry)
    {
        if (log)
            log->append(entry);
    }
    bool m_setUp = false;
};

class BarcodeReaderWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedFolder = platform::StringTable::folder();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
    }
    void TearDown() override { platform::StringTable::setFolder(m_savedFolder); }

    // A reader over a fake camera; its Data Matrix reader has no time limit,
    // so that no test depends on the machine's speed.
    std::unique_ptr<CBarcodeReaderController>
    makeReader(std::function<void(FakeCamera&)> prepare = {},
               CBarcodeReaderController::RendererFactory renderer = {})
    {
        auto camera = std::make_unique<FakeCamera>();
        camera->log = &cameraLog;
        if (prepare)
            prepare(*camera);
        m_camera = camera.get();
        auto reader =
            std::make_unique<CBarcodeReaderController>(std::move(camera), std::move(renderer));
        reader->decoder().setDecoders(
            [](const QImage& image) {
                return QRReader::sharedQRCodeReader().decodeBarcodeFromImage(image);
            },
            [](const QImage& image) {
                return SHDataMatrixReader::sharedDataMatrixReader().decodeBarcodeFromImage(
                    image, std::nullopt);
            });
        return reader;
    }

    // Replaces the decoders by ones that record the size of every picture
    // they are given and find nothing.
    void recordSizes(CBarcodeReaderController& reader)
    {
        reader.decoder().setDecoders(
            [this](const QImage& image) {
                decodedSizes.append(image.size());
                return QString();
            },
            [](const QImage&) { return QString(); });
    }

    // Runs the check once the reader is shown modally (after any alert on
    // the way), then closes it.
    void whileShown(CBarcodeReaderController& reader, std::function<void()> check)
    {
        QWidget* window = reader.window();
        plenwick::test::ShownWindowWatch shown(
            [window](QWidget& shownWindow) { return &shownWindow == window; },
            [&check](QWidget& shownWindow) {
                check();
                shownWindow.close();
            });
        reader.openBarcodeReader();
        EXPECT_EQ(shown.answered(), 1) << "the reader was not shown";
        EXPECT_FALSE(reader.window()->isVisible());
    }

    // Answers the next alert when it is shown: records its texts and presses
    // its button.
    std::unique_ptr<plenwick::test::ShownWindowWatch> answerAlert()
    {
        return plenwick::test::whenShown<QMessageBox>([this](QMessageBox& box) {
            alert = box.text() + u'|' + box.informativeText() + u'|' +
                    box.buttons().value(0)->text();
            box.buttons().value(0)->click();
        });
    }

    QString result(const CBarcodeReaderController& reader) const
    {
        return reader.resultTextView()->toPlainText();
    }

    QStringList cameraLog;
    QList<QSize> decodedSizes;
    QString alert;
    FakeCamera* m_camera = nullptr;

private:
    QString m_savedFolder;
};

TEST_F(BarcodeReaderWindowTest, WindowShowsItsTexts)
{
    auto reader = makeReader();
    EXPECT_EQ(reader->window()->windowTitle(), QStringLiteral("Barcode Reader"));
    EXPECT_EQ(reader->buttonCaptureImage()->text(), QStringLiteral("Capture Image"));
    EXPECT_EQ(reader->buttonOpenFile()->text(), QStringLiteral("Open File\u2026"));
    EXPECT_EQ(reader->segment(1)->text(), QStringLiteral("Image"));
    EXPECT_GE(reader->segment(0)->width(), 57);
    EXPECT_EQ(reader->segment(0)->width(), reader->segment(1)->width());
    EXPECT_TRUE(reader->resultTextView()->isReadOnly());
    EXPECT_TRUE(reader->progress()->isHidden());
}

TEST_F(BarcodeReaderWindowTest, WithoutCameraTheReaderOpensOnTheImageTabWithTheSwitchDisabled)
{
    auto reader = makeReader([](FakeCamera& camera) {
        camera.setUpAnswer = ReaderCamera::SetUp::NoDevice;
    });
    const auto alerts = answerAlert();
    whileShown(*reader, [&] {
        EXPECT_EQ(reader->tabView()->currentIndex(), 1);
        EXPECT_FALSE(reader->segmentedButton()->isEnabled());
    });
    // No word about the missing camera, and another look for one on showing.
    EXPECT_EQ(alerts->shown(), 0) << alert.toStdString();
    EXPECT_EQ(cameraLog, (QStringList{QStringLiteral("setUp"), QStringLiteral("setUp")}));
}

TEST_F(BarcodeReaderWindowTest, CameraThatCannotBeOpenedNowLeavesFilesOnly)
{
    auto reader = makeReader([](FakeCamera& camera) { camera.opens = false; });
    whileShown(*reader, [&] {
        EXPECT_EQ(reader->tabView()->currentIndex(), 1);
        EXPECT_FALSE(reader->segmentedButton()->isEnabled());
    });
    EXPECT_FALSE(cameraLog.contains(QStringLiteral("start")));
}

TEST_F(BarcodeReaderWindowTest, CameraThatFailsInSetUpIsReportedAndLeavesFilesOnly)
{
    auto alerts = answerAlert();
    auto reader = makeReader([](FakeCamera& camera) {
        camera.setUpAnswer = ReaderCamera::SetUp::Failed;
        camera.setUpError = QStringLiteral("The device is busy.");
    });
    ASSERT_EQ(alerts->answered(), 1) << "the failure was not told";
    EXPECT_EQ(alert, QStringLiteral("The device is busy.||OK"));
    alerts = answerAlert();
    whileShown(*reader, [&] {
        EXPECT_EQ(reader->tabView()->currentIndex(), 1);
        EXPECT_FALSE(reader->segmentedButton()->isEnabled());
    });
    EXPECT_EQ(alerts->answered(), 1) << "the failure was not told again on opening";
}

TEST_F(BarcodeReaderWindowTest, CapturedFrameOfAQrCodeShowsItsText)
{
    auto reader = makeReader();
    whileShown(*reader, [&] {
        EXPECT_EQ(reader->tabView()->currentIndex(), 0);
        EXPECT_TRUE(reader->segmentedButton()->isEnabled());
        EXPECT_TRUE(reader->buttonCaptureImage()->isVisible());

        // Before the first frame a capture does nothing.
        reader->resultTextView()->setPlainText(QStringLiteral("as it was"));
        QTest::mouseClick(reader->buttonCaptureImage(), Qt::LeftButton);
        EXPECT_EQ(result(*reader), QStringLiteral("as it was"));

        m_camera->frame = onCanvas(qrCode("https://example.org/card"), QSize(640, 480));
        cameraLog.clear();
        QTest::mouseClick(reader->buttonCaptureImage(), Qt::LeftButton);
        EXPECT_EQ(result(*reader), QStringLiteral("https://example.org/card"));
        // The camera pauses while the frame is decoded.
        EXPECT_EQ(cameraLog, (QStringList{QStringLiteral("stop"), QStringLiteral("start")}));
        cameraLog.clear();
    });
    // Closing the window stops and closes the camera.
    EXPECT_EQ(cameraLog, (QStringList{QStringLiteral("stop"), QStringLiteral("close")}));
}

TEST_F(BarcodeReaderWindowTest, SegmentsAndTabsFollowEachOther)
{
    auto reader = makeReader();
    whileShown(*reader, [&] {
        QTest::mouseClick(reader->segment(1), Qt::LeftButton);
        EXPECT_EQ(reader->tabView()->currentIndex(), 1);
        EXPECT_TRUE(reader->buttonOpenFile()->isVisible());
        reader->tabView()->setCurrentIndex(0);
        EXPECT_TRUE(reader->segment(0)->isChecked());
    });
}

TEST_F(BarcodeReaderWindowTest, CameraFailingWhileShownLeavesFilesOnly)
{
    auto reader = makeReader();
    whileShown(*reader, [&] {
        m_camera->fail(QStringLiteral("unplugged"));
        EXPECT_EQ(reader->tabView()->currentIndex(), 1);
        EXPECT_FALSE(reader->segmentedButton()->isEnabled());
    });
}

TEST_F(BarcodeReaderWindowTest, FailingPreFilterKeepsTheReaderClosed)
{
    int made = 0;
    auto reader = makeReader({}, [&made]() -> std::shared_ptr<ReaderPreFilter> {
        ++made;
        return nullptr;
    });
    const auto alerts = answerAlert();
    reader->openBarcodeReader();
    ASSERT_EQ(alerts->answered(), 1) << "the failure was not told";
    EXPECT_EQ(alert, QStringLiteral("Can't open barcode reader.|Can't initialize quartz filter.|OK"));
    EXPECT_FALSE(reader->window()->isVisible());
    // Tried again on opening.
    EXPECT_EQ(made, 2);
}

TEST_F(BarcodeReaderWindowTest, FilesAreDecodedWithErrorsInTheResultView)
{
    auto reader = makeReader();
    const QString qr = writePng(onCanvas(qrCode("QR from a file"), QSize(640, 640)),
                                QStringLiteral("qr.png"));
    const QString dm = writePng(onCanvas(dataMatrix("DM FROM A FILE"), QSize(640, 520)),
                                QStringLiteral("dm.png"));
    const QString mirrored =
        writePng(qrCode("mirrored").mirrored(true, false), QStringLiteral("mirrored.png"));
    QImage white(600, 600, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString blank = writePng(white, QStringLiteral("blank.png"));
    const QString garbage = plenwick::test::tempPath(QStringLiteral("garbage.png"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n not really");
    }

    const struct
    {
        QString path;
        QString text;
    } cases[] = {
        {qr, QStringLiteral("QR from a file")},
        {dm, QStringLiteral("DM FROM A FILE")},
        {mirrored, QStringLiteral("mirrored")},
        {blank, kNotFound},
        {garbage, kInvalidImage},
        {plenwick::test::tempPath(QStringLiteral("missing.png")), kInvalidImage},
    };
    for (const auto& c : cases) {
        reader->openPanelDidEnd(QDialog::Accepted, c.path);
        EXPECT_EQ(result(*reader), c.text) << c.path.toStdString();
        EXPECT_TRUE(reader->progress()->isHidden());
    }
    EXPECT_TRUE(reader->shownImage().isNull());

    // A cancelled dialog leaves the result as it was.
    reader->openPanelDidEnd(QDialog::Rejected, qr);
    EXPECT_EQ(result(*reader), kInvalidImage);

    // "Capture Image" on the image tab decodes the shown image again.
    reader->openPanelDidEnd(QDialog::Accepted, qr);
    reader->resultTextView()->clear();
    reader->tabView()->setCurrentIndex(1);
    reader->captureImageAndDecode();
    EXPECT_EQ(result(*reader), QStringLiteral("QR from a file"));
}

TEST_F(BarcodeReaderWindowTest, NarrowPicturesAreDrawnFiveHundredWideOnTheirFirstReading)
{
    auto reader = makeReader();
    recordSizes(*reader);
    const struct
    {
        QSize file;
        QSize decoded;
    } cases[] = {
        {{300, 200}, {500, 333}},
        {{400, 600}, {500, 750}},
        // Wide enough: a low picture is not made lower still.
        {{600, 400}, {600, 400}},
        {{5000, 100}, {5000, 100}},
        // Narrow strips: no higher than 4000 pixels.
        {{100, 5000}, {500, 4000}},
        {{20, 20000}, {500, 4000}},
    };
    int n = 0;
    for (const auto& c : cases) {
        QImage image(c.file, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = writePng(image, QStringLiteral("size%1.png").arg(n++));
        decodedSizes.clear();
        reader->openPanelDidEnd(QDialog::Accepted, path);
        EXPECT_EQ(decodedSizes.value(0), c.decoded);
        EXPECT_EQ(reader->shownImage().size(), c.decoded);
        // The second reading takes the picture from the cache as it was read.
        decodedSizes.clear();
        reader->openPanelDidEnd(QDialog::Accepted, path);
        EXPECT_EQ(decodedSizes.value(0), c.file);
    }
}

TEST_F(BarcodeReaderWindowTest, FileChangedAfterAFirstReadingIsReadAgain)
{
    auto reader = makeReader();
    const QString path = writePng(onCanvas(qrCode("first"), QSize(600, 600)),
                                  QStringLiteral("code.png"));
    reader->openPanelDidEnd(QDialog::Accepted, path);
    EXPECT_EQ(result(*reader), QStringLiteral("first"));

    writePng(onCanvas(qrCode("second"), QSize(600, 600)), QStringLiteral("code.png"));
    // The same size could be written within the clock's resolution: make
    // the change of time certain.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    reader->openPanelDidEnd(QDialog::Accepted, path);
    EXPECT_EQ(result(*reader), QStringLiteral("second"));
}

TEST_F(BarcodeReaderWindowTest, SharedReaderIsOneWindow)
{
    CBarcodeReaderController* shared = CBarcodeReaderController::sharedBarcodeReaderController();
    EXPECT_EQ(shared, CBarcodeReaderController::sharedBarcodeReaderController());
    EXPECT_NE(shared->window(), nullptr);
}

} // namespace

TEST_F(BarcodeReaderWindowTest, OpenFilePanelFinishesBeforeTheFileIsDecoded)
{
    // Decoding lets events run so that the progress bar shows; run inside
    // the panel's done(), one of them was the panel's own deletion, and
    // done() went on in a freed panel.
    auto reader = makeReader();
    const QString qr = writePng(onCanvas(qrCode("QR through the panel"), QSize(640, 640)),
                                QStringLiteral("panel.png"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        reader->resultTextView()->clear();
        bool clicking = false;
        bool deletedWhileClicking = false;
        const auto panel = plenwick::test::whenShown<QFileDialog>([&](QFileDialog& shown) {
            QObject::connect(&shown, &QObject::destroyed,
                             [&] { deletedWhileClicking = deletedWhileClicking || clicking; });
            auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            shown.setDirectory(QFileInfo(qr).absolutePath());
            name->setText(QFileInfo(qr).fileName());
            QPushButton* open = nullptr;
            for (QPushButton* button : shown.findChildren<QPushButton*>())
                if (button->isVisible() && button->text().remove(u'&') == QStringLiteral("Open"))
                    open = button;
            ASSERT_NE(open, nullptr) << "the panel has no Open button";
            clicking = true;
            QTest::mouseClick(open, Qt::LeftButton);
            clicking = false;
        });
        QTest::mouseClick(reader->buttonOpenFile(), Qt::LeftButton);
        ASSERT_TRUE(panel->waitForAnswered()) << "the open panel was not shown";
        EXPECT_FALSE(deletedWhileClicking) << "the panel was deleted inside its own done()";
        EXPECT_EVENTUALLY_EQ(result(*reader), QStringLiteral("QR through the panel"));
        EXPECT_TRUE(reader->progress()->isHidden());
    }
}
