// The page comment panel over real document windows: typing writes the
// current page's comment and marks the document modified, switching pages
// and front windows shows each comment, master-page editing leaves the
// editor empty and read-only, the font and colour come back from the
// settings, and the window's command toggles the shared panel.

#include "document/CDocument.h"
#include "environment/UserDefaultsColorSupport.h"
#include "mainwindow/ui/CCDocPagesPreviewController.h"
#include "mainwindow/ui/CCDocPagesPreviewView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CCPageCommentController.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVDocument.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/IResponder.h"
#include "tests/support/DocumentWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Gives every test its own panel, bound to the window that SetUp opens on a fresh document. Tests
// change the editor, the document model or the front window, let queued events run where the
// effect needs them, and then compare two sides: commentOf() reads the comment stored in the
// model, while shown() reads the text in the editor. The document, window and model pointers are
// borrowed from the open window; only the panel is owned here. The last test leaves that panel
// aside and works on the shared one.
class PageComment : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        document = openDocument(true);
        window = windowOf(document);
        // A fatal failure in SetUp keeps the test body from running, so neither the next line nor
        // a test dereferences a null window.
        ASSERT_NE(window, nullptr);
        doc = window->qvDocument();
        panel = std::make_unique<CCPageCommentController>();
        panel->setMainWindowController(window);
        endEvent();
    }

    void TearDown() override
    {
        // The panel goes before the base teardown, so it is not left pointing at a window that the
        // teardown may close.
        panel.reset();
        DocumentWindowFixture::TearDown();
    }

    static void endEvent() { QCoreApplication::processEvents(); }
    QString commentOf(int page) const { return doc->getPage(unsigned(page), false)->getComment().getData(); }
    QString shown() const { return panel->commentTextView()->toPlainText(); }
    void type(const QString& text)
    {
        QPlainTextEdit* editor = panel->commentTextView();
        // Keys go in at the cursor, so it is moved to the end first; typed text is then appended
        // to whatever the editor shows.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, text);
        endEvent();
    }

    CDocument* document = nullptr;
    CCMainWindowController* window = nullptr;
    CQVCoreDoc* doc = nullptr;
    std::unique_ptr<CCPageCommentController> panel;
};

} // namespace

TEST_F(PageComment, TypingWritesTheCurrentPagesCommentAndMarksTheDocumentModified)
{
    // The starting state matters: without it the later check that the document is edited would not
    // prove that typing caused it.
    ASSERT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(panel->commentTextView()->isReadOnly());
    type(QStringLiteral("Front"));
    EXPECT_EQ(commentOf(0), QStringLiteral("Front"));
    EXPECT_EQ(commentOf(1), QString());
    EXPECT_TRUE(document->isDocumentEdited());
    // The pages view under the thumbnails follows the comment.
    QLabel* label = window->documentPagesPreviewController()->documentPreviewView()->commentLabel();
    EXPECT_EQ(label->text(), QStringLiteral("Front"));

    // Each page shows its own comment; showing one is no edit of it.
    window->setCurrentSide(1);
    endEvent();
    EXPECT_EQ(shown(), QString());
    type(QStringLiteral("Back"));
    EXPECT_EQ(commentOf(1), QStringLiteral("Back"));
    window->setCurrentSide(0);
    endEvent();
    EXPECT_EQ(shown(), QStringLiteral("Front"));
    EXPECT_EQ(label->text(), QStringLiteral("Front"));
    // Going back to page 0 refilled the editor with "Front". If that refill counted as typing for
    // the page being left, "Back" would be gone here.
    EXPECT_EQ(commentOf(1), QStringLiteral("Back"));
}

TEST_F(PageComment, TheFrontWindowDecidesWhichDocumentsCommentShows)
{
    CDocument* second = openDocument(true);
    CCMainWindowController* other = windowOf(second);
    ASSERT_TRUE(activate(window));
    // Both comments are written straight to the model, not through the editor, so the panel has to
    // read them again when a window comes to the front.
    doc->getPage(0, false)->setComment(CDDString(QStringLiteral("First document")));
    second->qvDocument()->getPage(0, false)->setComment(CDDString(QStringLiteral("Second document")));

    ASSERT_TRUE(activate(other));
    EXPECT_EQ(panel->mainWindowController(), other);
    EXPECT_EQ(shown(), QStringLiteral("Second document"));
    ASSERT_TRUE(activate(window));
    EXPECT_EQ(panel->mainWindowController(), window);
    EXPECT_EQ(shown(), QStringLiteral("First document"));

    // Without a document window the editor is empty and cannot be typed in.
    closeDocument(second);
    closeDocument(document);
    window = nullptr;
    endEvent();
    // Nothing here tells the panel that its window has gone; it has to let go of the closed window
    // by itself.
    EXPECT_EQ(panel->mainWindowController(), nullptr);
    EXPECT_EQ(shown(), QString());
    EXPECT_TRUE(panel->commentTextView()->isReadOnly());
}

