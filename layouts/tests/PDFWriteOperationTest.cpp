// The background PDF writer, read back with poppler: pages and their boxes,
// cancel and failures that leave the target alone, one export at a time,
// and the document information.

#include "drawing/CDDDrawer.h"
#include "layouts/CCPDFExportProgress.h"
#include "layouts/CCPDFWriteOperation.h"
#include "layouts/CCRenderingView.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "model/CQVDocument.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <poppler-qt6.h>
#include <stdexcept>

namespace {

using plenwick::test::tempPath;

// Passes a view through, and on one page cancels the export or throws.
class Interfering : public Printable
{
public:
    // Both acts take effect after the inner view has drawn the page, so the export is stopped with
    // that page's content already produced.
    enum class Act
    {
        Cancel,
        Throw,
    };
    Interfering(Printable& inner, CCPDFExportProgress& progress, int page, Act act)
        : m_inner(inner)
        , m_progress(progress)
        , m_page(page)
        , m_act(act)
    {}
    bool knowsPageRange(int& first, int& count) override
    {
        return m_inner.knowsPageRange(first, count);
    }
    // The wrapper notes the page number here because drawRect is handed a rectangle alone. It
    // relies on the export asking for a page's rectangle before drawing that page.
    QRectF rectForPage(int page) override
    {
        m_current = page;
        return m_inner.rectForPage(page);
    }
    QPointF locationOfPrintRect(const QRectF& rect) override
    {
        return m_inner.locationOfPrintRect(rect);
    }
    void preparePage(int page) override { m_inner.preparePage(page); }
    // Draws first and interferes afterwards. With page 2 and Act::Throw, the call for page 1
    // returns normally and the exception leaves the call for page 2.
    void drawRect(QPainter& painter, const QRectF& rect) override
    {
        m_inner.drawRect(painter, rect);
        if (m_current != m_page)
            return;
        // A cancel returns normally and has to be noticed through the progress object, while the
        // exception unwinds into the running operation. The two acts thus cover two different ways
        // out of the page loop.
        if (m_act == Act::Cancel)
            m_progress.cancel();
        else
            throw std::runtime_error("broken object");
    }

private:
    // Both references are borrowed and must outlive the wrapper. The progress has to be the same
    // object that is passed to run(), or the cancel would not reach the export.
    Printable& m_inner;
    CCPDFExportProgress& m_progress;
    int m_page;
    Act m_act;
    // Zero matches neither of the pages used in the tests, so nothing happens before rectForPage
    // has been called.
    int m_current = 0;
};

// Holds a document, a drawer and a two-page view for the tests, which export the view itself or an
// Interfering wrapper around it.
class PDFWriteOperationTest : public imposition::ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        doc = std::make_unique<CQVDocument>();
        // The document has the bare card size. The frame below adds the bleed at both ends, 252 +
        // 2 * 9 = 270 and 144 + 2 * 9 = 162, and these are the numbers the page boxes are compared
        // with.
        doc->setDocumentSizeX(252, 0, false);
        doc->setDocumentSizeY(144, 0, false);
        // The card plus a bleed of 9 on every side.
        view = CCRenderingView::initWithFrame(QRectF(0, 0, 270, 162), doc.get(), 9, true, 0,
                                              std::nullopt, false, &drawer);
    }
    void TearDown() override
    {
        // The view was built on a raw pointer to the document, so it goes first.
        view.reset();
        doc.reset();
        ImpositionFixture::TearDown();
    }
    static std::unique_ptr<Poppler::Document> read(const QString& path)
    {
        return Poppler::Document::load(path);
    }
    // The operation is a local object and is gone when this returns. The checks that
    // currentOperation() is null after a run depend on that.
    bool run(Printable& printable, const QString& path, CCPDFExportProgress& progress,
             const PrintSettings& info = PrintSettings(), QString* error = nullptr)
    {
        auto operation = CCPDFWriteOperation::operationWithView(printable, path, info);
        const bool ok = operation->runOperation(progress);
        // The message belongs to the operation, so it is copied out before the operation ends.
        if (error)
            *error = operation->lastError();
        return ok;
    }

    std::unique_ptr<CQVDocument> doc;
    // Declared before the view, which keeps its address, so the drawer is destroyed after it.
    CDDDrawer drawer{false};
    std::unique_ptr<CCRenderingView> view;
};

