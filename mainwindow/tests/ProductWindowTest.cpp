// The product's document window: the card-size classes of the online order,
// the side the print sheet opens with, the side a card opens on, the change
// of the merge person with undo, the order's confirmation against a shop
// list served over https, and the per-card lists from data files (checked
// whole before anything is set, one undo step, every page and master page
// refreshed by "Update Linked Data").
//
// The windows use the real component wrappers, as the application does.

#include "document/CDocument.h"
#include "document/IOnlineOrder.h"
#include "environment/CCEnvironment.h"
#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "canvas/CQVCoreView.h"
#include "foundation/IArrayController.h"
#include "inspector/CComponent.h"
#include "layouts/ui/CDefinedLayoutController.h"
#include "layouts/ui/CPrintshopDlgController.h"
#include "layouts/ui/CTemplateListController.h"
#include "mainwindow/ui/CMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "mainwindow/ui/PrintshopListFetch.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVDocument.h"
#include "objects/CQVFileField.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQVText.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ToolbarModel.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"
#include "text/CDDText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;

namespace {

// Points in one millimetre, 72 points to the inch over 25.4 mm to the inch, so about 2.8346. A
// card of 85 x 54 mm becomes about 240.945 x 153.071 points, which is where the rounded pair
// 240.94 x 153.07 in the size table comes from.
constexpr double kMm = 72.0 / 25.4;

// Opening for writing truncates, so a second call with the same name replaces the old contents;
// the linked-data test relies on this to change a file behind the window's back. The QFile closes
// when it goes out of scope, so the bytes are on disk before the caller uses the path. A file that
// can't be opened fails the test but still returns its path.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = plenwick::test::tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Options under which the reader gives one entry for each line: "Ann\nBob\nCid\n" comes back as
// the three values Ann, Bob and Cid, with no fourth entry for the final line break.
QVOpenFileDataOptions wholeLines(const QString& path)
{
    return QVOpenFileDataOptions(path, QString(), 0, QVOpenFileDataOptions::kDefaultEncoding, false);
}

// A person reduced to a first name. The undo test compares the shared pointers, not the names, so
// two persons of the same name would still count as different there.
class NamedPerson : public IMergePerson
{
public:
    explicit NamedPerson(QString name) : m_name(std::move(name)) {}
    QString firstName() const override { return m_name; }
    QString lastName() const override { return QString(); }
    QByteArray imageData() const override { return {}; }
    QVariantMap convertToStoringData() const override { return {}; }
    QVariant valueForAddressType(int, int) const override { return {}; }

private:
    QString m_name;
};

// Puts a text into the foreground of a page, with side 0 as the front and 1 as the back; with
// `master` set, `side` counts master pages instead. The object goes straight into the model, past
// the window's commands, so a test can build its content without leaving an undo step.
CQVText* textOn(CQVCoreDoc* model, int side, bool master = false)
{
    auto* text = new CQVText(10, 10, 100, 30, nullptr, false);
    text->SetString(CDDString(QStringLiteral("Card")));
    model->AddObject(text, side, false, master, 0, nullptr);
    return text;
}

class ProductWindow : public plenwick::test::DocumentWindowFixture
{
protected:
    // The base fixture comes first, then the product window is registered, so that documents
    // opened later get that controller. The hooks set here are static and outlive a single test,
    // which is why TearDown has to take them back.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        CMainWindowController::registerWindowController();
        // Turns the selected core objects into the key-value wrappers that the tests later read
        // from selectedComponentsController(). The list keeps the order of the selection.
        CCMainWindowController::setWrapperLookup([](const std::vector<CQVComponent*>& objects) {
            QVariantList wrappers;
            for (CQVComponent* object : objects)
                wrappers << KeyValueCoding::fromObject(CComponent::componentWithQVComponent(object));
            return wrappers;
        });
        CComponent::setDocumentLister([this] { return openDocuments(); });
        // Errors and alerts are recorded in the order they arrive instead of being shown, so no
        // dialog waits for a user and a test can check both what was reported and that nothing
        // was.
        CCMainWindowController::setErrorPresenter(
            [this](CCMainWindowController&, const CCMainWindowController::PresentedError& error) {
                errors.push_back(error);
            });
        CCMainWindowController::setAlertPresenter(
            [this](CCMainWindowController&, const QString& title, const QString&, const QString&) {
                alerts << title;
            });
        // Stands in for the print sheet and keeps just what the tests compare: the number of
        // persons, the address type and the side the sheet would open with.
        CMainWindowController::setPrintSheetOpener(
            [this](CMainWindowController&, const std::vector<MergePersonPtr>& persons, int type, int side) {
                printed.push_back({int(persons.size()), type, side});
            });
    }
    // Several of these hooks capture the fixture, so they must be gone before it is destroyed. The
    // stored print side is removed as well, because the print sheet test starts from having no
    // stored choice. The document lister stays in place until the base fixture is down and the
    // cached wrappers are dropped.
    void TearDown() override
    {
        CCMainWindowController::setErrorPresenter({});
        CCMainWindowController::setAlertPresenter({});
        CMainWindowController::setPrintSheetOpener({});
        CMainWindowController::setPrintshopListURL(QUrl());
        PrintshopListFetch::setSslConfiguration(std::nullopt);
        CDocument::setPrintshopUploader(nullptr);
        CDocument::setURLOpener({});
        platform::UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("QVRecentPrintSide"));
        DocumentWindowFixture::TearDown();
        CComponent::removeAllCachedComponents();
        CComponent::setDocumentLister({});
    }

    CMainWindowController* newWindow()
    {
        // The cast gives null if the registry made another kind of controller. That only records a
        // failure here, so callers must assert the result before using it. Emptying the undo stack
        // gives the tests a fixed start: a later canUndo() speaks only of what the test itself
        // did.
        auto* window = dynamic_cast<CMainWindowController*>(windowOf(openDocument()));
        EXPECT_NE(window, nullptr) << "the registry makes the product window";
        if (window)
            window->undoManager()->removeAllActions();
        return window;
    }
    // Replaces the selection and then calls the window's handler directly. Selecting in the view
    // alone is followed by no notification here, and the tests read selectedComponentsController()
    // right afterwards without running the event loop.
    static void select(CCMainWindowController* window, const std::vector<CQVComponent*>& objects)
    {
        window->qvView()->deselectAll();
        for (CQVComponent* object : objects)
            window->qvView()->select(object);
        window->handlerQVSelectionOfObjectsChanged();
    }
    // Adds a file field to the foreground of a page, or of a master page if `master` is set, using
    // the document's default text. It starts with no linked file; a test links one either through
    // the window or by setting the options itself.
    static CQVFileField* fieldOn(CCMainWindowController* window, int side, bool master = false)
    {
        CQVCoreDoc* model = window->qvDocument();
        auto* field = new CQVFileField(&model->getDefText());
        model->AddObject(field, side, false, master, 0, nullptr);
        return field;
    }
    // The barcode is switched to file input before it gets its options, and goes to the foreground
    // of the front. Passing default options gives a barcode that expects a file but has none yet.
    static CQVBarCode* fileBarcodeOn(CCMainWindowController* window, barcodeTypes type,
                                     const QVOpenFileDataOptions& options)
    {
        auto* barcode = new CQVBarCode(type, 20, 20);
        barcode->getBarcode()->setInputType(Barcode::inputTypeFile);
        barcode->getBarcode()->setQVOpenFileDataOptions(options);
        window->qvDocument()->AddObject(barcode, 0, false, false, 0, nullptr);
        return barcode;
    }
    // A field without data and a field with an empty list both come out as an empty list, so an
    // "is empty" check on the result covers the two cases alike.
    static QStringList values(const CQVFileField* field)
    {
        QStringList list;
        for (const QVariant& value : field->dataArray().value_or(QVariantList()))
            list << value.toString();
        return list;
    }

    // One request for the print sheet. Side 0 is the front and 1 the back; 2 and -1 are the stored
    // two-sided choices, which reach the sheet unchanged when both sides are designed.
    struct Printed
    {
        int persons;
        int addressType;
        int side;
    };
    std::vector<CCMainWindowController::PresentedError> errors;
    QStringList alerts;
    std::vector<Printed> printed;
};

