/*
 * Tests web picture search, the keyword sheet and the map sheet without leaving the machine. A
 * loopback HTTPS server plays the search and map services, and a URL handler catches the links
 * that would open in a browser. The server's handlers read flags of the tests when a request comes
 * in, so a test can hold replies, call stop or press OK meanwhile, and release them later. To show
 * that something was not requested or delivered, the tests make one more request afterwards and
 * check what arrived before it, instead of waiting for a fixed time.
 */
#include "environment/CCEnvironment.h"
#include "catalogs/CCGoogleSearch.h"
#include "catalogs/StaticMapBridge.h"
#include "catalogs/ui/CCPictBrowserView.h"
#include "catalogs/ui/CCSearchField.h"
#include "catalogs/ui/CCSearchInternetPanelController.h"
#include "catalogs/ui/CGoogleMapsBrowserController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/Image.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QSslSocket>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using plenwick::test::LoopbackHttpsServer;

namespace {

// The buffer writes straight into the byte array, so the result is a complete PNG file that can
// serve as a reply body.
QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The target is the path and query as sent, still percent-encoded. A parameter that is missing or
// not a number gives 0, the same as a real 0.
int queryNumber(const QByteArray& target, const char* key)
{
    return QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(QLatin1String(key)).toInt();
}

// A search service with `total` results; thumbnails at /thumb/<n>, the odd
// ones not images.
class SearchService : public LoopbackHttpsServer
{
public:
    explicit SearchService(int total)
    {
        // The handler captures this, so changes to the hold flags and to pageBody act on the next
        // request. The order of the branches matters: thumbnails are answered first, other paths
        // get a 404, and a page body set by a test replaces the computed results.
        setHandler([this, total](const Request& request) {
            Reply reply;
            if (request.target.startsWith("/thumb/")) {
                // "/thumb/" has seven characters, so "/thumb/12" gives 12.
                const int n = request.target.mid(7).toInt();
                reply.contentType = "image/png";
                // The odd ones still claim to be PNG, so the client has to find out from the data
                // that they are no pictures.
                reply.body = n % 2 ? QByteArray("not a picture") : png({8, 6}, Qt::green);
                reply.hold = holdThumbnails;
                return reply;
            }
            if (!request.target.startsWith("/ajax/services/search/images?")) {
                reply.status = 404;
                return reply;
            }
            if (!pageBody.isEmpty()) {
                reply.body = pageBody;
                return reply;
            }
            const int start = queryNumber(request.target, "start");
            // The page holds what is left, between none and the page size. With 20 results, start
            // 16 gives 4, and a start beyond the end gives 0 instead of a negative count.
            const int count = std::clamp(total - start, 0, queryNumber(request.target, "rsz"));
            QJsonArray results;
            for (int i = start; i < start + count; ++i) {
                results.append(
                    QJsonObject{{"tbUrl", url(QStringLiteral("/thumb/%1").arg(i)).toString()},
                                {"url", QStringLiteral("https://pictures.example/%1.jpg").arg(i)},
                                {"originalContextUrl",
                                 QStringLiteral("https://pictures.example/page%1").arg(i)},
                                {"contentNoFormatting", QStringLiteral("content %1").arg(i)},
                                {"titleNoFormatting", QStringLiteral("title %1").arg(i)}});
            }
            reply.body =
                QJsonDocument(QJsonObject{{"responseData", QJsonObject{{"results", results}}}})
                    .toJson();
            reply.hold = holdPages;
            return reply;
        });
    }

    // Leaves the thumbnail requests out, since they arrive in between and would hide the order of
    // the pages.
    QList<int> pageStarts() const
    {
        QList<int> starts;
        for (const Request& request : requests) {
            if (request.target.startsWith("/ajax/"))
                starts.append(queryNumber(request.target, "start"));
        }
        return starts;
    }

    bool holdPages = false;
    bool holdThumbnails = false;
    QByteArray pageBody;
};

class InternetSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
    }

    // Has to run before the first page is requested, because the search needs the server's
    // certificate and address to reach it.
    void prepare(CCGoogleSearch& search, const SearchService& service)
    {
        search.setSslConfiguration(service.trustingConfiguration());
        search.setServiceURL(service.url());
        search.setAddAction(
            [this](CCGoogleSearch&, CCGoogleSearchItem& item) { arrived.append(&item); });
    }

    // Plain pointers to items that belong to a search. Each one ends with its search, so the list
    // is cleared before the next block uses it.
    QList<CCGoogleSearchItem*> arrived;
};

} // namespace

