// The document window's editing commands on real product documents:
// insertion and deletion with exact undo, the clipboard through the real
// QClipboard (the private flavour read back with libplist, the PDF flavour
// with poppler), and the arrangement of the selection.

#include "document/CCDocument.h"
#include "document/CDocument.h"
#include "canvas/CQVCoreView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/LazyMimeData.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/DocumentWindowFixture.h"
#include "text/CDDText.h"
#include "text/CDDTextBlock.h"
#include "text/ui/CCTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cmath>
#include <plist/plist.h>
#include <poppler-qt6.h>

using platform::kvc::BindingMarker;

namespace {

// Gives each test an empty clipboard and collects the messages of failed edits in a list instead
// of showing them. The handler and the clipboard are shared by the whole process, so both are
// reset after each test as well.
class Editing : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        CCMainWindowController::setEditingProblemHandler(
            [this](CCMainWindowController&, const QString& problem) { problems << problem; });
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The handler captured this fixture, so it must be removed before the fixture is
        // destroyed; otherwise the next reported problem would be written into a list that no
        // longer exists.
        CCMainWindowController::setEditingProblemHandler({});
        QGuiApplication::clipboard()->clear();
        DocumentWindowFixture::TearDown();
    }

    CCMainWindowController* newWindow()
    {
        CDocument* doc = openDocument();
        CCMainWindowController* window = windowOf(doc);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(window && window->qvView());
        return window;
    }
    // A rectangle placed on top of the front side's foreground layer.
    static CQVComponent* place(CCMainWindowController* window, double x, double y, double w = 20,
                               double h = 10)
    {
        auto* box = new CQVBoxField(x, y, w, h, nullptr);
        window->qvDocument()->AddObject(box, 0, false, false, 0, nullptr);
        return box;
    }
    // Returns a reference and not a copy, listed from the bottom object to the top. The tests ask
    // again after each command instead of keeping an earlier result.
    static const std::vector<CQVComponent*>& layer(CCMainWindowController* window,
                                                   bool background = false)
    {
        return window->qvDocument()->GetComponents(0, background, false, 0);
    }
    static void select(CCMainWindowController* window, const std::vector<CQVComponent*>& objects)
    {
        // select() adds to the selection, so the old one has to be cleared first. The objects are
        // then added in the order given, which several tests deliberately make different from the
        // stacking order.
        window->qvView()->deselectAll();
        for (CQVComponent* object : objects)
            window->qvView()->select(object);
    }
    // Ends the event's undo group, as returning to the event loop does.
    static void settle() { QCoreApplication::processEvents(); }
    static platform::UndoManager* undoOf(CCMainWindowController* window)
    {
        return window->undoManager();
    }

    // Messages from the editing problem handler, in order of arrival; an empty list means that no
    // command has reported a failure.
    QStringList problems;
};

} // namespace

// Deletion takes an object out of its layer without destroying it, which lets undo put the same
// object back at its old index. The comparisons are by pointer, so a copy in the right place would
// not pass.
TEST_F(Editing, DeleteAndCutAreOneStepEachAndUndoRestoresTheExactPlace)
{
    CCMainWindowController* window = newWindow();
    CQVComponent* a = place(window, 0, 0);
    CQVComponent* b = place(window, 30, 0);
    CQVComponent* c = place(window, 60, 0);
    platform::UndoManager* undo = undoOf(window);
    // Drops the steps made by placing the objects, so that what the stack holds later comes from
    // the command under test.
    undo->removeAllActions();

    select(window, {b});
    window->deleteSelection();
    settle();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, c}));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete"));
    const auto& kept = window->qvDocument()->getKeptComponents();
    EXPECT_NE(std::find(kept.begin(), kept.end(), b), kept.end()) << "the deleted object is parked";
    undo->undo();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, b, c}));
    // Undo returns the object to its layer but does not select it again.
    EXPECT_FALSE(window->isSelected(b));
    undo->redo();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, c}));
    // Leaves a, b, c in place again, which the loop below takes as its starting state.
    undo->undo();

    // Several objects: one step, and cutting names it "Cut".
    for (const bool cut : {false, true}) {
        undo->removeAllActions();
        // Selected from the top down, with b left out between them. On undo, a has to return to
        // index 0 and c to index 2, whatever order they were selected or removed in.
        select(window, {c, a});
        cut ? window->cut() : window->deleteSelection();
        settle();
        EXPECT_TRUE(layer(window) == std::vector<CQVComponent*>{b}) << cut;
        EXPECT_EQ(undo->undoActionName(), cut ? QStringLiteral("Cut") : QStringLiteral("Delete"));
        undo->undo();
        EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, b, c})) << cut;
        // One undo brought back two objects and emptied the stack, so the removals were grouped.
        EXPECT_FALSE(undo->canUndo()) << "one step";
    }

    // Nothing selected: nothing happens and no step is renamed.
    undo->removeAllActions();
    window->qvView()->deselectAll();
    // Either command, run on an empty selection, must return without opening a named step; a step
    // with no content would still show up in canUndo().
    window->cut();
    window->duplicate();
    settle();
    EXPECT_FALSE(undo->canUndo());
}

