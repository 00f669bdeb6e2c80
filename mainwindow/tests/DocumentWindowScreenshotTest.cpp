// A new document window on a real X display: the white card centred on the
// desk, at fit page with its 20-point margin and at 100 %; the pages preview
// with each page's thumbnail in its colours. These run only
// under the xcb platform (the screenshot ctest entry starts them under a
// virtual X server); offscreen they are skipped. With
// PLENWICK_SCREENSHOT_DIR set, the grabs are saved there as PNG files.

#include "document/CDocument.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/CDDColor.h"
#include "mainwindow/ui/CCDocMasterPagePreviewView.h"
#include "mainwindow/ui/CCDocPagesPreviewCatalog.h"
#include "mainwindow/ui/CCDocPagesPreviewCell.h"
#include "mainwindow/ui/CCDocPagesPreviewController.h"
#include "mainwindow/ui/CCDocPagesPreviewView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CMainWindowController.h"
#include "contacts/ui/OpenFilesDataAccessoryViewController.h"
#include "layouts/ui/CDefinedLayoutController.h"
#include "objects/CQVFileField.h"
#include "inspector/CComponent.h"
#include "platform/kvc/KeyValueCoding.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVFilledBasicShape.h"
#include "platform/image/Image.h"
#include "platform/ui/ToolbarModel.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/Waits.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

namespace {

bool onScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window is on the display and shows what it was last asked to: the X
// server has answered every request made so far (a resize among them), and the
// layouts and paints those answers and the test's own changes asked for ran.
::testing::AssertionResult drawnOnScreen(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window, plenwick::test::kEventTimeoutMs))
        return ::testing::AssertionFailure()
               << "the window " << window->objectName().toStdString() << " was not exposed";
    QGuiApplication::sync();
    plenwick::test::drainEvents();
    return ::testing::AssertionSuccess();
}

QImage grab(CCMainWindowController* window, const char* name)
{
    EXPECT_TRUE(drawnOnScreen(window));
    QImage image = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) +
                   QLatin1String(".png"));
    return image;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

class Screenshot : public plenwick::test::DocumentWindowFixture
{
protected:
    // The card's rectangle in window pixels.
    static QRectF cardInWindow(CCMainWindowController* window)
    {
        CDocView* canvas = window->documentView();
        const ViewTransform t = canvas->viewTransform();
        const QSizeF card(window->qvView()->getDocumentSizeX() * t.scale,
                          window->qvView()->getDocumentSizeY() * t.scale);
        return QRectF(QPointF(canvas->mapTo(window, t.origin.toPoint())), card);
    }

    // White just inside each corner, not white just outside (the desk).
    static void expectCardCorners(const QImage& image, const QRectF& card)
    {
        const QPoint inside[] = {card.topLeft().toPoint() + QPoint(2, 2),
                                 QPoint(int(card.right()) - 3, int(card.top()) + 2),
                                 QPoint(int(card.left()) + 2, int(card.bottom()) - 3),
                                 QPoint(int(card.right()) - 3, int(card.bottom()) - 3)};
        for (const QPoint& p : inside)
            EXPECT_TRUE(isWhite(image.pixel(p))) << p.x() << "," << p.y();
        const QPoint outside[] = {card.topLeft().toPoint() - QPoint(3, 3),
                                  QPoint(int(card.right()) + 3, int(card.top()) - 3),
                                  QPoint(int(card.left()) - 3, int(card.bottom()) + 3)};
        for (const QPoint& p : outside)
            EXPECT_FALSE(isWhite(image.pixel(p))) << p.x() << "," << p.y();
    }
};

} // namespace

TEST_F(Screenshot, NewWindowShowsTheWhiteCardCentred)
{
    if (!onScreen())
        GTEST_SKIP() << "needs an X display";
    CCMainWindowController* window = windowOf(openDocument());
    ASSERT_NE(window, nullptr);
    window->resize(760, 520);
    ASSERT_TRUE(drawnOnScreen(window));
    const QWidget* viewport = window->scrollView()->viewport();
    const QRectF area(QPointF(viewport->mapTo(window, QPoint(0, 0))), QSizeF(viewport->size()));

    // Fit page: centred, 20 points of desk on the tighter side.
    EXPECT_EQ(window->fitSizeMode(), 0);
    QRectF card = cardInWindow(window);
    QImage image = grab(window, "window-fit-page");
    ASSERT_FALSE(image.isNull());
    expectCardCorners(image, card);
    EXPECT_NEAR(card.center().x(), area.center().x(), 1.5);
    EXPECT_NEAR(card.center().y(), area.center().y(), 1.5);
    EXPECT_NEAR(std::min(card.left() - area.left(), card.top() - area.top()), 20, 1.5);

    // 100 %: the card of the model at the display factor, still centred.
    window->setZoomByValue(100);
    plenwick::test::drainEvents();
    card = cardInWindow(window);
    const double factor = window->displayModeFactor();
    EXPECT_NEAR(card.width(), window->qvView()->getDocumentSizeX() * factor, 1.0);
    EXPECT_NEAR(card.height(), window->qvView()->getDocumentSizeY() * factor, 1.0);
    image = grab(window, "window-100");
    expectCardCorners(image, card);
    EXPECT_NEAR(card.center().x(), area.center().x(), 1.5);
    EXPECT_NEAR(card.center().y(), area.center().y(), 1.5);
}

