// The online order of a card: what is rendered and posted, which page is
// opened for which answer, and the private temporary folder of the order.
// The upload is a fake that reads the posted PDF back with poppler.

#include "DocumentTestSupport.h"

#include "document/IOnlineOrder.h"
#include "layouts/PrintshopUpload.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/MultipartForm.h"
#include "tests/support/Waits.h"
#include "objects/CQVText.h"
#include "text/CDDText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <poppler-qt6.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

using namespace doctest;

// Stands in for the network: it records what was posted and answers with the reply and result the
// test has set.
struct FakeUploader : IPrintshopUploader
{
    std::function<void()> post(const QUrl& url_, const QString& filePath, const QStringList& fields_,
                               Progress progress, Done done) override
    {
        ++posts;
        url = url_;
        fields = fields_;
        path = filePath;
        QFile file(filePath);
        // The file has to be read here, during the call, because the order removes it once the
        // upload has ended.
        if (file.open(QIODevice::ReadOnly))
            pdf = file.readAll();
        // The answer is copied now, so a test that changes reply or ok afterwards does not alter a
        // transfer already under way.
        const QByteArray answer = reply;
        const bool success = ok;
        // The transfer ends later, from the event loop, as the real one does.
        QTimer::singleShot(0, [progress, done, answer, success, size = pdf.size()] {
            // The whole size is reported as sent in one step, before the end is announced. Total
            // and sent are therefore equal when the order is over.
            progress(size, size);
            done(success, answer);
        });
        // Calling the returned function only counts the cancellation; the pending answer still
        // arrives.
        return [this] { ++cancels; };
    }
    int cancels = 0;
    int posts = 0;
    QUrl url;
    QStringList fields;
    QString path;
    QByteArray pdf;
    QByteArray reply = "https://shop.example/order/1";
    bool ok = true;
};

// Keeps the calls as a list of words, so a test can check their order as well as whether they
// came.
struct FakeProgress : IOnlineOrderProgress
{
    void showPreparing(const QString& text) override { steps << QStringLiteral("preparing ") + text; }
    void showUploading(const QString&, qint64 total_) override
    {
        total = total_;
        steps << QStringLiteral("uploading");
    }
    void setBytesSent(qint64 sent_) override { sent = sent_; }
    void hide() override { steps << QStringLiteral("hidden"); }
    void setCancelHandler(std::function<void()> cancel_) override { cancel = std::move(cancel_); }
    std::function<void()> cancel;
    QStringList steps;
    qint64 total = 0;
    qint64 sent = 0;
};

class OnlineOrder : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Uploader and URL opener are static settings shared by all documents. They are in place
        // before the document is made, and both point into this fixture.
        CDocument::setPrintshopUploader(&uploader);
        CDocument::setURLOpener([this](const QUrl& url) { opened << url.toString(); });
        document = std::make_unique<CDocument>();
        CQVDocument* model = document->qvDocument();
        // A portrait card of 2 × 3.5 inches.
        model->SetLabelSizeX(144);
        model->SetLabelSizeY(252);
        // The page gets the same measures as the label, at 72 points to the inch: 2 × 72 = 144 and
        // 3.5 × 72 = 252.
        model->setDocumentSizeX(144, 0, false);
        model->setDocumentSizeY(252, 0, false);
        auto* text = new CQVText(10, 20, 120, 40, nullptr, false);
        text->SetString(CDDString(QStringLiteral("Order Me")));
        model->AddObject(text, 0, false, false, 0, nullptr);
    }
    void TearDown() override
    {
        // The shared settings are cleared first, since they refer to members of this fixture. The
        // document goes before the base class tears down what it was built on.
        CDocument::setPrintshopUploader(nullptr);
        CDocument::setURLOpener({});
        document.reset();
        DocumentFixture::TearDown();
    }
    // Orders and waits until the order is over.
    ::testing::AssertionResult order(const QVariantMap& shop,
                                     const QString& type = QStringLiteral("US"))
    {
        // Shared with the end handler, which may come after a failed wait.
        auto finished = std::make_shared<bool>(false);
        document->onlinePrintDocument(type, shop, &progress, [finished] { *finished = true; });
        // The fake answers through a timer, so the wait has to let the event loop run. A timeout
        // comes back as a failed result, which callers wrap in ASSERT_TRUE.
        return plenwick::test::waitUntil([&] { return *finished; }, "the order ended");
    }
    static QVariantMap shop(bool upload, const QString& url = QStringLiteral("https://shop.example/upload"))
    {
        QVariantMap shop{{QStringLiteral("Upload"), upload},
                         {QStringLiteral("ErrorURL"), QStringLiteral("https://shop.example/error")},
                         {QStringLiteral("Description"), QStringLiteral("Shop")}};
        // An empty address leaves the key out altogether, which gives a shop without any upload
        // address.
        if (!url.isEmpty())
            shop.insert(QStringLiteral("URL"), url);
        return shop;
    }

    FakeUploader uploader;
    FakeProgress progress;
    QStringList opened;
    std::unique_ptr<CDocument> document;
};

