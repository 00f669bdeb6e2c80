// The document window's layout: the toolbar's identifiers and items, the
// side panel and the pages preview panel in the split view, the catalog tabs
// made on demand, the internet image search sheet, and the minimum-size view
// of the catalogs.

#include "document/CDocument.h"
#include "environment/ApplicationBundle.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CanvasImages.h"
#include "canvas/ui/CCDocView.h"
#include "canvas/ui/CDocView.h"
#include "canvas/ui/CCToolMode.h"
#include "canvas/ui/CCMediaMode.h"
#include "foundation/ui/CCDSplitSubview.h"
#include "foundation/ui/CCDSplitView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CCMinSizeView.h"
#include "mainwindow/ui/CCatalogTabView.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/notifications/NotificationCenter.h"
#include "text/ui/CCRulerView.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/ToolbarModel.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>

using platform::ToolbarItem;
using platform::ToolbarModel;

namespace {

// Items are looked up by this exact text, so the spelling has to match the controller's; the
// barcode identifier has no spaces, unlike the three above it.
const QString kCollapse = QStringLiteral("Collapse Clipart Item Identifier");
const QString kPagesPreview = QStringLiteral("Show Document Pages Preview Item Identifier");
const QString kScriptane = QStringLiteral("Scriptane Item Identifier");
const QString kBarcode = QStringLiteral("BarcodeItemIdentifier");

// A reference to the shared settings, so what a test stores here is what a window opened
// afterwards reads.
platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Records the addresses the application asks the desktop to open.
class LinkRecorder : public QObject
{
    Q_OBJECT

public:
    // Addresses in the order they were opened; an empty list shows that no search went out.
    QList<QUrl> opened;

public slots:
    // Has to stay a slot: QDesktopServices calls the handler by the name "open" through the
    // meta-object system. That is also why the class carries Q_OBJECT and the file includes its
    // own moc output at the end.
    void open(const QUrl& url) { opened << url; }
};

// A catalog that counts how often one is made and remembers its sub-view.
struct FakeCatalog : ICatalogController
{
    // The widget is named after the catalog, "pictureView" for "picture", so that a test can find
    // it among the children of a tab.
    explicit FakeCatalog(const QString& name) : m_view(new QWidget)
    {
        m_view->setObjectName(name + QStringLiteral("View"));
    }
    // Hands the widget over to the caller, so only the first call gives one; a second call answers
    // null.
    QWidget* view() override { return m_view.release(); }
    void selectViewWithItemId(const QString& identifier) override { subView = identifier; }
    QString viewWithItemId() const override { return subView; }
    // True from two people on; a catalog without a list of people counts as no multiple selection.
    bool isMultipleSelection() const override { return people && people->size() > 1; }
    std::optional<QVariantList> selectedPeople() const override { return people; }

    // Owns the widget until view() is called; if that never happens, it is deleted with the
    // catalog.
    std::unique_ptr<QWidget> m_view;
    QString subView;
    // Filled for the contacts catalog only. No value means the catalog has no people to offer,
    // which differs from an empty selection.
    std::optional<QVariantList> people;
};

// Opens real document windows through the base fixture and can put fake catalogs in place of the
// three tabs' catalogs. The counters live in the fixture, so they start at zero for each test and
// add up over all windows that the test opens.
class DocumentWindowLayout : public plenwick::test::DocumentWindowFixture
{
protected:
    // The factories hold a pointer to this fixture, and the sheet opener of one test refers to
    // that test's local variables. Both are registered through static functions and would outlast
    // them, so empty ones take their place before the base class tears down.
    void TearDown() override
    {
        for (const char* tab : {"contacts", "picture", "clipart"})
            CCatalogTabView::registerCatalogFactory(QString::fromLatin1(tab), {});
        CCMainWindowController::setSearchInternetSheetOpener({});
        DocumentWindowFixture::TearDown();
    }

    // Factories for the three catalogs, counting what they make.
    void registerFakeCatalogs()
    {
        for (const char* tab : {"contacts", "picture", "clipart"}) {
            const QString name = QString::fromLatin1(tab);
            // The name is captured by value because the loop variable is gone by the time a tab
            // asks for its catalog.
            CCatalogTabView::registerCatalogFactory(name, [this, name] {
                ++made[name];
                auto catalog = std::make_unique<FakeCatalog>(name);
                // Two people, so that the window reports a multiple selection once this catalog
                // exists.
                if (name == QLatin1String("contacts"))
                    catalog->people = QVariantList{QStringLiteral("Ann"), QStringLiteral("Bob")};
                catalogs[name] = catalog.get();
                return catalog;
            });
        }
    }