// Duplicate and paste differ in two ways checked here: a duplicate is moved by 10 in both
// directions and only the last copy ends up selected, while a paste keeps the positions and
// selects all its objects.
TEST_F(Editing, PasteKeepsPositionsAndDuplicateOffsetsAndSelectsTheLastCopy)
{
    CCMainWindowController* window = newWindow();
    CQVComponent* a = place(window, 10, 20);
    CQVComponent* b = place(window, 50, 60, 30, 15);
    platform::UndoManager* undo = undoOf(window);
    undo->removeAllActions();

    // Chosen in reverse order, yet the copies must come out in stacking order: index 2 is the copy
    // of a and index 3 the copy of b.
    select(window, {b, a});
    window->duplicate();
    settle();
    ASSERT_EQ(layer(window).size(), 4u);
    CQVComponent* copyA = layer(window)[2];
    CQVComponent* copyB = layer(window)[3];
    // From 10, 20 the copy of a moves to 20, 30; likewise b's x goes from 50 to 60 while its width
    // of 30 stays.
    EXPECT_DOUBLE_EQ(copyA->GetOriginX(), 20);
    EXPECT_DOUBLE_EQ(copyA->GetOriginY(), 30);
    EXPECT_DOUBLE_EQ(copyB->GetOriginX(), 60);
    EXPECT_DOUBLE_EQ(copyB->GetSizeX(), 30);
    EXPECT_EQ(window->qvView()->selection(), (std::vector<CQVComponent*>{copyB}));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Duplicate"));
    undo->undo();
    EXPECT_EQ(layer(window).size(), 2u);

    undo->removeAllActions();
    select(window, {a, b});
    window->copy();
    window->paste();
    settle();
    ASSERT_EQ(layer(window).size(), 4u);
    EXPECT_DOUBLE_EQ(layer(window)[2]->GetOriginX(), 10);
    EXPECT_DOUBLE_EQ(layer(window)[3]->GetOriginY(), 60);
    EXPECT_EQ(window->qvView()->selection().size(), 2u) << "all pasted objects are selected";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Paste"));
    undo->undo();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, b}));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// Follows one copy from the source window through each of its clipboard flavours into a second
