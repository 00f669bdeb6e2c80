#include "drawing/CImageURL.h"

#include "drawing/CDDPicture.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "drawing/tests/PictureTestServer.h"
#include "drawing/tests/PictureTestSupport.h"
#include "platform/image/ImageRegistry.h"
#include "tests/support/Waits.h"

#include <memory>

namespace {

using picturetest::LoadedWatcher;
using picturetest::TestHttpServer;
using platform::Image;

class Downloads : public picturetest::PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        ASSERT_TRUE(server.isListening());
        png = picturetest::encoded(picturetest::solid(400, 200, Qt::red), "png");
        server.route("/pic.png", {TestHttpServer::Kind::Full, png, "image/png"});
    }

    // A placeholder image 100 points square carrying the name.
    static Image placeholder(const QString& name)
    {
        const Image image = Image::fromBitmap(picturetest::solid(100, 100, Qt::gray));
        image.setName(name);
        return image;
    }

    QString needLoad(const QByteArray& path, const QByteArray& page = QByteArray()) const
    {
        QString name =
            QStringLiteral("PREFIX_URL_NEED_LOAD ") + QString::fromLatin1(server.url(path));
        if (!page.isEmpty())
            name += u' ' + QString::fromLatin1(page);
        return name;
    }

    static ::testing::AssertionResult waitUntilLoaded(const CDDPicture& picture)
    {
        return plenwick::test::waitUntil([&] { return !picture.isLoading(); },
                                         "the picture's download ended");
    }

    TestHttpServer server;
    QByteArray png;
};

