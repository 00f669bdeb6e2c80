// The editors of linked text frames on a fake canvas: the caret passing from
// frame to frame, overflow text, pasting, recorded selections, drops and the
// spelling check across frames.

#include "text/ui/CCTextView.h"

#include "CCFieldEditorTestFakes.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/text/CCTextList.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/TextArchiveCoders.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/ui/SpellChecker.h"
#include "text/CCLayoutManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace attr = platform::text::attr;
using namespace texteditingtest;
using platform::TextEditingView;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

// Frames of one line each, one below the other, linked into one chain.
class TextViewTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        CCTextView::registerAsTextBlockEditor();
    }
    void TearDown() override
    {
        frames.clear();
        CDDTextBlock::setEditorFactory({});
        EditorFixture::TearDown();
    }

    void chain(const QString& text, int count = 2)
    {
        for (int i = 0; i < count; ++i) {
            frames.push_back(
                std::make_unique<FakeTextFrame>(&window, QRectF(10, 10 + 40 * i, 300, 18)));
            if (i > 0)
                lm()->insertTextContainer(frames.back()->block.textContainer(), i);
        }
        const TextStorage content(text, look(12));
        frames[0]->block.setAttributedString(&content);
    }

    CCLayoutManager* lm() { return frames[0]->block.layoutManager(); }
    TextStorage& storage() { return *frames[0]->block.textStorage(); }
    // The view of a frame that is being edited.
    CCTextView* view(size_t i)
    {
        return static_cast<CCTextView*>(
            TextEditingView::textViewForContainer(frames[i]->block.textContainer()));
    }
    TextRange shown(size_t i)
    {
        return lm()->characterRangeForTextContainer(frames[i]->block.textContainer());
    }

    std::vector<std::unique_ptr<FakeTextFrame>> frames;
};

} // namespace

TEST_F(TextViewTest, TheCaretPassesToTheNextFrameAndBack)
{
    chain(QStringLiteral("Hello\nWorld\nMore"), 3);
    ASSERT_EQ(shown(1), TextRange(6, 6));
    frames[0]->startEditText();
    ASSERT_NE(view(0), nullptr);
    EXPECT_EQ(view(0)->parentWidget(), &canvas);
    EXPECT_EQ(view(0)->geometry(), QRect(10, 10, 300, 18));
    EXPECT_EQ(view(1), nullptr) << "the second frame is not being edited yet";

    view(0)->setSelectedRange(TextRange(5, 0));
    QTest::keyClick(view(0), Qt::Key_Right);
    EXPECT_EQ(frames[1]->starts, 1) << "arrowing into a frame starts its edit";
    ASSERT_NE(view(1), nullptr);
    EXPECT_EQ(canvas.focusWidget(), view(1));
    EXPECT_EQ(view(1)->selectedRange(), TextRange(6, 0));

    QTest::keyClick(view(1), Qt::Key_Left);
    EXPECT_EQ(canvas.focusWidget(), view(0));
    EXPECT_EQ(frames[0]->starts, 1) << "a frame already being edited is not started again";

    // Typing past the end of the second frame moves on into the third.
    view(1)->setSelectedRange(TextRange(11, 0));
    QTest::keyClick(view(1), Qt::Key_Return);
    EXPECT_EQ(frames[2]->starts, 1);
    EXPECT_EQ(canvas.focusWidget(), view(2));
    EXPECT_EQ(view(2)->selectedRange(), TextRange(12, 0));
}

