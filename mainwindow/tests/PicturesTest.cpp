// Pictures in the document window: insertion and its area limit, rule R
// (replace) against rule P (in place), the crop of the image editor with
// undo, text turned into a picture (read back with poppler), names that may
// not make us read a file, unreadable files, and linked objects round-tripped
// through an editing program that the test writes as a shell script.
//
// The windows use the real component wrappers, as the application does.

#include "document/CCDocument.h"
#include "document/CDocument.h"
#include "document/ILiveLink.h"
#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "drawing/CDDPicture.h"
#include "drawing/CDDShadow.h"
#include "foundation/PictureHelpers.h"
#include "inspector/CComponent.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "platform/image/Image.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/link/LinkService.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/StartedPrograms.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"
#include "text/CDDText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QBuffer>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <functional>
#include <poppler-qt6.h>
#include <sys/stat.h>

using platform::Image;
using platform::kvc::BindingMarker;

namespace {

// Qt's message handler is a plain function pointer and cannot capture the fixture, so the messages
// live in this one static list. It outlasts each test, which is why SetUp and several tests clear
// it before they look for a warning.
QStringList& loggedWarnings()
{
    static QStringList messages;
    return messages;
}

// While this handler is installed it replaces the one Qt had before, so debug, info and critical
// messages are dropped here and warnings are kept in the list instead of being printed.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        loggedWarnings() << message;
}

// The size in points is set equal to the size in pixels. A bitmap(60, 30) therefore has a natural
// frame of 60 × 30, and the tests can reckon frames straight from the numbers they pass.
Image bitmap(int width, int height, QColor color = Qt::red)
{
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(color);
    return Image::fromBitmap(pixels, QSizeF(width, height));
}

QString writePng(const QString& name, int width, int height)
{
    const QString path = plenwick::test::tempPath(name);
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(Qt::green);
    // A failed save marks the test as failed but still returns the path, so a later failure to
    // read that file may only be a consequence of this one.
    EXPECT_TRUE(pixels.save(path, "PNG"));
    return path;
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = plenwick::test::tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is not closed by hand: the QFile destructor flushes and closes it on return, so the
    // bytes are on disk before the caller hands the path to the window.
    return path;
}

// An image editor that answers what the test tells it.
struct FakeImageEditor : CCMainWindowController::IImageEditor
{
    // The answers are plain fields that the test sets before it runs the command. The pixel size
    // of the image is noted in given, so a test can check which image reached the editor; the
    // other arguments are ignored.
    bool startEditor(const QImage& image, bool, const QRectF&, const QSizeF&) override
    {
        given = image.size();
        return confirm;
    }
    bool isSelected() const override { return selected; }
    QRectF getSelectedRect() const override { return rect; }
    QImage outputImage() const override { return output; }
    // True by default, as if the user had confirmed; a test sets it to false to play a cancelled
    // editor.
    bool confirm = true;
    bool selected = false;
    QRectF rect;
    QImage output;
    QSize given;
};

