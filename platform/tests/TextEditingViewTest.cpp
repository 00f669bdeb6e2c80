// The text editing view, driven offscreen: typing and moving, hit testing,
// undo through the document's undo manager, the clipboard, input methods,
// views sharing a layout manager, and spelling.

#include "platform/ui/TextEditingView.h"

#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/SpellChecker.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/Waits.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace attr = platform::text::attr;
using platform::TextEditingView;
using platform::UndoManager;
using platform::text::LayoutManager;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextContainer;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

TextAttributes look(double size, const QColor& color = Qt::black)
{
    TextAttributes a;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    a.setFont(f);
    a.insert(attr::ForegroundColor, color);
    return a;
}

// One storage laid out into containers, each with a view in one window.
class EditingFixture : public ::testing::Test
{
protected:
    void build(const QString& text, const std::vector<QSizeF>& sizes,
               const TextAttributes& attributes = look(12))
    {
        storage.setAttributedString(TextStorage(text, attributes));
        storage.addLayoutManager(&manager);
        host.resize(600, 400);
        double y = 0;
        for (const QSizeF& size : sizes) {
            containers.push_back(std::make_unique<TextContainer>(size));
            containers.back()->setLineFragmentPadding(0);
            manager.addTextContainer(containers.back().get());
            auto view = std::make_unique<TextEditingView>(&host);
            view->setGeometry(0, int(y), int(size.width()), int(size.height()));
            view->setTextContainer(containers.back().get());
            view->setUndoManager(&undo);
            view->setTypingAttributes(attributes);
            views.push_back(std::move(view));
            y += size.height() + 10;
        }
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, plenwick::test::kEventTimeoutMs))
            << "the window of the text views was not shown";
        view(0)->setFocus();
    }

    TextEditingView* view(size_t i) { return views[i].get(); }
    QWidget* focused() { return host.focusWidget(); }

    // Lets the undo manager close the group of the last event.
    static void endEvent() { QCoreApplication::processEvents(); }

    TextStorage storage;
    LayoutManager manager;
    UndoManager undo;
    QWidget host;
    std::vector<std::unique_ptr<TextContainer>> containers;
    std::vector<std::unique_ptr<TextEditingView>> views;
};

} // namespace

TEST_F(EditingFixture, TypingGoesIntoTheStorageInTheTypingAttributes)
{
    build(QString(), {QSizeF(300, 100)});
    view(0)->setTypingAttributes(look(14, Qt::red));
    QTest::keyClicks(view(0), QStringLiteral("Hello"));
    EXPECT_EQ(storage.string(), QStringLiteral("Hello"));
    EXPECT_EQ(storage.attributesAt(4).foregroundColor(), QColor(Qt::red));
    EXPECT_EQ(view(0)->selectedRange(), TextRange(5, 0));

    QTest::keyClick(view(0), Qt::Key_Left);
    QTest::keyClick(view(0), Qt::Key_Backspace);
    QTest::keyClick(view(0), Qt::Key_Return);
    EXPECT_EQ(storage.string(), QStringLiteral("Hel\no"));
    QTest::keyClick(view(0), Qt::Key_Home);
    EXPECT_EQ(view(0)->selectedRange(), TextRange(4, 0));
    QTest::keyClick(view(0), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view(0), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view(0)->selectedRange(), TextRange(2, 2));
    QTest::keyClick(view(0), Qt::Key_Tab);
    EXPECT_EQ(storage.string(), QStringLiteral("He\to"));
    EXPECT_EQ(focused(), view(0)) << "Tab is text, not a focus move";
}

TEST_F(EditingFixture, DeletingEverythingKeepsTheLookForWhatIsTypedNext)
{
    build(QStringLiteral("red"), {QSizeF(300, 100)}, look(20, Qt::red));
    view(0)->setTypingAttributes(look(9));
    view(0)->selectAll();
    QTest::keyClick(view(0), Qt::Key_Delete);
    EXPECT_TRUE(storage.isEmpty());
    EXPECT_EQ(view(0)->typingAttributes().foregroundColor(), QColor(Qt::red));
    QTest::keyClicks(view(0), QStringLiteral("x"));
    EXPECT_EQ(storage.attributesAt(0).font().pointSizeF(), 20.0);
}