TEST_F(TextViewTest, ShiftReturnInsertsALineBreak)
{
    chain(QStringLiteral("Hello World"), 1);
    frames[0]->startEditText();
    view(0)->setSelectedRange(TextRange(5, 0));
    QTest::keyClick(view(0), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(storage().string(), QStringLiteral("Hello\u2028 World"));
    EXPECT_EQ(storage().paragraphRange(TextRange(0, 0)).length, storage().length())
        << "still one paragraph";
}

TEST_F(TextViewTest, UpInOverflowTextGoesBackToTheEndOfTheLastFrame)
{
    chain(QStringLiteral("Hello\nWorld\nMore\nEnd"));
    ASSERT_FALSE(lm()->containersHoldAllText());
    frames[1]->startEditText();
    const int end = storage().length();
    view(1)->setSelectedRange(TextRange(end, 0));
    QTest::keyClick(view(1), Qt::Key_Up);
    EXPECT_EQ(view(1)->selectedRange(), TextRange(11, 0)) << "after \"World\", which is shown";
    QTest::keyClick(view(1), Qt::Key_Up);
    EXPECT_EQ(view(1)->selectedRange().location, 5) << "and on up as usual";

    view(1)->setSelectedRange(TextRange(end - 2, 0));
    QTest::keyClick(view(1), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view(1)->selectedRange(), TextRange(6, end - 2 - 6));

    // At the end of a text that fits, Up is the plain move.
    storage().deleteCharacters(TextRange(11, end - 11));
    ASSERT_TRUE(lm()->containersHoldAllText());
    view(1)->setSelectedRange(TextRange(11, 0));
    QTest::keyClick(view(1), Qt::Key_Up);
    EXPECT_LT(view(1)->selectedRange().location, 6);
}

TEST_F(TextViewTest, PastingStripsFieldsAndListsFromThePastedTextOnly)
{
    chain(QStringLiteral("\t1.\tDear NAME"), 1);
    storage().addAttribute(attr::TextList, QVariant::fromValue(CCTextList(1)), TextRange(0, 4));
    storage().addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(3)),
                           TextRange(9, 4));
    const TextStorage original = storage();
    frames[0]->startEditText();

    TextStorage copied(QStringLiteral("Bob"), look(12));
    copied.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(9)), TextRange(0, 3));
    copied.addAttribute(attr::TextList, QVariant::fromValue(CCTextList(3)), TextRange(0, 3));
    auto* data = new QMimeData;
    data->setData(TextEditingView::attributedTextMimeType(),
                  platform::text::TextArchiveCoders::archivedAttributedString(copied));
    data->setText(copied.string());
    QGuiApplication::clipboard()->setMimeData(data);

    view(0)->setSelectedRange(TextRange(13, 0));
    view(0)->paste();
    endEvent();
    EXPECT_EQ(storage().string(), QStringLiteral("\t1.\tDear NAMEBob"));
    EXPECT_FALSE(storage().attributeAt(attr::TextTag, 14).isValid());
    EXPECT_FALSE(storage().attributeAt(attr::TextList, 14).isValid());
    EXPECT_EQ(storage().attributeAt(attr::TextTag, 10).value<CCTextTagAttribute>().tag(), 3);
    EXPECT_TRUE(storage().attributeAt(attr::TextList, 1).isValid());

    // Plain text pasted right after a field does not join it.
    view(0)->setSelectedRange(TextRange(13, 0));
    view(0)->pasteAsPlainText();
    endEvent();
    EXPECT_EQ(storage().string(), QStringLiteral("\t1.\tDear NAMEBobBob"));
    EXPECT_FALSE(storage().attributeAt(attr::TextTag, 13).isValid());

    window.undo.undo();
    window.undo.undo();
    EXPECT_EQ(storage(), original) << "each paste is one step, tags and all";
}

TEST_F(TextViewTest, SelectionsAreRecordedWidenedToListMarkersAndAnchoredRuns)
{
    chain(QStringLiteral("\t1.\tItem and anchored text"), 1);
    storage().addAttribute(attr::TextList, QVariant::fromValue(CCTextList(1)), TextRange(0, 4));
    storage().addAttribute(attr::AnchorText, true, TextRange(13, 8));
    frames[0]->startEditText();
    view(0)->setSelectedRange(TextRange(2, 0));
    EXPECT_EQ(lm()->lastSelectedRange(), TextRange(0, 4));
    EXPECT_EQ(view(0)->selectedRange(), TextRange(2, 0)) << "the view keeps its caret";
    view(0)->setSelectedRange(TextRange(15, 1), TextEditingView::Affinity::Upstream, false);
    EXPECT_EQ(lm()->lastSelectedRange(), TextRange(13, 8));
    EXPECT_EQ(lm()->lastSelectedAffinity(), CCLayoutManager::SelectionAffinity::Upstream);
    view(0)->setSelectedRange(TextRange(8, 2));
    EXPECT_EQ(lm()->lastSelectedRange(), TextRange(8, 2));
}