class Pictures : public plenwick::test::DocumentWindowFixture
{
protected:
    // Points the static hooks of the window and component classes at this fixture. The hooks are
    // shared by the whole process, so what is set here has to be undone in TearDown.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        CCMainWindowController::setWrapperLookup([](const std::vector<CQVComponent*>& objects) {
            QVariantList wrappers;
            for (CQVComponent* object : objects)
                wrappers << platform::kvc::KeyValueCoding::fromObject(
                    CComponent::componentWithQVComponent(object));
            return wrappers;
        });
        // The lambda holds this fixture's address, so the registration must not outlive the test.
        // The same goes for the problem handler below.
        CComponent::setDocumentLister([this] { return openDocuments(); });
        CCMainWindowController::setEditingProblemHandler(
            [this](CCMainWindowController&, const QString& problem) { problems << problem; });
        // The list still holds what earlier tests in the same process logged; without this, an old
        // "refused" could satisfy refusedLogged().
        loggedWarnings().clear();
        previousHandler = qInstallMessageHandler(recordWarning);
    }
    void TearDown() override
    {
        // Put back first, so warnings logged during the rest of the teardown go to the handler
        // that was there before the test.
        qInstallMessageHandler(previousHandler);
        // A test's FakeImageEditor is a local of the test body and has been destroyed by now, so
        // the pointer is dropped before the base class tears down the windows.
        CCMainWindowController::setImageEditor(nullptr);
        CCMainWindowController::setEditingProblemHandler({});
        CCMainWindowController::setLinkedObjectEditorPath(QString());
        DocumentWindowFixture::TearDown();
        // The wrappers are dropped after the base teardown, and the document lister is cleared
        // last, so it stays registered for as long as the steps before it run.
        CComponent::removeAllCachedComponents();
        CComponent::setDocumentLister({});
    }

    // The default page of 252 × 144 has its centre at (126, 72), the point that the insertion
    // tests check against.
    CCMainWindowController* newWindow(double width = 252, double height = 144)
    {
        CCMainWindowController* window = windowOf(openDocument());
        window->setCurrentPageSizeX(width);
        window->setCurrentPageSizeY(height);
        // Empties the undo stack after the page size is set, so canUndo() and undoActionName()
        // speak about the test's own commands and not about this preparation.
        undoOf(window)->removeAllActions();
        return window;
    }
    static platform::UndoManager* undoOf(CCMainWindowController* window)
    {
        return window->undoManager();
    }
    // The order of the vector is the stacking order: back() is the topmost object. It is a
    // reference into the document, so the tests ask for it again after each change instead of
    // keeping iterators.
    static const std::vector<CQVComponent*>& layer(CCMainWindowController* window)
    {
        return window->qvDocument()->GetComponents(0, false, false, 0);
    }
    // Replaces the whole selection, so an empty list means nothing selected. The window is told
    // once, at the end, and so sees the finished selection and not its steps.
    static void select(CCMainWindowController* window, const std::vector<CQVComponent*>& objects)
    {
        window->qvView()->deselectAll();
        for (CQVComponent* object : objects)
            window->qvView()->select(object);
        window->handlerQVSelectionOfObjectsChanged();
    }
    // Adds the picture directly to the document model instead of through a window command. The
    // frame is the image's natural size, so the display scale starts at 1. The crop and link tests
    // place pictures this way and then expect a single undo to leave the stack empty.
    static CQVPicture* placePicture(CCMainWindowController* window, double x, double y,
                                    const Image& image)
    {
        auto* picture = new CQVPicture();
        picture->SetObjectData(QVariant::fromValue(image));
        picture->SetOrigin(x, y);
        picture->SetSize(image.size().width(), image.size().height());
        window->qvDocument()->AddObject(picture, 0, false, false, 0, nullptr);
        return picture;
    }
    // The box is the tests' example of an object that takes no image. It measures 40 × 20, and
    // objects placed later lie above it.
    static CQVComponent* placeBox(CCMainWindowController* window, double x, double y)
    {
        auto* box = new CQVBoxField(x, y, 40, 20, nullptr);
        window->qvDocument()->AddObject(box, 0, false, false, 0, nullptr);
        return box;
    }
    // Handles the events that are already pending and returns. It does not wait for something that
    // arrives later, such as the result of an editing program; the tests use ASSERT_EVENTUALLY for
    // that.
    static void settle() { QCoreApplication::processEvents(); }
    // Depends on the wording of the warning: it must contain "refused" in lower case. Changing
    // that word in the log message makes the name test fail.
    static bool refusedLogged()
    {
        return std::any_of(loggedWarnings().begin(), loggedWarnings().end(),
                           [](const QString& m) { return m.contains(QLatin1String("refused")); });
    }

    QStringList problems;
    QtMessageHandler previousHandler = nullptr;
};

} // namespace

TEST_F(Pictures, ANewPictureShrinksToHalfThePageAreaAndIsCentredOnThePoint)
{
    CCMainWindowController* window = newWindow(252, 144);
    // Worked example: half the page is 252 × 144 / 2 = 18144. With ratio 2 the height is √(18144 /
    // 2) ≈ 95.25 and the width twice that, 190.5. The last row has the page's own size and stays
    // as it is although its area is above 18144, so the page decides whether to shrink and half
    // the page decides how far.
    const struct
    {
        QSizeF image;
        QSizeF expected;
    } rows[] = {
        {{2000, 1000}, {190.5, 95.25}}, // ratio 2, half of 252 × 144
        {{1000, 2000}, {95.25, 190.5}},
        {{100, 50}, {100, 50}}, // smaller than the page: unchanged
        {{252, 144}, {252, 144}},
    };
    for (const auto& row : rows) {
        // The point (120, 70) differs from the page centre (126, 72), so a picture that was
        // centred on the page instead of on the point would fail the checks below.
        CQVComponent* picture = window->insertImage(
            bitmap(int(row.image.width()), int(row.image.height())), QPointF(120, 70));
        ASSERT_TRUE(picture);
        EXPECT_NEAR(picture->GetSizeX(), row.expected.width(), 0.1) << row.image.width();
        EXPECT_NEAR(picture->GetSizeY(), row.expected.height(), 0.1) << row.image.width();
        EXPECT_NEAR(picture->GetOriginX() + picture->GetSizeX() / 2, 120, 1e-6);
        EXPECT_NEAR(picture->GetOriginY() + picture->GetSizeY() / 2, 70, 1e-6);
        // The pictures of earlier rows are still in the window, so this also shows that inserting
        // replaces the selection instead of adding to it.
        EXPECT_EQ(window->qvView()->selection(), std::vector<CQVComponent*>{picture});
    }
    // A null image gives a null result, which callers have to expect.
    EXPECT_EQ(window->insertImage(Image(), QPointF()), nullptr);
}