// document. The last part then puts spoilt archives beside an intact PDF, to show that a failed
// read does not fall back to the picture.
TEST_F(Editing, ClipboardCarriesObjectsBetweenDocumentsAndRefusesDamagedData)
{
    CCMainWindowController* source = newWindow();
    CQVComponent* box = place(source, 12, 14, 40, 20);
    auto* text = new CQVText(80, 10, 60, 20, nullptr, false);
    text->SetString(CDDString(QStringLiteral("Hello card")));
    source->qvDocument()->AddObject(text, 0, false, false, 0, nullptr);
    // The text is selected before the box although it lies above it. The paste further down finds
    // the box at index 0, so the archive follows the stacking order.
    select(source, {text, box});
    source->copy();

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat(platform::kComponentsMimeType));
    // The render counters exist only on this type. The cast works while the clipboard hands back
    // the very object that copy() put there, not a wrapper around foreign data.
    const auto* lazy = qobject_cast<const platform::LazyMimeData*>(mime);
    ASSERT_NE(lazy, nullptr);
    const QStringList rendered{QStringLiteral("application/pdf"), QStringLiteral("image/tiff"),
                               QStringLiteral("image/png")};
    for (const QString& format : rendered)
        EXPECT_EQ(lazy->renderCount(format), 0) << "made only when asked";
    // The order is part of the contract: receivers often take the first format they understand, so
    // the private flavour with the full objects leads and the pictures follow.
    EXPECT_EQ(mime->formats().mid(0, 4), QStringList{platform::kComponentsMimeType} + rendered);

    // The private flavour is an XML property list with two records.
    const QByteArray archive = mime->data(platform::kComponentsMimeType);
    // libplist allocates the tree and the caller frees it. The nodes fetched from it below belong
    // to the root, so a single plist_free() on the root releases them too.
    plist_t root = nullptr;
    plist_from_xml(archive.constData(), uint32_t(archive.size()), &root);
    ASSERT_NE(root, nullptr);
    plist_t components = plist_dict_get_item(root, "Components");
    ASSERT_NE(components, nullptr);
    EXPECT_EQ(plist_array_get_size(components), 2u);
    EXPECT_NE(plist_dict_get_item(root, "Bundle Version"), nullptr);
    plist_free(root);

    // The PDF flavour holds one page; the text flavour the text.
    const std::unique_ptr<Poppler::Document> pdf(
        Poppler::Document::loadFromData(mime->data(QStringLiteral("application/pdf"))));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->numPages(), 1);
    EXPECT_EQ(mime->text(), QStringLiteral("Hello card"));
    // The PDF has been made by now, but the TIFF has not: each flavour is rendered by itself on
    // its first request.
    EXPECT_EQ(lazy->renderCount(QStringLiteral("image/tiff")), 0) << "asking for one makes one";
    EXPECT_FALSE(QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG").isNull());
    // These bytes open a little-endian TIFF file.
    EXPECT_TRUE(mime->data(QStringLiteral("image/tiff")).startsWith("II*"));
    // A second request for the PDF. The counters read next must still be 1, so the first result
    // was kept and reused.
    mime->data(QStringLiteral("application/pdf"));
    for (const QString& format : rendered)
        EXPECT_EQ(lazy->renderCount(format), 1) << "made once";

    // Pasted into another document, at the stored positions.
    CCMainWindowController* target = newWindow();
    target->paste();
    settle();
    ASSERT_EQ(layer(target).size(), 2u);
    EXPECT_DOUBLE_EQ(layer(target)[0]->GetOriginX(), 12);
    EXPECT_DOUBLE_EQ(layer(target)[0]->GetSizeY(), 20);
    EXPECT_TRUE(problems.isEmpty());

    // A damaged or oversized archive inserts nothing, says so, and the
    // picture of the same copy is not pasted in its place.
    const QByteArray pdfData = mime->data(QStringLiteral("application/pdf"));
    // Spaces after the end of an XML document do not spoil it, so this archive would still parse;
    // its length, which exceeds the limit by the archive's own size, is what has it refused. The
    // first half of the archive, used beside it, fails in parsing instead.
    const QByteArray oversized = archive + QByteArray(CCDocument::kMaxComponentsDataBytes, ' ');
    for (const QByteArray& bad : {archive.left(archive.size() / 2), oversized}) {
        problems.clear();
        auto* damaged = new QMimeData;
        damaged->setData(platform::kComponentsMimeType, bad);
        damaged->setData(QStringLiteral("application/pdf"), pdfData);
        // The clipboard takes ownership of the new data and drops the old, so mime must not be
        // used from here on. The archive and the PDF bytes were copied out before the loop for
        // this reason.
        QGuiApplication::clipboard()->setMimeData(damaged);
        target->undoManager()->removeAllActions();
        target->paste();
        settle();
        // Still the two objects of the earlier successful paste; the refused data added nothing.
        EXPECT_EQ(layer(target).size(), 2u);
        EXPECT_EQ(problems.size(), 1);
        EXPECT_FALSE(target->undoManager()->canUndo());
    }
}