TEST_F(InternetSearch, PagesOfEightUntilAShortPageOrSixtyFour)
{
    {
        // The service is declared before the search, so the search is destroyed first and does not
        // outlive the server it talks to.
        SearchService service(20);
        CCGoogleSearch search;
        prepare(search, service);
        search.setSearchString(QStringLiteral("red & blue cars"));
        search.feachNextTuples();
        ASSERT_EVENTUALLY_EQ(search.itemCount(), 20);
        ASSERT_EVENTUALLY(!search.isInUse());
        // The third page has four results, fewer than the eight asked for, which tells the search
        // that nothing follows.
        EXPECT_EQ(service.pageStarts(), (QList<int>{0, 8, 16}));
        EXPECT_EQ(search.current(), 20u);
        const QByteArray first = service.requests.front().target;
        // The "&" typed by the user is sent as %26; unencoded it would end the query and begin
        // another parameter.
        EXPECT_TRUE(first.contains("v=1.0&rsz=8&start=0&q=red%20%26%20blue%20cars"))
            << first.data();
        // Every thumbnail arrived and went to the add action, pictures or not.
        ASSERT_EVENTUALLY_EQ(arrived.size(), 20);
        const CCGoogleSearchItem& item = *search.parsedItems()[3];
        EXPECT_EQ(item.content(), "content 3");
        EXPECT_EQ(item.title(), "title 3");
        EXPECT_TRUE(item.thumbnail().isNull()) << "not an image: the placeholder stays";
        EXPECT_EQ(search.parsedItems()[2]->thumbnail().size(), QSize(8, 6));
        EXPECT_EQ(
            item.imageName(),
            "PREFIX_URL_NEED_LOAD https://pictures.example/3.jpg https://pictures.example/page3");
    }
    arrived.clear();
    {
        // With 100 results each page is full, so a short page cannot end this search. What ends it
        // is the limit of eight pages of eight.
        SearchService service(100);
        CCGoogleSearch search;
        prepare(search, service);
        search.setSearchString(QStringLiteral("many"));
        search.feachNextTuples();
        ASSERT_EVENTUALLY_EQ(search.itemCount(), 64);
        // A ninth page would be asked for as the eighth arrives, and keep the
        // search in use until it came.
        ASSERT_EVENTUALLY(!search.isInUse());
        EXPECT_EQ(service.pageStarts(), (QList<int>{0, 8, 16, 24, 32, 40, 48, 56}));
        EXPECT_EQ(search.itemCount(), 64);
    }
}

TEST_F(InternetSearch, OnePageAtATimeAndStopCancelsEverything)
{
    {
        SearchService service(16);
        // The first page stays unanswered, which keeps the search in use while more pages are
        // asked for.
        service.holdPages = true;
        CCGoogleSearch search;
        prepare(search, service);
        search.setSearchString(QStringLiteral("one"));
        search.feachNextTuples();
        search.feachNextTuples();
        ASSERT_EVENTUALLY_EQ(service.pageStarts().size(), 1);
        search.feachNextTuples();
        plenwick::test::drainEvents();
        EXPECT_EQ(service.pageStarts().size(), 1) << "no second page while one runs";
        service.releaseHeldReplies();
        ASSERT_EVENTUALLY_EQ(search.itemCount(), 8);
        // A full page asks for the next one at once; stop cancels it.
        ASSERT_EVENTUALLY_EQ(service.pageStarts().size(), 2);
        // That one is asked for only once the first has arrived: a page asked
        // for while the first ran would have reached the service before it.
        EXPECT_EQ(service.pageStarts(), (QList<int>{0, 8})) << "no second page while one runs";
        search.stop();
        EXPECT_FALSE(search.isInUse());
        // The flag is cleared before the release, so the new pages below are answered at once. The
        // replies already held need the release as well, since the flag is read when a request
        // comes in.
        service.holdPages = false;
        service.releaseHeldReplies();
        // The cancelled reply was sent before the page asked for now, which
        // adds its own eight and asks for a last, empty one.
        search.feachNextTuples();
        // The cancelled page began at 8 and added nothing, so the search asks for 8 again. That
        // page is full, so it is followed by 16, which comes back empty and ends the search.
        ASSERT_EVENTUALLY_EQ(service.pageStarts(), (QList<int>{0, 8, 8, 16}));
        ASSERT_EVENTUALLY(!search.isInUse());
        EXPECT_EQ(search.itemCount(), 16) << "the cancelled page added nothing";

        // A new text starts again from the first result.
        search.setSearchString(QStringLiteral("two"));
        EXPECT_EQ(search.itemCount(), 0);
        EXPECT_EQ(search.current(), 0u);
    }
    arrived.clear();
    {
        SearchService service(5);
        service.holdThumbnails = true;
        CCGoogleSearch search;
        prepare(search, service);
        search.setSearchString(QStringLiteral("three"));
        search.feachNextTuples();
        ASSERT_EVENTUALLY_EQ(search.itemCount(), 5);
        // One page and five thumbnails. Five results are a short page, so no second one is
        // requested.
        ASSERT_EVENTUALLY_EQ(service.requestCount(), 6);
        search.stop();
        for (const auto& item : search.parsedItems())
            EXPECT_FALSE(item->isLoading());
        service.holdThumbnails = false;
        service.releaseHeldReplies();
        // A thumbnail asked for after the release arrives after the stopped
        // ones would have: it is the only one handed on.
        CCGoogleSearchItem* first = search.parsedItems()[0].get();
        // Item 0 has an even number, so its thumbnail is a real picture.
        first->startLoading();
        ASSERT_EVENTUALLY_EQ(arrived.size(), 1);
        plenwick::test::drainEvents();
        EXPECT_EQ(arrived, QList<CCGoogleSearchItem*>{first}) << "stopped thumbnails hand nothing on";
    }
}