    static ToolbarItem* item(CCMainWindowController* window, const QString& identifier)
    {
        return window->toolbarModel()->itemWithIdentifier(identifier);
    }

    // Reading an absent name creates it with 0, so a test can compare the count of a catalog that
    // was never made.
    std::map<QString, int> made;
    std::map<QString, FakeCatalog*> catalogs;
};

} // namespace

// ---- Toolbar ------------------------------------------------------------------------------------

TEST_F(DocumentWindowLayout, ToolbarIdentifierListsWithAndWithoutScriptane)
{
    const QString sep = ToolbarModel::separatorItemIdentifier();
    const QString space = ToolbarModel::spaceItemIdentifier();
    const QString flexible = ToolbarModel::flexibleSpaceItemIdentifier();
    // Compared as whole lists, so the order and the repeated separators and spaces count too.
    const QStringList withDefaults = {
        kCollapse, sep, QStringLiteral("MediaMode Item Identifier"), space,
        QStringLiteral("RadioMode Item Identifier"), QStringLiteral("ZoomMode Item Identifier"),
        space, sep, QStringLiteral("Info Item Identifier"),
        QStringLiteral("Show Colors Item Identifier"), QStringLiteral("Show Fonts Item Identifier"),
        sep, kBarcode, QStringLiteral("GoToGoogleMapsToolbarItemIdentifier"), kScriptane, sep,
        QStringLiteral("Print cards Item Identifier"), flexible};
    const QStringList withAllowed = {
        kCollapse, QStringLiteral("MediaMode Item Identifier"),
        QStringLiteral("RadioMode Item Identifier"), QStringLiteral("ZoomMode Item Identifier"),
        QStringLiteral("Insert Picture Item Identifier"), QStringLiteral("Info Item Identifier"),
        kScriptane, QStringLiteral("Print cards Item Identifier"),
        QStringLiteral("Show Colors Item Identifier"), QStringLiteral("Show Fonts Item Identifier"),
        ToolbarModel::customizeToolbarItemIdentifier(), flexible, space, sep, kBarcode,
        QStringLiteral("GoToGoogleMapsToolbarItemIdentifier"), kPagesPreview};
    // Leaving the Scriptane item out changes nothing else: the defaults go from 18 entries to 17
    // and the allowed ones from 17 to 16, in the same order.
    QStringList withoutDefaults = withDefaults;
    withoutDefaults.removeAll(kScriptane);
    QStringList withoutAllowed = withAllowed;
    withoutAllowed.removeAll(kScriptane);

    const struct
    {
        bool scriptane;
        QStringList defaults;
        QStringList allowed;
    } cases[] = {{true, withDefaults, withAllowed}, {false, withoutDefaults, withoutAllowed}};
    // One window serves both cases, since the flag is passed with each call and is not read from
    // the window.
    CCMainWindowController* window = windowOf(openDocument(false));
    for (const auto& c : cases) {
        EXPECT_EQ(CCMainWindowController::defaultToolbarItemIdentifiers(c.scriptane), c.defaults)
            << c.scriptane;
        EXPECT_EQ(CCMainWindowController::allowedToolbarItemIdentifiers(c.scriptane), c.allowed)
            << c.scriptane;
        // The test owns the item made here and frees it at the end of each round; without the flag
        // there must be none at all.
        std::unique_ptr<ToolbarItem> scriptane(window->makeToolbarItem(kScriptane, c.scriptane));
        EXPECT_EQ(scriptane != nullptr, c.scriptane);
    }
    // The pages preview button is offered, not shown by default; nothing
    // knows a later version's identifiers.
    EXPECT_FALSE(CCMainWindowController::defaultToolbarItemIdentifiers(true).contains(kPagesPreview));
    std::unique_ptr<ToolbarItem> preview(window->makeToolbarItem(kPagesPreview, true));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->command(), QByteArray("togglePagesPreviewPanel:"));
    EXPECT_EQ(preview->paletteLabel(), QStringLiteral("Pages Preview"));
    // Every button shows its own picture of the resources, not a theme's.
    for (const QString& identifier : CCMainWindowController::allowedToolbarItemIdentifiers(true)) {
        // The allowed list contains every default item as well, so one pass covers both. Entries
        // that give no item or name no picture are passed over.
        std::unique_ptr<ToolbarItem> button(window->makeToolbarItem(identifier, true));
        if (button && !button->imageName().isEmpty())
            EXPECT_FALSE(CanvasImages::imageNamed(button->imageName()).isNull())
                << button->imageName().toStdString();
    }
    // An unknown identifier gives null rather than an empty item.
    EXPECT_EQ(window->makeToolbarItem(QStringLiteral("Laser Cutter Item Identifier"), true), nullptr);
    // A new window shows the default items of this product.
    EXPECT_EQ(window->toolbarModel()->itemIdentifiers(),
              CCMainWindowController::defaultToolbarItemIdentifiers(true));
}