// A paste can succeed in part. The readable record goes in as one undoable step, the other is
// reported, and the picture on the clipboard must not be added as a substitute.
TEST_F(Editing, PartlyReadablePasteInsertsWhatWasReadOnceAndReports)
{
    CCMainWindowController* window = newWindow();
    CQVComponent* box = place(window, 5, 5);
    select(window, {box});
    std::vector<CQVComponent*> objects{box};
    const QByteArray good = window->documentDataForComponents(&objects);

    // One record of a kind nobody knows beside the good one.
    QVariantMap root = platform::plist::read(good).value.toMap();
    QVariantList records = root.value(QStringLiteral("Components")).toList();
    ASSERT_EQ(records.size(), 1);
    // Put in front of the good record, so the reader has to get past the failure to reach the one
    // it can use.
    records.prepend(QVariantMap{{QStringLiteral("Class ID"), qint64(9999)}});
    root.insert(QStringLiteral("Components"), records);
    auto* mime = new QMimeData;
    mime->setData(platform::kComponentsMimeType,
                  platform::plist::write(root, platform::plist::Format::Xml));
    // A picture is offered as well. If a reported problem made the paste try the next flavour, the
    // layer would hold three objects and not two.
    mime->setImageData(QImage(8, 8, QImage::Format_ARGB32));
    QGuiApplication::clipboard()->setMimeData(mime);

    window->undoManager()->removeAllActions();
    window->paste();
    settle();
    ASSERT_EQ(layer(window).size(), 2u) << "the readable object once, and no picture";
    EXPECT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.value(0).contains(QStringLiteral("Class ID")))
        << problems.value(0).toStdString();
    EXPECT_EQ(window->undoManager()->undoActionName(), QStringLiteral("Paste"));
    // Only the pasted object goes; the box placed at the start was put there before the stack was
    // emptied and stays.
    window->undoManager()->undo();
    EXPECT_EQ(layer(window).size(), 1u);
}

TEST_F(Editing, PastedPlainTextBecomesAnExpandingTextBox)
{
    CCMainWindowController* window = newWindow();
    QGuiApplication::clipboard()->setText(QStringLiteral("Plain words"));
    window->paste();
    settle();
    ASSERT_EQ(layer(window).size(), 1u);
    CQVComponent* object = layer(window)[0];
    // Checked before use, since an object without text gives null here, and the next line follows
    // the pointer.
    ASSERT_NE(object->GetText(), nullptr);
    EXPECT_EQ(object->GetText()->getAttributedString().string(), QStringLiteral("Plain words"));
    EXPECT_EQ(window->undoManager()->undoActionName(), QStringLiteral("Paste"));
}

