// The document window's text commands on real product documents with the
// real wrappers, editors and hunspell: the text style commands, the spelling
// pass over the document with its guess panel, the colour panel following
// the selection, and the validation of the window's menu items.

#include "document/CCDocument.h"
#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "drawing/ModelNotifications.h"
#include "inspector/CComponent.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/GuessPanel.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVTextExt.h"
#include "objects/IPageObjectHost.h"
#include "objects/TextExtLinking.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/SpellChecker.h"
#include "platform/ui/TextEditingView.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/Waits.h"
#include "tests/support/WrappedWindowFixture.h"
#include "text/CDDText.h"
#include "text/CDDTextBlock.h"
#include "text/ui/CCFieldEditor.h"
#include "text/ui/CCTextView.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>


namespace {

// The window side of page objects, as the shell gives it, reduced to what
// spelling and linked frames need.
class TestPageObjectHost : public IPageObjectHost
{
public:
    // Creating the object makes it the shared host and destroying it clears the shared pointer, so
    // there should be one at a time: destroying an older one would unregister a newer one.
    TestPageObjectHost() { IPageObjectHost::setShared(this); }
    ~TestPageObjectHost() override { IPageObjectHost::setShared(nullptr); }

    // The undo manager belongs to the document that holds the object. An object not yet in a
    // document gives null, and callers have to cope with that.
    platform::UndoManager* undoManagerFor(const CQVComponent* object) override
    {
        CCDocument* doc = CComponent::documentHolding(object);
        return doc ? doc->undoManager() : nullptr;
    }
    // Answers at once with no text, as if the sheet had been cancelled, so code waiting for the
    // callback goes on without a dialog.
    void runCircleTextSheet(const CQVComponent*, const QString&,
                            std::function<void(std::optional<QString>)> done) override
    {
        done(std::nullopt);
    }
    std::optional<Place> placeOf(const CQVComponent*) const override { return std::nullopt; }
    void showAndSelectOnly(CQVComponent*, const Place&) override {}
    bool isShowLayoutElements(const CQVComponent*) const override { return false; }
    void contentOfPageChangesNotify(const CQVComponent*) override {}
    void invalidateObject(const CQVComponent*) override {}
    // Linking frames is passed to the shared linking code together with the undo manager of the
    // object's document, so that it can be registered there. The removal below does the same with
    // its arguments in a different order.
    void insertTextContainer(const CQVComponent* object, platform::text::TextContainer* container,
                             platform::text::TextStorage* storage, int index) override
    {
        TextExtLinking::insertTextContainer(undoManagerFor(object), container, storage, index, {});
    }
    void removeTextContainerAtIndex(const CQVComponent* object, int index,
                                    platform::text::TextStorage* storage) override
    {
        TextExtLinking::removeTextContainerAtIndex(undoManagerFor(object), index, storage, {});
    }
    // Asks the window's checker on each call and doesn't keep it, so a provider exchanged in
    // mid-test takes effect at once. Without a checker nothing counts as misspelt.
    std::optional<platform::text::TextRange> firstMisspelling(const QString& text,
                                                              int from) const override
    {
        const platform::SpellChecker* checker = CCMainWindowController::spellChecker();
        return checker ? checker->checkSpellingOfString(text, from, false) : std::nullopt;
    }
};

class TextCommands : public plenwick::test::WrappedWindowFixture
{
protected:
    // The editors are registered before a window is opened, and sharedEditor() is called for its
    // effect alone. Beeps are counted because a spelling pass announces its end with one, which a
    // test can't hear.
    void SetUp() override
    {
        WrappedWindowFixture::SetUp();
        CCTextView::registerAsTextBlockEditor();
        CCFieldEditor::sharedEditor();
        CCMainWindowController::setBeepHook([this] { ++beeps; });
        host = std::make_unique<TestPageObjectHost>();
    }
    // The colour panel is shared between tests, so it is closed first. The host stays until the
    // base fixture is down, since page objects may still ask for it while their windows go. The
    // remaining static hooks are reset last, among them the spelling provider that one test
    // replaces.
    void TearDown() override
    {
        platform::ColorPanel::shared()->close();
        WrappedWindowFixture::TearDown();
        host.reset();
        CCMainWindowController::setBeepHook({});
        CCMainWindowController::setSpellCheckerProvider({});
        CDDTextBlock::setEditorFactory({});
    }

