/*
 * Adds the card product's commands to the base document window: printing, online orders, layout,
 * barcodes, merged pictures and persons. Toolbar items and actions arrive as command names, which
 * are looked up in m_productCommands first and passed to the base class when they are not there.
 * An online order runs through a chain of callbacks (shop list, alert or shop chooser, size check,
 * upload), and m_ordering stays set from its start until it ends or is given up. The order's
 * callbacks hold the window through a QPointer, since it can be deleted while they wait. The sheet
 * openers and the shop list override are shared by the windows.
 */
#include "mainwindow/ui/CMainWindowController.h"

#include "document/CDocument.h"
#include "document/IOnlineOrder.h"
#include "document/WindowControllerRegistry.h"
#include "environment/CAEnvironment.h"
#include "barcodes/ui/CBarcodeProperties.h"
#include "barcodes/ui/IBarcodePropertiesDocument.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/ApplicationImages.h"
#include "drawing/ModelNotifications.h"
#include "foundation/IArrayController.h"
#include "layouts/CPrintingView.h"
#include "layouts/ui/CDefinedLayoutController.h"
#include "layouts/ui/CDocumentPrinting.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/CPrintshopDlgController.h"
#include "layouts/ui/CProgressDlgController.h"
#include "layouts/ui/CTemplateListController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "mainwindow/ui/PrintshopListFetch.h"
#include "model/CQVDocument.h"
#include "objects/CQVPicture.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/Image.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/ToolbarModel.h"
#include "platform/undo/UndoManager.h"

#include <QAction>
#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cmath>

using platform::ToolbarItem;
using platform::ToolbarModel;

namespace {

// A saved toolbar configuration can name these strings, so a changed one would no longer match the
// item saved under it.
const QString kOnlineOrderItem = QStringLiteral("OnlineOrderToolbarItemIdentifier");
const QString kPrintMultipleItem = QStringLiteral("PrintMultipleToolbarItemIdentifier");
const QString kPrintMultipleDesignsItem = QStringLiteral("PrintMultipleDesignsToolbarItemIdentifier");
const QString kChangeLayoutItem = QStringLiteral("ChangeLayoutToolbarItemIdentifier");
// The base class makes this item; itemForItemIdentifier only points it at this window.
const QString kPrintItem = QStringLiteral("Print cards Item Identifier");

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

QString pwDots(const char* key)
{
    // The ellipsis is added after the lookup, so the table's key is the text without it:
    // "Continue", not "Continue…".
    return pw(key) + QChar(0x2026);
}

CMainWindowController::PeopleSheetOpener& peopleSheetOpener()
{
    // Empty until an opener is set, and the printForSeveralPeople: command stays disabled that
    // long.
    static CMainWindowController::PeopleSheetOpener opener;
    return opener;
}

CMainWindowController::PrintSheetOpener& printSheetOpener()
{
    // While this is empty, printWithPersonList prints through CDocumentPrinting instead.
    static CMainWindowController::PrintSheetOpener opener;
    return opener;
}

QUrl& printshopListOverride()
{
    static QUrl url;
    return url;
}

} // namespace

// What the barcode sheet asks of its document: this window.
class CMainWindowController::BarcodeSheetDocument : public IBarcodePropertiesDocument
{
public:
    explicit BarcodeSheetDocument(CMainWindowController& window) : m_window(window) {}
    QObject* windowController() const override { return m_window.keys(); }
    platform::UndoManager* undoManager() const override
    {
        // m_window is a non-const reference even inside this const method, so as_const is needed
        // to pick the const overload.
        return std::as_const(m_window).undoManager();
    }
    QWidget* documentWindow() const override { return &m_window; }

private:
    CMainWindowController& m_window;
};