// Each row lays out boxes, runs one command on them and compares the origins. The same window
// serves the whole table, so each pass must undo its command and then delete its boxes before the
// next begins.
TEST_F(Editing, DistributionAndAlignmentTables)
{
    struct Box
    {
        double x, y, w, h;
    };
    struct Case
    {
        const char* name;
        void (CCMainWindowController::*command)();
        std::vector<Box> boxes;
        // Listed in the order of the boxes in the row, not sorted by position: the unsorted row
        // expects 100, 0, 50.
        std::vector<double> expected; // the origins on the command's axis
        // Names the axis along which the objects move. Centring on a vertical line changes x, so
        // that row has true here although its command is called Vertically.
        bool horizontal;
    };
    // Spacing: boxes at 0, 15 and 100 span 120 and are 40 wide in total, which leaves 80 for two
    // gaps of 40, so the middle one goes to 10 + 40 = 50. Distributing centres: the outer ones are
    // 5 and 110, the middle is 57.5, and half a width less is 52.5. Aligning centres: 0, 30 and 90
    // average 40, so each origin becomes 35; the midpoint of the common bounds would give 40
    // instead.
    const Case cases[] = {
        {"spacing",
         &CCMainWindowController::setDistributeComponentsSpacingHorizontally,
         {{0, 0, 10, 10}, {15, 0, 10, 10}, {100, 0, 20, 10}},
         {0, 50, 100},
         true},
        {"spacing, vertical, unsorted selection",
         &CCMainWindowController::setDistributeComponentsSpacingVertically,
         {{0, 100, 10, 20}, {0, 0, 10, 10}, {0, 15, 10, 10}},
         {100, 0, 50},
         false},
        {"centres",
         &CCMainWindowController::setDistributeComponentsCenterHorizontally,
         {{0, 0, 10, 10}, {15, 0, 10, 10}, {100, 0, 20, 10}},
         {0, 52.5, 100},
         true},
        {"centres on the mean",
         &CCMainWindowController::setAlignComponentsCenterVertically,
         {{-5, 0, 10, 10}, {25, 0, 10, 10}, {85, 0, 10, 10}},
         {35, 35, 35},
         true},
        {"left edges far off the card",
         &CCMainWindowController::setAlignComponentsLeft,
         {{-50, 0, 10, 10}, {2000000, 0, 10, 10}},
         {-50, -50},
         true},
        {"right edges far off the card",
         &CCMainWindowController::setAlignComponentsRight,
         {{-50, 0, 10, 10}, {-80, 0, 20, 10}},
         {-50, -60},
         true},
        {"bottom edges beyond a million",
         &CCMainWindowController::setAlignComponentsBottom,
         {{0, 2000000, 10, 10}, {0, 1500000, 10, 30}},
         {2000000, 1999980},
         false},
        {"top edges",
         &CCMainWindowController::setAlignComponentsTop,
         {{0, 1500000, 10, 10}, {0, 2000000, 10, 30}},
         {1500000, 1500000},
         false},
    };
    // The rows far off the card guard the search for the outermost edge. Right edges of -40 and
    // -60 must give -40, where a search starting at 0 would give 0; bottoms of 2000010 and 1500030
    // give 2000010, so the box 30 high moves to 1999980.
    CCMainWindowController* window = newWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CQVComponent*> objects;
        for (const Box& b : c.boxes)
            objects.push_back(place(window, b.x, b.y, b.w, b.h));
        select(window, objects);
        // Forgets the placing of the boxes, so the single undo below takes back the command and
        // nothing else.
        window->undoManager()->removeAllActions();
        (window->*c.command)();
        settle();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const double origin =
                c.horizontal ? objects[i]->GetOriginX() : objects[i]->GetOriginY();
            EXPECT_NEAR(origin, c.expected[i], 1e-9) << "object " << i;
        }
        // One step takes all of it back.
        window->undoManager()->undo();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            EXPECT_DOUBLE_EQ(objects[i]->GetOriginX(), c.boxes[i].x);
            EXPECT_DOUBLE_EQ(objects[i]->GetOriginY(), c.boxes[i].y);
        }
        // The placing steps were dropped from the stack, so the boxes cannot be undone away and
        // are deleted one by one. Any left over would stay in the layer during the next case.
        for (CQVComponent* object : objects)
            window->deleteObject(object, 0, false, false);
        settle();
    }
}

// A turned object has two outlines: the frame it was made with and the box it covers when drawn.
// Edges are aligned by the drawn box, centres by the frame, and the two agree on the centre
// because the object turns about it.
TEST_F(Editing, RotatedObjectsAlignEdgesByTheirBoxAndCentresByTheirFrame)
{
    CCMainWindowController* window = newWindow();
    // 40 × 10 turned a quarter: its drawn box is 10 wide, from x 15 to 25.
    CQVComponent* turned = place(window, 0, 0, 40, 10);
    // The centre is at 20, 5 and stays there, so the drawn box runs from 20 - 5 = 15 to 20 + 5 =
    // 25 while the stored origin remains 0.
    turned->SetAngle(M_PI / 2);
    CQVComponent* plain = place(window, 100, 0, 20, 10);
    double left = 0, top = 0, right = 0, bottom = 0;
    turned->GetDrawRect(&left, &top, &right, &bottom, false, false);
    ASSERT_NEAR(left, 15, 1e-6);

    select(window, {plain, turned});
    window->setAlignComponentsRight();
    plain->GetDrawRect(&left, &top, &right, &bottom, false, false);
    // The plain box already ends at 100 + 20 = 120, the largest right edge, so it does not move
    // and the turned one comes to it.
    EXPECT_NEAR(right, 120, 1e-6);
    turned->GetDrawRect(&left, &top, &right, &bottom, false, false);
    EXPECT_NEAR(right, 120, 1e-6) << "the turned box's edge, not the frame's";

    window->setAlignComponentsCenterVertically();
    // The added values are half of the unturned widths, 40 and 20, so both sides of the comparison
    // are the x of a centre.
    EXPECT_NEAR(turned->GetOriginX() + 20, plain->GetOriginX() + 10, 1e-6);
}