TEST_F(DocumentWindowLayout, PanelButtonsFollowThePanelsAndTheBarcodeMenuOffersTheTypes)
{
    // The stored toolbar has to be in place before the window opens. It names the pages preview
    // item, which the default list lacks, so that its label can be followed here.
    defaults().setObject(
        QVariantMap{{QStringLiteral("TB Item Identifiers"),
                     QVariantList{kCollapse, kPagesPreview, kBarcode,
                                  QStringLiteral("Print cards Item Identifier")}}},
        ToolbarModel::configurationKey(CCMainWindowController::toolbarIdentifier()));
    CCMainWindowController* window = windowOf(openDocument());

    ToolbarItem* collapse = item(window, kCollapse);
    ToolbarItem* preview = item(window, kPagesPreview);
    ASSERT_TRUE(collapse && preview);
    EXPECT_EQ(collapse->label(), QStringLiteral("Hide Panel"));
    EXPECT_EQ(preview->label(), QStringLiteral("Show Panel")) << "the preview is hidden at load";
    // The call toggles: the first collapses the panel, the second expands it again. The label
    // names what the next click would do, so it reads "Show Panel" while the panel is collapsed.
    window->collapseClipartPanel();
    EXPECT_EQ(collapse->label(), QStringLiteral("Show Panel"));
    EXPECT_EQ(collapse->paletteLabel(), QStringLiteral("Show Panel"));
    window->collapseClipartPanel();
    EXPECT_EQ(collapse->label(), QStringLiteral("Hide Panel"));
    window->togglePagesPreviewPanel();
    EXPECT_EQ(preview->label(), QStringLiteral("Hide Panel"));
    EXPECT_TRUE(collapse->isEnabled() && preview->isEnabled());

    // The print button addresses the window's own document.
    EXPECT_EQ(item(window, QStringLiteral("Print cards Item Identifier"))->target(),
              window->document());

    // Pressed and held, the barcode button offers the product's types.
    ToolbarItem* barcode = item(window, kBarcode);
    ASSERT_NE(barcode, nullptr);
    auto* button = qobject_cast<QToolButton*>(barcode->widget());
    ASSERT_NE(button, nullptr);
    // With DelayedPopup a short click triggers the button itself, and the menu opens only when the
    // button is held down.
    EXPECT_EQ(button->popupMode(), QToolButton::DelayedPopup);
    ASSERT_NE(barcode->popupMenu(), nullptr);
    QStringList titles;
    QVariantList ids;
    // Titles and ids are collected in menu order and compared as lists, so an added, missing or
    // moved entry fails the test.
    for (QAction* entry : barcode->popupMenu()->actions()) {
        titles << entry->text();
        ids << entry->data();
        EXPECT_EQ(platform::ActionRouter::commandOf(entry), QByteArray("insertBarcode:"));
    }
    EXPECT_EQ(titles, QStringList({QStringLiteral("Code 128"), QStringLiteral("Data Matrix ASCII"),
                                   QStringLiteral("QR Code")}));
    // The ids are not the positions: the second entry carries 9 and the third 11, so a handler has
    // to read the entry's data and not its index.
    EXPECT_EQ(ids, QVariantList({qint64(0), qint64(9), qint64(11)}));
}

TEST_F(DocumentWindowLayout, ACustomisedOrderSurvivesANewWindow)
{
    CCMainWindowController* first = windowOf(openDocument(false));
    const QStringList order = {QStringLiteral("Print cards Item Identifier"), kBarcode,
                               ToolbarModel::separatorItemIdentifier(), kCollapse,
                               QStringLiteral("RadioMode Item Identifier")};
    // Differs from the default order and leaves items out, so the second window cannot pass by
    // showing its defaults.
    first->toolbarModel()->setItemIdentifiers(order);
    EXPECT_EQ(first->toolbarModel()->itemIdentifiers(), order);
    CCMainWindowController* second = windowOf(openDocument(false));
    EXPECT_EQ(second->toolbarModel()->itemIdentifiers(), order);
    // Each window shows its own tool palette.
    EXPECT_EQ(item(second, QStringLiteral("RadioMode Item Identifier"))->viewAction()->defaultWidget(),
              static_cast<QWidget*>(second->toolPalette()));
}