TEST_F(EditingFixture, VerticalMovesKeepTheColumnAndLineEndsAreUpstream)
{
    // Three wrapped lines of equal words.
    build(QStringLiteral("aaaa bbbb cccc dddd eeee ffff"), {QSizeF(90, 200)});
    const auto lines = manager.lineFragmentsForTextContainer(containers[0].get());
    ASSERT_GE(lines.size(), 3u);
    const int second = lines[1].characters.location;

    view(0)->setSelectedRange(TextRange(2, 0));
    QTest::keyClick(view(0), Qt::Key_Down);
    EXPECT_EQ(view(0)->selectedRange(), TextRange(second + 2, 0));
    QTest::keyClick(view(0), Qt::Key_Down);
    EXPECT_EQ(view(0)->selectedRange(), TextRange(lines[2].characters.location + 2, 0));
    QTest::keyClick(view(0), Qt::Key_Up);
    QTest::keyClick(view(0), Qt::Key_Up);
    EXPECT_EQ(view(0)->selectedRange(), TextRange(2, 0));
    QTest::keyClick(view(0), Qt::Key_Up);
    EXPECT_EQ(view(0)->selectedRange(), TextRange(0, 0))
        << "Up on the first line goes to the start";

    // End of a wrapped line: the caret stays on that line.
    QTest::keyClick(view(0), Qt::Key_End);
    EXPECT_EQ(view(0)->selectedRange(), TextRange(second, 0));
    EXPECT_EQ(view(0)->selectionAffinity(), TextEditingView::Affinity::Upstream);
    const QRectF caret = view(0)->caretRectForIndex(second, TextEditingView::Affinity::Upstream);
    EXPECT_NEAR(caret.top(), lines[0].usedRect.top(), 0.01);
    EXPECT_GT(caret.x(), 20.0);
    const QRectF below = view(0)->caretRectForIndex(second, TextEditingView::Affinity::Downstream);
    EXPECT_NEAR(below.top(), lines[1].usedRect.top(), 0.01);
}

TEST_F(EditingFixture, ClicksPlaceTheCaretOnTheCharacterHit)
{
    build(QStringLiteral("first line\nsecond"), {QSizeF(300, 200)});
    const QRectF at8 = view(0)->caretRectForIndex(8, TextEditingView::Affinity::Downstream);
    const QRectF at14 = view(0)->caretRectForIndex(14, TextEditingView::Affinity::Downstream);
    QTest::mouseClick(view(0), Qt::LeftButton, {}, at8.center().toPoint() + QPoint(1, 0));
    EXPECT_EQ(view(0)->selectedRange(), TextRange(8, 0));
    QTest::mouseClick(view(0), Qt::LeftButton, Qt::ShiftModifier,
                      at14.center().toPoint() + QPoint(1, 0));
    EXPECT_EQ(view(0)->selectedRange(), TextRange(8, 6));
    // Below the text: the end of the text.
    QTest::mouseClick(view(0), Qt::LeftButton, {}, QPoint(5, 190));
    EXPECT_EQ(view(0)->selectedRange(), TextRange(17, 0));
    QTest::mouseDClick(view(0), Qt::LeftButton, {}, at14.center().toPoint());
    EXPECT_EQ(view(0)->selectedRange(), TextRange(11, 6));
}

TEST_F(EditingFixture, TypingIsOneUndoStepAndUndoRestoresParagraphStyles)
{
    ParagraphStyle centred;
    centred.alignment = ParagraphStyle::Alignment::Center;
    build(QStringLiteral("one\ntwo"), {QSizeF(300, 200)});
    TextAttributes c;
    c.setParagraphStyle(centred);
    storage.addAttributes(c, TextRange(4, 3));
    const TextStorage original = storage;

    view(0)->setSelectedRange(TextRange(3, 0));
    QTest::keyClicks(view(0), QStringLiteral("abc"));
    endEvent();
    QTest::keyClicks(view(0), QStringLiteral("de"));
    endEvent();
    EXPECT_EQ(storage.string(), QStringLiteral("oneabcde\ntwo"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));
    undo.undo();
    EXPECT_EQ(storage, original) << "all typing in a row is one step";
    EXPECT_EQ(view(0)->selectedRange(), TextRange(3, 0));
    undo.redo();
    EXPECT_EQ(storage.string(), QStringLiteral("oneabcde\ntwo"));
    undo.undo();

    // Joining the paragraphs and undoing gives the second its style back.
    view(0)->setSelectedRange(TextRange(4, 0));
    QTest::keyClick(view(0), Qt::Key_Backspace);
    endEvent();
    EXPECT_EQ(storage.string(), QStringLiteral("onetwo"));
    undo.undo();
    EXPECT_EQ(storage, original);
    ASSERT_TRUE(storage.attributesAt(5).paragraphStyle());
    EXPECT_EQ(storage.attributesAt(5).paragraphStyle()->alignment,
              ParagraphStyle::Alignment::Center);

    // A move ends the typing step.
    view(0)->setSelectedRange(TextRange(0, 0));
    QTest::keyClicks(view(0), QStringLiteral("x"));
    endEvent();
    QTest::keyClick(view(0), Qt::Key_End);
    QTest::keyClicks(view(0), QStringLiteral("y"));
    endEvent();
    undo.undo();
    EXPECT_EQ(storage.string(), QStringLiteral("xone\ntwo"));
}