// Starts from a, x, b, y and groups a with b, so that an unselected object lies between the
// members and another above them. This makes a wrong insertion index visible in both directions.
TEST_F(Editing, GroupingKeepsTheTopMostPlaceAndUngroupingPutsTheMembersThere)
{
    CCMainWindowController* window = newWindow();
    CQVComponent* a = place(window, 0, 0);
    CQVComponent* x = place(window, 30, 0);
    CQVComponent* b = place(window, 60, 0);
    CQVComponent* y = place(window, 90, 0);
    MainWindowKeys* keys = window->keys();
    platform::UndoManager* undo = undoOf(window);

    // One object is not enough to form a group, so the key reports that it does not apply.
    select(window, {a});
    EXPECT_TRUE(BindingMarker::isNotApplicable(
        keys->valueForKey(QStringLiteral("groupSelectedComponents"))));
    select(window, {b, a});
    undo->removeAllActions();
    // Writing to a command key runs the command; the value itself is empty and carries nothing.
    keys->setValueForKey(QVariant(), QStringLiteral("groupSelectedComponents"));
    settle();
    ASSERT_EQ(layer(window).size(), 3u);
    // Taking out a and b leaves x, y. The top-most member b lay above x and below y, so the group
    // belongs at index 1.
    auto* group = dynamic_cast<CQVGroup*>(layer(window)[1]);
    ASSERT_NE(group, nullptr) << "the group lies where the top-most member lay";
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{x, group, y}));
    // Members keep their stacking order, a below b, although b was selected first.
    EXPECT_EQ(group->getComponents(), (std::vector<CQVComponent*>{a, b}));
    EXPECT_EQ(window->qvView()->selection(), (std::vector<CQVComponent*>{group}));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Group"));

    undo->removeAllActions();
    keys->setValueForKey(QVariant(), QStringLiteral("ungroupSelectedGroups"));
    settle();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{x, a, b, y}));
    EXPECT_TRUE(window->isSelected(a) && window->isSelected(b));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Ungroup"));
    undo->undo();
    // Undo brings back the same group object with its members, so the group must be kept alive
    // while it is out of the layer.
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{x, group, y}));
    EXPECT_EQ(group->getComponents(), (std::vector<CQVComponent*>{a, b}));
    undo->redo();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{x, a, b, y}));
    // After the redo, the members belong to the layer again and the group may no longer list them,
    // or they would have two parents.
    EXPECT_TRUE(group->getComponents().empty());
}

