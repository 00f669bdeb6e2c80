// The canvas's context menu: the kind sections chosen by the OR of the
// responding objects' masks, the guideline menu and its lock title, the
// commands for any object, bound items disabled by the not-applicable
// marker, and a menu of its own for each window.

#include "canvas/ui/CanvasContextMenu.h"

#include "canvas/tests/DropTestSupport.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVPicture.h"
#include "objects/PageObjectKinds.h"
#include "platform/image/Image.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/ui/ActionRouter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

using namespace canvasmenu;
using namespace droptest;
using platform::kvc::BindingMarker;

namespace {

// Right-clicks a canvas in a test window and compares the menu that comes back with expected
// titles, command strings and key writes. A test first puts values into the window's fake keys,
// because they decide which items appear, are enabled or are checked, then asks for the menu and
// triggers items to see what the fake records. Small helpers flatten a menu to its titles, find an
// item by title and take ownership of the result. Windows are local to a test, so selection and
// keys do not carry over.
QStringList titles(const QMenu& menu)
{
    QStringList list;
    for (QAction* item : menu.actions())
        list << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return list;
}

// The first action whose text matches exactly, or null. Several callers dereference the result at
// once, so ask for titles the menu is expected to hold.
QAction* item(const QMenu& menu, const QString& title)
{
    for (QAction* a : menu.actions()) {
        if (a->text() == title)
            return a;
    }
    return nullptr;
}

// Takes page coordinates, which w.at converts before they are rounded to whole pixels. The caller
// owns the menu although the canvas is also its Qt parent, so the result must be destroyed before
// the window. Declaring the window first ensures that, otherwise the menu would be deleted twice.
std::unique_ptr<QMenu> rightClick(DropWindow& w, double x, double y)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, w.at(x, y).toPoint(), QPoint());
    return std::unique_ptr<QMenu>(w.canvas->menuForEvent(&event));
}

// "-" stands for a separator, so comparing with this list checks the grouping as well as the
// order. Tests append their sections to a copy.
const QStringList kCommon{"Cut",
                          "Copy",
                          "Paste",
                          "Duplicate",
                          "Delete",
                          "-",
                          "Bring Forward",
                          "Bring to Front",
                          "Send Backward",
                          "Send to Back",
                          "-",
                          "Move to Background",
                          "-",
                          "Rotate Left",
                          "Rotate Right"};

// The size is set apart from the 4 by 4 bitmap: at (20, 20) the picture covers x 20 to 50 and y 20
// to 40.
CQVPicture* pictureAt(double x, double y)
{
    QImage pixels(4, 4, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::red);
    auto* picture = new CQVPicture(CDDPicture(platform::Image::fromBitmap(pixels)));
    picture->SetOrigin(x, y);
    picture->SetSize(30, 20);
    return picture;
}

class CanvasMenu : public ::testing::Test
{
protected:
    // Runs again before each test in the process, so both registrations have to stand being
    // repeated.
    void SetUp() override
    {
        registerPageObjectKinds();
        CDDPictureArchiveCoder::install();
    }
};

} // namespace

TEST_F(CanvasMenu, MaskChoosesTheKindSection)
{
    struct Row
    {
        int mask;
        std::size_t count;
        KindSection section;
    };
    // Kinds combine only within one section: 8 | 16 = 24 is still Text, but 4 | 8 = 12 is None.
    // Bit 64 has no section of its own, yet 4 | 64 loses the Picture section. The count matters
    // for 128, which gives DateTime for one object and None for two.
    const Row rows[] = {
        {4, 1, KindSection::Picture},      {4, 3, KindSection::Picture},
        {128, 1, KindSection::DateTime},   {128, 2, KindSection::None},
        {8, 2, KindSection::Text},         {16, 1, KindSection::Text},
        {24, 2, KindSection::Text},        {256, 1, KindSection::Barcode},
        {512, 1, KindSection::DataFile},   {0, 0, KindSection::None},
        {64, 1, KindSection::None},        {4 | 8, 2, KindSection::None},
        {4 | 64, 2, KindSection::None},    {128 | 8, 2, KindSection::None},
        {256 | 512, 2, KindSection::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sectionForMask(row.mask, row.count), row.section) << row.mask;
}

TEST_F(CanvasMenu, NothingSelectedGivesTheCommonCommandsOnly)
{
    DropWindow w;
    // With the marker on both grouping keys the group items are left out altogether. If one of
    // them applies, both items appear and the other is disabled, as the next test shows.
    w.fake.keys[kGroupSelectedComponents] = BindingMarker::notApplicable();
    w.fake.keys[kUngroupSelectedGroups] = BindingMarker::notApplicable();
    w.fake.keys[kRotateSelectedLeftBy90] = BindingMarker::notApplicable();
    w.fake.keys[kRotateSelectedRightBy90] = true;
    const auto menu = rightClick(w, 100, 60);
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu), kCommon);
    // These items carry a command string for the router, while the rotate items below are bound to
    // keys of the window.
    EXPECT_EQ(platform::ActionRouter::commandOf(item(*menu, "Cut")), "cut:");
    EXPECT_EQ(platform::ActionRouter::commandOf(item(*menu, "Send to Back")), "selectedOrderBack:");
    EXPECT_EQ(platform::ActionRouter::commandOf(item(*menu, "Move to Background")),
              "sendToOtherLayer:");

    // The marker disables a bound item; choosing an enabled one sets its key.
    EXPECT_FALSE(item(*menu, "Rotate Left")->isEnabled());
    QAction* right = item(*menu, "Rotate Right");
    ASSERT_TRUE(right->isEnabled());
    right->trigger();
    ASSERT_EQ(w.fake.keySets.size(), 1u);
    EXPECT_EQ(w.fake.keySets[0].first, kRotateSelectedRightBy90);
}

