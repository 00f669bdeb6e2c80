// Geometry edits of page objects with undo, moving everything, and finding
// where an object lies.

#include "document/tests/DocumentTestSupport.h"
#include "model/CQVCoreDoc.h"
#include "model/QVComponentGeometry.h"
#include "objects/CQVBoxField.h"
#include "platform/undo/UndoManager.h"

#include <optional>

using namespace doctest;

namespace {

// Edits the position and size of page objects through CDocument and checks the objects, the undo
// stack and the notices sent to a fake window. setX() takes optional x, y, width and height for
// the bounds of a whole selection, a flag for keeping the ratio, the objects, and a flag for
// registering undo. An absent value leaves that quantity alone, except that a kept ratio lets one
// dimension follow the other. The last test covers shifting the objects of the document and
// looking up where one lies.
class GeometryTest : public DocumentFixture
{
protected:
    // Makes a box and gives it to the document at the asked place. The returned pointer is for
    // looking and editing; the tests do not delete it.
    CQVComponent* add(double x, double y, double w, double h, int side = 0, bool background = false,
                      bool master = false)
    {
        auto* box = new CQVBoxField(x, y, w, h, nullptr);
        doc.qvDocument()->AddObject(box, side, background, master, 0, nullptr);
        return box;
    }
    void SetUp() override
    {
        DocumentFixture::SetUp();
        doc.addWindowController(std::make_unique<FakeWindowController>(counts));
    }
    // Must stay before doc: the window held by the document updates these counts, and members are
    // destroyed in reverse order.
    WindowCounts counts;
    CDocument doc;
};

// A request and the size expected of a 100 × 50 box; an empty width or height was not asked for.
struct SizeCase
{
    std::optional<double> w;
    std::optional<double> h;
    double expectW;
    double expectH;
};

} // namespace

TEST_F(GeometryTest, KeepingTheAspectRatio)
{
    // For 200 × 80 the factors are 200 / 100 = 2 and 80 / 50 = 1.6, so 1.6 gives 160 × 80. For 150
    // × 150 they are 1.5 and 3, so 1.5 gives 150 × 75.
    const SizeCase cases[] = {
        {200.0, std::nullopt, 200, 100}, // only the width: the height follows
        {std::nullopt, 100.0, 200, 100}, // only the height
        {200.0, 80.0, 160, 80},          // both: the smaller factor wins
        {150.0, 150.0, 150, 75},
    };
    for (const SizeCase& c : cases) {
        // A new box for each case, so that a result never becomes the start of the next one.
        CQVComponent* box = add(0, 0, 100, 50);
        doc.setX(std::nullopt, std::nullopt, c.w, c.h, true, {box}, true);
        EXPECT_NEAR(box->GetSizeX(), c.expectW, 1e-9);
        EXPECT_NEAR(box->GetSizeY(), c.expectH, 1e-9);
    }
    // Without the flag the values are taken as they are.
    CQVComponent* box = add(0, 0, 100, 50);
    doc.setX(std::nullopt, std::nullopt, 200.0, 80.0, false, {box}, true);
    EXPECT_DOUBLE_EQ(box->GetSizeX(), 200);
    EXPECT_DOUBLE_EQ(box->GetSizeY(), 80);
}