// The order's progress in the window's progress sheet.
class CMainWindowController::OrderProgress : public IOnlineOrderProgress
{
public:
    // Holds a plain reference, so it must not outlive the window, which owns it in
    // m_orderProgress.
    explicit OrderProgress(CMainWindowController& window) : m_window(window) {}
    void showPreparing(const QString& text) override
    {
        CProgressDlgController* progress = m_window.showProgress();
        // The size of the upload is not known at this stage, so there is no range to show.
        progress->setIndeterminate(true);
        progress->setText(text);
    }
    void showUploading(const QString& text, qint64 total) override
    {
        m_total = total;
        CProgressDlgController* progress = m_window.showProgress();
        progress->setIndeterminate(false);
        progress->setMinValue(0);
        progress->setMaxValue(double(total));
        progress->setDoubleValue(0);
        progress->setText(text);
    }
    // The form around the card makes the request a little larger than it.
    void setBytesSent(qint64 sent) override
    {
        // With a total of 1000, a report of 1040 is shown as 1000. This goes to
        // progressController() and not showProgress(), so a late report does not open the sheet
        // again.
        m_window.progressController()->setDoubleValue(double(std::min(sent, m_total)));
    }
    void hide() override { m_window.hideProgress(); }
    void setCancelHandler(std::function<void()> cancel) override
    {
        m_window.progressController()->setCancelHandler(std::move(cancel));
    }

private:
    CMainWindowController& m_window;
    qint64 m_total = 0;
};

// ---- Creation ----------------------------------------------------------------------------------

void CMainWindowController::registerWindowController()
{
    WindowControllerRegistry::registerFactory(
        registeredClassName(), [](CCDocument& document) -> std::unique_ptr<IDocumentWindowController> {
            // The window is made without a parent; whoever receives the unique_ptr owns it.
            return std::make_unique<CMainWindowController>(document);
        });
}

CMainWindowController::CMainWindowController(CCDocument& document, QWidget* parent)
    : CCMainWindowController(document, parent)
{
    // While the base constructor runs, virtual calls reach only the base class's versions, so the
    // overrides here could not supply items then. The commands are added before the load because
    // the items it makes refer to them by name.
    addProductCommands();
    // The base window built its toolbar before the product's items could be
    // made; the saved configuration may name them.
    toolbarModel()->load();
}

CMainWindowController::~CMainWindowController()
{
    // The view was given a raw pointer to m_barcodeSheetDocument. The destructor's body runs
    // before the members are destroyed, so the view goes while that object still exists.
    delete _barcodePropertiesView;
    _barcodePropertiesView = nullptr;
}

CDocument* CMainWindowController::productDocument() const
{
    // Null when the window's document is not a CDocument, so callers check the result before they
    // use it.
    return qobject_cast<CDocument*>(document());
}

void CMainWindowController::setqvView(std::unique_ptr<CQVCoreView> view)
{
    // Must be read before the move below, which leaves view null.
    const bool arrives = view != nullptr;
    CCMainWindowController::setqvView(std::move(view));
    // The product's set-up belongs to the first real view. A view set later does not make the
    // window jump to another side or reset its zoom, and passing null does not count as the first
    // one.
    if (arrives && !m_productLoaded)
        windowDidLoadProduct();
}

bool CMainWindowController::sideIsEmpty(int side) const
{
    const CQVCoreDoc* model = qvDocument();
    // Without a model both sides count as empty, so windowDidLoadProduct keeps the current side
    // then.
    return !model || model->isEmpty(side);
}

void CMainWindowController::windowDidLoadProduct()
{
    m_productLoaded = true;
    updateToolModeMatrix();
    updateMediaMatrix();
    // A card with only a back design opens on its back.
    if (sideIsEmpty(0) && !sideIsEmpty(1))
        setCurrentSide(1);
    setFitSizeMode(0);
    // The commands of the window's own card are there now.
    validateVisibleItems();
}

// ---- Card size ---------------------------------------------------------------------------------