// ---- Side panels ----------------------------------------------------------------------------------

TEST_F(DocumentWindowLayout, ResizingTheWindowKeepsThePanelWidthAndStoresIt)
{
    // The widths at 900 are the baseline. Growing the window by 200 has to give all 200 to the
    // right pane and none to the panel.
    CCMainWindowController* window = windowOf(openDocument());
    // The split view lays its panes out on posted layout requests.
    window->resize(900, 600);
    // Without this the widths read next could still be those from before the resize.
    plenwick::test::drainEvents();
    const int panel = window->viewLeftSplit()->width();
    const int canvas = window->viewRightSplit()->width();
    // A panel of width 0 would make the comparison below pass without showing anything.
    ASSERT_GT(panel, 0);
    window->resize(1100, 600);
    plenwick::test::drainEvents();
    EXPECT_EQ(window->viewLeftSplit()->width(), panel);
    EXPECT_EQ(window->viewRightSplit()->width(), canvas + 200);
    EXPECT_EQ(window->scrollView()->width(), canvas + 200) << "the preview is hidden";
    // The stored position is the panel's width itself, with no resize of the panel by the user
    // needed.
    EXPECT_DOUBLE_EQ(defaults().objectForKey(QStringLiteral("QVMainSplitterPosition")).toDouble(),
                     double(panel));
}

TEST_F(DocumentWindowLayout, AWindowOpensWithThePanelsAndRulersAsStored)
{
    // One opening of a window: the settings stored before it and the state expected after it.
    struct Case
    {
        const char* name;
        QVariantMap stored;
        bool collapsed;
        bool rulers;
        int width; // 0: anything within the panel's limits
        // Has a default, so that only the case about the preview needs to name it.
        bool pagesPreview = false;
    };
    // A negative width falls back to the 250 used when nothing is stored, whereas the absurdly
    // large one only has to end within 600.
    const Case cases[] = {
        {"nothing stored", {}, false, true, 250},
        {"a narrower panel, rulers off",
         {{QStringLiteral("QVMainSplitterPosition"), 210.0},
          {QStringLiteral("QVRulersVisible"), false}},
         false, false, 210},
        {"a collapsed panel", {{QStringLiteral("QVShowClipartPanel"), false}}, true, true, -1},
        {"a damaged width", {{QStringLiteral("QVMainSplitterPosition"), 1.0e9}}, false, true, 0},
        {"a negative width", {{QStringLiteral("QVMainSplitterPosition"), -50.0}}, false, true, 250},
        {"the pages preview left shown",
         {{QStringLiteral("PagesPreviewPanelVisible"), true}}, false, true, 250, true},
    };
    for (const Case& c : cases) {
        // Stored before the document opens, because the window takes its panels and rulers from
        // the settings on opening.
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            defaults().setObject(it.value(), it.key());
        CDocument* doc = openDocument();
        CCMainWindowController* window = windowOf(doc);
        plenwick::test::drainEvents();
        EXPECT_EQ(window->isSidePanelCollapsed(), c.collapsed) << c.name;
        EXPECT_EQ(window->scrollView()->rulersVisible(), c.rulers) << c.name;
        EXPECT_EQ(window->isPagesPreviewPanelVisible(), c.pagesPreview) << c.name;
        // isVisible() is true only when the window and every parent are shown too, so this goes
        // further than the flag tested above.
        EXPECT_EQ(window->pagesPreviewTabView()->isVisible(), c.pagesPreview) << c.name;
        // The collapsed case has width -1 and matches neither branch, so its panel width is left
        // to the sum below.
        if (c.width > 0) {
            EXPECT_EQ(window->viewLeftSplit()->width(), c.width) << c.name;
        } else if (c.width == 0) {
            EXPECT_LE(window->viewLeftSplit()->width(), 600) << c.name;
        }
        // Holds for every case, the collapsed panel and the damaged width included: the two panes
        // together never exceed the split view.
        EXPECT_LE(window->viewLeftSplit()->width() + window->viewRightSplit()->width(),
                  window->splitView()->width())
            << c.name;
        // Each case starts from empty settings. Otherwise the narrow width or the collapsed panel
        // of one case would carry over into the next; closing first means that anything stored on
        // closing is cleared as well.
        closeDocument(doc);
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
    }
}

