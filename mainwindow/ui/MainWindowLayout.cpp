// The layout of the document window: its toolbar, the split view between
// the side panel of catalogs and the canvas side, the rulers around the
// canvas, the pages preview panel beside it, and the panel actions.

#include "document/CCDocument.h"
#include "environment/CCEnvironment.h"
#include "barcodes/ui/CBarcodeProperties.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CCMediaMode.h"
#include "canvas/ui/CCToolMode.h"
#include "canvas/ui/CCToolbarItemViewValidate.h"
#include "canvas/ui/CCVerticalSplitHandler.h"
#include "canvas/ui/CCZoomMode.h"
#include "canvas/ui/CDocView.h"
#include "canvas/ui/CanvasImages.h"
#include "catalogs/CCPhotos.h"
#include "foundation/MeasurementUnits.h"
#include "foundation/ui/CCDSplitSubview.h"
#include "foundation/ui/CCDSplitView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CCatalogTabView.h"
#include "mainwindow/ui/CanvasRulerClient.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ArrayController.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/FontManager.h"
#include "text/ui/CCRulerView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <cmath>

using platform::ToolbarItem;
using platform::ToolbarModel;

namespace {

// The side panel's width in a new window, and its limits while shown.
constexpr int kPanelWidth = 250;
// These two go to the split pane as its limits in buildLayout. The maximum also cuts a stored
// width when the layout is restored.
constexpr int kPanelMinWidth = 180;
constexpr int kPanelMaxWidth = 600;
// The canvas side never becomes narrower than this.
constexpr int kCanvasMinWidth = 300;
// The pages preview panel's width.
constexpr int kPagesPreviewWidth = 190;

// The keys of the user defaults that carry the layout from one session to the next. They belong to
// the program rather than to one window, so with several windows open the last one to write
// decides how the next window starts. Renaming a key loses what is stored under the old name.
const QString kSplitterPosition = QStringLiteral("QVMainSplitterPosition");
const QString kShowClipartPanel = QStringLiteral("QVShowClipartPanel");
const QString kPagesPreviewVisible = QStringLiteral("PagesPreviewPanelVisible");
const QString kRulersVisible = QStringLiteral("QVRulersVisible");

// Toolbar identifiers are compared as whole strings in makeToolbarItem and validateToolbarItem. A
// new one has to be added to the allowed list and to one of the two tables in makeToolbarItem, or
// no item is made for it.
const QString kCollapseItem = QStringLiteral("Collapse Clipart Item Identifier");
const QString kMediaModeItem = QStringLiteral("MediaMode Item Identifier");
const QString kRadioModeItem = QStringLiteral("RadioMode Item Identifier");
const QString kZoomModeItem = QStringLiteral("ZoomMode Item Identifier");
const QString kInfoItem = QStringLiteral("Info Item Identifier");
const QString kInsertPictureItem = QStringLiteral("Insert Picture Item Identifier");
const QString kPrintItem = QStringLiteral("Print cards Item Identifier");
const QString kColorsItem = QStringLiteral("Show Colors Item Identifier");
const QString kFontsItem = QStringLiteral("Show Fonts Item Identifier");
const QString kScriptaneItem = QStringLiteral("Scriptane Item Identifier");
const QString kBarcodeItem = QStringLiteral("BarcodeItemIdentifier");
const QString kMapsItem = QStringLiteral("GoToGoogleMapsToolbarItemIdentifier");
const QString kPagesPreviewItem = QStringLiteral("Show Document Pages Preview Item Identifier");

// The English text is itself the key of the lookup in the "cc" table, so rewording a literal in
// this file also changes which translation is found.
QString cc(const char* text)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(text));
}

// The three hooks below live in function-local statics: they are built at the first call, so they
// can be registered at any time, even while other globals are still being set up. One value serves
// all windows.
CCMainWindowController::SearchSheetOpener& searchSheetOpener()
{
    static CCMainWindowController::SearchSheetOpener opener;
    return opener;
}

CCMainWindowController::MapBrowserFactory& mapBrowserFactory()
{
    static CCMainWindowController::MapBrowserFactory factory;
    return factory;
}

std::function<void()>& inspectorToggle()
{
    static std::function<void()> toggle;
    return toggle;
}