QString CMainWindowController::cardTypeForSize(double width, double height)
{
    // Sorting the two lengths makes the orientation irrelevant: 144 by 252 and 252 by 144 are both
    // "US".
    const double longSide = std::max(width, height);
    const double shortSide = std::min(width, height);
    // This comparison is exact, so 252.5 by 144 is already "custom".
    if (longSide == 252.0 && shortSide == 144.0)
        return QStringLiteral("US");
    // Cutting off after two decimals gives this size a small tolerance: 240.945 by 153.075 becomes
    // 24094 and 15307 and counts as "EU", while 240.96 as the long side does not.
    if (std::trunc(longSide * 100.0) == 24094.0 && std::trunc(shortSide * 100.0) == 15307.0)
        return QStringLiteral("EU");
    return QStringLiteral("custom");
}

QString CMainWindowController::cardType() const
{
    const CQVCoreDoc* model = qvDocument();
    if (!model)
        return QStringLiteral("custom");
    return cardTypeForSize(model->GetLabelSizeX(), model->GetLabelSizeY());
}

// ---- Print side --------------------------------------------------------------------------------

int CMainWindowController::printSideForContent(int currentSide, bool frontEmpty, bool backEmpty)
{
    // A side is forced only when exactly one of the two is empty. With the front empty and the
    // back filled the result is the back, even if the front is on screen; with both filled or both
    // empty the side on screen is kept. Since currentSide is returned as it is, side numbers and
    // print side constants have to mean the same.
    if (frontEmpty && !backEmpty)
        return CPrintingView::kPrintSideBack;
    if (backEmpty && !frontEmpty)
        return CPrintingView::kPrintSideFront;
    return currentSide;
}

// Although const, this can write the user defaults, so a call made just to look at the side may
// replace the remembered one.
int CMainWindowController::printSideForPrinting() const
{
    const bool frontEmpty = sideIsEmpty(0);
    const bool backEmpty = sideIsEmpty(1);
    int side = printSideForContent(currentSide(), frontEmpty, backEmpty);
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    const QString key = CPrintDialogController::kRecentPrintSide;
    const QVariant stored = defaults.objectForKey(key);
    // Without a remembered choice the side follows from the content alone, and nothing is stored.
    if (!stored.isValid())
        return side;
    const qint64 recent = platform::UserDefaults::integerValue(stored);
    const bool twoSided =
        recent == CPrintingView::kPrintSideBoth || recent == CPrintingView::kPrintSideDuplex;
    // A remembered two-sided choice holds only while both sides have content. For a card with just
    // a front, a stored duplex choice is replaced below by the front side and does not come back
    // when a back is added later.
    if (!frontEmpty && !backEmpty && twoSided)
        return int(recent);
    // A remembered single side never wins: it is overwritten with the side worked out above, so
    // what is printed follows the canvas.
    defaults.setInteger(side, key);
    defaults.synchronize();
    return side;
}

// ---- Progress sheet ----------------------------------------------------------------------------

CProgressDlgController* CMainWindowController::progressController()
{
    // Made on first use and then kept, so all the window's progress runs share one controller and
    // its settings. That is why hideProgress resets them.
    if (!_progressController)
        _progressController = new CProgressDlgController(this);
    return _progressController;
}

CProgressDlgController* CMainWindowController::showProgress()
{
    CProgressDlgController* progress = progressController();
    QDialog* sheet = progress->window();
    // A second sheet is not opened on top of one that is showing, be it this one or another. The
    // caller still gets the controller and can set its values, but they may stay out of sight.
    if (sheet->isVisible() || platform::Sheet::isShowing(this))
        return progress;
    progress->setIndeterminate(true);
    progress->beginSheet(this);
    return progress;
}

void CMainWindowController::hideProgress()
{
    CProgressDlgController* progress = progressController();
    // Only the closing depends on visibility. The reset below also runs when the sheet was never
    // opened, because values can have been set on it anyway; otherwise the next run would begin
    // with the old text and range.
    if (progress->window()->isVisible())
        progress->endSheet();
    progress->setIndeterminate(false);
    progress->setMinValue(0);
    progress->setMaxValue(100);
    progress->setDoubleValue(0);
    progress->setText(QString());
}