TEST_F(CanvasMenu, RightClickSelectsAndAddsTheSectionsOfTheSelection)
{
    DropWindow w;
    CQVPicture* picture = w.add(pictureAt(20, 20));
    auto* box = w.add(new CQVBoxField(120, 20, 30, 20, nullptr));
    w.fake.keys[kGroupSelectedComponents] = BindingMarker::notApplicable();
    w.fake.keys[kUngroupSelectedGroups] = BindingMarker::notApplicable();
    w.fake.keys[kCropMode] = true;
    w.fake.keys[kImageOriginalSize] = BindingMarker::notApplicable();

    const auto onPicture = rightClick(w, 30, 30);
    ASSERT_TRUE(onPicture);
    // The click at (30, 30) lies inside the picture and well left of the box, which starts at x
    // 120.
    EXPECT_EQ(w.view->selection(), std::vector<CQVComponent*>{picture});
    QStringList expected = kCommon;
    expected << "-" << QStringLiteral("Edit\u2026") << "Crop"
             << "Original Size"
             << "Edit in Scriptane 2";
    EXPECT_EQ(titles(*onPicture), expected);
    QAction* crop = item(*onPicture, "Crop");
    EXPECT_TRUE(crop->isCheckable() && crop->isChecked());
    // Triggering a checkable item writes the opposite of its key's value: kCropMode was true, so
    // false is written.
    crop->trigger();
    ASSERT_FALSE(w.fake.keySets.empty());
    EXPECT_EQ(w.fake.keySets.back(), std::make_pair(kCropMode, QVariant(false)));
    // Unlike the group pair, a picture item with the marker stays in the menu and is merely
    // disabled.
    EXPECT_FALSE(item(*onPicture, "Original Size")->isEnabled());

    // A picture with another kind: no section; grouping applies: the group
    // items.
    w.fake.keys[kGroupSelectedComponents] = true;
    // On the shape's frame.
    QContextMenuEvent shifted(QContextMenuEvent::Mouse, w.at(120, 30).toPoint(), QPoint(),
                              Qt::ShiftModifier);
    // Built by hand because rightClick passes no modifier. Shift adds the box to the selection
    // instead of replacing the picture.
    const std::unique_ptr<QMenu> mixed(w.canvas->menuForEvent(&shifted));
    EXPECT_EQ(w.view->selection().size(), 2u);
    (void)box;
    QStringList withGroups = kCommon;
    withGroups << "-"
               << "Group"
               << "Ungroup";
    EXPECT_EQ(titles(*mixed), withGroups);
    EXPECT_TRUE(item(*mixed, "Group")->isEnabled());
    EXPECT_FALSE(item(*mixed, "Ungroup")->isEnabled());
}

TEST_F(CanvasMenu, GuidelineMenuTitleFollowsTheLock)
{
    DropWindow w;
    // The click at x 50 below lands on this vertical guide, and the guideline menu then replaces
    // the common commands instead of extending them.
    w.doc.AddLayoutGuideline(new CQVLayoutGuideline(guidelineVertical, 50), 0, false, 0);
    for (bool locked : {false, true}) {
        w.fake.keys[kLockCurrentGuideline] = locked;
        // Cleared on each pass, so the size check counts this pass's write alone.
        w.fake.keySets.clear();
        const auto menu = rightClick(w, 50, 60);
        ASSERT_TRUE(menu);
        EXPECT_EQ(titles(*menu),
                  QStringList({locked ? "Unlock Guide" : "Lock Guide", "Delete Guide"}));
        EXPECT_EQ(platform::ActionRouter::commandOf(item(*menu, "Delete Guide")),
                  "deleteLayoutGuideline:");
        // The lock item comes first. Unlocked, it reads "Lock Guide" and writes true; locked, it
        // reads "Unlock Guide" and writes false.
        menu->actions().front()->trigger();
        ASSERT_EQ(w.fake.keySets.size(), 1u);
        EXPECT_EQ(w.fake.keySets[0], std::make_pair(kLockCurrentGuideline, QVariant(!locked)));
    }
}

TEST_F(CanvasMenu, EachWindowGetsItsOwnMenu)
{
    DropWindow a, b;
    for (DropWindow* w : {&a, &b}) {
        w->fake.keys[kGroupSelectedComponents] = BindingMarker::notApplicable();
        w->fake.keys[kUngroupSelectedGroups] = BindingMarker::notApplicable();
    }
    const auto first = rightClick(a, 100, 60);
    const auto second = rightClick(b, 100, 60);
    // Requested while the first menu is still alive, so differing addresses prove that a new menu
    // was built.
    const auto again = rightClick(a, 100, 60);
    ASSERT_TRUE(first && second && again);
    EXPECT_NE(first.get(), again.get());
    EXPECT_EQ(first->parent(), a.canvas);
    EXPECT_EQ(second->parent(), b.canvas);
    // Building another request leaves the earlier menu as it was.
    EXPECT_EQ(titles(*first), kCommon);
    EXPECT_EQ(titles(*second), kCommon);
}
