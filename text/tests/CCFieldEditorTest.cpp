// In-place editing of single-frame texts with the shared field editor, on a
// fake canvas.

#include "text/ui/CCFieldEditor.h"

#include "CCFieldEditorTestFakes.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/ui/SpellChecker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

namespace attr = platform::text::attr;
using namespace texteditingtest;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

class FieldEditorTest : public EditorFixture
{
protected:
    CCFieldEditor* editor() { return CCFieldEditor::sharedEditor(); }
    void start(CDDText& text, QInputEvent* event = nullptr, bool address = false,
               bool tableCell = false)
    {
        CCFieldEditor::startEditing(text, 20, 30, 300, 120, 0, event, address, 0.0, tableCell,
                                    false, false);
    }
};

} // namespace

TEST_F(FieldEditorTest, ANewBoxStartsEmptyInItsDefaultLookAndTheStartingKeyIsTyped)
{
    FakeTextObject box(&window);
    // The placeholder of a new box, in the box's look.
    box.text.contents().setAttributedString(TextStorage(QStringLiteral("Text"), look(20, Qt::red)));
    ASSERT_TRUE(box.text.isNewText());

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    start(box.text, &key);
    EXPECT_TRUE(CCFieldEditor::isEditing(box.text));
    EXPECT_EQ(editor()->parentWidget(), &canvas);
    EXPECT_EQ(canvas.focusWidget(), editor());
    EXPECT_EQ(editor()->geometry(), QRect(20, 30, 300, 120));
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("A"));
    EXPECT_EQ(box.text.contents().attributesAt(0).foregroundColor(), QColor(Qt::red));
    EXPECT_EQ(box.text.contents().attributesAt(0).font().pointSizeF(), 20.0);
    EXPECT_EQ(editor()->selectedRange(), TextRange(1, 0));

    CCFieldEditor::endEditing(box.text);
    EXPECT_FALSE(CCFieldEditor::isEditing(box.text));
    EXPECT_FALSE(box.text.isNewText());
    EXPECT_EQ(editor()->parentWidget(), nullptr);
    EXPECT_EQ(canvas.focusWidget(), &canvas);
    EXPECT_EQ(canvas.rulerSetups, 1);
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("A")) << "the text stays";
}

TEST_F(FieldEditorTest, AClickThatStartsTheEditPlacesTheCaret)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("Hello world"), look(12)));
    start(box.text);
    const QRectF at6 =
        editor()->caretRectForIndex(6, platform::TextEditingView::Affinity::Downstream);
    const QPoint inCanvas = editor()->mapTo(&canvas, at6.center().toPoint() + QPoint(1, 0));
    CCFieldEditor::endEditing(box.text);

    QMouseEvent press(QEvent::MouseButtonPress, inCanvas, canvas.mapToGlobal(inCanvas),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    start(box.text, &press);
    EXPECT_EQ(editor()->selectedRange(), TextRange(6, 0));
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Hello world"))
        << "an edited text that is not new keeps its content";
}

TEST_F(FieldEditorTest, AnEmptiedTextKeepsTheTypingAttributesAsItsDefaultLook)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("abc"), look(14, Qt::blue)));
    start(box.text);
    editor()->platform::TextEditingView::selectAll();
    QTest::keyClick(editor(), Qt::Key_Backspace);
    ASSERT_TRUE(box.text.isEmpty());
    editor()->changeColor(Qt::green);
    CCFieldEditor::endEditing(box.text);
    EXPECT_EQ(box.text.GetFontAttr().foregroundColor(), QColor(Qt::green));
    EXPECT_EQ(box.text.GetFontAttr().font().pointSizeF(), 14.0);

    // A text that is not empty takes the look of its first character.
    start(box.text);
    editor()->insertAttributedText(TextStorage(QStringLiteral("Xy"), look(9, Qt::red)), QString());
    CCFieldEditor::endEditing(box.text);
    EXPECT_EQ(box.text.defaultText().attributesAt(0).foregroundColor(), QColor(Qt::red));
}