TEST_F(OnlineOrder, AShopWithoutUploadsIsOpenedWithoutRenderingAnything)
{
    ASSERT_TRUE(order(shop(false, QStringLiteral("https://shop.example/"))));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://shop.example/")});
    EXPECT_EQ(uploader.posts, 0);
    EXPECT_TRUE(progress.steps.isEmpty());
    // The order folder is made on demand, so its absence shows that no file was prepared at all.
    EXPECT_FALSE(QFileInfo::exists(CCEnvironment::tempPath() + QStringLiteral("/PWKTempFiles")));
}

TEST_F(OnlineOrder, APortraitCardIsPostedSidewaysWithItsSizesAndTheAnswerPageOpens)
{
    ASSERT_TRUE(order(shop(true)));
    ASSERT_EQ(uploader.posts, 1);
    EXPECT_EQ(uploader.url, QUrl(QStringLiteral("https://shop.example/upload")));
    ASSERT_EQ(uploader.fields.size(), 4);
    // Only the start of the card name is compared; the other fields are fixed. The width is the
    // long side although the card stands upright: 252 / 72 = 3.50 and 144 / 72 = 2.00, in inches
    // with two decimals.
    EXPECT_TRUE(uploader.fields[0].startsWith(QStringLiteral("cardname=%")));
    EXPECT_EQ(uploader.fields.mid(1),
              (QStringList{QStringLiteral("type=US"), QStringLiteral("width=3.50"),
                           QStringLiteral("height=2.00")}));

    // The posted file: one landscape page of the card and a 9-point bleed.
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(uploader.pdf);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 1);
    const QSizeF size = pdf->page(0)->pageSizeF();
    // The bleed counts on both sides, so 9 points add 18 to each measure and the page is 270 ×
    // 162. One point of tolerance covers rounding.
    EXPECT_NEAR(size.width(), 252 + 18, 1);
    EXPECT_NEAR(size.height(), 144 + 18, 1);

    // It lay in the private folder and is gone after the upload.
    EXPECT_TRUE(uploader.path.startsWith(CCEnvironment::tempPath() + QStringLiteral("/PWKTempFiles/")));
    // The file did exist during the post, as its bytes were read there and parsed above.
    EXPECT_FALSE(QFileInfo::exists(uploader.path));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://shop.example/order/1")});
    EXPECT_EQ(progress.total, uploader.pdf.size());
    EXPECT_EQ(progress.sent, uploader.pdf.size());
    EXPECT_EQ(progress.steps.last(), QStringLiteral("hidden"));
}

TEST_F(OnlineOrder, TheCardTravelsToTheShopAsAMultipartFormOverHttps)
{
    using plenwick::test::LoopbackHttpsServer;
    LoopbackHttpsServer server;
    ASSERT_TRUE(server.isListening());
    server.setHandler([](const LoopbackHttpsServer::Request&) {
        // The reply ends in a line break, while the address opened at the end of the test has
        // none: it is cut off before the address is used.
        return LoopbackHttpsServer::Reply{200, "text/plain", "https://shop.example/order/7\n", false};
    });
    setPrintshopUploadCAFileForTesting(QFile::encodeName(LoopbackHttpsServer::certificateFile()));
    // Null removes the fake that SetUp installed, and the order then goes through the real
    // uploader to the local server.
    CDocument::setPrintshopUploader(nullptr);

    // The result is kept and not asserted at once, because a failed ASSERT would leave the test
    // before the certificate setting is put back.
    const ::testing::AssertionResult finished =
        order(shop(true, server.url(QStringLiteral("/upload")).toString()));
    setPrintshopUploadCAFileForTesting(QByteArray());
    ASSERT_TRUE(finished);
    ASSERT_EQ(server.requestCount(), 1);
    const LoopbackHttpsServer::Request request = server.requests.first();
    EXPECT_TRUE(request.target.startsWith("/upload"));
    const QList<plenwick::test::FormPart> parts =
        plenwick::test::parseMultipartForm(request.head, request.body);
    QList<QByteArray> names;
    for (const auto& part : parts)
        names << part.name;
    // The file comes first and the four fields follow in a fixed order. The checks below rely on
    // it: part 0 is the PDF and parts 2 to 4 are type, width and height.
    EXPECT_EQ(names, (QList<QByteArray>{"cardfile", "cardname", "type", "width", "height"}));
    ASSERT_FALSE(parts.isEmpty());
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(parts[0].data);
    ASSERT_TRUE(pdf);
    EXPECT_NEAR(pdf->page(0)->pageSizeF().width(), 270, 1);
    EXPECT_NEAR(pdf->page(0)->pageSizeF().height(), 162, 1);
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[2].data, "US");
    EXPECT_EQ(parts[3].data, "3.50");
    EXPECT_EQ(parts[4].data, "2.00");
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://shop.example/order/7")});
    // The upload file is gone.
    EXPECT_TRUE(QDir(CCEnvironment::tempPath() + QStringLiteral("/PWKTempFiles"))
                    .entryList(QDir::Files)
                    .isEmpty());
}