// The divider between the side panel and the canvas: a thin line on the
// window's background.
QImage dividerImage()
{
    // With a width of 3 the line at x = 1 has one background pixel on either side. The end point
    // of drawLine is part of the line, hence height - 1. The colours are those of the palette at
    // the moment of the call.
    QImage image(3, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(QGuiApplication::palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setPen(QGuiApplication::palette().color(QPalette::Mid));
    painter.drawLine(1, 0, 1, image.height() - 1);
    return image;
}

// An invalid value means that the key was never stored, which is different from a stored false.
// The caller picks the answer for that case: the rulers and the side panel start shown, the pages
// preview starts hidden.
bool storedBool(const QString& key, bool absent)
{
    const QVariant value = platform::UserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? platform::UserDefaults::boolValue(value) : absent;
}

} // namespace

// ---- Hooks ------------------------------------------------------------------------------------

void CCMainWindowController::setSearchInternetSheetOpener(SearchSheetOpener opener)
{
    // Replaces the opener for all windows. An empty function takes the feature away again:
    // setSearchInternet then returns without doing anything.
    searchSheetOpener() = std::move(opener);
}

bool CCMainWindowController::hasSearchInternetSheetOpener()
{
    return bool(searchSheetOpener());
}

// A window asks the factory when it first needs a browser and then keeps the result, so a new
// factory does not change a window that already has its browser.
void CCMainWindowController::setMapBrowserFactory(MapBrowserFactory factory)
{
    mapBrowserFactory() = std::move(factory);
}

// The inspector button looks the toggle up when it is clicked, not when it is made, so toolbar
// items built before this call work as well.
void CCMainWindowController::setInspectorToggle(std::function<void()> toggle)
{
    inspectorToggle() = std::move(toggle);
}

// Without a controller of barcode types the list is empty, and the barcode button gets a menu with
// no entries.
QVariantList CCMainWindowController::toolbarBarcodeTypes()
{
    platform::kvc::ArrayController* types = CBarcodeProperties::barcodeTypes();
    return types ? types->content() : QVariantList();
}

// ---- Building the layout -------------------------------------------------------------------

void CCMainWindowController::buildLayout()
{
    // Stays set after this method and is cleared at the end of windowDidLoadLayout. In between
    // storePanelWidth does nothing, so the sizes used while building cannot overwrite the width
    // the user left.
    m_restoringLayout = true;
    const QSize initial(900, 560);
    _splitView = new CCDSplitView(QRect(QPoint(0, 0), initial), 0, this);
    _splitView->setObjectName(QStringLiteral("splitView"));
    _splitView->setVertical(true);
    const QImage divider = dividerImage();
    _splitView->setDivider(divider);
    // The three widths have to add up to the initial one: 900 - 250 - 3 leaves 647 for the canvas
    // side, which starts at x = 253.
    const int rightWidth = initial.width() - kPanelWidth - divider.width();

    _viewLeftSplit = new CCDSplitSubview(QRect(0, 0, kPanelWidth, initial.height()), _splitView);
    _viewLeftSplit->setObjectName(QStringLiteral("viewLeftSplit"));
    _viewLeftSplit->setIdentifier(QStringLiteral("viewLeftSplit"));
    _viewLeftSplit->setMinDimension(kPanelMinWidth, kPanelMaxWidth);
    _viewLeftSplit->setCanCollapse(true);
    _viewRightSplit = new CCDSplitSubview(
        QRect(kPanelWidth + divider.width(), 0, rightWidth, initial.height()), _splitView);
    _viewRightSplit->setObjectName(QStringLiteral("viewRightSplit"));
    _viewRightSplit->setIdentifier(QStringLiteral("viewRightSplit"));
    _viewRightSplit->setMinDimension(kCanvasMinWidth, 0);

    // The panes resize their one child with themselves.
    _catalogTabView = new CCatalogTabView(_viewLeftSplit);
    _catalogTabView->setGeometry(0, 0, kPanelWidth, initial.height());

    auto* canvasSide = new QWidget(_viewRightSplit);
    canvasSide->setObjectName(QStringLiteral("canvasSide"));
    canvasSide->setGeometry(0, 0, rightWidth, initial.height());
    auto* row = new QHBoxLayout(canvasSide);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Made without a parent; adding it to the row hands it to canvasSide. The document view must
    // exist before buildLayout runs, since it is given to the scroll view here and receives the
    // rulers further down.
    m_scrollView = new CCDocScrollView;
    m_scrollView->setObjectName(QStringLiteral("CanvasScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWindowController(this);
    m_scrollView->setDocumentView(m_docView);
    row->addWidget(m_scrollView, 1);

    // The pages preview panel: the window switches its two tabs with the
    // editing mode, so it shows no tab bar of its own.
    _pagesPreviewTabView = new QTabWidget;
    _pagesPreviewTabView->setObjectName(QStringLiteral("pagesPreviewTabView"));
    _pagesPreviewTabView->tabBar()->hide();
    _pagesPreviewTabView->setDocumentMode(true);
    _pagesPreviewTabView->setFixedWidth(kPagesPreviewWidth);
    // The order matters: updatePagesPreviewPanel goes back to the document's pages by index 0. The
    // identifiers serve as object names and as tab titles, though the titles are not seen while
    // the tab bar is hidden.
    for (const char* identifier : {"document_preview", "masterpage_preview"}) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(identifier));
        _pagesPreviewTabView->addTab(page, QString::fromLatin1(identifier));
    }
    row->addWidget(_pagesPreviewTabView);
    setPagesPreviewTabView(_pagesPreviewTabView);

    // Rulers around the canvas; the horizontal one offers the tab stops.
    CCRulerView* horizontal = m_scrollView->horizontalRulerView();
    CCRulerView* vertical = m_scrollView->verticalRulerView();
    m_docView->setRulerViews(horizontal, vertical);
    m_rulerClient = new CanvasRulerClient(m_docView, this);
    m_rulerClient->serve(horizontal, vertical);
    auto* tabs = new QMenu;
    const char* const tabTitles[] = {"Left Tab", "Right Tab", "Center Tab", "Decimal Tab"};
    // The tag is the position in tabTitles, so "Left Tab" has 0 and "Decimal Tab" has 3.
    // Reordering the titles changes the tag each one carries into changeRulerFromMenu.
    for (int tag = 0; tag < 4; ++tag) {
        QAction* item = tabs->addAction(cc(tabTitles[tag]));
        item->setProperty("tag", tag);
        platform::ActionRouter::setCommand(item, "changeRulerFromMenu:");
        // A click goes straight to the canvas of this window, whichever window is in front. With
        // the controller as context object the connection ends when the controller is destroyed.
        connect(item, &QAction::triggered, this, [this, item] {
            m_docView->changeRulerFromMenu(item);
        });
    }
    horizontal->setContextMenu(tabs);

    // The divider can be dragged from the grip at the left of the scroller row.
    if (CCVerticalSplitHandler* handle = m_scrollView->splitHandler())
        handle->setCursor(CCDSplitView::cursor(1));

    // The delegate is set once the panes, the scroll view and the rulers exist, because the split
    // view's callbacks below work on them.
    setCentralWidget(_splitView);
    _splitView->setDelegate(this);
    setCatalogTabView(_catalogTabView, _viewLeftSplit);
}

// Has to run before the toolbar asks for its items: makeToolbarItem wraps the three view actions
// made here and makes none itself. Each palette is told its window, so that it acts on this one.
void CCMainWindowController::buildToolbarPalettes()
{
    _otlMatrix = new CCToolMode;
    _otlMatrix->setObjectName(QStringLiteral("toolPalette"));
    _otlMatrix->setWindowController(this);
    m_toolPaletteItem = new CCToolbarItemViewValidate(_otlMatrix, cc("Editing Tools"), this);

    _zoomMatrix2 = new CCZoomMode;
    _zoomMatrix2->setObjectName(QStringLiteral("zoomPalette"));
    _zoomMatrix2->setWindowController(this);
    m_zoomPaletteItem = new CCToolbarItemViewValidate(_zoomMatrix2, cc("Zoom"), this);

    _mediaMatrix = new CCMediaMode;
    _mediaMatrix->setObjectName(QStringLiteral("mediaPalette"));
    _mediaMatrix->setWindowController(this);
    m_mediaPaletteItem = new CCToolbarItemViewValidate(_mediaMatrix, cc("Source Panel"), this);
}

// Registers the commands as pairs of an action and an optional check. The check returns whether
// the command is enabled and, on the way, brings the item's text or check mark up to date; it has
// to cope with a null item.
void CCMainWindowController::addLayoutCommands()
{
    m_commands.add("collapseClipartPanel:", [this](QObject*) { collapseClipartPanel(); });
    m_commands.add("togglePagesPreviewPanel:", [this](QObject*) { togglePagesPreviewPanel(); },
                   [this](QAction* item) {
                       // Toolbar items are left out because validateToolbarItem gives them a
                       // shorter label, which this menu text would overwrite.
                       if (item && !qobject_cast<ToolbarItem*>(item))
                           item->setText(m_bPagesPreviewPanelVisible ? cc("Hide Pages Preview")
                                                                     : cc("Show Pages Preview"));
                       return true;
                   });
    m_commands.add("showRuler:", [this](QObject*) { showRuler(); }, [this](QAction* item) {
        if (item)
            item->setText(rulersVisible() ? cc("Hide Rulers") : cc("Show Rulers"));
        return true;
    });
    // The catalog items: checked while the side panel shows their catalog.
    const auto checked = [this](QAction* item, bool on) {
        // The result is about enabling, not about the check mark: the item stays usable when it is
        // unchecked. A collapsed panel shows no catalog, so its selected tab gets no mark then.
        if (item) {
            item->setCheckable(true);
            item->setChecked(on && !isSidePanelCollapsed());
        }
        return true;
    };
    // False while there is no tab view, which lets the three catalog commands below be checked at
    // any time.
    const auto tabIs = [this](const char* tab) {
        return _catalogTabView && _catalogTabView->selectedIdentifier() == QLatin1String(tab);
    };
    m_commands.add("contactsCollection:", [this](QObject*) { contactsCollection(); },
                   [=, this](QAction* item) { return checked(item, tabIs("contacts")); });
    m_commands.add("pictureCollection:", [this](QObject*) { pictureCollection(); },
                   [=, this](QAction* item) { return checked(item, tabIs("picture")); });
    m_commands.add("clipartCollection:", [this](QObject*) { clipartCollection(); },
                   [=, this](QAction* item) { return checked(item, tabIs("clipart")); });
    // One row for each catalog source: the command, the tab it lives in and the sub-view inside
    // that tab. A further source in one of the two tabs needs just another row.
    struct SubView
    {
        const char* command;
        const char* tab;
        const char* subView;
    };
    static const SubView kSubViews[] = {
        {"clipArtCollection:", "clipart", "clipart"},
        {"smartShapesCollection:", "clipart", "smart shapes"},
        {"imageDepotCollection:", "clipart", "image depot"},
        {"photosCollection:", "picture", "photos"},
        {"iPhotoCollection:", "picture", "iPhoto"},
        {"apertureCollection:", "picture", "aperture"},
        {"customFolderCollection:", "picture", "custom"},
    };
    // The lambdas outlive the loop, so they take their values by copy: the two strings, the row
    // itself and the helpers checked and tabIs, which in turn hold the window.
    for (const SubView& entry : kSubViews) {
        const QString tab = QString::fromLatin1(entry.tab);
        const QString subView = QString::fromLatin1(entry.subView);
        m_commands.add(
            entry.command,
            [this, tab, subView](QObject*) {
                // Clip art selects its tab and opens the panel first, then the sub-view. Picture
                // sources go through one method that does it all: "photosCollection:" ends in
                // pictureSourceCollection("photos").
                if (tab == QLatin1String("clipart")) {
                    clipartCollection();
                    _catalogTabView->selectClipartSubViewWithIdentifier(subView);
                } else {
                    pictureSourceCollection(subView);
                }
            },
            [=, this](QAction* item) {
                // Without its helper program there is no Photos library to
                // show: the pane would show another source instead.
                if (subView == QLatin1String("photos") && !CCPhotos::isAvailable())
                    return false;
                // Each tab remembers its own sub-view, so both have to match.
                // "smartShapesCollection:" is checked when the clipart tab is in front, its
                // sub-view is "smart shapes" and the panel is open; with the picture tab in front
                // it is not.
                const QString shown = tab == QLatin1String("clipart")
                                          ? _catalogTabView->clipartSubViewWithIdentifier()
                                          : _catalogTabView->pictureSubViewWithIdentifier();
                return checked(item, tabIs(entry.tab) && shown == subView);
            });
    }
    // The check asks for the factory each time, so the command becomes available at the next
    // validation after a factory is registered.
    m_commands.add("openGoogleMapsBrowser", [this](QObject*) { openGoogleMapsBrowser(); },
                   [](QAction*) { return bool(mapBrowserFactory()); });
    m_commands.add("runToolbarCustomizationPalette:",
                   [this](QObject*) { m_toolbarModel->runCustomizationPalette(); });
}

// Brings the stored layout into the window. It uses the split view, the scroll view, the catalog
// tabs and the toolbar model without testing them, so buildLayout must have run and the toolbar
// model must exist.
void CCMainWindowController::windowDidLoadLayout()
{
    m_restoringLayout = true;
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();

    // The side panel's width; the split view keeps it within the panel's
    // limits.
    const QVariant position = defaults.objectForKey(kSplitterPosition);
    // Without a usable value the width of 250 from buildLayout stays. A stored 750 becomes 600 and
    // 220 is taken as it is, while a negative, infinite or not-a-number value is skipped.
    if (position.isValid()) {
        const double width = platform::UserDefaults::doubleValue(position);
        if (std::isfinite(width) && width >= 0.0)
            _viewLeftSplit->setDimension(float(std::min(width, double(kPanelMaxWidth))));
    }
    _splitView->adjustSubviews();

    m_scrollView->setRulersVisible(storedBool(kRulersVisible, true));

    // The rulers count in the unit of the settings, now and when it changes.
    m_tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        MeasurementUnitsChangedNotify, QVariant(), [this](const platform::Notification& note) {
            // The note's object is the number of the unit. The observer is registered before the
            // post below, so this window gets its first unit in the same way as every later
            // change.
            changeMeasurementUnits(int(platform::UserDefaults::integerValue(note.object())));
        }));
    // Every observer (this window's corner of the rulers too) takes the
    // current unit.
    platform::NotificationCenter::defaultCenter().post(
        MeasurementUnitsChangedNotify, QVariant(qint64(CCEnvironment::measurementUnits())));

    // Drops a browser made earlier; the next use asks the factory for a new one.
    _googleMapsView.reset();

    if (storedBool(kShowClipartPanel, true))
        _viewLeftSplit->expandWithAnimation(false, false);
    else
        _viewLeftSplit->collapseWithAnimation(false, false);

    // The pages preview panel comes back as the user left it (hidden when
    // never shown).
    const bool pagesPreview = storedBool(kPagesPreviewVisible, false);
    // setPagesPreviewPanelVisible returns at once when nothing changes, so the flag is first set
    // to the opposite. With a stored false the flag becomes true, and the call then really hides
    // the panel. Without this line the widget could stay as it was built.
    m_bPagesPreviewPanelVisible = !pagesPreview;
    setPagesPreviewPanelVisible(pagesPreview);

    // The catalog the user chose last (only that one is made).
    _catalogTabView->selectTabViewItemWithIdentifier(CCEnvironment::catalogDesignItemId());
    m_toolbarModel->setWindowResponder(this);
    // From here on a new width of the panel is stored. Clearing this earlier would let the
    // expanding, collapsing and adjusting above write their passing sizes to the defaults.
    m_restoringLayout = false;
    validateVisibleItems();
    updateMediaMatrix();
}