TEST_F(Pictures, ReplaceInsertsWhenNothingCanTakeTheImageAndReplacesPicturesOnTop)
{
    CCMainWindowController* window = newWindow();
    platform::UndoManager* undo = undoOf(window);

    // Nothing selected, then only a box that takes no image: a new picture
    // at the page centre, "Insert".
    CQVComponent* box = placeBox(window, 0, 0);
    for (const bool withBox : {false, true}) {
        select(window, withBox ? std::vector<CQVComponent*>{box} : std::vector<CQVComponent*>{});
        const size_t before = layer(window).size();
        // The last argument asks for rule R. The point (5, 5) is passed on purpose and must have
        // no effect: a 40 × 20 picture centred on the page has its origin at (106, 62), hence the
        // + 20 and + 10 below.
        window->insertImage(bitmap(40, 20), QPointF(5, 5), true);
        settle();
        ASSERT_EQ(layer(window).size(), before + 1) << withBox;
        CQVComponent* inserted = layer(window).back();
        EXPECT_NEAR(inserted->GetOriginX() + 20, 126, 1e-6) << withBox;
        EXPECT_NEAR(inserted->GetOriginY() + 10, 72, 1e-6) << withBox;
        EXPECT_EQ(undo->undoActionName(), QStringLiteral("Insert"));
    }

    // One picture with fill and shadow under another object: replaced by a
    // new picture with its frame, fill and shadow, on top of the layer.
    undo->removeAllActions();
    // The old frame has area 60 × 30 = 1800 and its centre at x = 10 + 30 = 40. The new image is
    // square, so its frame becomes about 42.43 on each side, with the same area and centre.
    CQVPicture* old = placePicture(window, 10, 10, bitmap(60, 30, Qt::blue));
    // Placed after the old picture and so above it. Finding the replacement at back() therefore
    // shows that it went to the top and did not just take over the old place.
    CQVComponent* above = placeBox(window, 100, 100);
    old->SetFilled(true);
    old->SetShadowOffsetDistance(5);
    old->SetHasShadow(true);
    select(window, {old});
    const Image green = bitmap(30, 30, Qt::green);
    window->insertImage(green, QPointF(), true);
    settle();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Replace"));
    auto* replacement = dynamic_cast<CQVPicture*>(layer(window).back());
    ASSERT_TRUE(replacement);
    // Rule R makes a new object, so pointers to the old picture no longer lead to what is on the
    // page.
    EXPECT_NE(replacement, old);
    EXPECT_EQ(std::find(layer(window).begin(), layer(window).end(), old), layer(window).end());
    EXPECT_NE(std::find(layer(window).begin(), layer(window).end(), above), layer(window).end());
    EXPECT_TRUE(replacement->IsFilled());
    EXPECT_TRUE(replacement->HasShadow());
    EXPECT_DOUBLE_EQ(replacement->GetShadow()->getDistance(), 5);
    // The frame keeps its area and centre and takes the image's proportions.
    EXPECT_NEAR(replacement->GetSizeX() * replacement->GetSizeY(), 1800, 1e-6);
    EXPECT_NEAR(replacement->GetOriginX() + replacement->GetSizeX() / 2, 40, 1e-6);
    EXPECT_TRUE(qvariant_cast<Image>(replacement->GetObjectData()).isSameImage(green));
    // Undo puts back the same object, not a copy: the old pointer is found in the layer again and
    // is used for the rule P part below.
    undo->undo();
    EXPECT_NE(std::find(layer(window).begin(), layer(window).end(), old), layer(window).end());
    EXPECT_EQ(std::find(layer(window).begin(), layer(window).end(), replacement),
              layer(window).end());

    // Rule P: the picture keeps its identity and frame; a filled shape
    // keeps its shape and shows the picture as its fill.
    undo->removeAllActions();
    auto* shape = new CQVFilledBasicShape(0, 50, 40, 40, nullptr);
    window->qvDocument()->AddObject(shape, 0, false, false, 0, nullptr);
    select(window, {old, shape});
    // The frame is 60 × 30 while the new image is 30 × 30. Unlike rule R, rule P does not fit the
    // frame to the image's proportions, so the width must still be 60 afterwards.
    const QSizeF frame(old->GetSizeX(), old->GetSizeY());
    window->replaceImageInPlace(green);
    settle();
    EXPECT_TRUE(qvariant_cast<Image>(old->GetObjectData()).isSameImage(green));
    EXPECT_DOUBLE_EQ(old->GetSizeX(), frame.width());
    EXPECT_EQ(shape->GetFillingType(), fillTypeImage);
    EXPECT_TRUE(shape->IsFilled());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Replace"));
    // One undo takes back the change on both objects, the picture's image and the shape's fill.
    undo->undo();
    EXPECT_FALSE(qvariant_cast<Image>(old->GetObjectData()).isSameImage(green));
    EXPECT_NE(shape->GetFillingType(), fillTypeImage);
}