    // The window is activated as well as opened, because the colour panel and the shortcuts depend
    // on which window is active. Failures are only recorded here, and the pointer is returned even
    // then.
    CCMainWindowController* newWindow()
    {
        CDocument* doc = openDocument();
        CCMainWindowController* window = windowOf(doc);
        EXPECT_TRUE(window && window->qvView());
        EXPECT_TRUE(activate(window));
        return window;
    }
    static void add(CCMainWindowController* window, CQVComponent* object, int side = 0,
                    bool background = false)
    {
        window->qvDocument()->AddObject(object, side, background, false, 0, nullptr);
    }
    // The frame isn't part of a document yet; the caller adds it, and may link it to others before
    // that. Different `y` values keep several frames from lying on top of each other.
    static CQVTextExt* frame(const QString& text, double y = 10)
    {
        auto* f = new CQVTextExt(10, y, 200, 40);
        f->SetString(text);
        return f;
    }
    // Needs the window only for its document's default text. The object still has to be added by
    // the caller, who thereby decides on page and layer.
    static CQVAddressText* addressText(CCMainWindowController* window, const QString& text)
    {
        auto* a =
            new CQVAddressText(20, 80, textCategoryPlainText, &window->qvDocument()->getDefText());
        a->SetString(text);
        return a;
    }
    // The fill is switched on explicitly, since these boxes serve to show and receive fill
    // colours. The text commands don't apply to them, which the validation test uses.
    static CQVBoxField* box(const QColor& fill, double x = 10)
    {
        auto* b = new CQVBoxField(x, 100, 30, 20, nullptr);
        b->SetFilled(true);
        const CDDColor colour(fill);
        b->SetFillColor(&colour);
        return b;
    }
    // The view is changed first and the notification posted after it, so whoever receives it finds
    // the new selection. Tests that look at the colour panel or at routed actions call settle()
    // afterwards to let it through.
    static void select(CCMainWindowController* window, const std::vector<CQVComponent*>& objects)
    {
        window->qvView()->deselectAll();
        for (CQVComponent* object : objects)
            window->qvView()->select(object);
        // As the canvas tells of a new selection.
        postQVSelectionOfObjectsChanged(window->notificationObject(), 3);
    }
    // Lets queued and idle notifications through, and what they post.
    static void settle() { plenwick::test::drainEvents(); }
    // Validation does more than answer yes or no: it also sets the title and the check mark of the
    // item. Pass an item to read those; otherwise a throwaway action takes them.
    static bool enabled(CCMainWindowController* window, const char* command,
                        QAction* item = nullptr)
    {
        QAction own;
        return window->validate(QByteArray(command), item ? item : &own);
    }

    int beeps = 0;
    std::unique_ptr<TestPageObjectHost> host;
};

} // namespace

// ---- Spelling --------------------------------------------------------------------------------