TEST_F(FieldEditorTest, AddressTextEndsTheEditOnEnterAndTab)
{
    struct Case
    {
        const char* name;
        bool address;
        bool tableCell;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int movement; // -1: the key is typed, the edit goes on
        QString typed;
    };
    const Case cases[] = {
        {"address Return", true, false, Qt::Key_Return, Qt::NoModifier, -1, QStringLiteral("\n")},
        {"address Enter", true, false, Qt::Key_Enter, Qt::KeypadModifier, 0, QString()},
        {"address Tab", true, false, Qt::Key_Tab, Qt::NoModifier, 17, QString()},
        {"address Shift-Tab", true, false, Qt::Key_Backtab, Qt::ShiftModifier, 18, QString()},
        {"table cell Tab", false, true, Qt::Key_Tab, Qt::NoModifier, 17, QString()},
        {"table cell Enter", false, true, Qt::Key_Enter, Qt::KeypadModifier, -1,
         QStringLiteral("\n")},
        {"text box Tab", false, false, Qt::Key_Tab, Qt::NoModifier, -1, QStringLiteral("\t")},
        {"text box Enter", false, false, Qt::Key_Enter, Qt::KeypadModifier, -1,
         QStringLiteral("\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTextObject box(&window);
        box.text.setAttributedString(TextStorage(QStringLiteral("Main St"), look(12)));
        canvas.movements.clear();
        canvas.onEndEditing = [&] { CCFieldEditor::endEditing(box.text); };
        start(box.text, nullptr, c.address, c.tableCell);
        editor()->setSelectedRange(TextRange(7, 0));
        // Sent the way the window sends keys, so that Tab is not taken for
        // a focus move.
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(editor(), &key);
        if (c.movement < 0) {
            EXPECT_TRUE(canvas.movements.empty());
            EXPECT_TRUE(CCFieldEditor::isEditing(box.text));
            EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Main St") + c.typed);
        } else {
            EXPECT_EQ(canvas.movements, std::vector<int>{c.movement});
            EXPECT_FALSE(CCFieldEditor::isEditing(box.text)) << "the handler ended the edit";
            EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Main St"));
        }
        CCFieldEditor::endEditing(box.text);
        canvas.onEndEditing = nullptr;
    }
}

TEST_F(FieldEditorTest, TheColourPanelColoursTheTextOnlyForTheTextColourWell)
{
    FakeInspector inspector;
    IInspectorColorState::setShared(&inspector);
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("colour"), look(12)));
    start(box.text);
    editor()->platform::TextEditingView::selectAll();

    inspector.activeColor = true; // the fill well
    editor()->changeColor(Qt::red);
    EXPECT_EQ(box.text.contents().attributesAt(0).foregroundColor(), QColor(Qt::black));

    inspector.activeTextColor = true;
    editor()->changeColor(Qt::red);
    EXPECT_EQ(box.text.contents().attributesAt(0).foregroundColor(), QColor(Qt::red));

    inspector.activeColor = inspector.activeTextColor = false;
    editor()->changeColor(Qt::blue);
    EXPECT_EQ(box.text.contents().attributesAt(5).foregroundColor(), QColor(Qt::blue));
}

TEST_F(FieldEditorTest, TypingIsUndoneAndRedoneThroughTheDocumentsUndoManager)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("Card"), look(12)));
    start(box.text);
    editor()->setSelectedRange(TextRange(4, 0));
    QTest::keyClicks(editor(), QStringLiteral("s!"));
    endEvent();
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Cards!"));
    ASSERT_TRUE(window.undo.canUndo());
    EXPECT_EQ(window.undo.undoActionName(), QStringLiteral("Typing"));

    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Card"));
    EXPECT_EQ(editor()->selectedRange(), TextRange(4, 0));
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Cards!"));
    window.undo.undo();

    // The undo step outlives the edit.
    CCFieldEditor::endEditing(box.text);
    window.undo.redo();
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Cards!"));
}