TEST_F(Pictures, ACatalogClickHandsItsPictureToTheWindowThroughItsProperties)
{
    CCMainWindowController* window = newWindow();
    // A plain QObject plays the clicked catalog. The property names are not declared anywhere on
    // it, so setProperty stores them as dynamic properties; the command finds them by these exact
    // names on its sender.
    QObject catalog;
    const Image red = bitmap(30, 20, Qt::red);
    catalog.setProperty("catalogImage", QVariant::fromValue(red));
    catalog.setProperty("catalogImageName", QStringLiteral("FULLSIZE_Balloon.png"));
    catalog.setProperty("catalogImageRef", QStringLiteral("Balloon.png"));
    const size_t before = layer(window).size();
    // Validation gets no sender, so whether the command is enabled must not depend on the
    // catalog's properties.
    ASSERT_TRUE(window->validateCommand("replaceImage:", nullptr));
    window->performCommand("replaceImage:", &catalog);
    settle();
    // Nothing is selected, so the replace command falls back to inserting and the layer grows by
    // one.
    ASSERT_EQ(layer(window).size(), before + 1);
    EXPECT_TRUE(qvariant_cast<Image>(layer(window).back()->GetObjectData()).isSameImage(red));
}

TEST_F(Pictures, CropInTheEditorIsOneStepThatUndoTakesBackWithTheFrame)
{
    CCMainWindowController* window = newWindow();
    platform::UndoManager* undo = undoOf(window);
    CQVPicture* picture = placePicture(window, 10, 10, bitmap(100, 50));
    select(window, {picture});
    // Registered by address, so it has to stay alive for every editor call in this test.
    FakeImageEditor editor;
    CCMainWindowController::setImageEditor(&editor);

    editor.selected = true;
    // The picture is shown at 1 point per pixel, so cutting 50 × 25 pixels out of 100 × 50 has to
    // shrink the frame's width from 100 to 50. Keeping the frame at 100 would enlarge what is left
    // to double size.
    editor.rect = QRectF(10, 10, 50, 25);
    window->setOpenImageEditorDialog();
    settle();
    EXPECT_EQ(editor.given, QSize(100, 50));
    ASSERT_TRUE(picture->hasSrcRect());
    EXPECT_DOUBLE_EQ(picture->getSrcRectWidth(), 50);
    EXPECT_NEAR(picture->GetSizeX(), 50, 1e-6) << "the crop keeps the display scale";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Crop Image"));

    // The crop changes both the source rectangle and the frame. A single undo has to restore the
    // two together, or the picture would be shown whole but squeezed into the small frame.
    undo->undo();
    EXPECT_FALSE(picture->hasSrcRect());
    EXPECT_DOUBLE_EQ(picture->GetSizeX(), 100);
    EXPECT_DOUBLE_EQ(picture->GetOriginX(), 10);
    EXPECT_FALSE(undo->canUndo()) << "one step";
    undo->redo();
    EXPECT_TRUE(picture->hasSrcRect());

    // A cancelled editor changes nothing.
    undo->removeAllActions();
    // The fake still reports a selected rectangle, so it is the refusal from startEditor alone
    // that must stop the crop.
    editor.confirm = false;
    window->setOpenImageEditorDialog();
    settle();
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(Pictures, CropAndEditorKeysFollowTheSelection)
{
    CCMainWindowController* window = newWindow();
    CQVPicture* a = placePicture(window, 0, 0, bitmap(20, 20));
    CQVPicture* b = placePicture(window, 30, 0, bitmap(20, 20));
    CQVComponent* box = placeBox(window, 60, 0);
    MainWindowKeys* keys = window->keys();
    // A key that does not apply answers with a marker object, not with an empty value, so the
    // marker has to be tested for explicitly.
    const auto applies = [&](const char* key) {
        return !BindingMarker::isNotApplicable(keys->valueForKey(QString::fromLatin1(key)));
    };
    // The keys apply when the selection holds exactly one picture. Other objects beside it do not
    // matter: {a, box} applies, while {a, b} has two pictures and does not.
    const struct
    {
        std::vector<CQVComponent*> selection;
        bool crop;
    } rows[] = {
        {{a, b}, false}, {{a, box}, true}, {{box}, false}, {{}, false}, {{b}, true}};
    for (const auto& row : rows) {
        select(window, row.selection);
        EXPECT_EQ(applies("cropMode"), row.crop) << row.selection.size();
        EXPECT_EQ(applies("openImageEditorDialog"), row.crop) << row.selection.size();
    }
    // No hooks registered: the other libraries' editors do not apply.
    EXPECT_FALSE(applies("openImageGenerator"));
    EXPECT_FALSE(applies("openCollageGenerator"));
    EXPECT_FALSE(applies("openSmartFieldEditor"));

    select(window, {a});
    // The value is invalid and crop mode is switched on all the same, so setting this key works as
    // a command and not as storing a value.
    keys->setValueForKey(QVariant(), QStringLiteral("cropMode"));
    EXPECT_TRUE(window->qvView()->getCropMode());
    window->insertImage(bitmap(5, 5), QPointF(10, 10));
    EXPECT_FALSE(window->qvView()->getCropMode()) << "inserting switches crop mode off";
}

TEST_F(Pictures, ARotatedTextBoxBecomesAPictureAtItsPlaceWhosePdfHoldsTheText)
{
    CCMainWindowController* window = newWindow();
    CQVComponent* below = placeBox(window, 0, 0);
    auto* text = new CQVText(40, 30, 120, 40, nullptr, false);
    text->SetString(CDDString(QStringLiteral("Plenwick Cards")));
    window->qvDocument()->AddObject(text, 0, false, false, 0, nullptr);
    CQVComponent* above = placeBox(window, 100, 100);
    // The angle is set after the text is in the document. The picture must carry it as its own
    // angle, so the text may not also be drawn rotated inside the image.
    text->SetAngle(0.5);
    select(window, {text});

    window->convertTextToImage();
    settle();
    ASSERT_EQ(layer(window).size(), 3u);
    // Index 1 is the text's old place between the two boxes. Unlike a replaced picture, a
    // converted text does not move to the top.
    auto* picture = dynamic_cast<CQVPicture*>(layer(window)[1]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(layer(window)[0], below);
    EXPECT_EQ(layer(window)[2], above);
    EXPECT_DOUBLE_EQ(picture->GetAngle(), 0.5);
    // A tolerance of 2 points is allowed here, so the picture's frame need not match the text box
    // exactly.
    EXPECT_NEAR(picture->GetOriginX(), 40, 2);
    EXPECT_TRUE(window->isSelected(picture));
    EXPECT_EQ(undoOf(window)->undoActionName(), QStringLiteral("Convert Text to Image"));

    const Image image = qvariant_cast<Image>(picture->GetObjectData());
    // The conversion has to give a vector image; a bitmap would have no PDF data from which the
    // text could be read back.
    ASSERT_TRUE(image.isVector());
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(image.vectorData());
    ASSERT_TRUE(pdf);
    std::unique_ptr<Poppler::Page> page = pdf->page(0);
    ASSERT_TRUE(page);
    // An empty rectangle asks poppler for the text of the whole page. simplified() turns line
    // breaks and repeated spaces into single spaces, so the search does not depend on how the text
    // was wrapped.
    EXPECT_TRUE(page->text(QRectF()).simplified().contains(QLatin1String("Plenwick Cards")))
        << page->text(QRectF()).toStdString();

    undoOf(window)->undo();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{below, text, above}));
}