TEST_F(GeometryTest, UnchangedValuesRegisterNothing)
{
    CQVComponent* box = add(10, 20, 100, 50);
    platform::UndoManager* undo = doc.undoManager();
    // Three ways to change nothing: the values the box already has, no values at all, and values
    // without objects.
    doc.setX(10.0, 20.0, 100.0, 50.0, true, {box}, true);
    doc.setX(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
    doc.setX(1.0, 2.0, 3.0, 4.0, false, {}, true);
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(counts.invalidated, 0);
    EXPECT_EQ(counts.selectionChanged, 0);
    EXPECT_FALSE(doc.isDocumentEdited());
}

TEST_F(GeometryTest, OneUndoRestoresAMoveOfThreeObjects)
{
    CQVComponent* a = add(10, 10, 20, 20);
    CQVComponent* b = add(50, 30, 10, 40);
    CQVComponent* c = add(30, 80, 30, 10);
    const std::vector<CQVComponent*> all{a, b, c};
    // The bounds run from (10, 10) to (60, 90), that is 50 × 80. Moving their corner to (100, 200)
    // shifts each object by (90, 190), which takes b from x = 50 to 140.
    const QVRect before = *QVBoundsOfComponents(all);

    doc.setX(100.0, 200.0, std::nullopt, std::nullopt, false, all, true);
    const QVRect after = *QVBoundsOfComponents(all);
    EXPECT_NEAR(after.origin.x, 100, 1e-9);
    EXPECT_NEAR(after.origin.y, 200, 1e-9);
    EXPECT_NEAR(after.size.width, before.size.width, 1e-9);
    EXPECT_NEAR(a->GetOriginX(), 100, 1e-9);
    EXPECT_NEAR(b->GetOriginX(), 140, 1e-9);
    // One notice for each of the three objects, but a single selection notice for the whole edit.
    EXPECT_EQ(counts.invalidated, 3);
    EXPECT_EQ(counts.selectionChanged, 1);
    EXPECT_TRUE(doc.isDocumentEdited());

    platform::UndoManager* undo = doc.undoManager();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Move"));
    undo->undo();
    EXPECT_NEAR(a->GetOriginX(), 10, 1e-9);
    EXPECT_NEAR(a->GetOriginY(), 10, 1e-9);
    EXPECT_NEAR(b->GetOriginX(), 50, 1e-9);
    EXPECT_NEAR(b->GetOriginY(), 30, 1e-9);
    EXPECT_NEAR(c->GetOriginX(), 30, 1e-9);
    EXPECT_NEAR(c->GetOriginY(), 80, 1e-9);
    EXPECT_DOUBLE_EQ(b->GetSizeY(), 40) << "sizes stay";
    // The stack is empty after one step, so the three moves were registered as one group.
    EXPECT_FALSE(undo->canUndo());
    undo->redo();
    EXPECT_NEAR(a->GetOriginX(), 100, 1e-9);
}

TEST_F(GeometryTest, MovingAndResizingASelectionAtOnceLandsWhereAsked)
{
    CQVComponent* a = add(10, 10, 20, 20);
    CQVComponent* b = add(30, 30, 20, 20);
    const std::vector<CQVComponent*> both{a, b};
    // The bounds start as 40 × 40 at (10, 10), so this doubles the size and moves the corner in
    // one call.
    doc.setX(100.0, 100.0, 80.0, 80.0, false, both, true);
    const QVRect bounds = *QVBoundsOfComponents(both);
    EXPECT_NEAR(bounds.origin.x, 100, 1e-9);
    EXPECT_NEAR(bounds.origin.y, 100, 1e-9);
    EXPECT_NEAR(bounds.size.width, 80, 1e-9);
    EXPECT_NEAR(bounds.size.height, 80, 1e-9);

    // Both names were asked for: the move's name is kept.
    EXPECT_EQ(doc.undoManager()->undoActionName(), QStringLiteral("Move"));
    // One step takes back both the move and the resize.
    doc.undoManager()->undo();
    EXPECT_NEAR(a->GetOriginX(), 10, 1e-9);
    EXPECT_NEAR(b->GetSizeX(), 20, 1e-9);
}

TEST_F(GeometryTest, ResizeNameAndEditsWithoutUndo)
{
    CQVComponent* box = add(0, 0, 100, 50);
    doc.setX(std::nullopt, std::nullopt, 120.0, std::nullopt, false, {box}, true);
    EXPECT_EQ(doc.undoManager()->undoActionName(), QStringLiteral("Change Size"));
    doc.undoManager()->undo();
    EXPECT_DOUBLE_EQ(box->GetSizeX(), 100);

    // The last argument turns undo off. The resize before was undone, so an entry found now could
    // come only from this call.
    doc.setX(5.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, false);
    EXPECT_DOUBLE_EQ(box->GetOriginX(), 5);
    EXPECT_FALSE(doc.undoManager()->canUndo());
    EXPECT_TRUE(doc.isDocumentEdited()) << "an edit without undo still counts";
}

TEST_F(GeometryTest, OffsetForAllObjectsAndLocating)
{
    // Side 0 gets its master page before an object is added with the master flag.
    doc.qvDocument()->addMasterPageForPage(0);
    CQVComponent* front = add(10, 10, 20, 20, 0, false);
    CQVComponent* back = add(10, 10, 20, 20, 1, true);
    CQVComponent* onMaster = add(5, 5, 20, 20, 0, true, true);

    // Reaches both sides, the background and the master page: x goes from 10 to 13 and from 5 to
    // 8, y from 10 to 8. It leaves nothing to undo.
    doc.setOffsetForAllObjects(QSizeF(3, -2));
    EXPECT_DOUBLE_EQ(front->GetOriginX(), 13);
    EXPECT_DOUBLE_EQ(back->GetOriginY(), 8);
    EXPECT_DOUBLE_EQ(onMaster->GetOriginX(), 8);
    EXPECT_FALSE(doc.undoManager()->canUndo());

    // The start values are the opposite of what is expected for the front object, so the checks
    // show that each output was written.
    int side = -1;
    bool background = true;
    bool master = true;
    ASSERT_TRUE(doc.component(front, &side, &background, &master));
    EXPECT_EQ(side, 0);
    EXPECT_FALSE(background);
    EXPECT_FALSE(master);
    ASSERT_TRUE(doc.component(back, &side, &background, &master));
    EXPECT_EQ(side, 1);
    EXPECT_TRUE(background);
    ASSERT_TRUE(doc.component(onMaster, &side, &background, &master));
    EXPECT_EQ(side, 0);
    EXPECT_TRUE(background);
    EXPECT_TRUE(master) << "a master-page object is found with the master flag";
    // Callers that only ask whether the object belongs to the document may pass null for the
    // outputs.
    EXPECT_TRUE(doc.component(onMaster, nullptr, nullptr, nullptr));

    // Never added to the document, so the search has to fail.
    CQVBoxField loose(0, 0, 1, 1, nullptr);
    side = 42;
    EXPECT_FALSE(doc.component(&loose, &side, &background, &master));
    EXPECT_EQ(side, 42) << "outputs untouched";
}