// ---- Card sizes and sides ----------------------------------------------------------------------

TEST(CardSize, ClassesInEitherOrientation)
{
    // The US size is 3.5 x 2 inches, or 252 x 144 points. The near misses bound the tolerance:
    // 240.94 is about 0.005 points short of 85 mm and still counts as EU, while 240.9 is about
    // 0.045 short and counts as custom, as does a US card that is half a point too high.
    const struct
    {
        double width, height;
        const char* type;
    } cases[] = {
        {252, 144, "US"},          {144, 252, "US"},          {3.5 * 72, 2 * 72, "US"},
        {85 * kMm, 54 * kMm, "EU"}, {54 * kMm, 85 * kMm, "EU"}, {240.94, 153.07, "EU"},
        {90 * kMm, 50 * kMm, "custom"}, {252, 144.5, "custom"}, {240.9, 153.07, "custom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(CMainWindowController::cardTypeForSize(c.width, c.height), QString::fromLatin1(c.type));
    }
}

TEST(PrintSide, TheOnlyDesignedSideWins)
{
    // With exactly one side designed, that side wins over the current one: current 0 with an empty
    // front gives 1. With both sides designed or both empty there is nothing to prefer, so the
    // current side stays, as in the last two rows.
    const struct
    {
        int current;
        bool frontEmpty, backEmpty;
        int side;
    } cases[] = {{0, true, false, 1}, {1, false, true, 0}, {1, false, false, 1}, {0, true, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CMainWindowController::printSideForContent(c.current, c.frontEmpty, c.backEmpty), c.side);
}

TEST_F(ProductWindow, ThePrintSheetTakesTheStoredTwoSidedChoiceOnlyForACardDesignedOnBothSides)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("QVRecentPrintSide");
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    textOn(window->qvDocument(), 0);

    // No stored choice: nothing is stored.
    window->printWithPersonList({}, 1);
    // This has to be an assertion that ends the test, since back() on an empty vector is
    // undefined.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.back().side, 0);
    EXPECT_FALSE(defaults.objectForKey(key).isValid());

    // Two-sided stored, only the front designed: the front, stored back.
    defaults.setInteger(2, key);
    window->printWithPersonList({}, 1);
    EXPECT_EQ(printed.back().side, 0);
    // The fallback to the front also overwrites the stored value, so a stored 2 is now 0. A test
    // that wants the two-sided choice again must store it again, as the loop below does before
    // each print.
    EXPECT_EQ(defaults.objectForKey(key).toLongLong(), 0);

    // Both designed: the stored two-sided choice.
    textOn(window->qvDocument(), 1);
    for (const int stored : {2, -1}) {
        defaults.setInteger(stored, key);
        // The list carries its persons as variants, and a variant remembers the exact type it was
        // given. Each pointer is therefore converted to MergePersonPtr first; a shared pointer to
        // NamedPerson would be stored as a different type.
        const QVariantList persons{QVariant::fromValue(MergePersonPtr(std::make_shared<NamedPerson>("A"))),
                                   QVariant::fromValue(MergePersonPtr(std::make_shared<NamedPerson>("B")))};
        window->printWithPersonList(persons, 2);
        EXPECT_EQ(printed.back().side, stored);
        EXPECT_EQ(printed.back().persons, 2);
        EXPECT_EQ(printed.back().addressType, 2);
    }
}

TEST_F(ProductWindow, ACardWithOnlyABackDesignOpensAndPrintsOnItsBack)
{
    // The document is built by hand because the back must be designed before the window exists:
    // the opening side is checked right after makeWindowControllers(), and openDocument() would
    // leave no room to add the text in between.
    auto document = std::make_unique<CDocument>();
    textOn(document->qvDocument(), 1);
    document->makeWindowControllers();
    auto* window = dynamic_cast<CMainWindowController*>(windowOf(document.get()));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->currentSide(), 1);
    EXPECT_EQ(window->fitSizeMode(), 0);
    // Going to the empty front first shows that the print side follows the design and not the side
    // on display: current 0, front empty and back designed gives 1.
    window->setCurrentSide(0);
    window->printWithPersonList({}, 1);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.back().side, 1);
    // The fixture's list takes the document over, so it isn't destroyed at the end of the test
    // body but together with the fixture's other documents.
    documents.push_back(std::move(document));
}