TEST_F(Pictures, NamesFromOutsideNeverMakeUsReadAFile)
{
    CCMainWindowController* window = newWindow();
    // A real, readable picture. If one of the names below were followed to this file, a picture
    // would appear in the layer, so an empty layer cannot be explained by a file that failed to
    // decode.
    const QString secret = writePng(QStringLiteral("secret.png"), 10, 10);
    // The names cover a step up out of a folder, a full path behind each of the two name prefixes,
    // and a full path given directly as a data reference.
    const struct
    {
        QString type;
        QByteArray value;
    } rows[] = {
        {NamedImagePasteBoardType, "FULLSIZE_../x"},
        {NamedImagePasteBoardType, "FULLSIZE_" + secret.toUtf8()},
        {NamedImagePasteBoardType, "PREFIX_FILE" + secret.toUtf8()},
        {DataRefPasteBoardType, "/etc/passwd"},
        {DataRefPasteBoardType, secret.toUtf8()},
    };
    for (const auto& row : rows) {
        // Cleared for each row, so every name has to cause its own warning.
        loggedWarnings().clear();
        QMimeData data;
        data.setData(row.type, row.value);
        EXPECT_FALSE(window->makeNewImageFromPasteboard(&data, QPointF(10, 10), nullptr, nullptr,
                                                        false))
            << row.value.constData();
        EXPECT_TRUE(layer(window).empty()) << row.value.constData();
        EXPECT_TRUE(refusedLogged()) << row.value.constData();
    }
    // Our own catalogs may name a photo's file.
    QMimeData own;
    own.setData(DataRefPasteBoardType, secret.toUtf8());
    // This mark is the single difference from the last refused row, which has the same type and
    // the same path. The origin of the data decides, not the form of the name.
    markAsOwnPasteboardData(&own);
    EXPECT_TRUE(window->makeNewImageFromPasteboard(&own, QPointF(10, 10), nullptr, nullptr, false));
    EXPECT_EQ(layer(window).size(), 1u);

    // A document's picture names a file of its package only.
    loggedWarnings().clear();
    // The package folder is the temporary folder and the path lies outside it. The result has to
    // be an object with empty data, not an error the caller must catch, and a warning has to be
    // logged.
    EXPECT_TRUE(CDDPicture::dataRefInPackage(CDDString(plenwick::test::tempDir()),
                                             QStringLiteral("/etc/passwd"))
                    .getData()
                    .isEmpty());
    EXPECT_FALSE(loggedWarnings().isEmpty());
}