TEST_F(InternetSearch, BadRepliesAndUnsafeServicesGiveNoResults)
{
    SearchService service(8);
    CCGoogleSearch search;
    prepare(search, service);
    // The bodies fail at three depths: no JSON at all, no result object, and a list whose entries
    // are not objects. Each has to count as a finished page without results, or the search would
    // stay in use.
    for (const QByteArray& body :
         {QByteArray("<html>busy</html>"), QByteArray(R"({"responseData":null})"),
          QByteArray(R"({"responseData":{"results":[1,"two",null]}})")}) {
        SCOPED_TRACE(body.data());
        service.pageBody = body;
        // A new text makes the search start again from the first result, so each round sends a
        // request of its own.
        search.setSearchString(QString::fromUtf8(body));
        search.feachNextTuples();
        ASSERT_EVENTUALLY_EQ(service.pageStarts().size(), 1);
        ASSERT_EVENTUALLY(!search.isInUse());
        EXPECT_EQ(search.itemCount(), 0);
        // Emptied so that the next round, and the check after the loop, count from zero.
        service.requests.clear();
    }

    // A service that is not https is refused: nothing is asked.
    QUrl plain = service.url();
    plain.setScheme(QStringLiteral("http"));
    // The refused address also replaces the good one set before. The service URL is then invalid,
    // and a later search does not fall back on the old server.
    search.setServiceURL(plain);
    EXPECT_FALSE(search.serviceURL().isValid());
    search.feachNextTuples();
    EXPECT_FALSE(search.isInUse());
    // A request made afterwards through the same client reaches the service
    // after anything the refused search would have asked.
    std::unique_ptr<QNetworkReply> after(search.get(service.url(QStringLiteral("/after"))));
    ASSERT_EVENTUALLY(after->isFinished());
    ASSERT_EQ(service.requestCount(), 1);
    EXPECT_EQ(service.requests.front().target, "/after");
}

// ---- Keyword sheet -----------------------------------------------------------------------