// The product's own toolbar items: each sends its command, the designs list
// to the application-wide window of saved designs, the others along the
// window's command chain.
TEST_F(ProductWindow, TheProductToolbarItemsSendTheirCommandsToTheirTargets)
{
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    platform::ToolbarModel* toolbar = window->toolbarModel();
    const QStringList allowed = window->toolbarAllowedItemIdentifiers(toolbar);
    const struct
    {
        const char* identifier;
        const char* command;
        QObject* target;
    } cases[] = {
        {"OnlineOrderToolbarItemIdentifier", "onlinePrintDocument:", nullptr},
        {"PrintMultipleToolbarItemIdentifier", "printForSeveralPeople:", nullptr},
        {"PrintMultipleDesignsToolbarItemIdentifier", "showDialog:", CTemplateListController::shared()},
        {"ChangeLayoutToolbarItemIdentifier", "setOpenChangeLayoutDialog:", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        const QString identifier = QString::fromLatin1(c.identifier);
        EXPECT_TRUE(allowed.contains(identifier));
        // The caller owns the item it gets back, hence the unique_ptr. Asserting it before use
        // keeps an unknown identifier from becoming a null dereference, and the trace names the
        // identifier that failed.
        std::unique_ptr<platform::ToolbarItem> item(
            window->itemForItemIdentifier(toolbar, identifier, false));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->command(), QByteArray(c.command));
        EXPECT_EQ(item->target(), c.target);
        EXPECT_FALSE(item->label().isEmpty());
    }
}