TEST_F(OnlineOrder, AnyAnswerButOnePlainHttpsAddressOpensTheErrorPage)
{
    // The first five transfers succeed and are refused for what they answer. In the fourth, each
    // line alone would be a proper address, but there are two. The last has a proper address and
    // is refused because the transfer failed.
    const struct
    {
        QByteArray reply;
        bool ok;
    } cases[] = {
        {"javascript:alert(1)", true},
        {"http://shop.example/order/1", true},
        {"file:///etc/passwd", true},
        {"https://shop.example/a\nhttps://evil.example/", true},
        {"", true},
        {"https://shop.example/order/1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // One fixture serves all cases, so the list is emptied to hold just the page opened for
        // this case.
        opened.clear();
        uploader.reply = c.reply;
        uploader.ok = c.ok;
        ASSERT_TRUE(order(shop(true)));
        EXPECT_EQ(opened, QStringList{QStringLiteral("https://shop.example/error")});
    }
}

TEST_F(OnlineOrder, AShopThatTakesUploadsButHasNoSafeAddressPostsNothing)
{
    // Covers a missing address and one without HTTPS. The post count is never reset, so it has to
    // stay 0 through both orders.
    for (const QString& url : {QString(), QStringLiteral("http://shop.example/upload")}) {
        SCOPED_TRACE(url.toStdString());
        opened.clear();
        ASSERT_TRUE(order(shop(true, url)));
        EXPECT_EQ(uploader.posts, 0);
        EXPECT_EQ(opened, QStringList{QStringLiteral("https://shop.example/error")});
    }
}

TEST_F(OnlineOrder, OrderFilesADayOldAreRemovedAndTheFolderIsPrivate)
{
    // This first call makes the folder, so the files can be put in it. The removal is tested by
    // the second call below, once the aged files are there.
    const QString folder = CDocument::printshopTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    const auto write = [&folder](const QString& name, qint64 ageSecs) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();
        const qint64 when = QDateTime::currentSecsSinceEpoch() - ageSecs;
        // Sets access and modification time alike. It comes after the file is closed, because
        // writing would set the modification time to now again.
        struct utimbuf times{time_t(when), time_t(when)};
        EXPECT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
        return path;
    };
    // 25 hours lie just beyond the limit of one day, and the one hour of the second file lies well
    // within it.
    const QString old = write(QStringLiteral("tmp1.pdf"), 25 * 3600);
    const QString recent = write(QStringLiteral("tmp2.pdf"), 3600);
    EXPECT_EQ(CDocument::printshopTempFolder(), folder);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent));
    struct stat info{};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits; 0700 gives access to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(OrderPage, OnlyOneLineHoldingAnHttpsAddressIsOpened)
{
    EXPECT_EQ(CDocument::orderPageFromReply("https://shop.example/o/1\n"),
              QUrl(QStringLiteral("https://shop.example/o/1")));
    // The length is given because the text holds a zero byte, at which the plain constructor would
    // stop: 24 characters of address, the zero and 4 more make 29. The reply is read up to the
    // zero.
    EXPECT_EQ(CDocument::orderPageFromReply(QByteArray("https://shop.example/o/2\0junk", 29)),
              QUrl(QStringLiteral("https://shop.example/o/2")));
    // Two of these have the right scheme but no host, one holds two addresses on a line, two have
    // another scheme, and the last is not valid UTF-8.
    for (const char* reply : {"https://", "https:///path", "ftp://shop.example/", "https://a.example/ https://b",
                              "data:text/html,hi", "\xff\xfe"}) {
        SCOPED_TRACE(reply);
        EXPECT_FALSE(CDocument::orderPageFromReply(reply).isValid());
    }
}

} // namespace
