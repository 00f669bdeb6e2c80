// Template previews: the size and look of a drawn side, the PNG cache in the
// user's cache folder (which sides get a file, when a template is read again
// and when not), damaged templates, and the named pictures of the template
// list.

#include "document/tests/DocumentTestSupport.h"
#include "objects/CQVText.h"
#include "platform/image/ImageRegistry.h"

#include <QDateTime>
#include <QImageReader>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace doctest;

// A pixel of the drawn paper away from the template's text: the card point
// (230, 120) at the scale of a 252-point card fitted to 205.
const QPoint kPaperPixel(188, 99);

// Sets the modification date of a file or folder.
void setDate(const QString& path, const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(ms / 1000);
    times[0].tv_nsec = times[1].tv_nsec = long(ms % 1000) * 1000000L;
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

class TemplatePreviewTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir(cache).removeRecursively();
        platform::ImageRegistry::releaseRetained();
        QDir().mkpath(path(QStringLiteral("Classic")));
        templ = path(QStringLiteral("Classic/Blue.bcard"));
    }
    void TearDown() override
    {
        platform::ImageRegistry::releaseRetained();
        QDir(cache).removeRecursively();
        DocumentFixture::TearDown();
    }

    // A 252 x 144 template with a text on the chosen sides.
    void saveTemplate(bool front, bool back, QColor paper = Qt::white)
    {
        CDocument document;
        CQVDocument* model = document.qvDocument();
        model->setDocumentSizeX(252, 0, false);
        model->setDocumentSizeY(144, 0, false);
        model->setColor(CDDColor(paper));
        for (int side = 0; side < 2; ++side) {
            if (side == 0 ? !front : !back)
                continue;
            auto* text = new CQVText(20, 40, 200, 40, nullptr, false);
            text->SetString(CDDString(QStringLiteral("Side %1").arg(side)));
            model->AddObject(text, side, false, false, 0, nullptr);
        }
        if (QFileInfo::exists(templ))
            QDir(templ).removeRecursively();
        QString error;
        ASSERT_TRUE(document.saveAs(templ, type(), &error)) << error.toStdString();
    }
    void dateTemplate(const QDateTime& date)
    {
        setDate(templ + QStringLiteral("/doc.thread"), date);
        setDate(templ, date);
    }
    QString file(int side) const { return CDocument::previewFilePath(templ, side); }
    static platform::Image imageOf(const QVariant& entry)
    {
        return entry.toMap().value(QStringLiteral("Image")).value<platform::Image>();
    }

    QString cache;
    QString templ;
};

TEST_F(TemplatePreviewTest, ASideIsFittedToItsLongerEdgeWithARimAndShowsThePaper)
{
    const QSizeF size = CDocument::previewImageSize(QSizeF(252, 144), 205);
    EXPECT_DOUBLE_EQ(size.width(), 209.0);
    EXPECT_NEAR(size.height(), 121.14, 0.01);
    // An upright card is fitted by its height.
    EXPECT_NEAR(CDocument::previewImageSize(QSizeF(144, 252), 205).width(), 121.14, 0.01);
    EXPECT_TRUE(CDocument::previewImageSize(QSizeF(0, 144), 205).isEmpty());

    CQVDocument model;
    model.setDocumentSizeX(252, 0, false);
    model.setDocumentSizeY(144, 0, false);
    model.setColor(CDDColor(QColor(255, 0, 0)));
    const platform::Image at72 = CDocument::createImageWithqvDocument(model, 0, 72, 205);
    ASSERT_FALSE(at72.isNull());
    EXPECT_DOUBLE_EQ(at72.size().width(), 209.0);
    EXPECT_NEAR(at72.size().height(), 121.14, 0.01);
    EXPECT_EQ(at72.pixelSize(), QSize(209, 122));
    const QColor centre = at72.pixels().pixelColor(104, 60);
    EXPECT_EQ(centre, QColor(255, 0, 0));
    // The resolution gives more pixels, not a larger picture.
    const platform::Image at144 = CDocument::createImageWithqvDocument(model, 0, 144, 205);
    EXPECT_EQ(at144.size(), at72.size());
    EXPECT_EQ(at144.pixelSize(), QSize(418, 243));

    // The card outline cuts the hole of a disc card out of the paper.
    model.setInnerDiameter(15);
    const QImage holed = CDocument::createImageWithqvDocument(model, 0, 72, 205).pixels();
    EXPECT_LT(holed.pixelColor(104, 60).alpha(), 40);
    EXPECT_EQ(holed.pixelColor(60, 60), QColor(255, 0, 0));
}