// ---- Layout sheet ------------------------------------------------------------------------------

void CMainWindowController::setOpenChangeLayoutDialog()
{
    CDocument* product = productDocument();
    if (!product || platform::Sheet::isShowing(this))
        return;
    if (!_layoutSheetController)
        _layoutSheetController = new CDefinedLayoutController(this);
    // The controller is reused, so it is filled from the document at each opening; without this it
    // would show what the sheet held last time.
    _layoutSheetController->setupFromDocument(product);
    _layoutSheetController->selectPopups();
    platform::Sheet::open(this, _layoutSheetController);
}

// ---- Printing for people -----------------------------------------------------------------------

void CMainWindowController::setPrintForSeveralPeopleOpener(PeopleSheetOpener opener)
{
    peopleSheetOpener() = std::move(opener);
}

void CMainWindowController::setPrintSheetOpener(PrintSheetOpener opener)
{
    printSheetOpener() = std::move(opener);
}

void CMainWindowController::printForSeveralPeople()
{
    // Does nothing without an opener.
    if (peopleSheetOpener())
        peopleSheetOpener()(*this);
}

void CMainWindowController::printWithPersonList(const QVariantList& persons, int addressType)
{
    std::vector<MergePersonPtr> people;
    for (const QVariant& person : persons) {
        // Entries that hold another type or a null person are dropped, so people can be shorter
        // than persons. It can also be empty, as it is for the plain printDocument: command.
        if (MergePersonPtr p = person.value<MergePersonPtr>())
            people.push_back(std::move(p));
    }
    // Worked out once for both ways of printing, since the call can change the remembered side.
    const int side = printSideForPrinting();
    if (printSheetOpener()) {
        printSheetOpener()(*this, people, addressType, side);
        return;
    }
    if (CDocument* product = productDocument())
        CDocumentPrinting::printDocument(*product, this, people, addressType, nullptr, side);
}

// ---- Online order ------------------------------------------------------------------------------

QUrl CMainWindowController::printshopListURL()
{
    // Setting an empty URL therefore brings back the environment's own address.
    return printshopListOverride().isEmpty() ? CAEnvironment::printshopListURL() : printshopListOverride();
}

void CMainWindowController::setPrintshopListURL(const QUrl& url)
{
    printshopListOverride() = url;
}