// Called with a unit that comes from a notification, so the number is checked before it is used.
// Anything outside 0 to kCardUnitsCount - 1, and the model points as well, is counted in points.
void CCMainWindowController::changeMeasurementUnits(int unit)
{
    if (unit < 0 || unit >= kCardUnitsCount || unit == cardUnitsModelPoints)
        unit = cardUnitsPoints;
    // Asks how many points one unit takes, which is the spacing the rulers need. For points
    // themselves that is 1.
    const double pointsPerUnit = SizeToSize(1.0f, cardUnits(unit), cardUnitsPoints);
    // The casts to the common base class let both rulers stand in one list; a missing ruler is
    // passed over.
    for (platform::RulerView* ruler :
         {static_cast<platform::RulerView*>(m_scrollView->horizontalRulerView()),
          static_cast<platform::RulerView*>(m_scrollView->verticalRulerView())}) {
        if (ruler)
            ruler->setUnitLength(pointsPerUnit);
    }
}

// ---- Toolbar ---------------------------------------------------------------------------------------

QStringList CCMainWindowController::defaultToolbarItemIdentifiers(bool withScriptane)
{
    // The order is the order on the toolbar. Without Scriptane 17 of the 18 entries remain, and no
    // two separators meet, because the barcode and maps buttons still stand between them.
    QStringList identifiers = {
        kCollapseItem,
        ToolbarModel::separatorItemIdentifier(),
        kMediaModeItem,
        ToolbarModel::spaceItemIdentifier(),
        kRadioModeItem,
        kZoomModeItem,
        ToolbarModel::spaceItemIdentifier(),
        ToolbarModel::separatorItemIdentifier(),
        kInfoItem,
        kColorsItem,
        kFontsItem,
        ToolbarModel::separatorItemIdentifier(),
        kBarcodeItem,
        kMapsItem,
        kScriptaneItem,
        ToolbarModel::separatorItemIdentifier(),
        kPrintItem,
        ToolbarModel::flexibleSpaceItemIdentifier(),
    };
    if (!withScriptane)
        identifiers.removeAll(kScriptaneItem);
    return identifiers;
}