TEST_F(Pictures, AFileThatIsNoUsablePictureIsReportedAndInsertsNothing)
{
    CCMainWindowController* window = newWindow();
    platform::UndoManager* undo = undoOf(window);
    // Encoded in memory so that the second row can cut it in half: that file starts as a proper
    // PNG and then ends too early, unlike the first row, which is no image at all.
    const QByteArray png = [] {
        QByteArray bytes;
        QImage pixels(40, 40, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        pixels.save(&buffer, "PNG");
        return bytes;
    }();
    const struct
    {
        const char* file;
        QByteArray bytes;
    } rows[] = {
        {"notes.png", "just some text"},
        {"cut.png", png.left(png.size() / 2)},
        {"huge.png", QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
                                "\x00\x00\x75\x30\x00\x00\x75\x30\x08\x06\x00\x00\x00\x66\x27\xf8\xba",
                                33)},
    };
    // Each file goes through both ways in, the file chooser and the creation from a path. Each way
    // reports its own problem, hence the expected count of 2. The third row passes its length, 33,
    // because the bytes contain zeros at which a plain C string would end.
    for (const auto& row : rows) {
        problems.clear();
        const QString path = writeFile(QString::fromLatin1(row.file), row.bytes);
        EXPECT_FALSE(window->insertImageFromChosenFile(path)) << row.file;
        EXPECT_FALSE(window->makeNewImageFromContentsOfFile(path, QPointF(10, 10))) << row.file;
        settle();
        EXPECT_TRUE(layer(window).empty()) << row.file;
        // Checked after pending events have run, so an undo step that was opened before the file
        // was read would show up here.
        EXPECT_FALSE(undo->canUndo()) << "no Insert step for " << row.file;
        ASSERT_EQ(problems.size(), 2) << row.file;
        EXPECT_TRUE(problems.front().contains(QLatin1String("could not be read")));
        EXPECT_TRUE(problems.front().contains(QString::fromLatin1(row.file)));
    }
    // A missing file, too.
    problems.clear();
    EXPECT_FALSE(window->insertImageFromChosenFile(plenwick::test::tempPath(QStringLiteral("gone.png"))));
    EXPECT_EQ(problems.size(), 1);

    // A readable file is inserted at the centre and copied into the
    // temporary folder, keeping its modification time.
    const QString good = writePng(QStringLiteral("good.png"), 30, 20);
    EXPECT_TRUE(window->insertImageFromChosenFile(good));
    settle();
    ASSERT_EQ(layer(window).size(), 1u);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Insert"));
    auto* picture = dynamic_cast<CQVPicture*>(layer(window).front());
    ASSERT_TRUE(picture);
    // The picture's name records the full path behind the prefix PREFIX_FILE. The same form is
    // refused when it comes as a name from a foreign pasteboard.
    EXPECT_EQ(qvariant_cast<Image>(picture->GetObjectData()).name(),
              QStringLiteral("PREFIX_FILE") + good);
    EXPECT_TRUE(CCEnvironment::isValidateTempFileGUID(good));
}