TEST_F(EditingFixture, TheClipboardKeepsDataFieldsAndPlainPasteTakesTheTypingLook)
{
    build(QStringLiteral("Dear NAME,"), {QSizeF(300, 200)});
    storage.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(7)),
                         TextRange(5, 4));
    view(0)->setSelectedRange(TextRange(5, 4));
    view(0)->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(TextEditingView::attributedTextMimeType()));
    EXPECT_EQ(data->text(), QStringLiteral("NAME"));

    view(0)->setSelectedRange(TextRange(10, 0));
    view(0)->paste();
    endEvent();
    EXPECT_EQ(storage.string(), QStringLiteral("Dear NAME,NAME"));
    EXPECT_EQ(storage.attributeAt(attr::TextTag, 11).value<CCTextTagAttribute>().tag(), 7);

    auto* plain = new QMimeData;
    plain->setText(QStringLiteral("!"));
    QGuiApplication::clipboard()->setMimeData(plain);
    view(0)->setTypingAttributes(look(12, Qt::blue));
    view(0)->pasteAsPlainText();
    endEvent();
    EXPECT_EQ(storage.string(), QStringLiteral("Dear NAME,NAME!"));
    EXPECT_EQ(storage.attributesAt(14).foregroundColor(), QColor(Qt::blue));
    undo.undo();
    EXPECT_EQ(storage.string(), QStringLiteral("Dear NAME,NAME"));
}

TEST_F(EditingFixture, InputMethodTextIsShownUntilCommitted)
{
    build(QStringLiteral("ab"), {QSizeF(300, 200)});
    view(0)->setSelectedRange(TextRange(1, 0));
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(view(0), &preedit);
    EXPECT_TRUE(view(0)->hasMarkedText());
    EXPECT_EQ(storage.string(), QStringLiteral("ab"));
    EXPECT_FALSE(view(0)->grab().isNull());

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u304b"));
    QCoreApplication::sendEvent(view(0), &commit);
    EXPECT_FALSE(view(0)->hasMarkedText());
    EXPECT_EQ(storage.string(), QStringLiteral("a\u304bb"));

    // Text still marked when editing stops is committed, not lost.
    QInputMethodEvent again(QStringLiteral("ne"), {});
    QCoreApplication::sendEvent(view(0), &again);
    view(0)->unmarkText();
    EXPECT_EQ(storage.string(), QStringLiteral("a\u304bneb"));
}

TEST_F(EditingFixture, ViewsOfOneLayoutManagerShareTheSelectionAndPassTheCaret)
{
    // Each container holds one line.
    build(QStringLiteral("Hello\nWorld"), {QSizeF(300, 18), QSizeF(300, 18)});
    ASSERT_EQ(manager.characterRangeForTextContainer(containers[1].get()).location, 6);
    view(0)->setSelectedRange(TextRange(5, 0));
    EXPECT_EQ(view(1)->selectedRange(), TextRange(5, 0));

    QTest::keyClick(view(0), Qt::Key_Right);
    EXPECT_EQ(focused(), view(1));
    EXPECT_EQ(view(1)->selectedRange(), TextRange(6, 0));
    QTest::keyClick(view(1), Qt::Key_Left);
    EXPECT_EQ(focused(), view(0));
    QTest::keyClick(view(0), Qt::Key_Down);
    EXPECT_EQ(focused(), view(1));
    EXPECT_GT(view(1)->selectedRange().location, 6);
}

TEST_F(EditingFixture, ADestroyedStorageDetachesTheView)
{
    auto owned = std::make_unique<TextStorage>(QStringLiteral("gone soon"), look(12));
    LayoutManager lm;
    owned->addLayoutManager(&lm);
    auto container = std::make_unique<TextContainer>(QSizeF(200, 100));
    lm.addTextContainer(container.get());
    TextEditingView v;
    v.setTextContainer(container.get());
    EXPECT_EQ(TextEditingView::textViewForContainer(container.get()), &v);
    container.reset();
    EXPECT_EQ(v.textContainer(), nullptr);
    owned.reset();
    EXPECT_EQ(v.textStorage(), nullptr);
    v.insertText(QStringLiteral("x"));
    v.repaint();
}

TEST_F(EditingFixture, CheckSpellingStepsThroughTheMisspelledWords)
{
    if (!platform::SpellChecker::shared())
        GTEST_SKIP() << "no spelling dictionary installed";
    build(QStringLiteral("The qiuck brown fxo"), {QSizeF(300, 200)});
    EXPECT_TRUE(view(0)->checkSpelling());
    EXPECT_EQ(view(0)->selectedRange(), TextRange(4, 5));
    EXPECT_TRUE(view(0)->checkSpelling());
    EXPECT_EQ(view(0)->selectedRange(), TextRange(16, 3));
    EXPECT_TRUE(view(0)->checkSpelling()) << "wraps to the start";
    EXPECT_EQ(view(0)->selectedRange(), TextRange(4, 5));

    view(0)->setContinuousSpellCheckingEnabled(true);
    view(0)->setSelectedRange(TextRange(0, 0));
    const auto marked = view(0)->markedMisspellings();
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[1], TextRange(16, 3));
    // The word being typed at the caret is left alone.
    view(0)->setSelectedRange(TextRange(19, 0));
    EXPECT_EQ(view(0)->markedMisspellings().size(), 1u);
    view(0)->setSelectedRange(TextRange(2, 10));
    EXPECT_FALSE(view(0)->grab().isNull());
}