QStringList CCMainWindowController::allowedToolbarItemIdentifiers(bool withScriptane)
{
    // Has to contain whatever the default list uses. Beyond that it offers the insert picture
    // button, the customize item and the pages preview button.
    QStringList identifiers = {
        kCollapseItem,
        kMediaModeItem,
        kRadioModeItem,
        kZoomModeItem,
        kInsertPictureItem,
        kInfoItem,
        kScriptaneItem,
        kPrintItem,
        kColorsItem,
        kFontsItem,
        ToolbarModel::customizeToolbarItemIdentifier(),
        ToolbarModel::flexibleSpaceItemIdentifier(),
        ToolbarModel::spaceItemIdentifier(),
        ToolbarModel::separatorItemIdentifier(),
        kBarcodeItem,
        kMapsItem,
        // Offered so that the user can put the pages preview's button on the
        // toolbar; the default toolbar leaves it out.
        kPagesPreviewItem,
    };
    if (!withScriptane)
        identifiers.removeAll(kScriptaneItem);
    return identifiers;
}

QStringList CCMainWindowController::toolbarDefaultItemIdentifiers(ToolbarModel*)
{
    // The setting is read at each call, here and in the two methods below, so the lists and the
    // making of items follow the same current value.
    return defaultToolbarItemIdentifiers(CCEnvironment::showScriptaneInterfaceElements());
}