TEST_F(PDFWriteOperationTest, EveryPageIsWrittenWithTheCardAndBleedAsItsBox)
{
    const QString path = tempPath(QStringLiteral("card.pdf"));
    CCPDFExportProgress progress;
    ASSERT_TRUE(run(*view, path, progress));
    // After a full run the range is 1 to 2 and the current page stays on the last one instead of
    // being reset.
    EXPECT_EQ(progress.lowPageNumber(), 1);
    EXPECT_EQ(progress.highPageNumber(), 2);
    EXPECT_EQ(progress.currentPageNumber(), 2);
    EXPECT_EQ(CCPDFWriteOperation::currentOperation(), nullptr);

    std::unique_ptr<Poppler::Document> pdf = read(path);
    ASSERT_TRUE(pdf);
    // Stops the test on a wrong count, since the loop below dereferences the pages without
    // checking them.
    ASSERT_EQ(pdf->numPages(), 2);
    for (int i = 0; i < 2; ++i) {
        const QSizeF size = pdf->page(i)->pageSizeF();
        // One point of tolerance allows for rounding of the box but still catches a lost bleed,
        // which would give 252 by 144.
        EXPECT_NEAR(size.width(), 270, 1.0);
        EXPECT_NEAR(size.height(), 162, 1.0);
    }
    // No temporary file stays beside the target.
    EXPECT_EQ(QDir(plenwick::test::tempDir()).entryList(QDir::Files), QStringList{"card.pdf"});
}

TEST_F(PDFWriteOperationTest, OnlyTheVisiblePageIsWrittenWhenOneIsSet)
{
    view->setRenderVisiblePage(2);
    const QString path = tempPath(QStringLiteral("back.pdf"));
    CCPDFExportProgress progress;
    ASSERT_TRUE(run(*view, path, progress));
    // The progress keeps the view's own numbering, so the range is 2 to 2 although the file holds
    // a single page.
    EXPECT_EQ(progress.lowPageNumber(), 2);
    EXPECT_EQ(progress.highPageNumber(), 2);
    std::unique_ptr<Poppler::Document> pdf = read(path);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->numPages(), 1);
}

TEST_F(PDFWriteOperationTest, CancelOrAFailingPageLeavesAnExistingFileUntouched)
{
    struct Case
    {
        const char* name;
        Interfering::Act act;
        int page;
    };
    // The cancel comes on the first page and the throw on the last, so a stop is tried both early
    // and after a whole page has been written.
    for (const Case c : {Case{"cancel on page 1", Interfering::Act::Cancel, 1},
                         Case{"throw on page 2", Interfering::Act::Throw, 2}}) {
        SCOPED_TRACE(c.name);
        for (const bool existing : {false, true}) {
            // Page and flag make the name, the flag as 0 or 1, so the four rounds use 1-0.pdf,
            // 1-1.pdf, 2-0.pdf and 2-1.pdf and do not disturb one another.
            const QString path = tempPath(QStringLiteral("%1-%2.pdf").arg(c.page).arg(existing));
            const QByteArray before = "%PDF-1.4 a good export of before\n";
            if (existing) {
                // The block's end closes the file and flushes the bytes before the export starts.
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(before);
            }
            CCPDFExportProgress progress;
            Interfering printable(*view, progress, c.page, c.act);
            QString error;
            EXPECT_FALSE(run(printable, path, progress, PrintSettings(), &error));
            // A cancel leaves a message too, not just a failure.
            EXPECT_FALSE(error.isEmpty());
            if (existing) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), before);
            } else {
                EXPECT_FALSE(QFile::exists(path));
            }
            // The next round needs the slot free, because creating an operation while another
            // exists throws.
            EXPECT_EQ(CCPDFWriteOperation::currentOperation(), nullptr);
        }
    }
    // Nothing but the files made by the test is left in the folder.
    EXPECT_EQ(QDir(plenwick::test::tempDir()).entryList(QDir::Files).size(), 2);
}