// ---- Merge person ------------------------------------------------------------------------------

TEST_F(ProductWindow, ChangingTheMergePersonIsUndoneToThePreviousPerson)
{
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    auto* document = window->productDocument();
    const MergePersonPtr ann = std::make_shared<NamedPerson>("Ann");
    const MergePersonPtr bob = std::make_shared<NamedPerson>("Bob");
    // Set on the document directly, so Ann is the starting state and not an undo step. The change
    // to Bob is then the only step, and undoing it must lead back to Ann and not to an empty
    // person.
    document->setMergePerson(ann);

    window->changePerson(bob);
    EXPECT_EQ(document->mergePerson(), bob);
    platform::UndoManager* undo = window->undoManager();
    ASSERT_TRUE(undo->canUndo());
    EXPECT_EQ(undo->undoActionName(), platform::localized(QStringLiteral("pw"), QStringLiteral("CHANGE_PERSON")));
    undo->undo();
    EXPECT_EQ(document->mergePerson(), ann);
    undo->redo();
    EXPECT_EQ(document->mergePerson(), bob);

    // The same person again, or none, registers nothing.
    undo->removeAllActions();
    window->changePerson(bob);
    window->changePerson(MergePersonPtr());
    EXPECT_FALSE(undo->canUndo());
}

// ---- Online order ------------------------------------------------------------------------------