QStringList CCMainWindowController::toolbarAllowedItemIdentifiers(ToolbarModel*)
{
    return allowedToolbarItemIdentifiers(CCEnvironment::showScriptaneInterfaceElements());
}

ToolbarItem* CCMainWindowController::itemForItemIdentifier(ToolbarModel*,
                                                           const QString& identifier, bool)
{
    // An identifier that the lists leave out because of the setting gives no item here either. The
    // flag of the toolbar model makes no difference to the result.
    return makeToolbarItem(identifier, CCEnvironment::showScriptaneInterfaceElements());
}

void CCMainWindowController::makeIcon(ToolbarItem* item, const char* themeIcon) const
{
    // Reads the image name from the item, so setImageName has to come first. When the canvas
    // images have no such picture the icon theme steps in.
    const QPixmap picture = CanvasImages::imageNamed(item->imageName());
    item->setIcon(picture.isNull() ? QIcon::fromTheme(QString::fromLatin1(themeIcon))
                                   : QIcon(picture));
}

ToolbarItem* CCMainWindowController::makeToolbarItem(const QString& identifier,
                                                     bool withScriptane)
{
    // The identifiers are references to the constants at the top of the file, which live as long
    // as this static table. A label with localisedLabel false is a name shown as written; tool
    // tips are looked up in either case. A null command marks a button that is wired by hand
    // below.
    struct Button
    {
        const QString& identifier;
        const char* label;
        bool localisedLabel;
        const char* toolTip;
        const char* image;
        const char* themeIcon;
        const char* command;
    };
    static const Button kButtons[] = {
        {kCollapseItem, "Hide Panel", true, "Show or hide Source panel", "clipart_hide",
         "view-split-left-right", "collapseClipartPanel:"},
        {kInfoItem, "Inspector", true, "Show or hide the Inspector window", "inspector",
         "document-properties", nullptr},
        {kInsertPictureItem, "Insert Picture", true, "Insert a picture from a file", "picture",
         "insert-image", "insertImage:"},
        {kPrintItem, "Print", true, "Print the current document ", "print", "document-print",
         "printDocument:"},
        {kColorsItem, "Colors", true, "Show or hide the Colors window", "spectrum",
         "color-management", "orderFrontColorPanel:"},
        {kFontsItem, "Fonts", true, "Show or hide the Font window", "fonts",
         "preferences-desktop-font", "orderFrontFontPanel:"},
        {kScriptaneItem, "Scriptane", false,
         "Create textual graphics, logo or heading with Scriptane", "scriptane", "insert-text",
         "scriptane:"},
        {kBarcodeItem, "Barcode", true, "Insert Barcode", "barcode_toolbox", "insert-object",
         nullptr},
        {kMapsItem, "Google Maps", false, "Insert a map from Google Maps", "googlemaps",
         "applications-internet", "openGoogleMapsBrowser"},
        {kPagesPreviewItem, "Hide Panel", true, "Show or hide Pages Preview panel",
         "clipart_hide", "view-split-left-right", "togglePagesPreviewPanel:"},
    };

    // Both tables know nothing of the setting, so the button has to be stopped before they are
    // searched.
    if (identifier == kScriptaneItem && !withScriptane)
        return nullptr;

    // The palettes: the same ones, and so the same views, for the window's life.
    const struct
    {
        const QString& identifier;
        CCToolbarItemViewValidate* view;
        const char* label;
    } palettes[] = {
        {kMediaModeItem, m_mediaPaletteItem, "Source Panel"},
        {kRadioModeItem, m_toolPaletteItem, "Editing Tools"},
        {kZoomModeItem, m_zoomPaletteItem, "Zoom"},
    };
    // The palettes are searched first and return early, so none of the button set-up below applies
    // to them. The ToolbarItem is new at each call, but the view action inside it is the window's
    // own.
    for (const auto& palette : palettes) {
        if (identifier != palette.identifier)
            continue;
        auto* item = new ToolbarItem(identifier);
        item->setLabel(cc(palette.label));
        item->setPaletteLabel(cc(palette.label));
        item->setViewAction(palette.view);
        item->setAutovalidates(false);
        return item;
    }

    for (const Button& button : kButtons) {
        if (identifier != button.identifier)
            continue;
        auto* item = new ToolbarItem(identifier);
        const QString label = button.localisedLabel ? cc(button.label)
                                                    : QString::fromLatin1(button.label);
        item->setLabel(label);
        // The pages preview row carries the label "Hide Panel", the same as the source panel's, so
        // the palette gets a name of its own from the start.
        item->setPaletteLabel(identifier == kPagesPreviewItem ? cc("Pages Preview") : label);
        item->setToolTip(cc(button.toolTip));
        item->setImageName(QString::fromLatin1(button.image));
        makeIcon(item, button.themeIcon);
        // The inspector and barcode rows have no command: one reacts through its own connection,
        // the other through its menu.
        if (button.command)
            item->setCommand(button.command);
        if (identifier == kPrintItem) {
            // The document of this window, not the one in front.
            item->setTag(0);
            // The target is the document the window has at this moment, so the document must be
            // set before the toolbar makes its items.
            item->setTarget(m_document);
        } else if (identifier == kFontsItem) {
            item->setTarget(platform::FontManager::sharedFontManager());
        } else if (identifier == kInfoItem) {
            item->setAutovalidates(false);
            // The toggle is tested again at the click, because it may have been taken away since
            // the button was last validated.
            connect(item, &QAction::triggered, this, [] {
                if (inspectorToggle())
                    inspectorToggle()();
            });
        } else if (identifier == kBarcodeItem) {
            // Pressed and held, the button offers the barcode types.
            auto* menu = new QMenu;
            // The menu is filled once, when the item is made; types added later appear in items
            // made after that. The type's "id" travels as the action's data and "lname" is the
            // visible title, while the tag is 0 for all of them.
            for (const QVariant& entry : toolbarBarcodeTypes()) {
                const QVariantMap type = entry.toMap();
                QAction* choice = menu->addAction(type.value(QStringLiteral("lname")).toString());
                choice->setProperty("tag", 0);
                choice->setData(type.value(QStringLiteral("id")));
                platform::ActionRouter::setCommand(choice, "insertBarcode:");
                // These actions are created here, outside the menu bar, so they are given to the
                // router one by one after their command is set.
                platform::ActionRouter::shared()->route(choice);
            }
            item->setPopupMenu(menu);
        }
        return item;
    }
    // Reached for identifiers in neither table, among them the separators and spaces, which this
    // method does not build.
    return nullptr;
}