TEST_F(Downloads, LoadedImageReplacesThePlaceholderAndItsBytesAreKept)
{
    LoadedWatcher watcher;
    const QString name = needLoad("/pic.png", "http://example.invalid/page");
    CDDPicture picture;
    picture.setData(placeholder(name));
    picture.setSrcRect(10, 10, 50, 50);
    ASSERT_TRUE(picture.isLoading());

    ASSERT_TRUE(waitUntilLoaded(picture));
    EXPECT_EQ(watcher.count, 1);
    EXPECT_EQ(watcher.lastObject.toString(), QString::fromLatin1(server.url("/pic.png")));
    EXPECT_EQ(picture.getData().size(), QSizeF(400, 200));
    EXPECT_EQ(picture.getData().name(), CDDPicture::loadedNameFor(name));
    EXPECT_EQ(QString::fromUtf8(picture.getWebSiteURL()),
              QStringLiteral("http://example.invalid/page"));
    // The shown part keeps its place in the larger picture.
    EXPECT_EQ(picture.getSrcRect(), QRectF(40, 20, 200, 100));

    // The bytes are in the temporary folder under the data reference, so the
    // next save stores them as they came.
    const QString ref = picture.getDataRef().getData();
    ASSERT_FALSE(ref.isEmpty());
    EXPECT_EQ(QFileInfo(ref).absolutePath(),
              QFileInfo(CCEnvironment::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(ref).fileName(), QStringLiteral("pic.png"));
    EXPECT_EQ(picturetest::readFile(ref), png);
}

TEST_F(Downloads, AnImageLoadedBeforeIsTakenWithoutARequest)
{
    const QString name = needLoad("/pic.png");
    CDDPicture first;
    first.setData(placeholder(name));
    ASSERT_TRUE(waitUntilLoaded(first));
    ASSERT_EQ(server.requestCount(), 1);

    LoadedWatcher watcher;
    CDDPicture second;
    second.setData(placeholder(name));
    EXPECT_FALSE(second.isLoading());
    EXPECT_TRUE(second.getData().isSameImage(first.getData()));
    plenwick::test::drainEvents();
    EXPECT_EQ(watcher.count, 0);
    // Had the second picture asked the server too, its request would have
    // gone out before the one of this later download.
    server.route("/after.png", {TestHttpServer::Kind::Full, png, "image/png"});
    CDDPicture after;
    after.setData(placeholder(needLoad("/after.png")));
    ASSERT_TRUE(waitUntilLoaded(after));
    EXPECT_EQ(server.requestCount(), 2) << "the picture loaded before was asked for again";
}

TEST_F(Downloads, CancellingMidwayKeepsThePlaceholder)
{
    server.route("/slow.png", {TestHttpServer::Kind::HoldOpen, png, "image/png"});
    LoadedWatcher watcher;

    // onDelete: stops loading and says so once.
    CDDPicture picture;
    const Image holder = placeholder(needLoad("/slow.png"));
    picture.setData(holder);
    ASSERT_EVENTUALLY_EQ(server.requestCount(), 1);
    picture.onDelete();
    EXPECT_FALSE(picture.isLoading());
    EXPECT_TRUE(picture.getData().isSameImage(holder));
    EXPECT_EQ(watcher.count, 1);

    // Destroying the picture: the connection goes, nobody is told, and a
    // late answer finds nothing to call.
    auto doomed = std::make_unique<CDDPicture>();
    doomed->setData(placeholder(needLoad("/slow.png")));
    ASSERT_EVENTUALLY_EQ(server.requestCount(), 2);
    doomed.reset();
    ASSERT_EVENTUALLY_EQ(server.openConnections(), 0);
    plenwick::test::drainEvents();
    EXPECT_EQ(watcher.count, 1);
}

TEST_F(Downloads, SizeCapAndNonImageAnswersKeepThePlaceholder)
{
    CImageURL::Limits limits;
    limits.maxBytes = 100000;
    CImageURL::setLimits(limits);
    server.route("/endless.png", {TestHttpServer::Kind::Endless, {}, "image/png"});
    server.route("/large.png", {TestHttpServer::Kind::Full, QByteArray(200000, 'x'), "image/png"});
    server.route("/text", {TestHttpServer::Kind::Full, "<html>no picture</html>", "text/html"});

    for (const QByteArray& path :
         {QByteArray("/endless.png"), QByteArray("/large.png"), QByteArray("/text")}) {
        drawingtest::MessageCapture capture;
        CDDPicture picture;
        const Image holder = placeholder(needLoad(path));
        picture.setData(holder);
        ASSERT_TRUE(picture.isLoading()) << path.constData();
        ASSERT_TRUE(waitUntilLoaded(picture)) << path.constData();
        EXPECT_TRUE(picture.getData().isSameImage(holder)) << path.constData();
        EXPECT_TRUE(picture.getDataRef().isEmpty()) << path.constData();
        EXPECT_FALSE(capture.messages().isEmpty()) << path.constData();
    }
}

TEST_F(Downloads, OnlyHttpAddressesAreFetched)
{
    server.route("/to-file", {TestHttpServer::Kind::Redirect, "file:///etc/passwd"});
    const QString refused[] = {
        QStringLiteral("PREFIX_URL_NEED_LOAD file:///etc/passwd"),
        QStringLiteral("PREFIX_URL_NEED_LOAD ftp://127.0.0.1/pic.png"),
        QStringLiteral("PREFIX_URL_NEED_LOAD not-an-address"),
        QStringLiteral("PREFIX_URL_NEED_LOAD"),
    };
    for (const QString& name : refused) {
        CDDPicture picture;
        picture.setData(placeholder(name));
        EXPECT_FALSE(picture.isLoading()) << name.toStdString();
    }

    // A redirect away from http is not followed; one to http is.
    drawingtest::MessageCapture capture;
    CDDPicture picture;
    const Image holder = placeholder(needLoad("/to-file"));
    picture.setData(holder);
    ASSERT_TRUE(waitUntilLoaded(picture));
    EXPECT_TRUE(picture.getData().isSameImage(holder));
    EXPECT_EQ(server.requestCount(), 1);

    server.route("/moved", {TestHttpServer::Kind::Redirect, server.url("/pic.png")});
    CDDPicture moved;
    moved.setData(placeholder(needLoad("/moved")));
    ASSERT_TRUE(waitUntilLoaded(moved));
    EXPECT_EQ(moved.getData().size(), QSizeF(400, 200));
}

} // namespace