class ProductWindowOrder : public ProductWindow
{
protected:
    // If the server isn't listening, the fatal failure here makes the framework skip the test
    // body. The fetch gets the TLS settings supplied by the server, so the list really travels
    // over https without leaving the machine. Uploads and opened addresses end in local recorders.
    void SetUp() override
    {
        ProductWindow::SetUp();
        ASSERT_TRUE(server.isListening());
        PrintshopListFetch::setSslConfiguration(server.trustingConfiguration());
        CMainWindowController::setPrintshopListURL(server.url(QStringLiteral("/shops.plist")));
        CDocument::setPrintshopUploader(&uploader);
        CDocument::setURLOpener([this](const QUrl& url) { opened << url.toString(); });
    }
    // Shops are numbered by their place in `urls`, before the window filters anything, so a
    // dropped shop leaves a gap: with the second of four dropped, the last one is still "Shop 4".
    // The addresses go into the XML unescaped and so mustn't contain characters such as an
    // ampersand.
    static QByteArray shopList(const QStringList& urls)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        int n = 0;
        for (const QString& url : urls) {
            xml += "<dict><key>Upload</key><true/><key>URL</key><string>" + url.toUtf8() +
                   "</string><key>ErrorURL</key><string>https://shop.example/error</string>"
                   "<key>Description</key><string>Shop " +
                   QByteArray::number(++n) + "</string></dict>";
        }
        return xml + "</array></plist>";
    }
    // The handler keeps its own copy of the list, since it answers when the request comes in, long
    // after this call has returned and the argument may be gone.
    void serve(const QByteArray& list)
    {
        server.setHandler([list](const plenwick::test::LoopbackHttpsServer::Request&) {
            return plenwick::test::LoopbackHttpsServer::Reply{200, "application/xml", list, false};
        });
    }
    // Answers the order alerts as they are shown, each with the button whose
    // text starts with the next of `buttons`; keeps the alerts' texts.
    std::unique_ptr<plenwick::test::ShownWindowWatch> answerAlerts(const QStringList& buttons)
    {
        // The watch has to be armed before the order starts and held by the caller while the
        // alerts appear. The number of buttons is also the number of alerts it is set up to
        // answer.
        return plenwick::test::whenShownNamed(
            QStringLiteral("onlineOrderAlert"),
            [this, buttons](QWidget& shown) {
                auto* alert = qobject_cast<QMessageBox*>(&shown);
                ASSERT_NE(alert, nullptr) << "the order alert is a message box";
                // The number of alerts seen so far picks the answer, so it must be read before the
                // new text is appended. For {"Continue", "Card Properties"}, the first alert finds
                // 0 texts and takes "Continue", the second finds 1 and takes "Card Properties".
                const QString text = buttons.value(alertTexts.size());
                alertTexts << alert->text();
                for (QAbstractButton* button : alert->buttons()) {
                    // Button texts may carry an ampersand marking the shortcut letter, so
                    // "&Continue" is compared as "Continue". Only the start has to match, which
                    // allows for a longer label.
                    if (button->text().remove(QLatin1Char('&')).startsWith(text)) {
                        button->click();
                        return;
                    }
                }
                FAIL() << "the alert \"" << alertTexts.last().toStdString() << "\" has no button "
                       << text.toStdString();
            },
            int(buttons.size()));
    }
    // Width and height are in points and go straight into the model, without the layout sheet. The
    // order later derives its card type from them.
    static void setCardSize(CMainWindowController* window, double width, double height)
    {
        window->qvDocument()->SetLabelSizeX(width);
        window->qvDocument()->SetLabelSizeY(height);
    }

    // Reports success within post() itself, before it returns, so the thank-you address is passed
    // on at once and no network is involved. `urls` collects each upload, while `lastFields` keeps
    // only those of the latest.
    struct Uploader : IPrintshopUploader
    {
        std::function<void()> post(const QUrl& url, const QString&, const QStringList& fields, Progress,
                                   Done done) override
        {
            urls << url.toString();
            lastFields = fields;
            done(true, "https://shop.example/thanks");
            return {};
        }
        QStringList urls;
        QStringList lastFields;
    };
    plenwick::test::LoopbackHttpsServer server;
    Uploader uploader;
    QStringList opened;
    QStringList alertTexts;
};