// The result says whether the item is enabled. Labels that depend on a panel's state are renewed
// here as well, so a change of that state has to be followed by validateVisibleItems to be seen.
bool CCMainWindowController::validateToolbarItem(ToolbarItem* item)
{
    if (!item)
        return true;
    // Until the shell registers the inspector, its button would do nothing.
    if (item->itemIdentifier() == kInfoItem)
        return bool(inspectorToggle());
    // Here the palette label follows the state too, unlike that of the pages preview button below.
    if (item->itemIdentifier() == kCollapseItem) {
        const QString label = isSidePanelCollapsed() ? cc("Show Panel") : cc("Hide Panel");
        item->setLabel(label);
        item->setPaletteLabel(label);
    } else if (item->itemIdentifier() == kPagesPreviewItem) {
        // The customisation palette names the panel: "Hide Panel" alone would
        // read like the source panel's button beside it.
        item->setLabel(m_bPagesPreviewPanelVisible ? cc("Hide Panel") : cc("Show Panel"));
        item->setPaletteLabel(cc("Pages Preview"));
    }
    return true;
}

void CCMainWindowController::validateVisibleItems()
{
    // May be called while there is no toolbar model yet, since the split view's callbacks end
    // here.
    if (m_toolbarModel)
        m_toolbarModel->validateVisibleItems();
}

// ---- Split view -----------------------------------------------------------------------------------

bool CCMainWindowController::isSidePanelCollapsed() const
{
    // A missing panel counts as collapsed, so nothing is reported as shown before the layout is
    // built.
    return !_viewLeftSplit || _viewLeftSplit->isCollapsed();
}

void CCMainWindowController::storePanelWidth()
{
    // The resize and frame callbacks both come here, also for sizes that the program itself sets
    // during building and restoring. Those must not replace the user's width.
    if (m_restoringLayout || !_viewLeftSplit)
        return;
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(double(_viewLeftSplit->width()), kSplitterPosition);
    defaults.synchronize();
}

void CCMainWindowController::splitViewWasResized(CCDSplitView* sender, float, float)
{
    if (sender != _splitView)
        return;
    // A window resize goes to the canvas side; the panel keeps its width.
    sender->adjustSubviewsExcepting(_viewLeftSplit);
    storePanelWidth();
}

bool CCMainWindowController::splitViewChangedFrameOfSubview(CCDSplitView*, CCDSplitSubview*,
                                                            const QRectF&, const QRectF&)
{
    // Called for either pane, but what is stored is the side panel's width: when the divider
    // moves, both panes change and the panel's is the one to keep.
    storePanelWidth();
    return true;
}

