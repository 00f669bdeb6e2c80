// The window side of page objects: a linked frame in an open document finds
// that document's window, history and side; the circle-text sheet opens
// over the window and hands back the words; an object that no open document
// holds gets no window steps.

#include "app/ui/PageObjectHost.h"

#include "document/CDocument.h"
#include "inspector/CComponent.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "model/CQVDocument.h"
#include "objects/CQVTextExt.h"
#include "tests/support/DocumentWindowFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <optional>

namespace {

// The tests put a real host behind the shared interface and question it about a frame inside an
// open document and one outside any. SetUp first gives components a way to list the fixture's open
// documents, then installs the host and keeps the shared pointer that the tests call through.
// TearDown withdraws these before the base fixture is torn down.
class PageObjectHostTest : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        CComponent::setDocumentLister([this] { return openDocuments(); });
        PageObjectHost::install();
        host = IPageObjectHost::shared();
    }
    void TearDown() override
    {
        IPageObjectHost::setShared(nullptr);
        CComponent::removeAllCachedComponents();
        // The lister captures this fixture, so it must not stay registered after the fixture is
        // gone.
        CComponent::setDocumentLister({});
        DocumentWindowFixture::TearDown();
    }

    IPageObjectHost* host = nullptr;
};

TEST_F(PageObjectHostTest, AFrameInAnOpenDocumentReachesItsOwnWindow)
{
    CDocument* document = openDocument(false);
    CCMainWindowController* window = windowOf(document);
    ASSERT_NE(window, nullptr);
    auto* frame = new CQVTextExt(10.0, 10.0, 100.0, 50.0);
    // The 0, true and false passed here are what placeOf must report back as the Place.
    document->qvDocument()->AddObject(frame, 0, true, false, 0, nullptr);

    const std::optional<IPageObjectHost::Place> place = host->placeOf(frame);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(*place, (IPageObjectHost::Place{0, true, false}));
    EXPECT_EQ(host->undoManagerFor(frame), document->undoManager());
    host->showAndSelectOnly(frame, *place);
    EXPECT_TRUE(window->editBackgroundMode());
    EXPECT_TRUE(window->isSelected(frame));
    EXPECT_EQ(host->isShowLayoutElements(frame), window->isShowLayoutElements());

    std::optional<QString> words;
    int calls = 0;
    // The call returns while the sheet is still open, so the test can fill it in. The callback
    // writes to locals by reference, which works because accept() runs it before they go out of
    // scope.
    host->runCircleTextSheet(frame, QStringLiteral("Old words"), [&](std::optional<QString> w) {
        ++calls;
        words = w;
    });
    auto* sheet = window->findChild<QDialog*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto* field = sheet->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Old words"));
    field->setText(QStringLiteral("New words"));
    sheet->accept();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(words, QStringLiteral("New words"));
}

TEST_F(PageObjectHostTest, AnObjectNoOpenDocumentHoldsGetsNoWindowSteps)
{
    CQVTextExt loose(0.0, 0.0, 100.0, 50.0);
    EXPECT_FALSE(host->placeOf(&loose).has_value());
    EXPECT_EQ(host->undoManagerFor(&loose), nullptr);
    EXPECT_FALSE(host->isShowLayoutElements(&loose));
    int calls = 0;
    // Starting with a value proves that the callback itself delivered the empty answer.
    std::optional<QString> words = QStringLiteral("unset");
    host->runCircleTextSheet(&loose, QStringLiteral("Words"), [&](std::optional<QString> w) {
        ++calls;
        words = w;
    });
    // The callback still runs once, before the call returns, so a caller waiting for an answer
    // gets one even without a window.
    EXPECT_EQ(calls, 1) << "no window to show the sheet in";
    EXPECT_FALSE(words.has_value());
}

} // namespace