TEST_F(DocumentWindowLayout, TheCatalogActionsExpandTheCollapsedPanelAndStoreIt)
{
    // Needed for the sub-view checks: a tab without a catalog has no sub-view to report.
    registerFakeCatalogs();
    CCMainWindowController* window = windowOf(openDocument());
    // Collapsing stores false under the key at once; the catalog action below has to turn it back
    // to true.
    window->collapseClipartPanel();
    ASSERT_TRUE(window->isSidePanelCollapsed());
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("QVShowClipartPanel")));

    // One command does four things here: it expands the panel, stores that, selects the clip-art
    // tab and passes the sub-view's identifier to the catalog.
    window->smartShapesCollection();
    EXPECT_FALSE(window->isSidePanelCollapsed());
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("QVShowClipartPanel")));
    EXPECT_EQ(window->catalogTabView()->selectedIdentifier(), QStringLiteral("clipart"));
    EXPECT_EQ(window->catalogTabView()->clipartSubViewWithIdentifier(), QStringLiteral("smart shapes"));
    // The menu item of the catalog shown is checked; that of another is not.
    QAction smartShapes(QStringLiteral("Smart Shapes"));
    QAction clipArt(QStringLiteral("Clipart Collection"));
    // The return value says that the command is available; the check mark is set on the action
    // passed in. QAction reports checked only when it is checkable, so validation has to make it
    // that as well.
    EXPECT_TRUE(window->validateCommand("smartShapesCollection:", &smartShapes));
    EXPECT_TRUE(window->validateCommand("clipArtCollection:", &clipArt));
    EXPECT_TRUE(smartShapes.isChecked());
    EXPECT_FALSE(clipArt.isChecked());
    // Choosing it again leaves the panel expanded.
    window->clipArtCollection();
    EXPECT_FALSE(window->isSidePanelCollapsed());
    // Column 2 is the one ToolPaletteMath gives for "clipart" while the side panel is expanded.
    EXPECT_EQ(window->mediaPalette()->selectedColumn(), 2);

    // The rulers' menu item names what it does.
    QAction rulers(QStringLiteral("Hide Rulers"));
    window->performCommand("showRuler:", &rulers);
    EXPECT_FALSE(window->scrollView()->rulersVisible());
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("QVRulersVisible")));
    // Validation brings the title up to date: the rulers are hidden now, so the item offers to
    // show them.
    window->validateCommand("showRuler:", &rulers);
    EXPECT_EQ(rulers.text(), QStringLiteral("Show Rulers"));
}

TEST_F(DocumentWindowLayout, ThePagesPreviewPanelNarrowsTheScrollViewByItsWidth)
{
    CCMainWindowController* window = windowOf(openDocument());
    plenwick::test::drainEvents();
    ASSERT_FALSE(window->isPagesPreviewPanelVisible());
    // With the preview hidden, the scroll view fills the right pane; both widths are the reference
    // for the rest of the test.
    const int full = window->scrollView()->width();
    const int right = window->viewRightSplit()->width();
    EXPECT_EQ(full, right);

    window->setPagesPreviewPanelVisible(true);
    EXPECT_TRUE(window->pagesPreviewTabView()->isVisible());
    const int panel = window->pagesPreviewTabView()->width();
    ASSERT_GT(panel, 0);
    // No events are drained after the change, so the new width has to be in force as soon as the
    // call returns.
    EXPECT_EQ(window->scrollView()->width(), full - panel);
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("PagesPreviewPanelVisible")));

    // Toggling takes the other way out: the scroll view gets its full width back and the stored
    // value follows.
    window->togglePagesPreviewPanel();
    EXPECT_EQ(window->scrollView()->width(), full);
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("PagesPreviewPanelVisible")));
}