double CCMainWindowController::animationTimeForDimension(float dimension, bool slowly)
{
    // A 150-point panel takes a fifth of a second; Shift makes it slow.
    const double seconds = double(dimension) * 0.2 / 150.0;
    // A panel of 300 points takes 0.4 seconds, or 2 seconds when slow.
    return slowly ? seconds * 5.0 : seconds;
}

std::optional<double> CCMainWindowController::splitViewWillAnimateSubview(CCDSplitView*,
                                                                          CCDSplitSubview*,
                                                                          float dimension)
{
    // Shift is read at the moment the split view asks, so pressing it later does not slow an
    // animation that has begun.
    return animationTimeForDimension(
        dimension, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
}

std::optional<int> CCMainWindowController::splitViewDividerForPoint(CCDSplitView* sender,
                                                                    const QPointF& point,
                                                                    CCDSplitSubview* subview)
{
    // The grip lies inside the canvas side, away from the real divider, so a press there has to be
    // reported as one on the divider. Other panes and a window without a scroll view get no
    // answer.
    if (subview != _viewRightSplit || !m_scrollView)
        return std::nullopt;
    QWidget* handle = m_scrollView->splitHandler();
    // A hidden grip still has a rectangle, so without this test an unseen area would go on
    // dragging the divider.
    if (!handle || !handle->isVisible())
        return std::nullopt;
    // The point comes in the split view's coordinates and the grip's rectangle starts at its own
    // corner, so the point is mapped before the two are compared. The answer 0 is the one divider
    // between the two panes.
    const QPoint inHandle = handle->mapFrom(sender, point.toPoint());
    if (handle->rect().contains(inHandle))
        return 0;
    return std::nullopt;
}

std::optional<QRectF> CCMainWindowController::splitViewCursorRect(CCDSplitView*, const QRectF&,
                                                                  int)
{
    // The grip carries the resize cursor itself (set when it was placed).
    return std::nullopt;
}

std::optional<bool> CCMainWindowController::splitViewShouldResizeWindowForDivider(
    CCDSplitView*, int, CCDSplitSubview*, CCDSplitSubview*, bool)
{
    // Alt (the Option key) drags the window's edge instead of the canvas's.
    return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

std::optional<bool> CCMainWindowController::splitViewShouldHandleEvent(CCDSplitView* sender,
                                                                       QMouseEvent* event,
                                                                       int divider,
                                                                       CCDSplitSubview*,
                                                                       CCDSplitSubview*)
{
    // A double click on the divider does not collapse the panel.
    if (sender == _splitView && divider == 0 && event &&
        event->type() == QEvent::MouseButtonDblClick)
        return false;
    // Single presses and drags on the divider pass, as do events on other dividers or without an
    // event object.
    return true;
}

void CCMainWindowController::splitViewDidCollapse(CCDSplitView*, CCDSplitSubview*)
{
    // Runs however the collapse was started, so the label of the panel button and the source
    // palette also follow when collapseClipartPanel was not involved.
    validateVisibleItems();
    updateMediaMatrix();
}

void CCMainWindowController::splitViewDidExpand(CCDSplitView*, CCDSplitSubview*)
{
    validateVisibleItems();
    updateMediaMatrix();
}

// ---- Panel actions ----------------------------------------------------------------------------

void CCMainWindowController::collapseClipartPanel()
{
    // A toggle: callers that want the panel open have to test isSidePanelCollapsed first, as
    // selectCatalog does.
    if (!_viewLeftSplit)
        return;
    if (_viewLeftSplit->isCollapsed())
        _viewLeftSplit->expandWithAnimation(false, false);
    else
        _viewLeftSplit->collapseWithAnimation(false, false);
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    // The value is read back from the pane after the change rather than worked out beforehand, so
    // it matches the real state even if the pane did not change. This relies on the change being
    // made without animation.
    defaults.setBool(!_viewLeftSplit->isCollapsed(), kShowClipartPanel);
    _splitView->display();
    validateVisibleItems();
    updateMediaMatrix();
}

void CCMainWindowController::selectCatalog(const QString& tab)
{
    if (!_catalogTabView)
        return;
    // The catalog is chosen before the panel opens, so the panel appears with the right content.
    // The test below is needed because collapseClipartPanel would close a panel that is already
    // open.
    _catalogTabView->selectTabViewWithIdentifier(tab);
    if (isSidePanelCollapsed())
        collapseClipartPanel();
    updateMediaMatrix();
}

void CCMainWindowController::contactsCollection()
{
    selectCatalog(QStringLiteral("contacts"));
}

void CCMainWindowController::pictureCollection()
{
    selectCatalog(QStringLiteral("picture"));
}

void CCMainWindowController::clipartCollection()
{
    // Leaves the sub-view inside the tab as it was; clipArtCollection, with a capital A, also
    // switches to the "clipart" sub-view.
    selectCatalog(QStringLiteral("clipart"));
}

void CCMainWindowController::clipArtCollection()
{
    // The tab comes to the front and the panel opens before the sub-view is chosen;
    // clipartCollection copes with a missing tab view, so the test follows it.
    clipartCollection();
    if (_catalogTabView)
        _catalogTabView->selectClipartSubViewWithIdentifier(QStringLiteral("clipart"));
}

void CCMainWindowController::smartShapesCollection()
{
    clipartCollection();
    if (_catalogTabView)
        _catalogTabView->selectClipartSubViewWithIdentifier(QStringLiteral("smart shapes"));
}

void CCMainWindowController::pictureSourceCollection(const QString& subView)
{
    if (!_catalogTabView)
        return;
    // Tab and sub-view are both set before the panel opens, so no other picture source is shown in
    // between. The sub-view is passed on as given, without a check against the known names.
    _catalogTabView->selectTabViewWithIdentifier(QStringLiteral("picture"));
    _catalogTabView->selectPictureSubViewWithIdentifier(subView);
    if (isSidePanelCollapsed())
        collapseClipartPanel();
    updateMediaMatrix();
}

bool CCMainWindowController::rulersVisible() const
{
    return m_scrollView && m_scrollView->rulersVisible();
}

void CCMainWindowController::showRuler()
{
    // The new state is the opposite of what the scroll view reports, not of the stored value, so a
    // window toggles its own rulers even if another window has stored something else.
    const bool visible = !rulersVisible();
    m_scrollView->setRulersVisible(visible);
    platform::UserDefaults::standardUserDefaults().setBool(visible, kRulersVisible);
}

void CCMainWindowController::setPagesPreviewPanelVisible(bool visible)
{
    // Spares the writing to the defaults and the repaint when nothing changes. windowDidLoadLayout
    // has to get round this test to apply the first state.
    if (visible == m_bPagesPreviewPanelVisible)
        return;
    m_bPagesPreviewPanelVisible = visible;
    if (_pagesPreviewTabView) {
        _pagesPreviewTabView->setVisible(visible);
        // The scroll view takes the panel's width or gives it back at once.
        if (QLayout* row = _pagesPreviewTabView->parentWidget()->layout())
            row->activate();
    }
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    // The call that restores the layout comes through here too, so the key is written even if the
    // user has not touched the panel.
    defaults.setBool(visible, kPagesPreviewVisible);
    defaults.synchronize();
    m_scrollView->viewport()->update();
    validateVisibleItems();
}

void CCMainWindowController::updatePagesPreviewPanel()
{
    if (!_pagesPreviewTabView)
        return;
    // The panel stays shown or hidden as the user chose; it shows the
    // reverted document's pages from the first one.
    _pagesPreviewTabView->setCurrentIndex(0);
    // The window is put back to the first side, outside master page mode and with no pages
    // selected, before the two notes go out. Observers that look at the window then find the new
    // state and not a page of the old document.
    setEditMasterPageMode(false);
    setCurrentSide(0);
    setSelectedPages({});
    auto& centre = platform::NotificationCenter::defaultCenter();
    // The names are plain strings that observers have to spell the same way, including "Changed"
    // in one and "Changes" in the other. The notification object tells them which window is meant.
    centre.post(QStringLiteral("Master Pages Changed"), notificationObject());
    centre.post(QStringLiteral("Pages Changes"), notificationObject());
}

void CCMainWindowController::showInternet()
{
    // The scroll view draws the panel, so a repaint is asked for right after the flag;
    // hideInternet takes it away in the same manner.
    m_scrollView->setShowGoogleImageSearchWarningPanel(true);
    m_scrollView->update();
}

void CCMainWindowController::hideInternet()
{
    m_scrollView->setShowGoogleImageSearchWarningPanel(false);
    m_scrollView->update();
}

bool CCMainWindowController::isMultipleSelection() const
{
    return _catalogTabView && _catalogTabView->isMultipleSelection();
}

std::optional<QVariantList> CCMainWindowController::selectedPeople() const
{
    // No value means that there is no catalog view to ask, which callers can tell from an empty
    // list of people.
    if (!_catalogTabView)
        return std::nullopt;
    return _catalogTabView->selectedPeople();
}

// ---- Internet image search and maps ------------------------------------------------------------

void CCMainWindowController::setSearchInternet()
{
    if (!searchSheetOpener())
        return;
    // The sheet may finish after the window is gone. The guarded pointer is null by then and the
    // answer is dropped; a plain this would be left dangling.
    QPointer<CCMainWindowController> window(this);
    searchSheetOpener()(*this, [window](int returnCode, const QString& searchString) {
        if (window)
            window->searchSheetDidEnd(returnCode, searchString);
    });
}

void CCMainWindowController::searchSheetDidEnd(int returnCode, const QString& searchString)
{
    // A return code of 0 or below ends without a search. From 1 upwards the text is passed on as
    // typed, even when it is empty.
    if (returnCode >= 1)
        CCEnvironment::gotoGoogleImageSearch(searchString);
}

CCMainWindowController::IMapBrowser* CCMainWindowController::googleMapsBrowser()
{
    // Made at first use and then kept by the window. If the factory returns nothing, the next call
    // tries again. The returned pointer stays the window's property and is valid until the browser
    // is reset or the window goes away, so callers must not keep it or delete it.
    if (!_googleMapsView && mapBrowserFactory())
        _googleMapsView = mapBrowserFactory()(*this);
    return _googleMapsView.get();
}

void CCMainWindowController::openGoogleMapsBrowser()
{
    // Does nothing without a factory, so the menu command and the toolbar button need no test of
    // their own.
    if (IMapBrowser* browser = googleMapsBrowser())
        browser->startGoogleMapsBrowser();
}

void CCMainWindowController::setGoogleMapsBrowserPerson(const QVariant& person)
{
    // Makes the browser if there is none yet, but does not start it; a later openGoogleMapsBrowser
    // works on the same object.
    if (IMapBrowser* browser = googleMapsBrowser())
        browser->setPerson(person);
}