TEST_F(TextViewTest, DropsOfCardsColoursFilesAndTextAreCopied)
{
    struct Case
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
        int operation;
    };
    const Case cases[] = {
        {"contact card", [](QMimeData& d) { d.setData("text/vcard", "BEGIN:VCARD"); }, 1},
        {"colour", [](QMimeData& d) { d.setColorData(QColor(Qt::red)); }, 1},
        {"file", [](QMimeData& d) { d.setUrls({QUrl::fromLocalFile("/tmp/a.png")}); }, 1},
        {"plain text", [](QMimeData& d) { d.setText("hi"); }, 1},
        {"RTF", [](QMimeData& d) { d.setData("text/rtf", "{\\rtf1 hi}"); }, 1},
        {"RTFD", [](QMimeData& d) { d.setData("text/rtfd", "x"); }, 1},
        {"web address", [](QMimeData& d) { d.setUrls({QUrl("https://example.org/")}); }, 0},
        {"picture", [](QMimeData& d) { d.setData("image/png", "x"); }, 0},
        {"nothing", [](QMimeData&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(CCTextView::dragOperationForDraggingInfo(&data), c.operation);
    }
}

TEST_F(TextViewTest, AMisspeltWordIsFoundAndTheCheckGoesOnInTheNextFrame)
{
    if (!platform::SpellChecker::shared())
        GTEST_SKIP() << "no spelling dictionary installed";
    chain(QStringLiteral("Good words here.\nBad wrods."));
    std::vector<platform::Notification> posted;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("QVNextStepForCheckSpelling"), window.notificationObject(),
        [&](const platform::Notification& n) { posted.push_back(n); });

    frames[0]->startEditText();
    view(0)->setSelectedRange(TextRange(0, 0));
    EXPECT_FALSE(view(0)->checkSpelling()) << "the misspelling is in the next frame";
    EXPECT_EQ(view(0)->selectedRange(), TextRange(0, 0));
    endEvent();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo().value(QStringLiteral("checked")),
              platform::Notification::objectRef(frames[0]->pageObject()));

    // The main window goes on with the next frame.
    frames[1]->startEditText();
    view(1)->setSelectedRange(shown(1).location == 17 ? TextRange(17, 0) : TextRange(0, 0));
    EXPECT_TRUE(view(1)->checkSpelling());
    EXPECT_EQ(view(1)->selectedRange(), TextRange(21, 5));
    endEvent();
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(TextViewTest, TheFirstChangeRepaintsTheCanvasAndSmartFieldsAreTyped)
{
    chain(QStringLiteral("Date: "), 1);
    frames[0]->startEditText();
    FakeTextObject field(&window);
    field.text.setAttributedString(TextStorage(QStringLiteral("2024-05-01"), look(12)));
    view(0)->setSelectedRange(TextRange(6, 0));
    view(0)->insertTextualObject(&field);
    EXPECT_EQ(storage().string(), QStringLiteral("Date: 2024-05-01"));
    EXPECT_EQ(canvas.needsDisplay, 1);
    view(0)->insertTextualObject(nullptr);
    EXPECT_EQ(canvas.needsDisplay, 1);
}

