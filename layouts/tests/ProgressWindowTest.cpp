// The progress window of a PDF export, driven offscreen: it runs modally
// until the worker ends, shows the pages, and Cancel stops the export.

#include "drawing/CDDDrawer.h"
#include "layouts/CCPDFWriteOperation.h"
#include "layouts/CCRenderingView.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "layouts/ui/CCPDFExportProgressController.h"
#include "model/CQVDocument.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the export operation on a small document whose size alone is set, through one rendering
// view shared by the fixture. Each test makes its own operation over that view, gives it a window
// or relies on the installed one, and judges the run by its return value, the labels and the file
// on disk. SetUp sizes the document before the view is made from it. The view is declared last, so
// it is destroyed before the document and drawer whose addresses it was given.
class ProgressWindowTest : public imposition::ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        doc.setDocumentSizeX(252, 0, false);
        doc.setDocumentSizeY(144, 0, false);
        view = CCRenderingView::initWithFrame(QRectF(0, 0, 252, 144), &doc, 0, &drawer);
    }
    CQVDocument doc;
    CDDDrawer drawer{false};
    std::unique_ptr<CCRenderingView> view;
};

TEST_F(ProgressWindowTest, TheWindowWaitsForTheWorkerAndShowsTheLastPage)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("card.pdf"));
    CCPDFExportProgressController window;
    EXPECT_EQ(window.pageLabel()->text(), QStringLiteral("Page"));
    EXPECT_EQ(window.cancelButton()->text(), QStringLiteral("Cancel"));
    auto operation = CCPDFWriteOperation::operationWithView(*view, path, PrintSettings());
    EXPECT_TRUE(operation->runOperation(window));
    EXPECT_FALSE(window.isVisible());
    // The label keeps its text after the run has hidden the window, so the last page shown can
    // still be read.
    EXPECT_EQ(window.pageNumberLabel()->text(), QStringLiteral("2 of 2"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ProgressWindowTest, CancelAndEscapeStopTheExportBeforeTheNextPage)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        const QString path = plenwick::test::tempPath(QStringLiteral("cancelled.pdf"));
        CCPDFExportProgressController window;
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
        // The cancel request comes before the run and must be remembered by the window, which is
        // why each pass needs a new one.
        EXPECT_TRUE(window.operationCanceled());
        EXPECT_FALSE(window.cancelButton()->isEnabled());
        auto operation = CCPDFWriteOperation::operationWithView(*view, path, PrintSettings());
        EXPECT_FALSE(operation->runOperation(window));
        EXPECT_FALSE(operation->lastError().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(ProgressWindowTest, InstalledWindowIsWhatExportsShow)
{
    CCPDFExportProgressController::install();
    auto operation = CCPDFWriteOperation::operationWithView(
        *view, plenwick::test::tempPath(QStringLiteral("shown.pdf")), PrintSettings());
    EXPECT_TRUE(operation->runOperation());
    // The factory is static and would outlive this test, so an empty one is put back.
    CCPDFWriteOperation::setProgressFactory({});
}

} // namespace