TEST_F(Screenshot, TheDefaultToolbarShowsItsItemsInTheDefaultOrder)
{
    if (!onScreen())
        GTEST_SKIP() << "needs an X display";
    CCMainWindowController* window = windowOf(openDocument());
    ASSERT_NE(window, nullptr);
    window->resize(1300, 700);
    ASSERT_TRUE(drawnOnScreen(window));
    platform::ToolbarModel* model = window->toolbarModel();
    const QStringList expected = CCMainWindowController::defaultToolbarItemIdentifiers(true);
    ASSERT_EQ(model->itemIdentifiers(), expected);

    // Every item of the default list stands in the toolbar, left to right in
    // the list's order, and none overlaps the next.
    QToolBar* bar = window->toolbar();
    int right = -1;
    int shown = 0;
    for (platform::ToolbarItem* item : model->items()) {
        if (item->isSeparator())
            continue;
        QAction* action = item->viewAction() ? static_cast<QAction*>(item->viewAction())
                                             : static_cast<QAction*>(item);
        QWidget* widget = bar->widgetForAction(action);
        if (item->itemIdentifier().startsWith(QLatin1String("NSToolbar")) && !widget)
            widget = item->widget();
        ASSERT_NE(widget, nullptr) << item->itemIdentifier().toStdString();
        ASSERT_TRUE(widget->isVisible()) << item->itemIdentifier().toStdString();
        const QRect geometry = widget->geometry();
        EXPECT_GE(geometry.left(), right) << item->itemIdentifier().toStdString();
        right = geometry.right() + 1;
        ++shown;
    }
    EXPECT_EQ(shown, expected.size() - expected.count(platform::ToolbarModel::separatorItemIdentifier()));
    grab(window, "window-toolbar");
}

TEST_F(Screenshot, ThePagesPreviewShowsEachPageInItsColours)
{
    if (!onScreen())
        GTEST_SKIP() << "needs an X display";
    CCMainWindowController* window = windowOf(openDocument());
    ASSERT_NE(window, nullptr);
    CQVCoreDoc* doc = window->qvDocument();
    ASSERT_EQ(doc->getSidesCount(false), 2);
    // Front red, back blue: a filled shape over the whole card on each
    // page's background layer.
    const QColor colours[] = {QColor(Qt::red), QColor(Qt::blue)};
    for (int page = 0; page < 2; ++page) {
        auto* shape = new CQVFilledBasicShape(0, 0, doc->getDocumentSizeX(page, false),
                                              doc->getDocumentSizeY(page, false), nullptr);
        shape->SetFilled(true);
        const CDDColor fill(colours[page]);
        shape->SetFillColor(&fill);
        doc->AddObject(shape, page, true, false, 0, nullptr);
    }
    window->resize(900, 600);
    window->setPagesPreviewPanelVisible(true);
    ASSERT_TRUE(drawnOnScreen(window));

    CCDocPagesPreviewCatalog* list =
        window->documentPagesPreviewController()->documentPreviewView()->documentPagesPreview();
    ASSERT_EQ(list->numberOfRows(), 2);
    const QImage image = grab(window, "window-pages-preview");
    ASSERT_FALSE(image.isNull());
    for (int row = 0; row < 2; ++row) {
        const QRectF preview = CCDocPagesPreviewCell::imageRectForRect(list->cellFrameAtRow(row));
        const QPoint at = list->mapTo(window, preview.center().toPoint());
        const QColor pixel = image.pixelColor(at);
        EXPECT_LT(std::abs(pixel.red() - colours[row].red()), 40) << "row " << row;
        EXPECT_LT(std::abs(pixel.green() - colours[row].green()), 40) << "row " << row;
        EXPECT_LT(std::abs(pixel.blue() - colours[row].blue()), 40) << "row " << row;
    }

    // The master-page tab: its list, the turn, add and remove buttons and
    // the way back to the pages.
    window->addMasterPage();
    ASSERT_TRUE(drawnOnScreen(window));
    CCDocMasterPagePreviewView* masters =
        window->documentPagesPreviewController()->masterPagePreviewView();
    ASSERT_TRUE(masters->isVisible());
    EXPECT_EQ(masters->masterPagesPreview()->numberOfRows(), 1);
    EXPECT_TRUE(masters->addPageButton()->isVisible());
    EXPECT_FALSE(masters->removePageButton()->isEnabled());
    EXPECT_TRUE(masters->returnToPagesButton()->isVisible());
    grab(window, "window-master-pages");
}