TEST_F(TemplatePreviewTest, OnlyTheSidesWithObjectsGetPictureFiles)
{
    struct Case
    {
        bool front, back;
        int images;
        bool frontFile, backFile;
    } cases[] = {
        {true, false, 1, true, false},
        {true, true, 2, true, true},
        {false, true, 1, false, true},
        // Both empty: the empty front is drawn all the same.
        {false, false, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "front " << c.front << " back " << c.back);
        QDir(cache).removeRecursively();
        saveTemplate(c.front, c.back);
        const QVariantList previews = CDocument::documentPreviewsDataWithPath(templ);
        ASSERT_EQ(previews.size(), c.images);
        const QSizeF size = imageOf(previews.front()).size();
        EXPECT_DOUBLE_EQ(std::max(size.width(), size.height()), 209.0);
        EXPECT_EQ(QFileInfo::exists(file(0)), c.frontFile);
        EXPECT_EQ(QFileInfo::exists(file(1)), c.backFile);
    }
    EXPECT_EQ(file(1), cache + QStringLiteral("/Classic Preview.cache/Blue.bcard Preview 1.png"));
    // The files are PNG pictures of the drawn sides.
    QImageReader reader(file(0));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(209, 122));
}

TEST_F(TemplatePreviewTest, AFreshCacheIsNotReadAgainAndANewerTemplateIsRedrawn)
{
    const QDateTime now = QDateTime::currentDateTime();
    saveTemplate(true, false, Qt::red);
    dateTemplate(now.addSecs(-7200));
    ASSERT_EQ(CDocument::documentPreviewsDataWithPath(templ).size(), 1);
    const QDateTime drawn = QFileInfo(file(0)).lastModified();

    // The template is not read while its pictures are not older: a damaged
    // "doc.thread" with the old date still gives the cached picture.
    writeAll(templ + QStringLiteral("/doc.thread"), "not a property list");
    dateTemplate(now.addSecs(-7200));
    QVariantList previews = CDocument::documentPreviewsDataWithPath(templ);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(imageOf(previews.front()).pixels().pixelColor(kPaperPixel), QColor(Qt::red));
    CDocument::createDocumentPreviewsWithPath(templ);
    EXPECT_EQ(QFileInfo(file(0)).lastModified(), drawn);

    // The template changed after its pictures were drawn: it gains a back,
    // and both sides are drawn again from it.
    saveTemplate(true, true, Qt::green);
    setDate(file(0), now.addSecs(-3600));
    previews = CDocument::documentPreviewsDataWithPath(templ);
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(imageOf(previews.front()).pixels().pixelColor(kPaperPixel), QColor(Qt::green));
    EXPECT_TRUE(QFileInfo::exists(file(1)));

    // Its back is emptied again: the old back picture goes with it.
    saveTemplate(true, false, Qt::green);
    setDate(file(0), now.addSecs(-3600));
    setDate(file(1), now.addSecs(-3600));
    CDocument::createDocumentPreviewsWithPath(templ);
    EXPECT_GT(QFileInfo(file(0)).lastModified(), now.addSecs(-3600));
    EXPECT_FALSE(QFileInfo::exists(file(1)));
    EXPECT_EQ(CDocument::documentPreviewsDataWithPath(templ).size(), 1);
}

TEST_F(TemplatePreviewTest, ADamagedTemplateGivesNoPictureAndNoFile)
{
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\xff\xfe\x00garbage", 10), QByteArray("<plist><array/></plist>")}) {
        QDir(templ).removeRecursively();
        writeAll(templ + QStringLiteral("/doc.thread"), bytes);
        EXPECT_TRUE(CDocument::documentPreviewsDataWithPath(templ).isEmpty());
        CDocument::createDocumentPreviewsWithPath(templ);
        EXPECT_TRUE(CDocument::documentPreviewWithPath(templ, 0).isNull());
        EXPECT_FALSE(QFileInfo::exists(file(0)));
    }
    EXPECT_TRUE(CDocument::documentPreviewsDataWithPath(path(QStringLiteral("gone.bcard"))).isEmpty());
    EXPECT_TRUE(CDocument::documentPreviewWithPath(QString(), 0).isNull());
}

TEST_F(TemplatePreviewTest, TheTemplateListsPicturesAreKeptByName)
{
    saveTemplate(true, false);
    const platform::Image front = CDocument::documentPreviewWithPath(templ, 0);
    ASSERT_FALSE(front.isNull());
    EXPECT_DOUBLE_EQ(front.size().width(), 299.0);
    EXPECT_EQ(front.name(), templ + QStringLiteral(" 0"));
    // Found again by name without reading the template.
    writeAll(templ + QStringLiteral("/doc.thread"), "damaged");
    EXPECT_TRUE(CDocument::documentPreviewWithPath(templ, 0).isSameImage(front));
    EXPECT_TRUE(CDocument::documentPreviewWithPath(templ, 1).isNull());
}

} // namespace