TEST_F(Pictures, SeveralFilesOnAPasteboardStepTenPointsEach)
{
    CCMainWindowController* window = newWindow();
    QList<QUrl> urls;
    for (const char* name : {"one.png", "two.png", "three.png"})
        urls << QUrl::fromLocalFile(writePng(QString::fromLatin1(name), 20, 20));
    CQVComponent* box = placeBox(window, 0, 0);
    QMimeData data;
    data.setUrls(urls);
    // The point is the centre of the first picture: 50 − 20 / 2 = 40 gives its origin, and the
    // next two lie at 50 and 60 in both directions. The box handed in as the third argument takes
    // no image and does not keep the files from being inserted.
    EXPECT_TRUE(window->makeNewImageFromPasteboard(&data, QPointF(50, 50), box, nullptr, false));
    ASSERT_EQ(layer(window).size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the box, so the pictures start at index 1.
        const CQVComponent* picture = layer(window)[size_t(i) + 1];
        EXPECT_DOUBLE_EQ(picture->GetOriginX(), 40 + 10 * i);
        EXPECT_DOUBLE_EQ(picture->GetOriginY(), 40 + 10 * i);
    }
}

// ---- Linked objects -------------------------------------------------------------------------

class LinkedObjects : public Pictures
{
protected:
    void SetUp() override
    {
        Pictures::SetUp();
        // Must be set before the second script is written, because its path goes into that
        // script's text. The file exists only if the script has run.
        marker = plenwick::test::tempPath(QStringLiteral("named-program-ran"));
        // The editing program: appends a line to the file it is given.
        editor = plenwick::test::tempPath(QStringLiteral("editor.sh"));
        QFile file(editor);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // printf turns %% into one percent sign, so the line "% edited" is added and the earlier
        // content stays. The tests recognise the edit by the image no longer being the same.
        file.write("#!/bin/sh\nprintf '%% edited\\n' >> \"$1\"\n");
        file.close();
        ::chmod(QFile::encodeName(editor).constData(), 0700);
        // A program a document might name: it must never run.
        named = plenwick::test::tempPath(QStringLiteral("named.sh"));
        QFile other(named);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        // Closed so that the whole script is on disk before it could be started. It is also made
        // executable, so it would run if it were picked, and the missing marker really means that
        // nobody started it.
        other.close();
        ::chmod(QFile::encodeName(named).constData(), 0700);
        CCMainWindowController::setLinkedObjectEditorPath(editor);
    }
    // Counts the links that are open in the document, whichever picture they belong to.
    static int openLinks(CCMainWindowController* window)
    {
        return int(window->document()->activeLinks().size());
    }
    QString editor;
    QString named;
    QString marker;
};

TEST_F(LinkedObjects, TheSampleIsInsertedSelectedAndOpenedInOneStep)
{
    CCMainWindowController* window = newWindow();
    platform::UndoManager* undo = undoOf(window);
    // One command inserts the sample, selects it and opens its link. The undo below must remove
    // the picture in a single step, so selecting and opening may not leave steps of their own.
    window->scriptane();
    settle();
    ASSERT_EQ(layer(window).size(), 1u);
    auto* picture = dynamic_cast<CQVPicture*>(layer(window).front());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(window->isSelected(picture));
    EXPECT_FALSE(picture->getData()->tethraData().isEmpty());
    EXPECT_EQ(openLinks(window), 1);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Insert"));
    undo->undo();
    EXPECT_TRUE(layer(window).empty());
    EXPECT_FALSE(undo->canUndo()) << "one step";
}

