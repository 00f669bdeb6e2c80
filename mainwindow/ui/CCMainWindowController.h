#pragma once

// The controller of one document window, and the window itself: the canvas
// showing the current page of the document's model, the tool palette, the
// zoom pop-up, and the two selection controllers through which every binding
// under "delegate.mainWCController" reaches the selected page objects.
//
// The document makes the controller through the window controller registry
// ("CMainWindowController"), gives it its editing controller (setqvView) and
// owns it; the window is never deleted on close: closing asks the close
// handler (the document controller), which closes the document and with it
// the window.
//
// Every notification meant for this window carries notificationObject() —
// the objectRef of this controller — and the controller observes the four
// model notifications for that object only, so a change in a background
// document never reaches the window in front.
//
// The key-value face of the controller (what bindings read and write) is
// keys(): the front-window tracker holds it as the content of
// "mainWCController".
//
// Commands of the menu bar that later parts of the window take (pictures,
// arrangement, pages, clipboard …) are not answered here, so the command
// router keeps their items disabled; their key-value counterparts answer the
// not-applicable marker.
//
// Main thread only.

#include "document/IDocumentWindowController.h"
#include "canvas/ICoreViewOwner.h"
#include "canvas/ui/ICanvasWindow.h"
#include "foundation/QVOpenFileDataOptions.h"
#include "foundation/ui/CCDSplitViewDelegate.h"
#include "inspector/IComponentWindow.h"
#include "model/IDocumentObserver.h"
#include "platform/image/Image.h"
#include "platform/notifications/ObserverToken.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/IResponder.h"
#include "platform/ui/ToolbarModel.h"
#include "text/ui/ITextEditingWindow.h"

#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CanvasRulerClient;
class CCatalogTabView;
class CCDocPagesPreviewController;
class CCDocScrollView;
class CCDocument;
class CCDSplitSubview;
class CCDSplitView;
class CCMediaMode;
class CCToolbarItemViewValidate;
class CCToolMode;
class CCZoomMode;
class CQVLayoutGuideline;
class CDocView;
class CQVGroup;
namespace platform::kvc {
class PropertyTable;
}
namespace platform {
class Notification;
}
class IArrayController;
class MainWindowKeys;
class QAction;
class QActionGroup;
class QComboBox;
class QDialog;
class QLabel;
class QScrollArea;
class QTabWidget;
class QToolBar;
class GuessPanel;
namespace platform {
class ColorWell;
class Notification;
class SpellChecker;
class TextEditingView;
} // namespace platform

namespace platform::kvc {
class ArrayController;
class PropertyTable;
} // namespace platform::kvc
namespace platform {
class Image;
class LiveLink;
} // namespace platform