// Two turns in opposite directions must cancel out for position as well as angle, since turning
// several objects together also moves them.
TEST_F(Editing, QuarterTurnsRightThenLeftRestoreTheGeometry)
{
    CCMainWindowController* window = newWindow();
    CQVComponent* a = place(window, 0, 0, 40, 10);
    CQVComponent* b = place(window, 70, 30, 20, 20);
    MainWindowKeys* keys = window->keys();
    EXPECT_TRUE(BindingMarker::isNotApplicable(
        keys->valueForKey(QStringLiteral("rotateSelectedRightBy90"))));
    select(window, {a, b});
    EXPECT_FALSE(BindingMarker::isNotApplicable(
        keys->valueForKey(QStringLiteral("rotateSelectedRightBy90"))));

    window->undoManager()->removeAllActions();
    // The return value tells whether anything was turned; with a zero angle no step may be
    // registered either, as the next check shows.
    EXPECT_FALSE(window->turnOn(0, {a, b}, QPointF(10, 10))) << "a zero turn does nothing";
    settle();
    EXPECT_FALSE(window->undoManager()->canUndo());

    keys->setValueForKey(QVariant(), QStringLiteral("rotateSelectedRightBy90"));
    settle();
    EXPECT_NEAR(a->GetAngle(), M_PI / 2, 1e-9);
    EXPECT_EQ(window->undoManager()->undoActionName(), QStringLiteral("Rotate"));
    keys->setValueForKey(QVariant(), QStringLiteral("rotateSelectedLeftBy90"));
    settle();
    for (const auto& [object, x, y] : {std::tuple{a, 0.0, 0.0}, std::tuple{b, 70.0, 30.0}}) {
        EXPECT_NEAR(object->GetOriginX(), x, 1e-6);
        EXPECT_NEAR(object->GetOriginY(), y, 1e-6);
        // The remainder brings the angle into the range from -pi to pi, so a result of a full
        // turn, 2 * pi, counts as 0 just like 0 itself.
        EXPECT_NEAR(std::remainder(object->GetAngle(), 2 * M_PI), 0, 1e-9);
    }
}

// Orders are written from bottom to top. Each move is undone, redone and undone again, and the
// whole layer is compared each time, so an object that returns to the wrong index is noticed.
TEST_F(Editing, StackingUndoRestoresTheExactOrderAndAStillObjectRegistersNothing)
{
    CCMainWindowController* window = newWindow();
    CQVComponent* a = place(window, 0, 0);
    CQVComponent* b = place(window, 30, 0);
    CQVComponent* c = place(window, 60, 0);
    platform::UndoManager* undo = undoOf(window);

    struct Case
    {
        void (CCMainWindowController::*command)();
        CQVComponent* object;
        std::vector<CQVComponent*> after;
        const char* name;
    };
    // Each row starts from a, b, c. Moving b to the front gives a, c, b, and one step forward for
    // a swaps it with b to give b, a, c. The names are also the expected undo titles.
    const Case cases[] = {
        {&CCMainWindowController::selectedOrderFront, b, {a, c, b}, "Bring to Front"},
        {&CCMainWindowController::selectedOrderBack, b, {b, a, c}, "Send to Back"},
        {&CCMainWindowController::selectedStepFront, a, {b, a, c}, "Bring Forward"},
        {&CCMainWindowController::selectedStepBack, c, {a, c, b}, "Send Backward"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        undo->removeAllActions();
        select(window, {k.object});
        (window->*k.command)();
        settle();
        EXPECT_EQ(layer(window), k.after);
        EXPECT_EQ(undo->undoActionName(), QString::fromLatin1(k.name));
        undo->undo();
        EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, b, c}));
        undo->redo();
        EXPECT_EQ(layer(window), k.after);
        // Puts back a, b, c, which the next row relies on.
        undo->undo();
    }

    // The top-most object does not move forward: nothing to undo.
    undo->removeAllActions();
    // c is already on top and a already at the bottom, so both calls leave the order as it is and
    // must not add an empty step.
    window->stepToFront(c);
    window->sendToBack(a);
    settle();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, b, c}));

    // To the background, on top of it; undo puts it back between a and c.
    CQVComponent* behind = new CQVBoxField(0, 50, 10, 10, nullptr);
    // The third argument puts this object in the background layer, so b has something to land on
    // top of.
    window->qvDocument()->AddObject(behind, 0, true, false, 0, nullptr);
    select(window, {b});
    window->sendToOtherLayer();
    settle();
    EXPECT_EQ(layer(window, true), (std::vector<CQVComponent*>{behind, b}));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Move to Background"));
    undo->undo();
    EXPECT_EQ(layer(window), (std::vector<CQVComponent*>{a, b, c}));
    EXPECT_EQ(layer(window, true), (std::vector<CQVComponent*>{behind}));
}