TEST_F(DocumentWindowLayout, OnlyAConfirmedSearchSheetSearchesTheWeb)
{
    // An information dictionary with the search address.
    const QString folder = plenwick::test::tempPath(QStringLiteral("resources"));
    QDir().mkpath(folder);
    QFile info(folder + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>QVImageSearchURL</key><string>https://search.example/search</string>"
               "</dict></plist>\n");
    // Closing writes the buffered text to disk before the folder is named as the resources path.
    info.close();
    ApplicationBundle::setResourcesPath(folder);
    defaults().setBool(false, QStringLiteral("NeedShowGoogleImageSearchAlert"));
    LinkRecorder links;
    // From here on https addresses go to the recorder instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &links, "open");

    CCMainWindowController* window = windowOf(openDocument(false));
    // No opener is registered yet, so the key answers with a marker that bindings read as not
    // applicable.
    EXPECT_TRUE(platform::kvc::BindingMarker::isNotApplicable(
        window->valueForKey(QStringLiteral("searchInternet"))))
        << "no sheet without the picture catalogs";

    // Both are captured by reference: changing returnCode later changes the next sheet's answer,
    // and sheets counts the openings.
    int returnCode = 0;
    int sheets = 0;
    CCMainWindowController::setSearchInternetSheetOpener(
        [&](CCMainWindowController& on, CCMainWindowController::SearchSheetEnd end) {
            EXPECT_EQ(&on, window);
            ++sheets;
            end(returnCode, QStringLiteral("red cats"));
        });
    // With an opener registered, the key has simply no value: an invalid variant in place of the
    // marker.
    EXPECT_FALSE(window->valueForKey(QStringLiteral("searchInternet")).isValid());
    // Writing true opens the sheet. The first answer carries code 0, so no address may be opened
    // even though a search text comes with it.
    window->setValueForKey(QStringLiteral("searchInternet"), QVariant(true));
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(links.opened.isEmpty()) << "a cancelled sheet searches nothing";

    returnCode = 1;
    window->setValueForKey(QStringLiteral("searchInternet"), QVariant(true));
    // Exactly one address in total, which also confirms that the cancelled sheet added none.
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened.first().host(), QStringLiteral("search.example"));
    // Compared fully decoded, so the test does not depend on how the space in "red cats" is
    // encoded.
    EXPECT_EQ(links.opened.first().query(QUrl::FullyDecoded), QStringLiteral("q=red cats&tbm=isch"));

    // The handler and the resources path hold for the whole process, and the recorder is a local
    // object, so both are reset before the test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ApplicationBundle::setResourcesPath(QString());
}

TEST_F(DocumentWindowLayout, TheRulersCountFromThePageCornerInTheUnitOfTheSettings)
{
    CCMainWindowController* window = windowOf(openDocument());
    plenwick::test::drainEvents();
    CCRulerView* horizontal = window->scrollView()->horizontalRulerView();
    CCRulerView* vertical = window->scrollView()->verticalRulerView();
    ASSERT_NE(horizontal->clientView(), nullptr);
    ASSERT_NE(vertical->clientView(), nullptr);

    // Zero lies on the page's top-left corner, wherever the canvas is.
    CCDocView* canvas = window->documentView();
    const QPointF corner = canvas->viewTransform().origin;
    // Both points are mapped into the window, and their difference is the page corner as seen from
    // the ruler's own origin.
    const QPoint inHorizontal = canvas->mapTo(window, corner.toPoint()) -
                                horizontal->mapTo(window, QPoint(0, 0));
    const QPoint inVertical = canvas->mapTo(window, corner.toPoint()) -
                              vertical->mapTo(window, QPoint(0, 0));
    // The tolerance of one pixel is for toPoint(), which rounds the corner to whole pixels.
    EXPECT_NEAR(horizontal->rulerLocationForClientLocation(0.0), inHorizontal.x(), 1.0);
    EXPECT_NEAR(vertical->rulerLocationForClientLocation(0.0), inVertical.y(), 1.0);
    // One point of the page is the canvas's scale on the ruler.
    EXPECT_NEAR(horizontal->rulerLocationForClientLocation(100.0) -
                    horizontal->rulerLocationForClientLocation(0.0),
                100.0 * canvas->viewTransform().scale, 1.0);

    // The lengths are in points at 72 to the inch: 72 / 25.4 is about 2.835 and 72 / 2.54 about
    // 28.346. Unit 3 is not covered.
    const struct
    {
        qint64 unit;
        double points;
    } units[] = {{0, 72.0 / 25.4}, {1, 72.0}, {2, 1.0}, {4, 72.0 / 2.54}};
    for (const auto& u : units) {
        // The notification carries the new unit, and both rulers of the open window have to follow
        // it without being set one by one.
        platform::NotificationCenter::defaultCenter().post(
            QStringLiteral("MeasurementUnitsChangedNotify"), QVariant(u.unit));
        EXPECT_NEAR(horizontal->unitLength(), u.points, 1e-6) << u.unit;
        EXPECT_NEAR(vertical->unitLength(), u.points, 1e-6) << u.unit;
    }
}