TEST_F(TextViewTest, EndingTheEditGivesTheKeyboardAndRulersBackToTheCanvas)
{
    chain(QStringLiteral("text"), 1);
    frames[0]->startEditText();
    CCTextView* v = view(0);
    ASSERT_NE(v, nullptr);
    frames[0]->block.endEditing();
    EXPECT_EQ(view(0), nullptr);
    EXPECT_EQ(v->parentWidget(), nullptr);
    EXPECT_EQ(canvas.focusWidget(), &canvas);
    EXPECT_EQ(canvas.rulerSetups, 1);
}

TEST_F(TextViewTest, LigatureCommandsChangeOnlyTheHighlightedField)
{
    // "Dear " then a field of tag 7, then more text.
    chain(QStringLiteral("Dear Anna Smith"), 1);
    storage().addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(7)),
                           TextRange(5, 4));
    frames[0]->startEditText();
    view(0)->setSelectedRange(TextRange(0, 15));

    view(0)->turnOffLigatures(); // no field highlighted: the selection
    EXPECT_EQ(storage().attributesAt(0).ligature(), 0);
    EXPECT_EQ(storage().attributesAt(12).ligature(), 0);
    EXPECT_EQ(window.undo.undoActionName(), QStringLiteral("Turn Off Ligatures"));
    endEvent();
    window.undo.undo();
    EXPECT_FALSE(storage().attributesAt(0).contains(attr::Ligature));

    lm()->setHighlightedDataField(7);
    view(0)->useAllLigatures();
    EXPECT_EQ(storage().attributesAt(5).ligature(), 2);
    EXPECT_EQ(storage().attributesAt(8).ligature(), 2);
    EXPECT_FALSE(storage().attributesAt(4).contains(attr::Ligature));
    EXPECT_FALSE(storage().attributesAt(9).contains(attr::Ligature));
    EXPECT_EQ(window.undo.undoActionName(), QStringLiteral("Use All Field Ligatures"));
    endEvent();
    window.undo.undo();
    EXPECT_FALSE(storage().attributesAt(5).contains(attr::Ligature));
}

TEST_F(TextViewTest, KerningCommandsStepEachRunWithOneUndoStepEach)
{
    chain(QStringLiteral("abcdef"), 1);
    storage().addAttribute(attr::Kern, 1.0, TextRange(0, 3)); // "def" has no kern
    frames[0]->startEditText();
    view(0)->setSelectedRange(TextRange(2, 3)); // "cde"

    view(0)->tightenKerning();
    endEvent();
    EXPECT_DOUBLE_EQ(storage().attributesAt(1).kern(), 1.0) << "outside the selection";
    EXPECT_DOUBLE_EQ(storage().attributesAt(2).kern(), 0.9);
    EXPECT_DOUBLE_EQ(storage().attributesAt(3).kern(), -0.1);
    EXPECT_DOUBLE_EQ(storage().attributesAt(4).kern(), -0.1);
    EXPECT_FALSE(storage().attributesAt(5).contains(attr::Kern));
    // A second step moves each run once more, although the two now differ
    // less than before.
    view(0)->loosenKerning();
    endEvent();
    view(0)->loosenKerning();
    endEvent();
    EXPECT_DOUBLE_EQ(storage().attributesAt(2).kern(), 1.1);
    EXPECT_DOUBLE_EQ(storage().attributesAt(3).kern(), 0.1);

    view(0)->turnOffKerning();
    endEvent();
    EXPECT_DOUBLE_EQ(storage().attributesAt(3).kern(), 0.0);
    EXPECT_TRUE(storage().attributesAt(3).contains(attr::Kern));
    view(0)->useStandardKerning();
    EXPECT_FALSE(storage().attributesAt(3).contains(attr::Kern));
    EXPECT_EQ(window.undo.undoActionName(), QStringLiteral("Use Standard Kerning"));
    endEvent();
    for (int step = 0; step < 5; ++step)
        window.undo.undo();
    EXPECT_FALSE(window.undo.canUndo()) << "one step per command";
    EXPECT_DOUBLE_EQ(storage().attributesAt(2).kern(), 1.0);
    EXPECT_FALSE(storage().attributesAt(3).contains(attr::Kern));
}