class CCMainWindowController : public QMainWindow,
                               public IDocumentWindowController,
                               public ICanvasWindow,
                               public IComponentWindow,
                               public ICoreViewOwner,
                               public IDocumentObserver,
                               public ITextEditingWindow,
                               public platform::IResponder,
                               public CCDSplitViewDelegate,
                               public platform::IToolbarDelegate
{
    Q_OBJECT
    // The toolbar, for the binding "window.toolbar.visible".
    Q_PROPERTY(QObject* toolbar READ toolbarObject CONSTANT)

public:
    explicit CCMainWindowController(CCDocument& document, QWidget* parent = nullptr);
    ~CCMainWindowController() override;

    // The class name under which the product document looks the controller up.
    static QString registeredClassName() { return QStringLiteral("CMainWindowController"); }
    // Registers the factory of this class in the window controller registry.
    static void registerWindowController();

    // The wrappers of page objects (the key-value faces the selection
    // controllers hold), in the order given; objects without a wrapper are
    // left out. The wrapper library registers it at start-up; without one
    // the selection controllers stay empty.
    using WrapperLookup = std::function<QVariantList(const std::vector<CQVComponent*>& objects)>;
    static void setWrapperLookup(WrapperLookup lookup);

    // Asked when the user closes the window; answering true lets the window
    // hide (the handler may have closed the document already). Without a
    // handler the window just hides.
    using CloseHandler = std::function<bool(CCMainWindowController& window)>;
    static void setCloseHandler(CloseHandler handler);

    // Called on every new window once it is built: the shell installs the
    // menu bar there.
    using WindowDecorator = std::function<void(CCMainWindowController& window)>;
    static void setWindowDecorator(WindowDecorator decorator);

    CCDocument* document() const { return m_document; }
    MainWindowKeys* keys() const { return m_keys; }
    // The canvas (docView() answers it to the text editors).
    CDocView* documentView() const { return m_docView; }
    CCDocScrollView* scrollView() const { return m_scrollView; }
    QToolBar* toolbar() const { return m_toolbar; }
    QObject* toolbarObject() const;
    QComboBox* zoomPopUp() const { return m_zoomPopUp; }
    IArrayController* selectedComponentsController() const { return m_arrContr; }
    IArrayController* selectedComponents2Controller() const { return m_arrContr2; }
    // The tool palette's cells (tool values 0–3 as their data) and the media
    // palette's ("contacts", "picture", "clipart").
    QList<QAction*> toolPaletteCells() const;
    QList<QAction*> mediaPaletteCells() const;

    // The catalog tabs of the side panel and the side panel itself; without
    // them the side panel counts as collapsed.
    void setCatalogTabView(QTabWidget* tabs, QWidget* leftSplit);

    // ---- Layout: toolbar, split view, side panel, rulers ------------------------------
    // The window is split into the side panel of catalogs (left, collapsible)
    // and the canvas side (right): the canvas's scroll view with its rulers
    // and, beside it, the pages preview panel. Their widths and visibility
    // are kept in the user defaults.
    static QString toolbarIdentifier() { return QStringLiteral("Main Window Toolbar Identifier"); }
    platform::ToolbarModel* toolbarModel() const { return m_toolbarModel; }
    CCDSplitView* splitView() const { return _splitView; }
    CCDSplitSubview* viewLeftSplit() const { return _viewLeftSplit; }
    CCDSplitSubview* viewRightSplit() const { return _viewRightSplit; }
    CCatalogTabView* catalogTabView() const { return _catalogTabView; }
    QTabWidget* pagesPreviewTabView() const { return _pagesPreviewTabView; }
    // The palettes of the toolbar, one each for the window's life.
    CCToolMode* toolPalette() const { return _otlMatrix; }
    CCZoomMode* zoomPalette() const { return _zoomMatrix2; }
    CCMediaMode* mediaPalette() const { return _mediaMatrix; }
    bool isSidePanelCollapsed() const;

    // The toolbar's default and allowed identifiers; the Scriptane item only
    // while the environment shows the Scriptane elements.
    static QStringList defaultToolbarItemIdentifiers(bool withScriptane);
    static QStringList allowedToolbarItemIdentifiers(bool withScriptane);
    // A new item for the identifier, or null for one this window does not
    // build (the Scriptane item included while it is switched off).
    platform::ToolbarItem* makeToolbarItem(const QString& identifier, bool withScriptane);

    // Toolbar delegate.
    QStringList toolbarDefaultItemIdentifiers(platform::ToolbarModel* toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(platform::ToolbarModel* toolbar) override;
    platform::ToolbarItem* itemForItemIdentifier(platform::ToolbarModel* toolbar,
                                                 const QString& identifier,
                                                 bool willBeInsertedIntoToolbar) override;
    bool validateToolbarItem(platform::ToolbarItem* item) override;
    void validateVisibleItems();

    // Split-view delegate.
    void splitViewWasResized(CCDSplitView* sender, float from, float to) override;
    bool splitViewChangedFrameOfSubview(CCDSplitView* sender, CCDSplitSubview* subview,
                                        const QRectF& from, const QRectF& to) override;
    std::optional<double> splitViewWillAnimateSubview(CCDSplitView* sender,
                                                      CCDSplitSubview* subview,
                                                      float dimension) override;
    std::optional<int> splitViewDividerForPoint(CCDSplitView* sender, const QPointF& point,
                                                CCDSplitSubview* subview) override;
    std::optional<QRectF> splitViewCursorRect(CCDSplitView* sender, const QRectF& rect,
                                              int divider) override;
    std::optional<bool> splitViewShouldResizeWindowForDivider(CCDSplitView* sender, int divider,
                                                              CCDSplitSubview* leading,
                                                              CCDSplitSubview* trailing,
                                                              bool willGrow) override;
    std::optional<bool> splitViewShouldHandleEvent(CCDSplitView* sender, QMouseEvent* event,
                                                   int divider, CCDSplitSubview* leading,
                                                   CCDSplitSubview* trailing) override;
    void splitViewDidCollapse(CCDSplitView* sender, CCDSplitSubview* subview) override;
    void splitViewDidExpand(CCDSplitView* sender, CCDSplitSubview* subview) override;
    // The animation time of a collapse or expansion of that many points.
    static double animationTimeForDimension(float dimension, bool slowly);

    // Panel actions.
    void collapseClipartPanel();
    void clipArtCollection();
    void smartShapesCollection();
    // A picture source of the picture catalog: "photos", "iPhoto",
    // "aperture", "custom".
    void pictureSourceCollection(const QString& subView);
    void showRuler();
    bool rulersVisible() const;
    bool isPagesPreviewPanelVisible() const { return m_bPagesPreviewPanelVisible; }
    void togglePagesPreviewPanel() { setPagesPreviewPanelVisible(!m_bPagesPreviewPanelVisible); }
    void setPagesPreviewPanelVisible(bool visible);
    // After a revert: the panel hidden on its pages tab, the first page current.
    void updatePagesPreviewPanel();
    void showInternet();
    // What catalogs answer about the contacts catalog (nothing before it exists).
    bool isMultipleSelection() const;
    std::optional<QVariantList> selectedPeople() const;

    // The internet image search: the keyword sheet is opened by the picture
    // catalogs' library (the hook gets the window and the function to call
    // when the sheet ends); without a hook nothing opens.
    using SearchSheetEnd = std::function<void(int returnCode, const QString& searchString)>;
    using SearchSheetOpener = std::function<void(CCMainWindowController& window, SearchSheetEnd end)>;
    static void setSearchInternetSheetOpener(SearchSheetOpener opener);
    static bool hasSearchInternetSheetOpener();
    void setSearchInternet();
    // Return code 1 or more (OK) opens the web's image search for the words.
    void searchSheetDidEnd(int returnCode, const QString& searchString);

    // The map browser of the window, made on first use by the hook that the
    // map library registers; without one there is no browser.
    class IMapBrowser
    {
    public:
        virtual ~IMapBrowser() = default;
        virtual void startGoogleMapsBrowser() = 0;
        virtual void setPerson(const QVariant& person) = 0;
    };
    using MapBrowserFactory =
        std::function<std::unique_ptr<IMapBrowser>(CCMainWindowController& window)>;
    static void setMapBrowserFactory(MapBrowserFactory factory);
    IMapBrowser* googleMapsBrowser();
    // The browser when it has been made, else null.
    IMapBrowser* existingGoogleMapsBrowser() const { return _googleMapsView.get(); }
    void openGoogleMapsBrowser();
    void setGoogleMapsBrowserPerson(const QVariant& person);

    // The inspector button shows or hides the shared inspector, which the
    // shell registers.
    static void setInspectorToggle(std::function<void()> toggle);
    // The entries ({"id", "lname"}) of the toolbar's barcode menu: the barcode
    // types of the page objects' wrapper class.
    static QVariantList toolbarBarcodeTypes();
    void changeMeasurementUnits(int unit);

    // ---- Editing controller and model --------------------------------------------
    CQVCoreView* qvView() const override { return m_qvView.get(); }
    void setqvView(std::unique_ptr<CQVCoreView> view) override;
    CQVCoreDoc* qvDocument() const override;
    platform::UndoManager* undoManager() const override;
    QVariant notificationObject() const override;

    // ---- Window title ------------------------------------------------------------------
    // The document's display name, prefixed "[Template Maker Mode] " while
    // templates are made.
    QString windowTitleForDocumentDisplayName(const QString& displayName) const;
    void synchronizeWindowTitleWithDocumentName();
    // Flips the template-maker mode and retitles every document window.
    static void toggleTemplateMakerMode();

    // ---- Selection (Part of the tool actions) ----------------------------------------
    void selectAll();
    void selectAllFromMenu();
    void deselectAll() override;
    void select(CQVComponent* object);
    void deselect(CQVComponent* object);
    void selectOnly(CQVComponent* object) override;
    bool isSelected(const CQVComponent* object) const;
    // Fills both selection controllers from the editing controller's selection.
    void handlerQVSelectionOfObjectsChanged();

    // ---- Zoom and fit ----------------------------------------------------------------------
    int fitSizeMode() const { return m_fitSizeMode; }
    void setFitSizeMode(int mode);
    // The zoom pop-up's item with the tag and title was chosen.
    void setZoomFromItem(int tag, const QString& title, bool itemChecked);
    void zoomFit(int tag, bool itemChecked);
    void setZoom100() { setZoomByValue(100); }
    // What the user sees: view scale × 100 / display factor.
    double zoomPercent() const;
    double displayModeFactor() const;
    void setupGeometryForDisplayCurrentPage();

    // ---- Tool palette ----------------------------------------------------------------------
    void updateToolModeMatrix();
    void updateMediaMatrix();
    // The palette value shown and whether the shown cell has the sticky look.
    int shownToolPaletteValue() const;
    bool toolCellHasBindLook(int value) const;

    // ---- Front and full screen -------------------------------------------------------
    bool fullScreenMode() const;
    void setFullScreenMode(bool on);
    QVariant showForegroundObjects() const override;
    void setShowForegroundObjects(bool show);

    // ---- Pages and master pages ---------------------------------------------------------
    // The page notifications are posted with notificationObject() as their
    // object (see PageNotifications.h). Page actions work on the current
    // page or the selected pages and are meant for page editing; master-page
    // actions take the current side as the master page. Every operation
    // registers its exact inverse with the document's undo manager. An index
    // out of range (a stale menu tag, a page removed meanwhile) does nothing
    // and is logged.

    // The pages preview panel's tabs "document_preview" and
    // "masterpage_preview"; without them master pages cannot be edited.
    void setPagesPreviewTabView(QTabWidget* tabs);
    void switchToMasterPagePreview();
    void switchToDocumentPreview();
    void editMasterPage();

    void goFirstPage();
    void goPrevPage();
    void goNextPage();
    void goLastPage();
    // Back to page 0 in page editing, without any notification.
    void setDefaultSide();

    // The selected sides, ascending.
    QList<int> sortedArrayOfSelectedPages() const;
    void selectPageWithNumber(int side);
    void unselectPageWithNumber(int side);
    void selectAllPages();
    void selectAllOddOrEvenPages();
    void listOfSelectedPagesChanges();

    void addPage();
    void insertPage();
    void duplicatePage();
    void removePage();
    void movePageForward();
    void movePageBackward();

    // Undoable page primitives.
    void createPage(int index, int masterPageIndex);
    void duplicateForPage(int page);
    // A copy of page `page` of the source document, inserted at `index`
    // without its master page.
    void insertPage(int page, CCDocument* source, int index);
    void moveForwardForPage(int page);
    void moveBackwardForPage(int page);
    void movePage(int from, int to);
    void deletePage(int page);

    void addMasterPage();
    void duplicateMasterPage();
    void removeMasterPage();
    // Menu items carry the master page as tag 55010 + m; 55001 adds a
    // master page and 55002 edits it.
    void setMasterPage(int tag);
    void selectMasterPageMenu(int tag);
    static constexpr int kNewMasterPageTag = 55001;
    static constexpr int kEditMasterPageTag = 55002;
    static constexpr int kMasterPageTagBase = 55010;

    // Undoable master-page primitives; `pages` get `oldPage` back (-1 none)
    // when the master page goes.
    void createMasterPage(int master, const QList<int>& pages, int oldPage);
    void deleteMasterPage(int master, const QList<int>& pages, int oldPage);
    void duplicateForMasterPage(int master);
    void setMasterPageForPage(int page, int masterIndex);

    // ---- Card size, orientation, guidelines ------------------------------------------------
    // Sizes in points of the current side; invalid without a model. A size
    // that is not a positive finite number is refused. Size and orientation
    // edits are undoable ("Set Size", "Set Orientation").
    QVariant currentPageSizeX() const;
    QVariant currentPageSizeY() const;
    void setCurrentPageSizeX(const QVariant& value);
    void setCurrentPageSizeY(const QVariant& value);
    // 1 portrait (not wider than high), 0 landscape.
    QVariant currentPageOrientation() const;
    void setCurrentPageOrientation(const QVariant& value);
    // {"id", "lname"}: 0 "Landscape", 1 "Portrait"; made once.
    static platform::kvc::ArrayController* currentPageOrientations();

    // The lock of the pages' guidelines; not applicable while no page has one.
    QVariant lockAllGuidelines() const;
    void setLockAllGuidelines(const QVariant& value);
    bool lockCurrentGuideline() const;
    void setLockCurrentGuideline(bool locked);
    void setLockTheGuideline(CQVLayoutGuideline* guideline, bool locked);
    void insertLayoutGuidline(CQVLayoutGuideline* guideline, int side, bool isMaster,
                              int masterSide);
    void addCenteredHorizontalLayoutGuideline();
    void addCenteredVerticalLayoutGuideline();
    void showLayoutElements();

    // The keys of pages, sizes and guidelines, added to the window's key table.
    static void addPageKeys(platform::kvc::PropertyTable& table);

    // ---- IDocumentWindowController ----------------------------------------------------------
    ICoreViewOwner* coreViewOwner() override { return this; }
    void setEditBackgroundMode(bool background) override;
    void setSelectedPages(const QSet<int>& pages) override;
    void invalidateObject(const CQVComponent* object) override;
    void selectionChanged() override;
    void documentContentReplaced() override;
    QSet<int> selectedPages() const { return m_selectedPages; }

    // ---- ICoreViewOwner ------------------------------------------------------------------
    bool isShowLayoutElements() const override;
    void setShowLayoutElements(bool show) override;
    void canvasNeedsDisplay() override;
    void willChangeValueForKey(const QString& key) override;
    void didChangeValueForKey(const QString& key) override;

    // ---- IDocumentObserver ----------------------------------------------------------------
    void willChangeValueForKey(const CQVCoreDoc* document, const QString& key) override;
    void didChangeValueForKey(const CQVCoreDoc* document, const QString& key) override;
    QVariant notificationObject(const CQVCoreDoc* document) override;

    // ---- ITextEditingWindow ---------------------------------------------------------------
    ICanvasView* docView() override;
    std::vector<ITextComponent*> currentComponents() override;
    ITextComponent* firstSelectedComponent() override;
    platform::UndoManager* undoManager() override { return std::as_const(*this).undoManager(); }
    QVariant notificationObject() override { return std::as_const(*this).notificationObject(); }

    // ---- IComponentWindow (what the page objects' wrappers send) --------------------------
    void willChangeWindowKey(const QString& key) override { willChangeValueForKey(key); }
    void didChangeWindowKey(const QString& key) override { didChangeValueForKey(key); }
    // To the text being edited when its view takes the command, else to
    // this window, else along the command chain.
    void sendAction(const QString& action) override;
    // Colour, panel font and Bigger/Smaller for the text being edited.
    void sendActionWithArgument(const QString& action, const QVariant& argument) override;
    void postDocViewBoundsMayBeChanged() override;

    // ---- IResponder -----------------------------------------------------------------------
    bool respondsToCommand(const QByteArray& command) const override;
    bool validateCommand(const QByteArray& command, QAction* item) override;
    void performCommand(const QByteArray& command, QObject* sender) override;
    QObject* nextResponder() const override;

    // ---- ICanvasWindow ----------------------------------------------------------------------
    void contentOfPageChangesNotify() override {}
    using QWidget::setGeometry;
    ComponentList selectedComponents() const override;
    ComponentList selectedComponents2() const override;
    void endAnyEditing() override;
    void setSelectedFont(const QFont& font, bool multiple) override;
    void setSelectedAttributes(const platform::text::TextAttributes& attributes,
                               bool multiple) override;
    void insertObject(CQVComponent* object) override;
    void deleteObject(CQVComponent* object, int side, bool isBack, bool isMaster) override;
    void moveSelectedByDx(double dx, double dy) override;
    bool turnSelectedOn(double angle) override;
    bool turnOn(double angle, const ComponentList& objects, const QPointF& around) override;
    void deleteLayoutGuideline(CQVLayoutGuideline* guideline, int side, bool isMaster,
                               int masterSide) override;
    void setLayoutGuideline(CQVLayoutGuideline* guideline, double origin) override;
    QSizeF prepareShapeSize(int componentType) const override;
    void setGeometry(const QVariant& x, const QVariant& y, const QVariant& w, const QVariant& h,
                     bool fixAspectRatio, const ComponentList& objects, bool withUndo) override;
    bool componentLaysOnSide(const CQVComponent* object, int* side, bool* isBack,
                             bool* isMaster) const override;
    void selectMode() override;
    void textMode() override;
    void fieldMode() override;
    void separatorMode() override;
    void textExtMode() override;
    void textExtNextMode() override;
    void textExtPrevMode() override;
    void guidelineHMode() override;
    void guidelineVMode() override;
    void rotateMode() override;
    void verticalTextExtMode() override;
    void bindSelectedToolMode() override;
    void contactsCollection() override;
    void pictureCollection() override;
    void clipartCollection() override;
    void hideInternet() override;
    void zoomIn() override;
    void zoomOut() override;
    void setZoom(double percent) override;
    void zoomFitWidth() override { setFitSizeMode(1); }
    void zoomFitHeight() override { setFitSizeMode(2); }
    void zoomFitPage() override { setFitSizeMode(0); }
    void setZoomByValue(double percent) override;
    int currentSide() const override;
    void setCurrentSide(int side) override;
    bool editBackgroundMode() const override;
    bool editMasterPageMode() const override;
    void setEditMasterPageMode(bool master) override;
    void setOpenImageEditorDialog() override;
    void setOpenSmartFieldEditor() override;
    void setOpenDataFileForFileField() override;
    void openBarcodeProperties() override {}
    void editLiveLinks() override { editTethraItems(); }
    bool makeNewObjectsWithData(const QByteArray& data, const QPointF& move,
                                const QSizeF& size) override;
    bool makeNewImageFromPasteboard(const QMimeData* data, const QPointF& at,
                                    CQVComponent* forObject, CQVComponent* basicShape,
                                    bool isBasicShape) override;
    bool makeNewTextFromPasteboard(const QMimeData* data, const QPointF& at) override;
    bool makeNewImageFromContentsOfFile(const QString& path, const QPointF& at) override;
    bool makeNewImageFromURL(const QUrl& url, const QPointF& at) override;
    void changePerson(const QVariant&) override {}
    void cut() override;
    void copy() override;
    void paste() override;
    void duplicate() override;
    void deleteSelection() override;
    void selectedStepFront() override;
    void selectedOrderFront() override;
    void selectedStepBack() override;
    void selectedOrderBack() override;
    void sendToOtherLayer() override;
    void convertTextToImage() override;
    void deleteLayoutGuideline() override;
    void changeCategory(int) override {}
    bool linkTextFrame(CQVComponent* frame, CQVComponent* source, int index) override;
    void handlerQVMaybeChangeTextWrapping() override;
    QVariant valueForKey(const QString& key) const override;
    void setValueForKey(const QString& key, const QVariant& value) override;
    QPainterPath documentSurfacePathForRect(const QRectF& rect, const CQVCoreDoc* model,
                                            double innerBleed) const override;
    QByteArray documentDataForComponents(const ComponentList* objects) const override;
    // The selection's renderings for a drag out of the canvas.
    QByteArray PDFDataForComponents(const ComponentList& objects, const CQVCoreDoc*, double, bool,
                                    int) const override;
    QByteArray TIFFDataForComponents(const ComponentList& objects, const CQVCoreDoc*, double, bool,
                                     int, bool, int) const override;
    // The key-value wrappers of the objects (through the registered lookup).
    static QVariantList wrappersOfObjects(const std::vector<CQVComponent*>& objects);
    // A colour dropped on an object, through the object's wrapper.
    bool setComponentValueForKey(CQVComponent* object, const QString& key,
                                 const QVariant& value) override;
    void reportDropProblem(const QString& message, const QStringList& details) override;

    // ---- Data-file, photo-list and barcode-file fields -----------------------------------
    // Data-file fields and barcodes read from a file take one line (or one
    // column value) of a text file per printed card; pictures with merged
    // images take one image path per card from a list file. The open panel
    // of data files runs window-modal on this window.
    const QVOpenFileDataOptions& lastOpenFileDataOptions() const { return _lastOpenFileDataOptions; }
    void setLastOpenFileDataOptions(const QVOpenFileDataOptions& options)
    {
        _lastOpenFileDataOptions = options;
    }
    // Enabled-state keys: null when the command applies, else the
    // not-applicable marker. A data-file field (a barcode) among the
    // wrappers of selectedComponentsController, exactly one.
    QVariant openDataFileForFileField() const;
    QVariant openDataFileForBarcode() const;
    void setOpenDataFileForBarcode();
    // Some page or master page, either layer, holds a data-file field or a
    // barcode whose data come from a file.
    QVariant updateLinkedData() const;
    // Reads every linked file again, then tells the user how it went.
    void setUpdateLinkedData();
    // The objects "Update Linked Data" refreshes: every page, then every
    // master page, foreground before background.
    std::vector<CQVComponent*> linkedDataObjects() const;
    // The chosen options for the wrappers (null: each wrapper's own). Every
    // data-file field and file barcode among them is checked first — its
    // file must exist and read, a barcode's values must fit its symbology
    // (the first ten refusals are presented as an error) — and only when all
    // pass are the options and the values set, as one undo step.
    bool validateAndSetIfCanDataArrays(const QVariantList& wrappers,
                                       const std::optional<QVOpenFileDataOptions>& options);
    // What the open panels do when they end (1 OK) with the chosen options.
    void fileFieldOpenPanelDidEnd(int returnCode, const QVOpenFileDataOptions& chosen);
    void barcodeOpenPanelDidEnd(int returnCode, const QVOpenFileDataOptions& chosen);
    void listImagePathesSelectOpenPanelDidEnd(int returnCode, const QVOpenFileDataOptions& chosen);
    // A list of image paths for the selected pictures with merged images.
    void openListImagePathesSelect();
    // The entries of a list file as paths: absolute ones unchanged, others
    // taken inside the list file's folder; empty entries dropped.
    static QStringList imagePathesFromList(const QStringList& entries, const QString& listFile);
    // The recovery text of the barcode-file error: the type's name and the
    // first ten refusals with their line numbers.
    static QString barcodeErrorsMessage(const QString& typeName, const QVariantList& errors);
    static inline const QString kBarcodeFileErrorDomain = QStringLiteral("parse file for barcode");

    // The open panel of data files, which the contacts interface provides
    // (the panel with the data-file options); without one nothing opens.
    struct DataFilePanel
    {
        QDialog* dialog = nullptr;
        std::function<QVOpenFileDataOptions()> options;
    };
    using DataFilePanelMaker =
        std::function<DataFilePanel(const QVOpenFileDataOptions& options, QWidget* parent)>;
    static void setDataFilePanelMaker(DataFilePanelMaker maker);
    // An error for the user (the barcode-file report), and the alert that
    // ends "Update Linked Data"; window-modal message boxes unless set.
    struct PresentedError
    {
        QString domain;
        int code = 0;
        QString description;
        QString recoverySuggestion;
    };
    using ErrorPresenter =
        std::function<void(CCMainWindowController& window, const PresentedError& error)>;
    static void setErrorPresenter(ErrorPresenter presenter);
    void presentError(const PresentedError& error);
    using AlertPresenter = std::function<void(CCMainWindowController& window, const QString& title,
                                              const QString& message, const QString& button)>;
    static void setAlertPresenter(AlertPresenter presenter);
    void presentAlert(const QString& title, const QString& message, const QString& button);
    static void addDataFileKeys(platform::kvc::PropertyTable& table);

    // The photo-library import sheets ("photos", "iPhoto", "aperture"),
    // which the picture catalogs provide: the sheet of the library opens on
    // the window and `end` gets its return code and the chosen images' records
    // ("Image Path", "Title"). Without an opener the actions do nothing.
    using PhotoImportEnd = std::function<void(int returnCode, const QVariantList& images)>;
    using PhotoImportSheetOpener =
        std::function<void(CCMainWindowController& window, const QString& library, PhotoImportEnd end)>;
    static void setPhotoImportSheetOpener(PhotoImportSheetOpener opener);
    static bool hasPhotoImportSheetOpener();
    // Titles for the selected photo-title fields, image paths for the
    // selected pictures with merged images, from the library's sheet.
    void openImageNamesSelect(const QString& library);
    void openImagePathesSelect(const QString& library);
    void imageNamesSelectDidEnd(const QString& library, int returnCode, const QVariantList& images);
    void imagePathesSelectDidEnd(int returnCode, const QVariantList& images);

    // The layout sheet, which the product window opens; not applicable here.
    virtual QVariant openChangeLayoutDialog() const;
    virtual void setOpenChangeLayoutDialog() {}

    // ---- Smart fields ---------------------------------------------------------------------
    // The smart-field editor is opened by the hook that the contacts interface
    // registers at start-up: with the smart field to edit, or with null and
    // the text category of a new field (129 date and time, 133 pages).
    // Without a hook nothing opens and "openSmartFieldEditor" is not applicable.
    using SmartFieldEditorOpener =
        std::function<void(CCMainWindowController& window, CQVComponent* field, int category)>;
    static void setSmartFieldEditorOpener(SmartFieldEditorOpener opener);
    static bool hasSmartFieldEditorOpener();
    // Null while the selection is exactly one smart field, else not applicable.
    QVariant openSmartFieldEditor() const;
    // A new date and time field ("openSmartFieldEditorForDateTime").
    void openSmartFieldEditorForDateTime();
    // A new page-number field ("openSmartFieldEditorForPages").
    void openSmartFieldEditorForPages();
    static void addSmartFieldKeys(platform::kvc::PropertyTable& table);
    void addSmartFieldCommands();

    // ---- Inserting, deleting and moving objects; clipboard ------------------------------
    // Every insertion and deletion of a page object goes through these two:
    // each registers its exact inverse (the object above it is remembered,
    // so undo puts it back at its old place in the stacking order), and a
    // deleted object is parked in the document's keep-alive list, so the
    // pointers the undo steps hold stay valid until the document closes.
    // `behindCompInZorder` null (or not in the layer) puts the object on top.
    void insertObject(CQVComponent* object, int side, bool isBack, bool isMaster,
                      bool selectOnly, CQVComponent* behindCompInZorder);
    // The same with the current placement.
    void insertObject(CQVComponent* object, bool selectOnly, CQVComponent* behindCompInZorder);
    // Deletes from the current placement.
    void deleteObject(CQVComponent* object);
    // Moves the object to another side or layer, before `behindCompInZorder`;
    // nothing for an object the document holds nowhere. The caller names the
    // undo step.
    void sendComponent(CQVComponent* object, int toSide, bool isBack, bool isMaster,
                       CQVComponent* behindCompInZorder);
    void pasteAsPlainText();
    // A 100 × 50 text frame at the visible centre, left in text editing.
    void insertTextExtBox();
    void insertVerticalTextExt();
    // A text box, data-file field or counter in the document's default text
    // style, and a barcode of the type, centred on the visible centre.
    void insertTextField();
    void insertDataField();
    void insertCounter();
    // False when nothing was inserted (no editing controller, unknown type).
    bool insertBarcode(int barcodeType);
    // Where paste puts pictures and text: the centre of the visible area.
    QPointF pasteTargetPoint() const;

    // A problem that an editing command met (a paste that could not be read
    // whole): shown as a window-modal alert unless a handler is set (tests).
    using EditingProblemHandler =
        std::function<void(CCMainWindowController& window, const QString& problem)>;
    static void setEditingProblemHandler(EditingProblemHandler handler);

    // ---- Arrangement ---------------------------------------------------------------------
    // Stacking order of one object in the current placement; each registers
    // the way back to the exact old position, nothing when it did not move.
    void stepToFront(CQVComponent* object);
    void stepToBack(CQVComponent* object);
    void sendToFront(CQVComponent* object);
    void sendToBack(CQVComponent* object);
    // Groups the objects (a new group for null) just below the top-most of
    // them; ungrouping puts the members back at the group's place.
    void groupComponents(const ComponentList& members, CQVGroup* oldGroup);
    void ungroupGroup(CQVGroup* group);
    // The action keys of the Arrange menu: the getters answer null when the
    // command applies and the not-applicable marker when it does not; the
    // setters perform the command (the value is ignored).
    QVariant alignComponentsKeyValue(int minimumCount) const;
    void setAlignComponentsLeft();
    void setAlignComponentsRight();
    void setAlignComponentsTop();
    void setAlignComponentsBottom();
    void setAlignComponentsCenterVertically();
    void setAlignComponentsCenterHorizontally();
    void setAlignComponentsToHDocumentCenter();
    void setAlignComponentsToVDocumentCenter();
    void setDistributeComponentsSpacingHorizontally();
    void setDistributeComponentsSpacingVertically();
    void setDistributeComponentsCenterHorizontally();
    void setDistributeComponentsCenterVertically();
    QVariant groupSelectedComponents() const;
    void setGroupSelectedComponents();
    QVariant ungroupSelectedGroups() const;
    void setUngroupSelectedGroups();
    QVariant rotateSelectedBy90() const;
    void setRotateSelectedRightBy90();
    void setRotateSelectedLeftBy90();
    // Adds the arrangement keys to the window's key-value table.
    static void addEditingKeys(platform::kvc::PropertyTable& table);

    // ---- Text styles, spelling, colour panel and menu validation ------------------------
    // While no text is edited in place, the Format menu's text commands set
    // one key of the selected objects' wrappers through
    // selectedComponentsController, so that each is one undo step named by
    // the wrapper; while a text view edits, it takes the commands it has
    // first (TextEditorResponder).
    void setSelectedComponentsValue(const QString& key, const QVariant& value);
    // The font panel's change, or Bold/Italic by the item's tag (1 italic, 2 bold).
    void changeFont(QObject* sender);
    void addFontTrait(QObject* sender);
    // The document's default text style takes the environment's default font.
    void updateDefaultFont();

    // Spelling over the document, object by object: the text frames (each
    // chain from its first frame, in chain order) and the address texts of
    // every page, foreground layer before background, in layer order. The
    // pass ends with a beep where it started: that page and layer shown,
    // nothing selected.
    void checkSpelling();
    void handlerQVNextStepForCheckSpelling(const platform::Notification& notification);
    // The object after `object` in that circular order: the first one for
    // null; null when there is none or `object` is not in the order.
    CQVComponent* nextForCheckSpellingAfterComponent(const CQVComponent* object) const;
    std::vector<CQVComponent*> spellingOrder() const;
    const CQVComponent* firstCheckSpelling() const { return m_firstCheckSpelling; }
    // The guess panel of the window: the misspelt word the text view
    // selected, the checker's guesses, Replace, Ignore and Find Next.
    void showGuessPanel();
    GuessPanel* guessPanel() const { return m_guessPanel; }
    // The text view of this window that edits a text now, or null.
    platform::TextEditingView* editingTextView() const;
    // The checker of spelling (null without a dictionary) and the end-of-pass
    // beep; tests replace both.
    static platform::SpellChecker* spellChecker();
    static void setSpellCheckerProvider(std::function<platform::SpellChecker*()> provider);
    static void setBeepHook(std::function<void()> beep);

    // The colour panel: a colour picked there goes to the selected objects'
    // main colour (fill, stroke, tint or text colour, by kind), unless the
    // inspector's own colour well takes it; with one object selected the
    // panel shows that object's colour through the window's colour well.
    void changeColor(QObject* sender);
    void applyPanelColor(const QColor& color);
    void updateColorPanel();
    platform::ColorWell* defaultColorWell() const { return m_defaultColorWell; }

    // Menu validation: whether the command is enabled now; may set the
    // item's check mark and title. A command with a rule in the table
    // (MainWindowValidation.cpp) is decided there, every other one by the
    // validator it was registered with.
    bool validate(const QByteArray& command, QAction* item);
    using ValidationRule = bool (*)(CCMainWindowController& window, QAction* item);
    static const QHash<QByteArray, ValidationRule>& validationRules();
    // The check mark of a zoom item (tag 0 a percentage titled "%d%%", 1
    // fit width, 2 fit height, 3 fit page).
    bool isZoomItemChecked(int tag, const QString& title) const;
    // ---- Pictures and linked objects ---------------------------------------------------
    // Pictures come in from the open panel, files, addresses, the clipboard,
    // drops and the catalogs; each carries a name that says where it came
    // from ("PREFIX_FILE" + path, "FULLSIZE_" + clip-art name, ...). Only the
    // open panel and our own catalogs may name a file to read; a name on a
    // pasteboard or in a drop from elsewhere is refused and logged. A file
    // that cannot be read is reported and inserts nothing.
    //
    // The open panel; the chosen file is inserted at the page centre ("Insert").
    void insertImage();
    // What the open panel does with the chosen file: inserts it at the page
    // centre ("Insert"), or reports why it could not be read and inserts
    // nothing.
    bool insertImageFromChosenFile(const QString& path);
    // A new picture of the image centred on the point, its file copied into
    // the temporary folder, selected alone; null for no image.
    CQVComponent* insertImage(const platform::Image& image, const QPointF& at);
    // Rule R (replace the selection's pictures, fill its filled shapes) when
    // asked and the image is valid, else a plain insertion at the point.
    void insertImage(const platform::Image& image, const QPointF& at, bool replaceIfPosible);
    // The clip-art browser's chosen cell: its thumbnail, the thumbnail's name
    // and the cell's image reference (for custom thumbnails).
    void replaceImage(const platform::Image& thumbnail, const QString& name,
                      const QString& imageRef);
    // The photo catalogs' chosen item: an item dictionary of the Photos
    // catalog ("ImagePath", "ThumbPath", "MediaType"), or the image and
    // thumbnail paths the album libraries give for a key.
    void replaceImagePhotos(const QVariantMap& item);
    void replaceImageFromLibrary(const QString& imagePath, const QString& thumbPath);
    // Rule P (pictures keep their identity), used by the photo catalogs and
    // the image generator.
    void replaceImageInPlace(const platform::Image& image);
    // The selection's shapes take the shape kind of the file name; with none
    // that can, a new filled shape of it at the page centre.
    void replaceBasicShapeWithName(const QString& name);
    // The picture's source rectangle with undo (rectangle, then frame).
    void setSourceRect(const QRectF& rect, bool isClear, CQVComponent* picture);
    // The enabled-state keys of the picture tools: null when the tool
    // applies, the not-applicable marker when it does not.
    QVariant isCropMode() const;
    void setCropMode();
    QVariant openImageEditorDialog() const;
    QVariant openImageGenerator() const;
    void setOpenImageGenerator();
    QVariant openCollageGenerator() const;
    void setOpenCollageGenerator();
    static void addPictureKeys(platform::kvc::PropertyTable& table);

    // The editors of other libraries, registered at start-up: the image
    // generator answers an image (empty when cancelled); the collage
    // window is shown for the window. Without a hook its key answers not
    // applicable.
    using ImageGenerator = std::function<platform::Image(CCMainWindowController& window)>;
    using CollageGenerator = std::function<void(CCMainWindowController& window)>;
    static void setImageGenerator(ImageGenerator generator);
    // Links a new text frame into the chain of another at the index through
    // the frames' key-value wrappers, so that it is one undoable step of the
    // document; registered at start-up. False when nothing was linked;
    // without a linker the window links nothing.
    using TextFrameLinker =
        std::function<bool(CQVComponent* frame, CQVComponent* source, int index)>;
    static void setTextFrameLinker(TextFrameLinker linker);
    static void setCollageGenerator(CollageGenerator generator);
    // The image editor of the pictures (the shared plug-in editor by
    // default; tests give their own).
    class IImageEditor
    {
    public:
        virtual ~IImageEditor() = default;
        virtual bool startEditor(const QImage& image, bool useSelection, const QRectF& rect,
                                 const QSizeF& sourceSize) = 0;
        virtual bool isSelected() const = 0;
        virtual QRectF getSelectedRect() const = 0;
        virtual QImage outputImage() const = 0;
    };
    static void setImageEditor(IImageEditor* editor);

    // "QVLinkedObjectEditorPath": the program that edits linked objects,
    // chosen by the user in a file dialog; empty when none is set. Only this
    // program is ever started for a linked object.
    static QString linkedObjectEditorPath();
    static void setLinkedObjectEditorPath(const QString& path);
    // Linked objects: the sample text-art object, inserted and opened at once.
    void scriptane();
    bool makeNewImageFromURL(const QUrl& imageURL, const QUrl& dataURL, const QPointF& at);
    // Opens the selected linked objects in the editing program of the
    // settings ("QVLinkedObjectEditorPath"); only that program ever runs.
    void editTethraItems();
    bool editTethraForObject(CQVComponent* object);
    // What an editing link reports (the link service calls these through
    // the document's active link).
    void linkDidReceiveEdit(platform::LiveLink& link);

signals:
    // The fit mode, zoom or tool mode changed (the toolbar and tests follow).
    void zoomChanged();
    void toolModeChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidLoad();
    void buildToolbar();
    void buildZoomPopUp();
    void setToolMode(int mode);
    void addObjectAt(CQVComponent* object, int side, bool isBack, bool isMaster);
    void observeNotifications();
    void refreshZoomPopUp();
    void scrollToCentre(const QPointF& pageCentre);
    QPointF visibleCentre() const;
    void updateEditedState();
    static WindowDecorator& windowDecorator();
    void registerEditingCommands();
    void reportEditingProblem(const QString& problem);
    // One undoable document geometry edit, as the object's wrapper moves it.
    void moveObjectBy(CQVComponent* object, double dx, double dy);
    void alignEdges(int edge);
    void alignCentres(bool vertically);
    void distribute(bool horizontally, bool centres);
    void restoreZPosition(CQVComponent* object, int side, bool isBack, bool isMaster,
                          CQVComponent* behind);
    // The selected objects themselves (groups whole), what arranging moves.
    ComponentList arrangedObjects() const;
    void changeZOrder(CQVComponent* object, int command);
    void noteInsertedOrDeleted(const CQVComponent* object);

    CCDocument* m_document;
    std::unique_ptr<CQVCoreView> m_qvView;
    MainWindowKeys* m_keys = nullptr;
    IArrayController* m_arrContr = nullptr;
    IArrayController* m_arrContr2 = nullptr;
    CDocView* m_docView = nullptr;
    QToolBar* m_toolbar = nullptr;
    QComboBox* m_zoomPopUp = nullptr;
    QLabel* m_statusText = nullptr;
    QActionGroup* m_otlMatrix = nullptr;
    QList<QAction*> m_toolCells;
    QList<QAction*> m_mediaCells;
    QPointer<QTabWidget> m_catalogTabView;
    QPointer<QWidget> m_viewLeftSplit;
    QSet<int> m_selectedPages{0};
    // Pages and master pages.
    struct PageSizeState;
    void addPageCommands();
    void setCurrentSide(int side, bool always);
    void storeCurrentSide(int side);
    int sidesCount() const;
    void queueBoundsMayBeChanged();
    void postPagesChanges(bool masterPages);
    void queueCurrentSideChanges(bool masterPage);
    void resetAfterSideChange();
    void deleteObjectsOfSide(int side, bool master);
    void applyPageSize(const PageSizeState& state);
    void setPageSize(bool width, const QVariant& value);
    void setTurnOfSide(int side, bool master, bool turned);
    QPointer<QTabWidget> m_pagesPreviewTabView;
    int m_doesShowForegroundObjects = -1; // -1 not read yet
    int m_fitSizeMode = 0;
    bool m_loaded = false;
    bool m_layingOut = false;
    bool m_bPagesPreviewPanelVisible = true;
    platform::CommandTable m_commands;
    std::vector<platform::ObserverToken> m_tokens;

    // ---- Layout ------------------------------------------------------------------------
    void buildLayout();
    void buildToolbarPalettes();
    void windowDidLoadLayout();
    void addLayoutCommands();
    void storePanelWidth();
    void makeIcon(platform::ToolbarItem* item, const char* themeIcon) const;
    void selectCatalog(const QString& tab);

    CCDocScrollView* m_scrollView = nullptr;
    platform::ToolbarModel* m_toolbarModel = nullptr;
    CCDSplitView* _splitView = nullptr;
    CCDSplitSubview* _viewLeftSplit = nullptr;
    CCDSplitSubview* _viewRightSplit = nullptr;
    CCatalogTabView* _catalogTabView = nullptr;
    QTabWidget* _pagesPreviewTabView = nullptr;
    CCToolMode* _otlMatrix = nullptr;
    CCZoomMode* _zoomMatrix2 = nullptr;
    CCMediaMode* _mediaMatrix = nullptr;
    CCToolbarItemViewValidate* m_toolPaletteItem = nullptr;
    CCToolbarItemViewValidate* m_zoomPaletteItem = nullptr;
    CCToolbarItemViewValidate* m_mediaPaletteItem = nullptr;
    std::unique_ptr<IMapBrowser> _googleMapsView;
    CanvasRulerClient* m_rulerClient = nullptr;
    bool m_restoringLayout = false;
    // The object at which the running spell check started.
    const CQVComponent* m_firstCheckSpelling = nullptr;
    // Counts insertions, so that a paste knows whether a flavour inserted anything.
    quint64 m_insertionCount = 0;

    // ---- Pages preview panel and page comment (MainWindowPagesPreview.cpp) ---------------
public:
    // The owner of the panel's two thumbnail views; null without the panel.
    CCDocPagesPreviewController* documentPagesPreviewController() const
    {
        return _documentPagesPreviewController.get();
    }
    // "Pages Changes", "Current Page Changes", "Current Master Page Changes"
    // of this window and "Content Of Pages Changes": the panel shows the
    // current page's comment again.
    void pagesChanged(const platform::Notification& notification);
    void contentPagesChanged(const platform::Notification& notification);
    // Shows or hides the shared page comment panel; shown, it edits this window's page.
    void togglePageCommentWindowVisible();

private:
    void windowDidLoadPagesPreview();
    // The editing controller arrived or went: the thumbnails follow it.
    void pagesPreviewDidGetView();
    std::unique_ptr<CCDocPagesPreviewController> _documentPagesPreviewController;
    // Text styles, spelling, colour panel.
    void addTextCommands();
    void showSpellingObject(CQVComponent* object);
    GuessPanel* m_guessPanel = nullptr;
    platform::ColorWell* m_defaultColorWell = nullptr;
    // ---- Pictures ----------------------------------------------------------------------
    void registerPictureCommands();
    void replaceSelectionWithImage(const platform::Image& image, bool keepIdentity);
    void fillShapeWithImage(CQVComponent* shape, const platform::Image& image);
    void chooseLinkedObjectEditor(const QVariantMap& linkData, CQVComponent* object);
    // ---- Data files ----------------------------------------------------------------------
    void openDataFilePanel(const QVOpenFileDataOptions& options,
                           std::function<void(int, const QVOpenFileDataOptions&)> end);
    QVOpenFileDataOptions _lastOpenFileDataOptions;
};