// The time grows with the distance, 0.2 s for each 150 points, so 300 take 0.4 s. Shift makes it
// five times as long, 1.0 s for 150, and a distance of 0 takes no time either way. The function is
// static, so no window is needed.
TEST(DocumentWindowSplit, APanelAnimatesAFifthOfASecondPer150PointsAndSlowlyWithShift)
{
    const struct
    {
        float dimension;
        bool shift;
        double seconds;
    } cases[] = {{150, false, 0.2}, {300, false, 0.4}, {150, true, 1.0}, {0, true, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CCMainWindowController::animationTimeForDimension(c.dimension, c.shift),
                         c.seconds)
            << c.dimension << " " << c.shift;
}

// ---- Catalog tabs -------------------------------------------------------------------------------

TEST_F(DocumentWindowLayout, OnlyTheStoredCatalogIsMadeAndChoosingATabStoresIt)
{
    registerFakeCatalogs();
    // The stored tab decides which catalog the window makes on opening; the other two stay at 0
    // until they are selected.
    defaults().setObject(QStringLiteral("picture"), QStringLiteral("QVImportMediaItemId"));
    CCMainWindowController* window = windowOf(openDocument());
    CCatalogTabView* tabs = window->catalogTabView();
    EXPECT_EQ(tabs->selectedIdentifier(), QStringLiteral("picture"));
    EXPECT_EQ(made["picture"], 1);
    EXPECT_EQ(made["contacts"], 0);
    EXPECT_EQ(made["clipart"], 0);
    EXPECT_FALSE(window->selectedPeople().has_value()) << "no contacts catalog yet";
    EXPECT_FALSE(window->isMultipleSelection());
    // Finding the fake's widget below the tab's page shows that the tab took over the view it was
    // given.
    EXPECT_NE(tabs->widget(1)->findChild<QWidget*>(QStringLiteral("pictureView")), nullptr);
    // isVisibleTo() asks about the placeholder relative to its page, whether or not the window is
    // shown.
    EXPECT_FALSE(tabs->placeholder(1)->isVisibleTo(tabs->widget(1)));

    // The user clicks the contacts tab: it is made once and remembered.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(made["contacts"], 1);
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("QVImportMediaItemId")).toString(),
              QStringLiteral("contacts"));
    // Leaving the tab and coming back must reuse the catalog, so both counts stay at 1.
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(made["contacts"], 1);
    EXPECT_EQ(made["picture"], 1);
    EXPECT_EQ(window->selectedPeople(),
              std::optional<QVariantList>(QVariantList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    EXPECT_TRUE(window->isMultipleSelection());

    // The command stores its tab just as a click does. It also makes this window's clip-art
    // catalog, the first of the two counted below.
    window->clipartCollection();
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("QVImportMediaItemId")).toString(),
              QStringLiteral("clipart"));
    CCMainWindowController* next = windowOf(openDocument(false));
    EXPECT_EQ(next->catalogTabView()->selectedIdentifier(), QStringLiteral("clipart"));
    EXPECT_EQ(made["clipart"], 2) << "one clip-art catalog per window";
    // The second window opened on the stored clip-art tab, so it made no contacts catalog of its
    // own.
    EXPECT_EQ(made["contacts"], 1);
}

TEST_F(DocumentWindowLayout, ATabWithoutCatalogShowsTheCatalogsName)
{
    // No factory is registered at this point, so the tabs have nothing to fill themselves with.
    CCMainWindowController* window = windowOf(openDocument());
    CCatalogTabView* tabs = window->catalogTabView();
    tabs->selectTabViewWithIdentifier(QStringLiteral("clipart"));
    EXPECT_EQ(tabs->catalog(CCatalogTabView::ClipartTab), nullptr);
    CCMinSizeView* empty = tabs->placeholder(CCatalogTabView::ClipartTab);
    // Stops the test here if there is no placeholder, as the lines below use the pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    auto* name = empty->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Clip Art"));
    // Sub-views of a missing catalog: nothing to select, nothing shown.
    tabs->selectClipartSubViewWithIdentifier(QStringLiteral("smart shapes"));
    // The identifier passed in is dropped, not kept for later, and a null string tells a missing
    // catalog from a sub-view.
    EXPECT_TRUE(tabs->clipartSubViewWithIdentifier().isNull());
    EXPECT_EQ(tabs->pictBrowser(), nullptr);

    // A catalog registered later fills the tab on its next selection.
    registerFakeCatalogs();
    // The clip-art tab is already the current one, so the test goes to another tab and back to
    // have it selected anew.
    tabs->selectTabViewWithIdentifier(QStringLiteral("contacts"));
    tabs->selectTabViewWithIdentifier(QStringLiteral("clipart"));
    EXPECT_EQ(made["clipart"], 1);
    EXPECT_FALSE(empty->isVisibleTo(tabs->widget(CCatalogTabView::ClipartTab)));
}