TEST_F(FieldEditorTest, AChangedStorageMakesItsObjectOnThePageFitAndRepaint)
{
    // Registered at start-up, before any document is made; every text made
    // afterwards is watched from its construction.
    editor();
    FakeTextObject other(&window);
    FakeTextObject owner(&window);
    window.components = {&other, &owner};
    // A merge value, outside any edit.
    owner.text.setString(CDDString(QStringLiteral("Ann Smith")), nullptr);
    EXPECT_TRUE(owner.autoExpand);
    EXPECT_FALSE(other.autoExpand);
    ASSERT_FALSE(canvas.invalidated.empty());
    EXPECT_EQ(canvas.invalidated.back(), &owner);
}

TEST_F(FieldEditorTest, ASpellingCheckGoesOnWithTheNextObjectWhenTheTextHasNoMore)
{
    if (!platform::SpellChecker::shared())
        GTEST_SKIP() << "no spelling dictionary installed";
    FakeTextObject box(&window);
    window.selection = {&box};
    box.text.setAttributedString(TextStorage(QStringLiteral("Ths is fine"), look(12)));
    std::vector<platform::Notification> posted;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("QVNextStepForCheckSpelling"), window.notificationObject(),
        [&](const platform::Notification& n) { posted.push_back(n); });

    start(box.text);
    EXPECT_TRUE(editor()->checkSpelling());
    EXPECT_EQ(editor()->selectedRange(), TextRange(0, 3));
    endEvent();
    EXPECT_TRUE(posted.empty());

    editor()->checkSpelling();
    endEvent();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo().value(QStringLiteral("checked")),
              platform::Notification::objectRef(box.pageObject()));
}

TEST_F(FieldEditorTest, ContinuousSpellingFollowsTheSetting)
{
    CCEnvironment& environment = CAEnvironment::sharedEnvironment();
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("x"), look(12)));
    start(box.text);
    EXPECT_TRUE(editor()->isContinuousSpellCheckingEnabled()) << "on when the setting is absent";
    editor()->toggleContinuousSpellChecking();
    EXPECT_FALSE(editor()->isContinuousSpellCheckingEnabled());
    EXPECT_FALSE(environment.checkSpellingAsYouTypeOnDefault());
    CCFieldEditor::endEditing(box.text);

    environment.setCheckSpellingAsYouTypeOnDefault(true);
    start(box.text);
    EXPECT_TRUE(editor()->isContinuousSpellCheckingEnabled());
    editor()->setContinuousSpellCheckingEnabled(false);
    CCFieldEditor::endEditing(box.text);
    EXPECT_FALSE(environment.checkSpellingAsYouTypeOnDefault()) << "stored on leaving";
    EXPECT_FALSE(editor()->isContinuousSpellCheckingEnabled());
}

TEST_F(FieldEditorTest, AScrollingEditGrowsInTheSharedScrollView)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("one"), look(12)));
    CCFieldEditor::startEditing(box.text, 10, 10, 200, 40, 0, nullptr, false, 0.0, false, true,
                                true);
    QScrollArea* area = CCFieldEditor::sharedScrollView();
    EXPECT_EQ(area->parentWidget(), &canvas);
    EXPECT_EQ(area->widget(), editor());
    EXPECT_EQ(editor()->selectedRange(), TextRange(3, 0)) << "caret at the end";
    const int before = editor()->height();
    for (int i = 0; i < 6; ++i)
        editor()->insertNewline();
    QCoreApplication::processEvents();
    EXPECT_GT(editor()->height(), before);
    CCFieldEditor::endEditing(box.text);
    EXPECT_EQ(area->widget(), nullptr);
    EXPECT_EQ(area->parentWidget(), nullptr);
}

TEST_F(FieldEditorTest, ATextThatGoesAwayWhileEditedTakesTheEditorOffTheCanvas)
{
    auto box = std::make_unique<FakeTextObject>(&window);
    start(box->text);
    box.reset();
    EXPECT_EQ(CCFieldEditor::editedText(), nullptr);
    EXPECT_EQ(editor()->parentWidget(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("x")); // nothing to type into, and no crash
}