TEST_F(PDFWriteOperationTest, ATargetThatCannotBeWrittenIsReported)
{
    const QString folder = tempPath(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The first target lacks its parent folder, the second is itself a folder; both have to end in
    // the same kind of message.
    for (const QString& path : {tempPath(QStringLiteral("missing/card.pdf")), folder}) {
        SCOPED_TRACE(qPrintable(path));
        CCPDFExportProgress progress;
        QString error;
        EXPECT_FALSE(run(*view, path, progress, PrintSettings(), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("cannot be written"))) << qPrintable(error);
    }
}

TEST_F(PDFWriteOperationTest, OnlyOneExportExistsAtATime)
{
    // Creating the operation takes the slot; it does not have to be running.
    auto first = CCPDFWriteOperation::operationWithView(*view, tempPath(QStringLiteral("a.pdf")),
                                                        PrintSettings());
    EXPECT_EQ(CCPDFWriteOperation::currentOperation(), first.get());
    EXPECT_THROW(CCPDFWriteOperation::operationWithView(*view, tempPath(QStringLiteral("b.pdf")),
                                                        PrintSettings()),
                 CCPDFWriteOperationExistsException);
    // An operation dropped without running frees the slot.
    first.reset();
    // The returned operation is a temporary that dies at the end of the statement, so the slot is
    // free again for later tests.
    EXPECT_NO_THROW(CCPDFWriteOperation::operationWithView(*view, tempPath(QStringLiteral("b.pdf")),
                                                           PrintSettings()));
}

TEST_F(PDFWriteOperationTest, InformationHoldsTheTitleAndCreatorAndTheMetadataTheAuthor)
{
    {
        const QString path = tempPath(QStringLiteral("plain.pdf"));
        CCPDFExportProgress progress;
        ASSERT_TRUE(run(*view, path, progress));
        std::unique_ptr<Poppler::Document> pdf = read(path);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->info(QStringLiteral("Creator")), QStringLiteral("Plenwick"));
        // The writer always writes a title entry; without a title it is empty.
        EXPECT_TRUE(pdf->info(QStringLiteral("Title")).isEmpty());
        EXPECT_FALSE(pdf->infoKeys().contains(QStringLiteral("Author")));
        EXPECT_FALSE(pdf->metadata().contains(QStringLiteral("dc:creator")));
    }
    {
        const QString path = tempPath(QStringLiteral("named.pdf"));
        PrintSettings info;
        // The angle brackets and the ampersand test the escaping: the information entry must give
        // them back as typed, while the XML metadata must hold them as entities.
        info.dictionary.insert(PrintSettings::kDocumentTitle, QStringLiteral("Card <Front> & Back"));
        info.dictionary.insert(PrintSettings::kDocumentAuthor, QStringLiteral("Ada Lovelace"));
        CCPDFExportProgress progress;
        ASSERT_TRUE(run(*view, path, progress, info));
        std::unique_ptr<Poppler::Document> pdf = read(path);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->info(QStringLiteral("Title")), QStringLiteral("Card <Front> & Back"));
        EXPECT_EQ(pdf->info(QStringLiteral("Creator")), QStringLiteral("Plenwick"));
        const QString xmp = pdf->metadata();
        EXPECT_TRUE(xmp.contains(QStringLiteral("<rdf:li>Ada Lovelace</rdf:li>"))) << qPrintable(xmp);
        EXPECT_TRUE(xmp.contains(QStringLiteral("Card &lt;Front&gt; &amp; Back")));
    }
}

} // namespace