TEST_F(TextCommands, SpellingPassVisitsPagesLayersAndObjectsInOrderAndEndsWhereItStarted)
{
    // Without a dictionary nothing would be found misspelt, and the test would fail further down
    // with a misleading message.
    ASSERT_NE(platform::SpellChecker::shared(), nullptr) << "the en_US dictionary is installed";
    CCMainWindowController* window = newWindow();
    ASSERT_EQ(window->qvDocument()->getSidesCount(false), 2) << "a new card has two sides";

    // Each page: a frame on the foreground, an address text on the
    // background (the second page's a named text), each with a misspelt word.
    CQVTextExt* frame1 = frame(QStringLiteral("The first framme"));
    CQVAddressText* address1 = addressText(window, QStringLiteral("First adress"));
    CQVTextExt* frame2 = frame(QStringLiteral("The secnd frame"));
    auto* address2 =
        new CQVNamedText(20, 80, textCategoryPlainText, &window->qvDocument()->getDefText());
    address2->SetString(QStringLiteral("Sekond street"));
    // On the first page the background object is added before the foreground one, on the second
    // page after it. The expected order puts the foreground first on both pages, so it can't be
    // the order of adding.
    add(window, address1, 0, true);
    add(window, frame1, 0, false);
    add(window, frame2, 1, false);
    add(window, address2, 1, true);
    const std::vector<CQVComponent*> expected{frame1, address1, frame2, address2};
    EXPECT_EQ(window->spellingOrder(), expected);
    // Null stands for "no object yet" and gives the first one. The last object leads back to the
    // first, which is what lets a pass begin anywhere and still reach the rest.
    EXPECT_EQ(window->nextForCheckSpellingAfterComponent(nullptr), frame1);
    EXPECT_EQ(window->nextForCheckSpellingAfterComponent(address2), frame1) << "circular";

    window->showGuessPanel();
    GuessPanel* panel = window->guessPanel();
    ASSERT_NE(panel, nullptr);
    window->checkSpelling();
    std::vector<CQVComponent*> visited;
    QStringList words;
    // Each round records the object and word found, then asks for the next. Four words take steps
    // 0 to 3; the search after the fourth finds nothing new and beeps, either at once or after the
    // next settle(), which is why `beeps` is tested in both places. The limit of 10 ends the loop
    // if no beep comes.
    for (int step = 0; step < 10 && beeps == 0; ++step) {
        settle();
        if (beeps)
            break;
        ASSERT_EQ(window->qvView()->selection().size(), 1u) << "step " << step;
        visited.push_back(window->qvView()->selection().front());
        words << panel->word();
        panel->findNext();
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(words, (QStringList{QStringLiteral("framme"), QStringLiteral("adress"),
                                  QStringLiteral("secnd"), QStringLiteral("Sekond")}));
    EXPECT_EQ(beeps, 1);
    // The pass went to the second page and into the background layer, and at its end it must
    // restore both the page and the layer the user was on. The cleared starting object lets the
    // next pass begin afresh.
    EXPECT_EQ(window->currentSide(), 0);
    EXPECT_FALSE(window->editBackgroundMode());
    EXPECT_TRUE(window->qvView()->selection().empty());
    EXPECT_EQ(window->firstCheckSpelling(), nullptr);
}

TEST_F(TextCommands, ChainOfFramesIsCheckedFromItsFirstFrameInChainOrder)
{
    CCMainWindowController* window = newWindow();
    // Three linked frames, lying in the layer in the reverse order of the chain.
    std::vector<CQVTextExt*> chain;
    // The frames lie at y = 10, 70 and 130. The containers of the second and third are inserted
    // into the first one's layout manager at positions 1 and 2, which makes them a chain in that
    // order.
    for (int i = 0; i < 3; ++i) {
        chain.push_back(frame(QString(), 10 + 60 * i));
        if (i > 0)
            chain[0]->layoutManager()->insertTextContainer(
                chain.back()->textBlock().textContainer(), i);
    }
    // The text is set on the first frame once the chain is complete. The frames are then added
    // from last to first, so the layer holds them as 2, 1, 0 and following the layer would give
    // the wrong order.
    chain[0]->SetString(QStringLiteral("One two three four five six seven"));
    for (int i = 2; i >= 0; --i)
        add(window, chain[size_t(i)]);
    CQVAddressText* address = addressText(window, QStringLiteral("Address"));
    add(window, address);
    EXPECT_EQ(window->spellingOrder(),
              (std::vector<CQVComponent*>{chain[0], chain[1], chain[2], address}));

    // Nothing misspelt: the pass goes round once and beeps.
    window->checkSpelling();
    // First wait for a beep, then let the queue run empty and require exactly one. A pass that
    // went round again would beep a second time and be caught here.
    ASSERT_EVENTUALLY(beeps > 0);
    settle();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(window->qvView()->selection().empty());
}

TEST_F(TextCommands, ReplaceInTheGuessPanelChangesTheWordWithOneUndoStep)
{
    CCMainWindowController* window = newWindow();
    CQVAddressText* address = addressText(window, QStringLiteral("We recieve mail"));
    add(window, address);
    window->showGuessPanel();
    GuessPanel* panel = window->guessPanel();
    window->checkSpelling();
    settle();
    ASSERT_EQ(panel->word(), QStringLiteral("recieve"));
    EXPECT_TRUE(panel->guesses().contains(QStringLiteral("receive")));
    // The correction is typed into the field and not picked from the guesses, so the result
    // doesn't depend on the order in which the dictionary offers them.
    panel->replacementField()->setText(QStringLiteral("receive"));
    platform::UndoManager* undo = window->undoManager();
    // Reads the text anew on each call, so the same expression gives the state before the
    // replacement, after it and after the undo.
    const auto& text = [address] { return address->GetText()->contents().string(); };
    panel->replace();
    settle();
    EXPECT_EQ(text(), QStringLiteral("We receive mail"));
    ASSERT_TRUE(undo->canUndo());
    // One undo must bring back the whole word. If deleting and inserting were registered
    // separately, the text would be left halfway here.
    undo->undo();
    settle();
    EXPECT_EQ(text(), QStringLiteral("We recieve mail")) << "one undo step takes the word back";
}

TEST_F(TextCommands, WithoutDictionaryTheSpellingCommandsAreOff)
{
    CCMainWindowController* window = newWindow();
    add(window, addressText(window, QStringLiteral("Misspeled")));
    // The provider is exchanged after the window has been made, so the commands have to ask for
    // the checker each time they are validated.
    CCMainWindowController::setSpellCheckerProvider([] { return nullptr; });
    EXPECT_FALSE(enabled(window, "checkSpelling:"));
    EXPECT_FALSE(enabled(window, "showGuessPanel:"));
    // Called directly, past the disabled menu item. Unlike a pass that finds no mistakes, which
    // ends with a beep, this one must not even start: nothing selected and no beep.
    window->checkSpelling();
    settle();
    EXPECT_TRUE(window->qvView()->selection().empty()) << "no object is checked";
    EXPECT_EQ(beeps, 0);
}

// ---- Text styles and colour ---------------------------------------------------------------

TEST_F(TextCommands, TextStyleCommandsChangeTheSelectedTextsAndBaselineStepsAreRelative)
{
    CCMainWindowController* window = newWindow();
    CQVTextExt* text = frame(QStringLiteral("Styled"));
    add(window, text);
    select(window, {text});
    settle();
    // The offset of the first character stands for the whole text, as the commands are applied to
    // the selected object and not to a range within it.
    const auto baseline = [text] { return text->textStorage()->attributesAt(0).baselineOffset(); };
    platform::UndoManager* undo = window->undoManager();

    window->performCommand("superscript:", nullptr);
    settle();
    const double raised = baseline();
    EXPECT_GT(raised, 0.0);
    // The two commands are steps in opposite directions: from 0 up by 4, then down by 4 to 0. Had
    // subscript set a fixed value, the result would be below the line.
    window->performCommand("subscript:", nullptr);
    settle();
    EXPECT_DOUBLE_EQ(baseline(), 0.0) << "plus 4 then minus 4";
    window->performCommand("raiseBaseline:", nullptr);
    settle();
    // Starting from a raised baseline shows the difference to the relative steps: unscript goes to
    // 0 whatever the offset was.
    window->performCommand("unscript:", nullptr);
    settle();
    EXPECT_DOUBLE_EQ(baseline(), 0.0) << "absolute baseline 0";
    // This takes back unscript alone, so the raised baseline returns. If the two commands shared a
    // step, the offset would be 0 again.
    undo->undo();
    settle();
    EXPECT_GT(baseline(), 0.0) << "each command is its own undo step";

    window->performCommand("underline:", nullptr);
    settle();
    EXPECT_NE(text->textStorage()->attributesAt(0).underlineStyle(), 0);
}

TEST_F(TextCommands, ColourPanelFollowsOneShapeButNotAGroup)
{
    CCMainWindowController* window = newWindow();
    platform::ColorPanel* panel = platform::ColorPanel::shared();
    // Showing the panel can take the activation away from the document window, so the window is
    // made active again before the selection is changed.
    panel->orderFront();
    settle();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(activate(window)) << "the document window did not become active";

    CQVBoxField* red = box(Qt::red, 10);
    add(window, red);
    select(window, {red});
    settle();
    EXPECT_TRUE(window->defaultColorWell()->isActive());
    // The colours are compared as plain RGB values, since two QColor objects can differ in their
    // internal format although they show the same colour.
    EXPECT_EQ(panel->color().rgb(), QColor(Qt::red).rgb()) << "the panel shows the shape's colour";

    // A colour picked now fills the shape.
    panel->dialog()->setCurrentColor(Qt::blue);
    settle();
    EXPECT_EQ(red->GetFillColor()->getData().rgb(), QColor(Qt::blue).rgb());

    // A group of two colours: the panel keeps what it showed.
    CQVBoxField* a = box(Qt::green, 60);
    CQVBoxField* b = box(Qt::yellow, 100);
    auto* group = new CQVGroup({a, b});
    add(window, group);
    // At this point the panel still shows blue from the step above. Selecting the group must leave
    // it so, because green and yellow have no single colour to show.
    const QRgb before = panel->color().rgb();
    select(window, {group});
    settle();
    EXPECT_FALSE(window->defaultColorWell()->isActive());
    EXPECT_EQ(panel->color().rgb(), before);
    // A colour picked then goes to every member, as one undo step.
    panel->dialog()->setCurrentColor(Qt::magenta);
    settle();
    EXPECT_EQ(a->GetFillColor()->getData().rgb(), QColor(Qt::magenta).rgb());
    EXPECT_EQ(b->GetFillColor()->getData().rgb(), QColor(Qt::magenta).rgb());
    // One undo has to restore both members, and each to its own former colour, green and yellow,
    // not to a common one.
    window->undoManager()->undo();
    settle();
    EXPECT_EQ(a->GetFillColor()->getData().rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(b->GetFillColor()->getData().rgb(), QColor(Qt::yellow).rgb());
}

// ---- Validation --------------------------------------------------------------------------------

TEST_F(TextCommands, ValidationFollowsSelectionAndLayer)
{
    CCMainWindowController* window = newWindow();
    const char* const selectionCommands[] = {"cut:",
                                             "copy:",
                                             "delete:",
                                             "duplicate:",
                                             "selectedStepBack:",
                                             "selectedStepFront:",
                                             "selectedOrderBack:",
                                             "selectedOrderFront:",
                                             "sendToOtherLayer:"};
    // These need a text among the selected objects. A mixed selection of shape and text is enough
    // to enable them; the shape alone is not.
    const char* const textCommands[] = {
        "outline:",        "underline:",     "useStandardKerning:", "turnOffKerning:",
        "tightenKerning:", "loosenKerning:", "unscript:",           "superscript:",
        "subscript:",      "raiseBaseline:", "lowerBaseline:"};
    const char* const alwaysCommands[] = {
        "showRuler:", "togglePagesPreviewPanel:", "clipartCollection:", "smartShapesCollection:",
        "setZoom:",   "selectMasterPageMenu:"};

    // Both objects are created once and reused in all the cases, so the document grows from the
    // empty first case to two objects and never shrinks. Cases with an empty layer must therefore
    // come first.
    CQVBoxField* shape = box(Qt::red);
    CQVTextExt* text = frame(QStringLiteral("Text"));
    struct Case
    {
        const char* name;
        std::vector<CQVComponent*> layer;
        std::vector<CQVComponent*> selected;
        bool selection, textStyle, selectAll;
    };
    const Case cases[] = {
        {"empty layer", {}, {}, false, false, false},
        {"nothing selected", {shape, text}, {}, false, false, true},
        {"only a shape", {shape, text}, {shape}, true, false, true},
        {"shape and text: all", {shape, text}, {shape, text}, true, true, false},
        {"only the text", {shape, text}, {text}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CQVComponent* object : c.layer) {
            // Each case names the objects that must be present, so those already in the front's
            // foreground are skipped. Adding the same object again would put it into the layer
            // twice.
            const auto& current = window->qvDocument()->GetComponents(0, false, false, 0);
            if (std::find(current.begin(), current.end(), object) == current.end())
                add(window, object);
        }
        select(window, c.selected);
        for (const char* command : selectionCommands)
            EXPECT_EQ(enabled(window, command), c.selection) << command;
        for (const char* command : textCommands)
            EXPECT_EQ(enabled(window, command), c.textStyle) << command;
        for (const char* command : alwaysCommands)
            EXPECT_TRUE(enabled(window, command)) << command;
        // "Select All" is offered only while there is something left to select: it is off for an
        // empty layer and also when both objects are selected already.
        EXPECT_EQ(enabled(window, "selectAll:"), c.selectAll);
        EXPECT_FALSE(enabled(window, "toggleContinuousSpellChecking:"));
    }

    // Titles and check marks that follow the window's state.
    QAction item;
    // The answer is ignored here because only the title matters. It names the layer the selection
    // would move to, so it changes with the layer being edited, even while the command is off.
    enabled(window, "sendToOtherLayer:", &item);
    EXPECT_EQ(item.text(), QStringLiteral("Move to Background"));
    window->setEditBackgroundMode(true);
    EXPECT_FALSE(enabled(window, "sendToOtherLayer:", &item)) << "nothing selected there";
    EXPECT_EQ(item.text(), QStringLiteral("Move to Foreground"));
    EXPECT_FALSE(enabled(window, "selectAll:")) << "the background layer is empty";
    window->setEditBackgroundMode(false);

    enabled(window, "showRuler:", &item);
    // The expected title is taken from the present state, since the rulers may start shown or
    // hidden. After the toggle the same comparison covers the opposite state.
    EXPECT_EQ(item.text(), window->rulersVisible() ? QStringLiteral("Hide Rulers")
                                                   : QStringLiteral("Show Rulers"));
    window->showRuler();
    enabled(window, "showRuler:", &item);
    EXPECT_EQ(item.text(), window->rulersVisible() ? QStringLiteral("Hide Rulers")
                                                   : QStringLiteral("Show Rulers"));
    window->setPagesPreviewPanelVisible(false);
    enabled(window, "togglePagesPreviewPanel:", &item);
    EXPECT_EQ(item.text(), QStringLiteral("Show Pages Preview"));
    window->setPagesPreviewPanelVisible(true);
    enabled(window, "togglePagesPreviewPanel:", &item);
    EXPECT_EQ(item.text(), QStringLiteral("Hide Pages Preview"));

    // The command is disabled in both rounds, yet its check mark must still follow the preference.
    // A new action for each round keeps the mark of the first from carrying over into the second.
    for (const bool preference : {true, false}) {
        CAEnvironment::sharedEnvironment().setCheckSpellingAsYouTypeOnDefault(preference);
        QAction spelling;
        EXPECT_FALSE(enabled(window, "toggleContinuousSpellChecking:", &spelling));
        EXPECT_EQ(spelling.isChecked(), preference);
    }
}

TEST_F(TextCommands, ZoomItemsShowTheZoomOrTheFitMode)
{
    CCMainWindowController* window = newWindow();
    // Tag 0 marks a percentage item, whose value is in its title; tags 1 to 3 are the fit modes
    // for width, height and page.
    struct Item
    {
        const char* title;
        int tag;
    };
    const Item items[] = {{"100%", 0},      {"150%", 0},       {"200%", 0},
                          {"Fit Width", 1}, {"Fit Height", 2}, {"Fit Page", 3}};
    // Validates a fresh action for each item and collects the titles that got a check mark.
    // Comparing the whole list shows that the right item is marked and also that no other one is.
    const auto checkedTitles = [&] {
        QStringList checked;
        for (const Item& entry : items) {
            QAction action(QString::fromLatin1(entry.title));
            action.setProperty("tag", entry.tag);
            EXPECT_TRUE(enabled(window, "setZoom:", &action));
            if (action.isChecked())
                checked << action.text();
        }
        return checked;
    };
    window->setZoomByValue(150);
    EXPECT_EQ(checkedTitles(), QStringList{QStringLiteral("150%")});
    window->zoomFitPage();
    EXPECT_EQ(checkedTitles(), QStringList{QStringLiteral("Fit Page")});

    // Choosing a percentage item zooms there and leaves the fit mode.
    QAction hundred(QStringLiteral("100%"));
    hundred.setProperty("tag", 0);
    window->performCommand("setZoom:", &hundred);
    // A fit mode of -1 means that none is active. If it stayed on "Fit Page", that item would keep
    // its mark beside the chosen percentage.
    EXPECT_EQ(window->fitSizeMode(), -1);
    EXPECT_EQ(checkedTitles(), QStringList{QStringLiteral("100%")});
}

TEST_F(TextCommands, MasterPageItemIsCheckedOnlyWhenTheSelectedPagesAgree)
{
    CCMainWindowController* window = newWindow();
    CQVCoreDoc* doc = window->qvDocument();
    ASSERT_EQ(doc->getSidesCount(false), 2);
    // The indices that come back are used from here on, not assumed ones, because the document may
    // already have master pages.
    const int first = doc->addMasterPageAt(-1);
    const int second = doc->addMasterPageAt(-1);
    ASSERT_NE(first, second);
    doc->setMasterPageForPage(0, first);
    doc->setMasterPageForPage(1, first);
    window->setCurrentSide(0);
    // Page 0 is the current one, but both pages are selected. The mark depends on the selection as
    // a whole, so the second page has its say although it isn't on display.
    window->setSelectedPages({0, 1});
    const auto checked = [&](int master) {
        QAction item;
        // The menu item tells its master page through its tag: a fixed base plus the index. The
        // command subtracts nothing by itself in this test; the item only has to be built the same
        // way as the menu's.
        item.setProperty("tag", CCMainWindowController::kMasterPageTagBase + master);
        EXPECT_TRUE(enabled(window, "selectMasterPageMenu:", &item));
        return item.isChecked();
    };
    EXPECT_TRUE(checked(first));
    EXPECT_FALSE(checked(second));
    doc->setMasterPageForPage(1, second);
    // Page 0 still uses the first master page and page 1 now the second. With no common answer
    // neither is marked, though both items stay enabled.
    EXPECT_FALSE(checked(first)) << "the selected pages use different master pages";
    EXPECT_FALSE(checked(second));
}

TEST_F(TextCommands, ShortcutOfADisabledCommandDoesNothing)
{
    CCMainWindowController* window = newWindow();
    CQVBoxField* shape = box(Qt::red);
    add(window, shape);
    // The window is the action's parent and so deletes it. Adding the action to the window is a
    // separate step that makes its shortcut respond to keys pressed there.
    auto* duplicate = new QAction(QStringLiteral("Duplicate"), window);
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    window->addAction(duplicate);
    // The command is attached before the action is routed, so the router knows from the start what
    // to validate and where to send it.
    platform::ActionRouter::setCommand(duplicate, "duplicate:");
    platform::ActionRouter::shared()->route(duplicate);
    const auto count = [window] {
        return window->qvDocument()->GetComponents(0, false, false, 0).size();
    };

    select(window, {});
    settle();
    // Routed actions are brought up to date as the selection changes, so after settle() the action
    // is already disabled when the key arrives and Qt doesn't trigger it.
    EXPECT_FALSE(duplicate->isEnabled());
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    settle();
    EXPECT_EQ(count(), 1u);

    select(window, {shape});
    settle();
    EXPECT_TRUE(duplicate->isEnabled());
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    // The same keys now add one copy to the front's foreground, from 1 object to 2. This also
    // proves that the shortcut works, so the unchanged count before wasn't due to a key that never
    // arrived.
    settle();
    EXPECT_EQ(count(), 2u);
}