// Tries selections of zero to three objects against the smallest number each command needs. A key
// holds the marker while there are too few objects and stops holding it once there are enough.
TEST_F(Editing, ActionKeysFollowTheSelectionSize)
{
    CCMainWindowController* window = newWindow();
    std::vector<CQVComponent*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(place(window, 30.0 * i, 0));
    const struct
    {
        const char* key;
        int needed;
    } keys[] = {
        {"alignComponentsLeft", 2},
        {"alignComponentsCenterHorizontally", 2},
        {"alignComponentsToHDocumentCenter", 1},
        {"distributeComponentsSpacingVertically", 3},
        {"groupSelectedComponents", 2},
        {"rotateSelectedLeftBy90", 1},
    };
    // The limit is included, so the last pass selects all three. With two, for example, aligning
    // and grouping apply while distributing, which needs three, does not.
    for (std::size_t count = 0; count <= objects.size(); ++count) {
        select(window, std::vector<CQVComponent*>(objects.begin(), objects.begin() + count));
        for (const auto& k : keys) {
            const QVariant value = window->keys()->valueForKey(QString::fromLatin1(k.key));
            EXPECT_EQ(BindingMarker::isNotApplicable(value), int(count) < k.needed)
                << k.key << " with " << count;
        }
        EXPECT_EQ(window->validateCommand("copy:", nullptr), count > 0);
    }
    // Three objects are still selected from the last pass, but none of them is a group, so the
    // number alone does not enable this key.
    EXPECT_TRUE(BindingMarker::isNotApplicable(
        window->keys()->valueForKey(QStringLiteral("ungroupSelectedGroups"))));
}

// Checks the starting size of shapes against a card of known size, and then that a new text frame
// opens for editing at once. The second part needs a registered text editor, which is removed
// again when the test ends.
TEST_F(Editing, NewTextFramesAndShapeSizes)
{
    CCMainWindowController* window = newWindow();
    window->qvDocument()->SetLabelSizeX(144);
    window->qvDocument()->SetLabelSizeY(144);
    // On a card of 144 by 144, 48 is a third of the side. The other results relate to it by simple
    // ratios: 64 is 48 * 4 / 3, and 108 is three quarters of 144.
    const QSizeF most = window->prepareShapeSize(1);
    EXPECT_NEAR(most.width(), 48, 1e-4);
    EXPECT_NEAR(most.height(), 48, 1e-4);
    EXPECT_NEAR(window->prepareShapeSize(23).width(), 64, 1e-4);
    EXPECT_NEAR(window->prepareShapeSize(23).height(), 48, 1e-4);
    EXPECT_NEAR(window->prepareShapeSize(40).width(), 108, 1e-4);

    // The text editor of the application edits the frames.
    CCTextView::registerAsTextBlockEditor();
    // A failed ASSERT returns from the test at once. Clearing the factory in a destructor makes it
    // happen on that path too, so later tests do not inherit the editor.
    struct EditorScope
    {
        ~EditorScope() { CDDTextBlock::setEditorFactory({}); }
    } editorScope;
    for (const bool vertical : {false, true}) {
        vertical ? window->insertVerticalTextExt() : window->insertTextExtBox();
        settle();
        ASSERT_FALSE(layer(window).empty());
        // A new object goes on top, which is the end of the layer's list; on the second pass the
        // first frame is still there below it.
        auto* frame = dynamic_cast<CQVTextExt*>(layer(window).back());
        ASSERT_NE(frame, nullptr);
        EXPECT_DOUBLE_EQ(frame->GetSizeX(), 100);
        EXPECT_DOUBLE_EQ(frame->GetSizeY(), 50);
        EXPECT_TRUE(frame->isEditing());
        EXPECT_EQ(frame->IsVerticalForms(), vertical);
        EXPECT_EQ(window->qvView()->selection(), (std::vector<CQVComponent*>{frame}));
        // The frame is still in editing here, so the session is closed before the next frame is
        // inserted and before the editor factory goes away.
        window->endAnyEditing();
    }
    // Ending the edit with nothing typed has added no step of its own, so the last name is still
    // that of the insertion.
    EXPECT_EQ(window->undoManager()->undoActionName(), QStringLiteral("Create"));
}