TEST_F(Screenshot, AnInsertedPictureShowsOnTheCardWithItsSelection)
{
    if (!onScreen())
        GTEST_SKIP() << "needs an X display";
    CCMainWindowController* window = windowOf(openDocument());
    ASSERT_NE(window, nullptr);
    window->resize(900, 600);
    ASSERT_TRUE(drawnOnScreen(window));
    // A blue picture at the card's centre, a quarter of the card wide.
    const double width = window->qvView()->getDocumentSizeX() / 4;
    QImage pixels(int(width), int(width / 2), QImage::Format_ARGB32);
    pixels.fill(QColor(30, 60, 200));
    const QPointF centre(window->qvView()->getDocumentSizeX() / 2,
                         window->qvView()->getDocumentSizeY() / 2);
    ASSERT_NE(window->insertImage(platform::Image::fromBitmap(pixels), centre), nullptr);
    window->documentView()->update();
    const QRectF card = cardInWindow(window);
    const QImage image = grab(window, "window-picture");
    ASSERT_FALSE(image.isNull());
    const QRgb middle = image.pixel(card.center().toPoint());
    EXPECT_GT(qBlue(middle), 150);
    EXPECT_LT(qRed(middle), 100);
    // The rest of the card stays white.
    EXPECT_TRUE(isWhite(image.pixel(card.topLeft().toPoint() + QPoint(4, 4))));
}

// The product window's change-layout sheet and the open panel of a data-file
// field, each shown on its window.
TEST_F(Screenshot, TheLayoutSheetAndTheDataFilePanelOpenOnTheProductWindow)
{
    if (!onScreen())
        GTEST_SKIP() << "needs an X display";
    CMainWindowController::registerWindowController();
    CCMainWindowController::setWrapperLookup([](const std::vector<CQVComponent*>& objects) {
        QVariantList wrappers;
        for (CQVComponent* object : objects)
            wrappers << platform::kvc::KeyValueCoding::fromObject(CComponent::componentWithQVComponent(object));
        return wrappers;
    });
    CCMainWindowController::setDataFilePanelMaker([](const QVOpenFileDataOptions& options, QWidget* parent) {
        OpenFileDataPanel* panel = newOpenPanelWithOptions(options, parent);
        return CCMainWindowController::DataFilePanel{panel, [panel] { return panel->delegate()->options(); }};
    });
    auto* window = dynamic_cast<CMainWindowController*>(windowOf(openDocument()));
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    ASSERT_TRUE(drawnOnScreen(window));
    const auto grabScreen = [window](const char* name) {
        EXPECT_TRUE(drawnOnScreen(window));
        QImage image = window->screen()->grabWindow(0).toImage();
        if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) +
                       QLatin1String(".png"));
        return image;
    };

    window->setOpenChangeLayoutDialog();
    ASSERT_TRUE(window->layoutSheetController());
    ASSERT_TRUE(drawnOnScreen(window->layoutSheetController()));
    EXPECT_EQ(window->layoutSheetController()->parentWidget(), window);
    EXPECT_FALSE(grabScreen("product-change-layout").isNull());
    window->layoutSheetController()->btnCancel();
    plenwick::test::drainEvents();

    auto* field = new CQVFileField(&window->qvDocument()->getDefText());
    window->qvDocument()->AddObject(field, 0, false, false, 0, nullptr);
    window->qvView()->select(field);
    window->handlerQVSelectionOfObjectsChanged();
    window->setOpenDataFileForFileField();
    auto* panel = window->findChild<OpenFileDataPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(drawnOnScreen(panel));
    EXPECT_NE(panel->windowModality(), Qt::NonModal);
    EXPECT_FALSE(grabScreen("product-data-file-panel").isNull());
    panel->reject();
    plenwick::test::drainEvents();
    CCMainWindowController::setDataFilePanelMaker({});
    closeDocument(documents.back().get());
    CComponent::removeAllCachedComponents();
}