TEST_F(LinkedObjects, OnlyLinkedPicturesOpenAndAnEditComesBackAsOneStep)
{
    CCMainWindowController* window = newWindow();
    platform::UndoManager* undo = undoOf(window);
    CQVComponent* box = placeBox(window, 0, 0);
    CQVPicture* plain = placePicture(window, 50, 0, bitmap(20, 20));
    CQVPicture* linked = placePicture(window, 100, 0, bitmap(20, 20, Qt::blue));
    // Link data that is not empty is what separates this picture from the plain one; the box and
    // the plain picture are selected too and must be passed over.
    const QVariantMap data{{QStringLiteral("serverAppName"), QStringLiteral("Text Art")}};
    linked->getData()->setTethraData(data);
    select(window, {box, plain, linked});

    window->editTethraItems();
    EXPECT_EQ(openLinks(window), 1) << "only the picture with link data";
    // The key was not set by the test: opening the link gives the picture one, and it is kept for
    // the comparison after the second edit.
    const QUuid key = linked->getData()->tethraItemKey().value<QUuid>();
    EXPECT_FALSE(key.isNull());

    // The editor appended to the file: the picture shows the edit, keeps
    // its link data (none came back) and undo takes the edit back whole.
    const Image before = qvariant_cast<Image>(linked->GetObjectData());
    // The editor is a separate process, so its result arrives at some later time and has to be
    // waited for. settle() afterwards handles what is still pending before the undo step is
    // checked.
    ASSERT_EVENTUALLY(!qvariant_cast<Image>(linked->GetObjectData()).isSameImage(before));
    settle();
    EXPECT_EQ(linked->getData()->tethraData(), data);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Edit Image"));
    undo->undo();
    EXPECT_TRUE(qvariant_cast<Image>(linked->GetObjectData()).isSameImage(before));
    EXPECT_EQ(linked->getData()->tethraData(), data);
    EXPECT_FALSE(undo->canUndo()) << "one step";

    // A second edit reuses the item key.
    window->editTethraForObject(linked);
    settle();
    EXPECT_EQ(linked->getData()->tethraItemKey().value<QUuid>(), key);
    EXPECT_EQ(openLinks(window), 1) << "the old link of the key was closed";
}

TEST_F(LinkedObjects, ADocumentNamingAnotherProgramStartsOnlyTheChosenEditor)
{
    CCMainWindowController* window = newWindow();
    CQVPicture* linked = placePicture(window, 0, 0, bitmap(20, 20));
    // All three entries point to the forbidden script, twice as a path and once as a file URL, so
    // it would be started whichever of them was used to choose the program.
    linked->getData()->setTethraData({{QStringLiteral("bundleId"), named},
                                      {QStringLiteral("serverAppName"), named},
                                      {QStringLiteral("ApplicationURL"),
                                       QUrl::fromLocalFile(named).toString()}});
    select(window, {linked});
    const Image before = qvariant_cast<Image>(linked->GetObjectData());
    // Created before the first edit so that it is there when the editor starts; allFinished() is
    // asked about the programs later on.
    const plenwick::test::StartedPrograms programs;
    window->editTethraItems();
    ASSERT_EVENTUALLY(!qvariant_cast<Image>(linked->GetObjectData()).isSameImage(before))
        << "the chosen editor ran";
    // The marker can be missing simply because a program is still running, so its absence is
    // checked after every started program has ended.
    ASSERT_EVENTUALLY(programs.allFinished());
    EXPECT_FALSE(QFileInfo::exists(marker));

    // Without a usable editor nothing starts at all; the user is asked.
    for (const std::shared_ptr<ILiveLink>& link : std::vector(window->document()->activeLinks()))
        link->closeLink();
    // The loop above runs over a copy of the list, because closing a link may change the
    // document's own list during the walk. With the old links gone, a count of 0 below means that
    // no new one was opened.
    settle();
    // No file has this path. The picture still names a program that exists, and the test shows
    // that it is not used as a substitute for the missing editor.
    CCMainWindowController::setLinkedObjectEditorPath(named + QStringLiteral("-missing"));
    window->editTethraItems();
    settle();
    EXPECT_EQ(openLinks(window), 0);
    ASSERT_EVENTUALLY(programs.allFinished());
    EXPECT_FALSE(QFileInfo::exists(marker));
}