// Shows an alert with a confirm and a Cancel button as a sheet, without blocking. The end function
// gets 1 for the confirm button and 0 for any other way of closing, and is not called when the
// window has gone by then.
void CMainWindowController::showOrderAlert(const QString& title, const QString& text,
                                           const QString& confirm, std::function<void(int)> end)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("onlineOrderAlert"));
    box->setInformativeText(text);
    QPushButton* yes = box->addButton(confirm, QMessageBox::AcceptRole);
    box->addButton(pw("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    // The box deletes itself on closing, so code that keeps a pointer to it must not count on it
    // afterwards.
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_orderAlert = box;
    QPointer<QPushButton> confirmButton(yes);
    QPointer<CMainWindowController> self(this);
    platform::Sheet::open(this, box, [self, box, confirmButton, end](int) {
        // With buttons added by hand, the result code of a QMessageBox does not say plainly which
        // one was pressed, so the clicked button is compared instead.
        const bool confirmed = confirmButton && box->clickedButton() == confirmButton.data();
        if (self)
            end(confirmed ? 1 : 0);
    });
}

void CMainWindowController::onlinePrintDocument()
{
    // The sheet check alone is not enough: no sheet is open while the shop list loads, and only
    // m_ordering stops a second order then. Each way out of the order has to clear it, or the
    // command would stay disabled in this window.
    if (m_ordering || platform::Sheet::isShowing(this))
        return;
    m_ordering = true;
    const QString message = pw("Click Continue button");
    QPointer<CMainWindowController> self(this);
    PrintshopListFetch::start(
        printshopListURL(),
        [self, message](std::optional<QVariantList> shops, const QString& error) {
            // The window may have been closed while the list was loading.
            if (!self)
                return;
            CMainWindowController& window = *self;
            if (!shops || shops->isEmpty()) {
                qWarning().noquote() << "Error connection to the Printshop list server" << error;
                // The order ends here, so the flag is cleared before the alert, whose end function
                // does nothing.
                window.m_ordering = false;
                window.showOrderAlert(pw("Online Printing"),
                                      pw("The list of online print shops could not be loaded. "
                                         "Please try again later."),
                                      pw("OK"), [](int) {});
                return;
            }
            const QVariantList list = *shops;
            // A single shop leaves nothing to choose, so an alert only asks for confirmation and
            // the order goes on with index 0. Two or more shops bring up the chooser.
            if (list.size() < 2) {
                window.showOrderAlert(pw("Online Printing"), message, pwDots("Continue"),
                                      [self, list](int code) {
                                          if (self)
                                              self->onlinePrintingSheetDidEnd(code, list, 0);
                                      });
                return;
            }
            auto* chooser = new CPrintshopDlgController(&window);
            chooser->init(list, message);
            window.m_printshopSheet = chooser;
            platform::Sheet::open(&window, chooser->window(), [self, list, chooser](int code) {
                const int chosen = chooser->choosenPrintshop();
                // The chooser is released through the event loop because this code runs in the
                // callback of its own sheet, where deleting it at once would pull it from under
                // its caller.
                chooser->deleteLater();
                if (self)
                    self->onlinePrintingSheetDidEnd(code == CPrintshopDlgController::kOK ? 1 : 0, list,
                                                    chosen);
            });
        },
        this);
}

void CMainWindowController::onlinePrintingSheetDidEnd(int returnCode, const QVariantList& shops,
                                                      int chosenShop)
{
    // Each early return in this method clears m_ordering; after the last one the flag belongs to
    // the document's completion callback.
    if (returnCode != 1 || shops.isEmpty()) {
        m_ordering = false;
        return;
    }
    const QString type = cardType();
    // Only the two standard sizes can be ordered. The alert offers the layout sheet instead, and
    // this order is over: after changing the size the user has to start a new one.
    if (type == QLatin1String("custom")) {
        m_ordering = false;
        QPointer<CMainWindowController> self(this);
        showOrderAlert(pw("Card size alert"), pw("Change Manufacturer to Online Print Shop"),
                       pwDots("Card Properties"), [self](int code) {
                           if (self)
                               self->cardSizeAlertSheetDidEnd(code);
                       });
        return;
    }
    // A choice outside the list falls back to the first shop: with three shops, both -1 and 3 give
    // 0, while 2 stays 2.
    const int index = shops.size() > 1 && chosenShop >= 0 && chosenShop < shops.size() ? chosenShop : 0;
    CDocument* product = productDocument();
    if (!product) {
        m_ordering = false;
        return;
    }
    // The document gets only a raw pointer, so the object must live as long as the upload. It
    // does, because m_ordering is still set and keeps another order from replacing it here.
    m_orderProgress = std::make_unique<OrderProgress>(*this);
    QPointer<CMainWindowController> self(this);
    product->onlinePrintDocument(type, shops[index].toMap(), m_orderProgress.get(), [self] {
        if (self)
            self->m_ordering = false;
    });
}

void CMainWindowController::cardSizeAlertSheetDidEnd(int returnCode)
{
    if (returnCode == 1)
        setOpenChangeLayoutDialog();
}

// ---- Barcodes, merged picture, field type, merge person ----------------------------------------

void CMainWindowController::openBarcodeProperties()
{
    if (!_barcodePropertiesView) {
        // The adapter has to exist before the view that is given its pointer. Both are made once
        // and used again for later openings.
        m_barcodeSheetDocument = std::make_unique<BarcodeSheetDocument>(*this);
        _barcodePropertiesView = new CBarcodeProperties(m_barcodeSheetDocument.get());
    }
    _barcodePropertiesView->startBarcodeProperties();
}

void CMainWindowController::insertBarcodeAndEdit(int barcodeType)
{
    // The insertion's undo group closes only after this event, so the
    // change count cannot tell yet whether something was inserted.
    if (insertBarcode(barcodeType))
        openBarcodeProperties();
}

// Picks the picture in steps: the merge person's photo first, then the blank picture, and nothing
// at all when that is missing too.
void CMainWindowController::insertMergedImage()
{
    CQVCoreView* view = qvView();
    if (!view)
        return;
    platform::Image image;
    if (CDocument* product = productDocument(); product && product->mergePerson()) {
        const QByteArray data = product->mergePerson()->imageData();
        if (!data.isEmpty())
            image = platform::Image::fromData(data);
    }
    // Covers a missing person, a person without a photo, and photo data that could not be read as
    // an image.
    if (image.isNull())
        image = applicationImageNamed(CQVPicture::kMergedImageBlank);
    if (image.isNull())
        return;
    // The point is the middle of the document: (126, 72) for a card of 252 by 144.
    CQVComponent* inserted = insertImage(
        image, QPointF(view->getDocumentSizeX() / 2.0, view->getDocumentSizeY() / 2.0));
    // The picture follows the merge person's contact photo card by card.
    if (auto* picture = dynamic_cast<CQVPicture*>(inserted)) {
        // The cast gives null both when nothing was inserted and when the component is of another
        // kind, so neither case gets here.
        picture->setPictureSource(0);
        picture->setPictureSourceState(true);
        invalidateObject(picture);
        selectionChanged();
    }
}

void CMainWindowController::changeCategory(int category)
{
    // Taken once, so that the notifications before and after the change carry the same object.
    // Both are posted even when there is no controller and nothing changes.
    const QVariant object = notificationObject();
    platform::NotificationCenter::defaultCenter().post(kQVSelectionOfObjectsChanged, object);
    if (IArrayController* controller = selectedComponentsController())
        controller->setValueForKeyPath(qint64(category), QStringLiteral("selectedObjects.textFieldType"));
    platform::NotificationCenter::defaultCenter().post(kQVSelectionOfObjectsChanged, object);
}

// The sender needs an invokable selectedMergePerson that returns a QVariant. Without one
// invokeMethod fails and the person stays as it is; an answer of another type turns into a null
// person, which changePerson ignores.
void CMainWindowController::changePersonAction(QObject* sender)
{
    if (!sender)
        return;
    QVariant person;
    if (QMetaObject::invokeMethod(sender, "selectedMergePerson", Qt::DirectConnection,
                                  Q_RETURN_ARG(QVariant, person)))
        changePerson(person.value<MergePersonPtr>());
}

void CMainWindowController::changePerson(const QVariant& person)
{
    // A value of any type other than these two is ignored.
    if (person.metaType() == QMetaType::fromType<MergePersonPtr>()) {
        changePerson(person.value<MergePersonPtr>());
        return;
    }
    // vCard data dropped on the canvas.
    if (person.metaType() == QMetaType::fromType<QByteArray>()) {
        IMergePersonStore* store = CDocument::mergePersonStore();
        if (!store)
            return;
        // The store reads a person from a map, so the bare bytes are wrapped under "personData". A
        // null person coming back is dropped by the overload called next.
        QVariantMap stored;
        stored.insert(QStringLiteral("personData"), person.toByteArray());
        changePerson(store->personWithStoredData(stored));
    }
}

// The other overloads and the undo step end up here. A null person is refused, so this cannot be
// used to clear the current one.
void CMainWindowController::changePerson(MergePersonPtr person)
{
    CDocument* product = productDocument();
    if (!person || !product)
        return;
    const MergePersonPtr old = product->mergePerson();
    // Setting the same person again, or the first one, adds no undo step.
    if (old && old != person) {
        if (platform::UndoManager* undo = undoManager()) {
            QPointer<CMainWindowController> self(this);
            // Undo calls this same method, which registers the opposite step and so makes redo
            // work. After a change from A to B the step holds A; undoing it finds B as the current
            // person and registers B in turn.
            undo->registerUndo([self, old] {
                if (self)
                    self->changePerson(old);
            });
            undo->setActionName(pw("CHANGE_PERSON"));
        }
    }
    if (IMapBrowser* browser = existingGoogleMapsBrowser())
        browser->setPerson(QVariant::fromValue(person));
    // The old person was read above; after this call the document no longer has it to offer for
    // undo.
    product->changePerson(person);
    selectionChanged();
    if (documentView())
        documentView()->update();
}

// ---- Toolbar -------------------------------------------------------------------------------------

QStringList CMainWindowController::toolbarAllowedItemIdentifiers(ToolbarModel* toolbar)
{
    QStringList identifiers = CCMainWindowController::toolbarAllowedItemIdentifiers(toolbar);
    identifiers << kOnlineOrderItem << kPrintMultipleItem << kPrintMultipleDesignsItem
                << kChangeLayoutItem;
    return identifiers;
}

ToolbarItem* CMainWindowController::itemForItemIdentifier(ToolbarModel* toolbar,
                                                          const QString& identifier,
                                                          bool willBeInsertedIntoToolbar)
{
    // The table is built anew at each call, so the labels are looked up and
    // CTemplateListController::shared() is called even when the identifier belongs to the base
    // class. The tool tips are plain keys that are looked up only for the matching entry.
    struct Button
    {
        const QString& identifier;
        QString label;
        const char* toolTip;
        const char* image;
        const char* themeIcon;
        const char* command;
        QObject* target = nullptr;
    };
    const Button buttons[] = {
        {kOnlineOrderItem, pwDots("Order Cards Online"),
         "Show instructions for uploading documents to an online print shop", "order_online",
         "mail-send", "onlinePrintDocument:"},
        {kPrintMultipleItem, pw("Print for Several People"), "Print cards with different personal details",
         "print_several", "document-print-preview", "printForSeveralPeople:"},
        // Several saved designs printed together: an application-wide window.
        {kPrintMultipleDesignsItem, pw("Print Multiple Designs"),
         "Print several different documents together", "print_bulk", "document-print",
         "showDialog:", CTemplateListController::shared()},
        {kChangeLayoutItem, pw("Change Layout"), "Change paper or create a custom layout", "cardprops",
         "document-page-setup", "setOpenChangeLayoutDialog:"},
    };
    for (const Button& button : buttons) {
        if (identifier != button.identifier)
            continue;
        auto* item = new ToolbarItem(identifier);
        item->setLabel(button.label);
        item->setPaletteLabel(button.label);
        item->setToolTip(pw(button.toolTip));
        item->setImageName(QString::fromLatin1(button.image));
        item->setIcon(QIcon::fromTheme(QString::fromLatin1(button.themeIcon)));
        item->setCommand(button.command);
        // Just the item for several designs names a target, because its command is answered by the
        // template list and not by this window.
        if (button.target)
            item->setTarget(button.target);
        return item;
    }
    // Identifiers missing from the table go to the base class, which can return null; the target
    // is set only on a real item.
    ToolbarItem* item =
        CCMainWindowController::itemForItemIdentifier(toolbar, identifier, willBeInsertedIntoToolbar);
    // This window prints its own card, on the side it chooses.
    if (item && identifier == kPrintItem)
        item->setTarget(this);
    return item;
}

// ---- Commands ----------------------------------------------------------------------------------

void CMainWindowController::addProductCommands()
{
    // The check runs at each validation and not when the command is added, so it can be set up
    // here before the window has a view.
    const auto hasView = [this](QAction*) { return qvView() != nullptr; };
    // Prints without persons and with address type 1. Product commands are looked up first, so
    // this one takes the place of a base command of the same name.
    m_productCommands.add("printDocument:", [this](QObject*) { printWithPersonList({}, 1); }, hasView);
    m_productCommands.add("printForSeveralPeople:", [this](QObject*) { printForSeveralPeople(); },
                          [this](QAction*) { return qvView() && bool(peopleSheetOpener()); });
    // Disabled for as long as an order runs, which matches the early return in
    // onlinePrintDocument.
    m_productCommands.add("onlinePrintDocument:", [this](QObject*) { onlinePrintDocument(); },
                          [this](QAction*) { return qvView() && !m_ordering; });
    m_productCommands.add("setOpenChangeLayoutDialog:", [this](QObject*) { setOpenChangeLayoutDialog(); },
                          hasView);
    m_productCommands.add("openBarcodeProperties",
                          [this](QObject*) { openBarcodeProperties(); }, hasView);
    m_productCommands.add("insertMergedImage:", [this](QObject*) { insertMergedImage(); }, hasView);
    m_productCommands.add("changePersonAction:",
                          [this](QObject* sender) { changePersonAction(sender); }, hasView);
    m_productCommands.add("openListImagePathesSelect:",
                          [this](QObject*) { openListImagePathesSelect(); }, hasView);
    const struct
    {
        const char* names;
        const char* pathes;
        const char* library;
    } photoActions[] = {
        {"openPhotosImageNamesSelect:", "openPhotosImagePathesSelect:", "photos"},
        {"openIPhotoImageNamesSelect:", "openIPhotoImagePathesSelect:", "iPhoto"},
        {"openApertureImageNamesSelect:", "openApertureImagePathesSelect:", "aperture"},
    };
    const auto hasSheets = [this](QAction*) { return qvView() && hasPhotoImportSheetOpener(); };
    for (const auto& action : photoActions) {
        // The lambdas keep their own copy of the name, since they run long after this loop has
        // ended.
        const QString library = QString::fromLatin1(action.library);
        m_productCommands.add(action.names, [this, library](QObject*) { openImageNamesSelect(library); },
                              hasSheets);
        m_productCommands.add(action.pathes,
                              [this, library](QObject*) { openImagePathesSelect(library); }, hasSheets);
    }
    m_productCommands.add(
        "insertBarcode:",
        [this](QObject* sender) {
            bool ok = false;
            int type = 0;
            // The barcode type travels in the action's data. With a sender that is not a QAction,
            // or data that is no number, ok stays false and nothing is inserted; testing type
            // alone would take such a case for type 0.
            if (auto* item = qobject_cast<QAction*>(sender))
                type = item->data().toInt(&ok);
            if (ok)
                insertBarcodeAndEdit(type);
        },
        hasView);
}

bool CMainWindowController::respondsToCommand(const QByteArray& command) const
{
    return m_productCommands.contains(command) || CCMainWindowController::respondsToCommand(command);
}

bool CMainWindowController::validateCommand(const QByteArray& command, QAction* item)
{
    // For a product command its own check is final: the base class is not asked and cannot enable
    // what was disabled here.
    if (m_productCommands.contains(command))
        return m_productCommands.validate(command, item);
    return CCMainWindowController::validateCommand(command, item);
}

void CMainWindowController::performCommand(const QByteArray& command, QObject* sender)
{
    // Uses the same order of lookup as validateCommand, so the command that runs is the one that
    // was validated.
    if (m_productCommands.contains(command)) {
        m_productCommands.perform(command, sender);
        return;
    }
    CCMainWindowController::performCommand(command, sender);
}