// ---- The minimum-size view ---------------------------------------------------------------------

TEST(CCMinSizeView, SizesItselfAndCentresItsBoxes)
{
    // The requested size, and what is expected of it: the view's size, the size of both boxes and
    // their left edge.
    struct Case
    {
        QSize requested;
        QSize view;
        QSize box;
        int x;
    };
    // The left edge is half of what the view leaves beside the box: (400 - 250) / 2 = 75 and (200
    // - 180) / 2 = 10. In the smallest view the box is wider than the view, and (80 - 120) / 2 =
    // -20 lets it stick out equally on both sides.
    const Case cases[] = {
        {{50, 30}, {80, 50}, {120, 50}, -20},
        {{400, 300}, {400, 300}, {250, 200}, 75},
        {{200, 100}, {200, 100}, {180, 90}, 10},
    };
    for (const Case& c : cases) {
        CCMinSizeView view;
        auto* controls = new QWidget(&view);
        auto* popups = new QWidget(&view);
        // The boxes start at different heights, 7 and 40, which have to survive, while their left
        // edges are replaced by the centred one.
        controls->move(3, 7);
        popups->move(0, 40);
        view.setConrolsBox(controls);
        view.setPopupsBox(popups);
        // The added 0.7 shows that sizes are cut to whole numbers and not rounded: 50.7 counts as
        // 50.
        view.setFrameSize(QSizeF(c.requested) + QSizeF(0.7, 0.7));
        EXPECT_EQ(view.size(), c.view) << c.requested.width();
        // The request is kept apart from the actual size: the first view asked for 50 and is 80
        // wide.
        EXPECT_EQ(view.requestedWidth(), c.requested.width());
        EXPECT_EQ(view.requestedHeight(), c.requested.height());
        EXPECT_EQ(controls->geometry(), QRect(QPoint(c.x, 7), c.box)) << c.requested.width();
        EXPECT_EQ(popups->geometry(), QRect(QPoint(c.x, 40), c.box)) << c.requested.width();
        view.show();
        EXPECT_EQ(view.requestedWidth(), c.requested.width()) << "showing keeps the request";
    }

    // Without boxes only the minimum holds; a layout never squeezes it below.
    CCMinSizeView bare;
    // A request of 10 by 10 is below the minimum in both directions, so the view ends at 80 by 50.
    bare.setFrameSize(QSizeF(10, 10));
    EXPECT_EQ(bare.size(), QSize(80, 50));
    EXPECT_EQ(bare.minimumSizeHint(), QSize(80, 50));
}

TEST(CCMinSizeView, DrawsTheSeparatorAndTheBackgroundOnlyWhenAsked)
{
    // Each call paints a new view, so no setting carries over from one picture to the next.
    const auto render = [](bool separator, bool background) {
        CCMinSizeView view;
        view.setFrameSize(QSizeF(100, 60));
        view.setDrawSeparator(separator);
        view.setDrawBackground(background);
        QImage image(view.size(), QImage::Format_ARGB32);
        // A pixel that nothing paints stays fully transparent, which is how the checks recognise
        // that a part was not drawn.
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps Qt from filling in the widget's
        // background, so only what the view paints itself reaches the image.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Two points are sampled: (50, 0) on the top row, where the separator goes, and (50, 30) in
    // the middle, which only the background covers.
    EXPECT_EQ(render(false, false).pixel(50, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(render(false, false).pixel(50, 30), qRgba(0, 0, 0, 0));
    const QImage separator = render(true, false);
    EXPECT_EQ(separator.pixel(50, 0), qRgb(142, 142, 142));
    // The separator alone must leave the middle untouched.
    EXPECT_EQ(separator.pixel(50, 30), qRgba(0, 0, 0, 0));
    EXPECT_EQ(render(false, true).pixel(50, 30), qRgb(214, 221, 229));
}

#include "DocumentWindowLayoutTest.moc"