TEST_F(PageComment, MasterPageEditingLeavesTheEditorEmptyAndReadOnly)
{
    doc->getPage(0, false)->setComment(CDDString(QStringLiteral("Note")));
    // The model was changed behind the panel's back, so the editor is refreshed by hand. The
    // assertion below makes sure there is text that the switch can clear.
    panel->updateControls();
    ASSERT_EQ(shown(), QStringLiteral("Note"));
    doc->addMasterPageAt(-1);
    window->switchToMasterPagePreview();
    endEvent();
    EXPECT_TRUE(panel->commentTextView()->isReadOnly());
    EXPECT_EQ(shown(), QString());
    // Clearing the editor must not be taken for typing, or the empty text would overwrite the
    // comment of page 0.
    EXPECT_EQ(commentOf(0), QStringLiteral("Note"));

    window->switchToDocumentPreview();
    endEvent();
    EXPECT_FALSE(panel->commentTextView()->isReadOnly());
    EXPECT_EQ(shown(), QStringLiteral("Note"));
}

TEST_F(PageComment, TheFontAndColourChosenForTheEditorComeBackFromTheSettings)
{
    platform::FontManager* fonts = platform::FontManager::sharedFontManager();
    QFont start(QStringLiteral("DejaVu Sans"));
    start.setPointSizeF(11);
    panel->commentTextView()->setFont(start);
    fonts->setSelectedFont(start);
    QFont chosen = start;
    chosen.setPointSizeF(17);
    // This plays a user's choice in the font panel: the manager starts from 11 points and is told
    // of 17. The editor takes the new size only when the "changeFont:" command reaches it below.
    fonts->panelChangedFont(chosen);
    auto* responder = dynamic_cast<platform::IResponder*>(panel->commentTextView());
    ASSERT_NE(responder, nullptr);
    ASSERT_TRUE(responder->respondsToCommand("changeFont:"));
    responder->performCommand("changeFont:", fonts);
    EXPECT_DOUBLE_EQ(panel->commentTextView()->font().pointSizeF(), 17);

    QPalette palette = panel->commentTextView()->palette();
    palette.setColor(QPalette::Text, QColor(200, 10, 30));
    panel->commentTextView()->setPalette(palette);
    // The colour was set directly on the palette, so the panel is told of the change by hand; this
    // call is what stores the typing attributes.
    panel->textViewDidChangeTypingAttributes();

    const platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    const std::optional<QFont> stored = my_fontForKey(defaults, CommentTextViewTypingAttributesFont);
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->pointSizeF(), 17);
    ASSERT_TRUE(my_colorForKey(defaults, CommentTextViewTypingAttributesColor));

    // The next panel (the next run of the application) types with them.
    CCPageCommentController next;
    // This panel was given neither a window nor a font, so 17 points can only come from the
    // settings; the first editor started at 11.
    EXPECT_DOUBLE_EQ(next.commentTextView()->font().pointSizeF(), 17);
    EXPECT_EQ(next.commentTextView()->font().family(), start.family());
    EXPECT_EQ(next.commentTextView()->palette().color(QPalette::Text).rgb(), QColor(200, 10, 30).rgb());
}

TEST_F(PageComment, TheWindowsCommandShowsAndHidesTheSharedPanel)
{
    doc->getPage(0, false)->setComment(CDDString(QStringLiteral("Shared")));
    QAction item;
    ASSERT_TRUE(window->respondsToCommand("togglePageCommentWindowVisible:"));
    ASSERT_TRUE(window->validateCommand("togglePageCommentWindowVisible:", &item));
    // The shared panel can outlive a single test, so it may already be visible. It is hidden
    // first, so that the toggles below start from a known state.
    const bool wasShown = CCPageCommentController::hasSharedPageCommentController() &&
                          CCPageCommentController::sharedPageCommentController()->windowVisible();
    if (wasShown)
        window->performCommand("togglePageCommentWindowVisible:", &item);

    // validateCommand() is what writes the menu text, so it is called again before each check of
    // the wording.
    window->validateCommand("togglePageCommentWindowVisible:", &item);
    EXPECT_EQ(item.text(), QStringLiteral("Show Page Comment Panel"));
    window->performCommand("togglePageCommentWindowVisible:", &item);
    CCPageCommentController* shared = CCPageCommentController::sharedPageCommentController();
    EXPECT_TRUE(shared->windowVisible());
    EXPECT_TRUE(shared->windowFlags() & Qt::Tool);
    // The fixture bound only its own panel to the window; the shared one got its window from the
    // command.
    EXPECT_EQ(shared->mainWindowController(), window);
    EXPECT_EQ(shared->commentTextView()->toPlainText(), QStringLiteral("Shared"));
    window->validateCommand("togglePageCommentWindowVisible:", &item);
    EXPECT_EQ(item.text(), QStringLiteral("Hide Page Comment Panel"));

    window->performCommand("togglePageCommentWindowVisible:", &item);
    EXPECT_FALSE(shared->windowVisible());
}