namespace {

class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    // QDesktopServices calls the slot by its name, so the class needs Q_OBJECT, and the generated
    // moc file has to be included at the end of this source.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

TEST(InternetKeywordSheet, OkSearchesTheWebForTheWordsAndCancelForNothing)
{
    platform::UserDefaults::standardUserDefaults().setBool(false, "NeedShowGoogleImageSearchAlert");
    LinkCatcher catcher;
    // The handler is global and points to a local object. It has to be removed before the test
    // ends, or a later link would call an object that is gone.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QWidget window;
    window.show();
    // What the document window does when the sheet ends.
    const auto end = [](int code, const QString& words) {
        if (code >= 1)
            CCEnvironment::gotoGoogleImageSearch(words);
    };
    // Opens a new sheet for each run, types the words and clicks the button with the given label.
    // The events are processed before returning, so that what the click queued is done before the
    // caller looks at the caught links. The ASSERT leaves the lambda, not the test.
    const auto run = [&](const QString& words, const char* button) {
        CCSearchInternetPanelController* sheet =
            CCSearchInternetPanelController::openOn(&window, end);
        ASSERT_TRUE(sheet->isVisible());
        sheet->findChild<QLineEdit*>()->setText(words);
        for (QPushButton* b : sheet->findChildren<QPushButton*>()) {
            if (b->text() == QLatin1String(button))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    };
    run(QStringLiteral("red car"), "Cancel");
    EXPECT_TRUE(catcher.opened.isEmpty());
    run(QStringLiteral("red car"), "OK");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(catcher.opened[0].toEncoded().contains("q=red%20car"))
        << catcher.opened[0].toString().toStdString();
    run(QString(), "OK");
    ASSERT_EQ(catcher.opened.size(), 2) << "an empty text searches for nothing in particular";
    // The "&" directly after "q=" shows an empty value that is followed by another parameter.
    EXPECT_TRUE(catcher.opened[1].toEncoded().contains("q=&"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(InternetKeywordSheet, TheFieldsInternetModeSearchesTheWebThenTheCollection)
{
    platform::UserDefaults::standardUserDefaults().setBool(false, "NeedShowGoogleImageSearchAlert");
    LinkCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    CCPictBrowserView browser;
    CCSearchField* field = browser.searchField();
    // Choosing "Internet" in the mode menu searches the words at once.
    field->setText(QStringLiteral("red car"));
    // This one call has to open the link, put the cell back to its collection action and run the
    // search in the collection, all before it returns.
    field->searchCell().switchToInternet();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(catcher.opened[0].toEncoded().contains("q=red%20car"));
    EXPECT_EQ(field->searchCell().action(), CCSearchFieldCell::kCollectionAction);
    EXPECT_EQ(browser.lastSearch(), QStringLiteral("red car")) << "the collection searched too";
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// ---- Map sheet ---------------------------------------------------------------------------

namespace {

// Stands in for the document: it answers with texts set by the test and records what the sheet
// inserts. A category without an entry gives an empty string, which the sheet takes as "not filled
// in". The page of 252 by 144 puts the centre at (126, 72).
class FakeMapHost : public MapSheetHost
{
public:
    QWidget* sheetWindow() const override { return window; }
    QString cardText(int category) const override { return card.value(category); }
    QString personText(int category) const override { return person.value(category); }
    QSizeF pageSize() const override { return {252, 144}; }
    void insertImage(const platform::Image& image, const QPointF& centre) override
    {
        inserted.append({image, centre});
    }
    void setUndoActionName(const QString& name) override { undoName = name; }

    QWidget* window = nullptr;
    QMap<int, QString> card;
    QMap<int, QString> person;
    QList<QPair<platform::Image, QPointF>> inserted;
    QString undoName;
};

class MapSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
        window.show();
        host.window = &window;
        // The body is a valid picture whatever the status is, so in the error test the status
        // alone has to make the load fail.
        server.setHandler([this](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Reply reply;
            reply.status = status;
            reply.contentType = "image/png";
            reply.body = png({500, 300}, Qt::yellow);
            reply.hold = hold;
            return reply;
        });
        auto bridge = std::make_unique<StaticMapBridge>();
        bridge->setSslConfiguration(server.trustingConfiguration());
        // The template points at the local server. The words in braces are the places where the
        // bridge puts its values.
        EXPECT_TRUE(bridge->setURLTemplate(
            server.url(QString()).toString() +
            QStringLiteral("/map?center={address}&zoom={zoom}&size={width}x{height}")));
        // The sheet keeps using the host and the window. It is declared last in the fixture, so it
        // is destroyed before them.
        sheet = std::make_unique<CGoogleMapsBrowserController>(&host, std::move(bridge), &window);
    }

    // Gives the address as the service would read it, fully decoded, so it can be compared with
    // the text on the card. At least one request must have arrived, since back() of an empty list
    // is undefined.
    QString requestedCentre() const
    {
        const QByteArray target = server.requests.back().target;
        return QUrlQuery(QUrl::fromEncoded(target).query())
            .queryItemValue(QStringLiteral("center"), QUrl::FullyDecoded);
    }

    QWidget window;
    FakeMapHost host;
    LoopbackHttpsServer server;
    int status = 200;
    bool hold = false;
    std::unique_ptr<CGoogleMapsBrowserController> sheet;
};

} // namespace

// Each address line is chosen by itself: the card's text if there is one, otherwise the person's.
// With category 5 on the card and 6 only on the person, the result mixes the two. A line break
// becomes a space.
TEST_F(MapSheet, TheAddressComesFromTheCardLineByLineElseThePerson)
{
    EXPECT_EQ(sheet->getAddressFromDocument(), QString());
    host.card[5] = QStringLiteral("12 Harbour Row\nUnit 4");
    host.person[5] = QStringLiteral("1 Person Street");
    host.person[6] = QStringLiteral("Porthaven 40210");
    EXPECT_EQ(sheet->getAddressFromDocument(), "12 Harbour Row Unit 4 Porthaven 40210");
    host.card[6] = QStringLiteral("Card City");
    EXPECT_EQ(sheet->getAddressFromDocument(), "12 Harbour Row Unit 4 Card City");
    host.card.clear();
    host.person.remove(5);
    EXPECT_EQ(sheet->getAddressFromDocument(), "Porthaven 40210");
    host.person.clear();
    // An empty address is replaced by the placeholder, so the field shows some text.
    sheet->setAddress(sheet->getAddressFromDocument());
    EXPECT_EQ(sheet->address(), CGoogleMapsBrowserController::kPlaceholderAddress);

    // Quotes and backslashes reach the map service as they are, and cannot
    // add parameters.
    host.card[5] = QStringLiteral(R"(5 "Old" Mill \ Yard & zoom=1)");
    sheet->startGoogleMapsBrowser();
    ASSERT_EVENTUALLY(server.requestCount() >= 1);
    EXPECT_EQ(requestedCentre(), R"(5 "Old" Mill \ Yard & zoom=1)");
    // Had the "&" in the address been sent as it is, the text after it would have become a
    // parameter of its own. The zoom is still the sheet's 13.
    EXPECT_EQ(queryNumber(server.requests.back().target, "zoom"), 13);
}

TEST_F(MapSheet, OkPutsTheArrivedMapOnThePageCentreAndOtherwiseAlerts)
{
    host.card[5] = QStringLiteral("7 Quay Street");
    hold = true;
    sheet->startGoogleMapsBrowser();
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_EVENTUALLY_EQ(server.requestCount(), 1);
    // The request has reached the server but its reply is held, so there is no map to insert. The
    // sheet alerts and stays open, and the user can press OK again later.
    sheet->catchTheMap();
    ASSERT_NE(sheet->connectionAlert(), nullptr) << "OK before the map arrived";
    EXPECT_TRUE(host.inserted.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    sheet->connectionAlert()->accept();
    // Lets the closing of the alert finish, so that connectionAlert is null when it is checked
    // below.
    QCoreApplication::processEvents();

    // The first request is answered now; the alert has not cancelled it.
    server.releaseHeldReplies();
    ASSERT_EVENTUALLY(sheet->isMapLoaded());
    EXPECT_EQ(sheet->connectionAlert(), nullptr);
    sheet->catchTheMap();
    ASSERT_EQ(host.inserted.size(), 1);
    const auto& [image, centre] = host.inserted.front();
    EXPECT_EQ(image.size(), QSizeF(500, 300));
    EXPECT_EQ(centre, QPointF(126, 72));
    // The image is named by a prefix and the URL it was loaded from, with the address still
    // encoded.
    EXPECT_TRUE(image.name().startsWith("PREFIX_URL_NEED_LOAD https://127.0.0.1:"))
        << image.name().toStdString();
    EXPECT_TRUE(image.name().contains("center=7%20Quay%20Street"));
    EXPECT_EQ(host.undoName, "Insert");
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(MapSheet, AServerErrorAlertsAndUnsafeTemplatesAreRefused)
{
    status = 500;
    host.card[5] = QStringLiteral("7 Quay Street");
    sheet->startGoogleMapsBrowser();
    ASSERT_EVENTUALLY(sheet->connectionAlert() != nullptr);
    EXPECT_FALSE(sheet->isMapLoaded());
    EXPECT_EQ(sheet->connectionAlert()->text(), "Unable to connect to the Google Maps server.");

    StaticMapBridge bridge;
    // A template has to use https and contain the address placeholder. A refused one is not
    // stored, so the bridge still reports that it has no service.
    EXPECT_FALSE(bridge.setURLTemplate(QStringLiteral("http://maps.example/m?c={address}")));
    EXPECT_FALSE(bridge.setURLTemplate(QStringLiteral("https://maps.example/m?c=fixed")));
    EXPECT_FALSE(bridge.hasService());
    EXPECT_TRUE(bridge.setURLTemplate(QStringLiteral("https://maps.example/m?c={address}")));
    bridge.goToAddress(QString(10000, QLatin1Char('a')), 13, false);
    EXPECT_EQ(bridge.address().size(), 500) << "a long address is cut before it is sent";
}

#include "InternetPicturesTest.moc"