TEST_F(ProductWindowOrder, OneShopIsConfirmedInAnAlertAndReceivesTheCard)
{
    serve(shopList({QStringLiteral("https://one.example/up")}));
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    textOn(window->qvDocument(), 0);
    // A US card in portrait format, 144 x 252 points, so the "type=US" expected below also shows
    // that the orientation makes no difference to the order.
    setCardSize(window, 144, 252);
    const auto alert = answerAlerts({QStringLiteral("Continue")});
    window->onlinePrintDocument();
    ASSERT_TRUE(alert->waitForAnswered()) << "the order was not confirmed in an alert";
    // Opening the thank-you page is the last step of an order and follows the upload. Once it has
    // been recorded, the uploader's values can be compared without further waiting.
    ASSERT_EVENTUALLY(!opened.isEmpty());
    EXPECT_EQ(server.requestCount(), 1) << "the list is fetched once per order";
    EXPECT_EQ(uploader.urls, QStringList{QStringLiteral("https://one.example/up")});
    EXPECT_TRUE(uploader.lastFields.contains(QStringLiteral("type=US")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://shop.example/thanks")});
    // A single shop needs no choice, so the alert stands in for the chooser and no sheet may
    // exist. The order must also be marked as finished, or the window would still count as
    // ordering.
    EXPECT_EQ(window->printshopSheet(), nullptr);
    EXPECT_FALSE(window->isOrdering());
}

TEST_F(ProductWindowOrder, OfThreeShopsTheChosenOneReceivesTheCardAndPlainHttpShopsAreDropped)
{
    // Four shops are served and the second uses plain http. Three remain, and since the names were
    // given before the filter, rows 0, 1 and 2 show Shop 1, Shop 3 and Shop 4.
    serve(shopList({QStringLiteral("https://one.example/up"), QStringLiteral("http://plain.example/up"),
                    QStringLiteral("https://two.example/up"), QStringLiteral("https://three.example/up")}));
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    textOn(window->qvDocument(), 0);
    setCardSize(window, 85 * kMm, 54 * kMm);
    window->onlinePrintDocument();
    // The list arrives asynchronously, so the sheet doesn't exist right after the command. The
    // first half of the condition guards the second while the pointer is still null.
    ASSERT_EVENTUALLY(window->printshopSheet() && window->printshopSheet()->window()->isVisible());
    CPrintshopDlgController* chooser = window->printshopSheet();
    EXPECT_EQ(chooser->numberOfRowsInTableView(), 3);
    EXPECT_EQ(chooser->tableViewObjectValue(2), QStringLiteral("Shop 4"));
    // Rows count from 0, so row 2 is the third one left, "Shop 4" with the address of
    // three.example. An index into the unfiltered list would have sent the card to two.example
    // instead.
    chooser->printshopList()->selectRow(2);
    chooser->okButton();
    ASSERT_EVENTUALLY(!opened.isEmpty());
    EXPECT_EQ(uploader.urls, QStringList{QStringLiteral("https://three.example/up")});
    EXPECT_TRUE(uploader.lastFields.contains(QStringLiteral("type=EU")));
}

TEST_F(ProductWindowOrder, ACustomCardSizeOffersTheLayoutSheetInsteadOfAnUpload)
{
    serve(shopList({QStringLiteral("https://one.example/up")}));
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    // 90 x 50 mm is neither the US nor the EU size, so it is classed as custom. The shop is still
    // confirmed first, and only then does the second alert about the size appear.
    setCardSize(window, 90 * kMm, 50 * kMm);
    const auto alerts =
        answerAlerts({QStringLiteral("Continue"), QStringLiteral("Card Properties")});
    window->onlinePrintDocument();
    ASSERT_TRUE(alerts->waitForAnswered(2)) << "the order and then the card size were not alerted";
    EXPECT_EQ(alertTexts.value(1),
              platform::localized(QStringLiteral("pw"), QStringLiteral("Card size alert")));
    // The sheet opens only after the second alert has been answered, so its appearance is awaited.
    // The upload list is checked after that, when the order has already turned away from
    // uploading.
    ASSERT_EVENTUALLY(window->layoutSheetController() &&
                      window->layoutSheetController()->isVisible());
    EXPECT_TRUE(uploader.urls.isEmpty());
    // Cancelling closes the sheet, so it isn't left open over the window when the fixture is torn
    // down.
    window->layoutSheetController()->btnCancel();
}

TEST_F(ProductWindowOrder, AListThatIsNotAListPlacesNoOrder)
{
    // The request itself succeeds with status 200; only the body fails to parse as a property
    // list. This tests the handling of bad content, not of a failed connection.
    serve("<html>not a list</html>");
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    const auto alert =
        answerAlerts({platform::localized(QStringLiteral("pw"), QStringLiteral("OK"))});
    window->onlinePrintDocument();
    ASSERT_TRUE(alert->waitForAnswered()) << "the failed list was not alerted";
    // Nothing happening can't be waited for, so pending events are run first. An upload or an
    // opened page that was merely queued would show up before the checks.
    plenwick::test::drainEvents();
    EXPECT_TRUE(uploader.urls.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(window->isOrdering());
}

// ---- Data files --------------------------------------------------------------------------------

TEST_F(ProductWindow, AChosenDataFileGoesOnlyToTheDataFieldAndIsOneUndoStep)
{
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    CQVFileField* field = fieldOn(window, 0);
    CQVText* text = textOn(window->qvDocument(), 0);
    // Both objects are selected on purpose: the command must stay available because of the field,
    // and the text beside it must neither block the command nor receive the file.
    select(window, {field, text});
    EXPECT_FALSE(BindingMarker::isNotApplicable(window->openDataFileForFileField()));
    EXPECT_TRUE(BindingMarker::isNotApplicable(window->openDataFileForBarcode()));

    const QString path = writeFile(QStringLiteral("names.txt"), "Ann\nBob\nCid\n");
    ASSERT_TRUE(window->validateAndSetIfCanDataArrays(window->selectedComponentsController()->selectedObjects(),
                                                      wholeLines(path)));
    EXPECT_EQ(field->qvOpenFileDataOptions().file(), path);
    EXPECT_EQ(values(field), (QStringList{"Ann", "Bob", "Cid"}));
    EXPECT_FALSE(dynamic_cast<CQVFileField*>(static_cast<CQVComponent*>(text)));

    // A single undo takes back the file and the values together. As the stack was emptied in
    // newWindow(), finding it empty again proves that setting both was one step and not two.
    window->undoManager()->undo();
    EXPECT_TRUE(field->qvOpenFileDataOptions().file().isEmpty());
    EXPECT_TRUE(values(field).isEmpty());
    EXPECT_FALSE(window->undoManager()->canUndo());
}

TEST_F(ProductWindow, AMissingFileIsRefusedAndChangesNothing)
{
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    CQVFileField* field = fieldOn(window, 0);
    select(window, {field});
    // The file was never written, so reading it fails. The false result is the only sign the
    // caller gets: no undo step is registered and the error presenter isn't called.
    EXPECT_FALSE(window->validateAndSetIfCanDataArrays(
        window->selectedComponentsController()->selectedObjects(),
        wholeLines(plenwick::test::tempPath(QStringLiteral("nowhere.txt")))));
    EXPECT_TRUE(field->qvOpenFileDataOptions().file().isEmpty());
    EXPECT_FALSE(window->undoManager()->canUndo());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProductWindow, ABarcodeFileWithBadLinesReportsTheFirstTenWithTheirNumbersAndSetsNothing)
{
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    QByteArray lines = "4006381333931\n";
    for (int i = 0; i < 25; ++i)
        lines += "not a number\n";
    const QString path = writeFile(QStringLiteral("codes.txt"), lines);
    CQVBarCode* barcode = fileBarcodeOn(window, barcodeTypeEAN13, QVOpenFileDataOptions());
    CQVFileField* field = fieldOn(window, 0);
    // The field could take these lines as they are, and it stands before the barcode. If values
    // were set while the objects are being checked, the field would already be changed by the time
    // the barcode refuses.
    select(window, {field, barcode});

    EXPECT_FALSE(window->validateAndSetIfCanDataArrays(
        window->selectedComponentsController()->selectedObjects(), wholeLines(path)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, QStringLiteral("parse file for barcode"));
    EXPECT_EQ(errors[0].code, 1);
    const QString report = errors[0].recoverySuggestion;
    // The number is padded to two places, so the second line reads "Line No.: 2," and the tenth
    // "Line No.:10,". The reported ones are 2 to 11, the first ten bad lines.
    for (int line = 2; line <= 11; ++line)
        EXPECT_TRUE(report.contains(QStringLiteral("Line No.:%1,").arg(line, 2))) << line;
    EXPECT_FALSE(report.contains(QStringLiteral("Line No.:12,")));
    // Counting the prefix as well rules out that some other line, such as 13, slipped into the
    // report.
    EXPECT_EQ(report.count(QStringLiteral("Line No.")), 10);
    // Neither the field nor the barcode took the options or any value.
    EXPECT_TRUE(field->qvOpenFileDataOptions().file().isEmpty());
    EXPECT_TRUE(barcode->barcode()->qvOpenFileDataOptions().file().isEmpty());
    EXPECT_TRUE(barcode->barcode()->dataArray().empty());
    EXPECT_FALSE(window->undoManager()->canUndo());
}

TEST_F(ProductWindow, AListOfImagePathsKeepsAbsolutePathsAndPlacesBareNamesBesideTheList)
{
    // Empty entries are dropped, so three entries give two paths. A bare name is placed in the
    // folder of the list, not in the working directory: b.jpg from /lists/photos.txt becomes
    // /lists/b.jpg.
    const QStringList paths = CCMainWindowController::imagePathesFromList(
        {QStringLiteral("/photos/a.jpg"), QString(), QStringLiteral("b.jpg")},
        QStringLiteral("/lists/photos.txt"));
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/photos/a.jpg"), QStringLiteral("/lists/b.jpg")}));

    // Read from a file as the panel's end does.
    const QString list = writeFile(QStringLiteral("list.txt"), "/photos/a.jpg\n\nb.jpg\n");
    QVOpenFileDataOptions options = wholeLines(list);
    const std::optional<QStringList> entries = readDataFromFile(options);
    ASSERT_TRUE(entries);
    EXPECT_EQ(CCMainWindowController::imagePathesFromList(*entries, list),
              (QStringList{QStringLiteral("/photos/a.jpg"), QFileInfo(list).absolutePath() + "/b.jpg"}));
}

TEST_F(ProductWindow, UpdateLinkedDataRefreshesFieldsOnTheBackAndOnMasterPages)
{
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    // With nothing linked yet, the command reports itself as not applicable. The same question
    // after both fields are linked must give another answer.
    EXPECT_TRUE(BindingMarker::isNotApplicable(window->updateLinkedData()));
    const QString back = writeFile(QStringLiteral("back.txt"), "one\n");
    const QString master = writeFile(QStringLiteral("master.txt"), "alpha\n");
    CQVFileField* onBack = fieldOn(window, 1);
    onBack->setQVOpenFileDataOptions(wholeLines(back));
    // A new document may have no master page, and the field below needs one at index 0.
    if (window->qvDocument()->getSidesCount(true) == 0)
        window->qvDocument()->addMasterPageAt(0);
    ASSERT_GE(window->qvDocument()->getSidesCount(true), 1);
    CQVFileField* onMaster = fieldOn(window, 0, true);
    onMaster->setQVOpenFileDataOptions(wholeLines(master));
    EXPECT_FALSE(BindingMarker::isNotApplicable(window->updateLinkedData()));

    // The same paths are rewritten while the fields keep their options, so only rereading the
    // files can bring in the new lines.
    writeFile(QStringLiteral("back.txt"), "one\ntwo\n");
    writeFile(QStringLiteral("master.txt"), "alpha\nbeta\n");
    // The update is set off by setting a key, as a bound control would do it. The value is empty
    // because the act of setting is what counts.
    KeyValueCoding::setValueForKey(KeyValueCoding::fromObject(window->keys()), QVariant(),
                                   QStringLiteral("updateLinkedData"));
    EXPECT_EQ(values(onBack), (QStringList{"one", "two"}));
    EXPECT_EQ(values(onMaster), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(alerts, QStringList{platform::localized(QStringLiteral("cc"), QStringLiteral("Update Complete."))});

    // A linked file that went missing: the failure is told, nothing changes.
    QFile::remove(master);
    // The alert of the successful update is removed first, so the comparison below sees just the
    // one from the failed run.
    alerts.clear();
    window->setUpdateLinkedData();
    EXPECT_EQ(alerts, QStringList{platform::localized(QStringLiteral("cc"),
                                                      QStringLiteral("Unable to update linked data."))});
    // The values read last stay in place when a file can't be read; a failed update must not empty
    // a field that still has usable data.
    EXPECT_EQ(values(onMaster), (QStringList{"alpha", "beta"}));
}

TEST_F(ProductWindow, TitlesChosenInAPhotoLibrarySheetGoToTheSelectedTitleFields)
{
    QStringList asked;
    int code = 0;
    CCMainWindowController::setPhotoImportSheetOpener(
        [&asked, &code](CCMainWindowController&, const QString& library,
                        CCMainWindowController::PhotoImportEnd end) {
            asked << library;
            end(code, {QVariantMap{{QStringLiteral("Title"), QStringLiteral("Beach")},
                                   {QStringLiteral("Image Path"), QStringLiteral("/p/1.jpg")}},
                       QVariantMap{{QStringLiteral("Title"), QStringLiteral("Hill")},
                                   {QStringLiteral("Image Path"), QStringLiteral("/p/2.jpg")}}});
        });
    CMainWindowController* window = newWindow();
    ASSERT_TRUE(window);
    auto* field = new CQVPhotosTitleField(&window->qvDocument()->getDefText());
    window->qvDocument()->AddObject(field, 0, false, false, 0, nullptr);
    select(window, {field});
    // Taken once the selection is made. The same wrapper is read after both runs, so the second
    // reading shows the change made to the selected field itself.
    const QVariant wrapper = window->selectedComponentsController()->selectedObjects().value(0);

    // Cancelled: nothing changes.
    window->performCommand("openPhotosImageNamesSelect:", nullptr);
    EXPECT_EQ(KeyValueCoding::valueForKey(wrapper, QStringLiteral("photosTitleDataArray")).toStringList(),
              QStringList());
    code = 1;
    window->performCommand("openPhotosImageNamesSelect:", nullptr);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("photos"), QStringLiteral("photos")}));
    // Of each photo's two entries only the title reaches the field, in the order delivered; the
    // image paths are left aside.
    EXPECT_EQ(KeyValueCoding::valueForKey(wrapper, QStringLiteral("photosTitleDataArray")).toStringList(),
              (QStringList{QStringLiteral("Beach"), QStringLiteral("Hill")}));
    CCMainWindowController::setPhotoImportSheetOpener({});
}

} // namespace
