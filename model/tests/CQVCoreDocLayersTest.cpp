// The layers of a side: adding and deleting objects, stacking order, the
// guidelines with their lock, and the text-wrap query of linked frames.

#include "drawing/CDDWrappingPath.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "model/CQVLayoutGuideline.h"
#include "model/tests/CQVCoreDocTestKinds.h"
#include "text/CCTextExtContainer.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace doctest;

namespace {

// One page whose foreground layer holds a, b and c, bottom to top.
class StackedLayer : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        a = place(doc, QStringLiteral("a"), 0, false);
        b = place(doc, QStringLiteral("b"), 0, false);
        c = place(doc, QStringLiteral("c"), 0, false);
    }
    QStringList layer() const { return namesOf(doc.GetComponents(0, false, false, 0)); }

    CQVCoreDoc doc;
    DocKind* a = nullptr;
    DocKind* b = nullptr;
    DocKind* c = nullptr;
};

QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* name : list)
        result << QString::fromLatin1(name);
    return result;
}

} // namespace

TEST_F(StackedLayer, StackingCommandsMoveOneObject)
{
    using Command = void (CQVCoreDoc::*)(CQVCoreDoc::side, bool, CQVComponent*, bool);
    struct Case
    {
        Command command;
        const char* object;
        QStringList expected;
    };
    const Case cases[] = {
        {&CQVCoreDoc::SendToFront, "b", names({"a", "c", "b"})},
        {&CQVCoreDoc::SendToBack, "b", names({"b", "a", "c"})},
        {&CQVCoreDoc::StepToFront, "b", names({"a", "c", "b"})},
        {&CQVCoreDoc::StepToBack, "b", names({"b", "a", "c"})},
        {&CQVCoreDoc::StepToFront, "c", names({"a", "b", "c"})},
        {&CQVCoreDoc::StepToBack, "a", names({"a", "b", "c"})},
        {&CQVCoreDoc::SendToFront, "c", names({"a", "b", "c"})},
    };
    for (const Case& test : cases) {
        CQVCoreDoc::ComponentList& list = *doc.GetComponentsPtr(0, false, false, 0);
        list = {a, b, c};
        DocKind* object = test.object[0] == 'a' ? a : test.object[0] == 'b' ? b : c;
        (doc.*test.command)(0, false, object, false);
        EXPECT_EQ(layer(), test.expected) << test.object;
    }
    // Another layer, side or object changes nothing.
    DocKind stranger;
    doc.SendToFront(0, false, &stranger, false);
    doc.SendToBack(0, true, c, false);
    doc.StepToFront(4, false, a, false);
    doc.StepToBack(0, false, c, true);
    EXPECT_EQ(layer(), names({"a", "b", "c"}));
}

TEST_F(StackedLayer, AddingPutsAnObjectBelowTheOneGivenOrOnTopAndRefreshesSmartValues)
{
    auto* d = new DocKind(18, QStringLiteral("d"));
    d->category = textCategory(131);
    doc.AddObject(d, 0, false, false, 0, b);
    EXPECT_EQ(layer(), names({"a", "d", "b", "c"}));
    EXPECT_EQ(d->values, 1);
    doc.AddObject(d, 0, false, false, 0, nullptr);
    EXPECT_EQ(layer(), names({"a", "d", "b", "c"}));
    EXPECT_EQ(d->values, 2);
    doc.AddObject(d, 3, false, false, 0, nullptr);
    EXPECT_EQ(d->values, 2);

    // A deleted object is parked and comes back from the keep-alive list.
    EXPECT_TRUE(doc.DeleteObject(d, 0, false, false, 0));
    EXPECT_EQ(doc.getKeptComponents(), std::vector<const CQVComponent*>{d});
    EXPECT_FALSE(doc.DeleteObject(d, 0, false, false, 0));
    EXPECT_FALSE(doc.DeleteObject(a, 0, true, false, 0));
    EXPECT_FALSE(doc.DeleteObject(a, 1, false, false, 0));
    EXPECT_EQ(doc.getKeptComponents().size(), 1u);
    DocKind notInLayer;
    doc.AddObject(d, 0, false, false, 0, &notInLayer);
    EXPECT_EQ(layer(), names({"a", "b", "c", "d"}));
    EXPECT_TRUE(doc.getKeptComponents().empty());
}

TEST_F(StackedLayer, StackingQueriesAndLookupsOfMissingSides)
{
    EXPECT_EQ(doc.higherCompInZOrder(b, 0, false, false), c);
    EXPECT_EQ(doc.higherCompInZOrder(c, 0, false, false), nullptr);
    EXPECT_EQ(doc.higherCompInZOrder(b, 0, true, false), nullptr);
    EXPECT_EQ(doc.higherCompInZOrder(b, 2, false, false), nullptr);
    EXPECT_EQ(doc.mostTopInZOrder({a, c}, 0, false, false), c);
    DocKind d;
    EXPECT_EQ(doc.mostTopInZOrder({&d}, 0, false, false), nullptr);

    doc.addPage(2, 0, -1);
    EXPECT_TRUE(doc.GetComponents(7, true, false, 0).empty());
    EXPECT_EQ(doc.GetComponentsPtr(7, true, false, 0), nullptr);
    EXPECT_EQ(doc.GetComponentsPtr(0, false, true, 0), nullptr);
    EXPECT_EQ(doc.GetMasterPageComponentsPtrForPage(0, true), nullptr);
    EXPECT_TRUE(doc.GetMasterPageComponentsForPage(5, false).empty());
    EXPECT_FALSE(doc.isEmpty(0));
    EXPECT_TRUE(doc.isEmpty(1));
    EXPECT_TRUE(doc.isEmpty(-1));
}

TEST_F(StackedLayer, DrawingGoesThroughTheListInOrder)
{
    doc.DrawComponents(doc.GetComponents(0, false, false, 0), nullptr, false);
    EXPECT_EQ(callLog(), names({"a:draw", "b:draw", "c:draw"}));
}

using DocumentMembershipTest = DocumentTest;

TEST_F(DocumentMembershipTest, ObjectsAreToldWhenTheyJoinOrLeaveTheDocument)
{
    CQVCoreDoc doc;
    DocKind* kind = place(doc, QStringLiteral("a"), 0, false);
    EXPECT_EQ(kind->containingDocument, &doc);
    // Moved to the other layer, it stays in the document.
    doc.AddObject(kind, 0, true, false, 0, nullptr);
    ASSERT_TRUE(doc.DeleteObject(kind, 0, false, false, 0));
    EXPECT_EQ(kind->containingDocument, &doc);
    ASSERT_TRUE(doc.DeleteObject(kind, 0, true, false, 0));
    EXPECT_EQ(kind->containingDocument, nullptr);

    // Members of a group belong where the group does.
    auto* member = new DocKind(1, QStringLiteral("member"));
    auto* group = new CQVGroup({member});
    doc.AddObject(group, 0, false, false, 0, nullptr);
    EXPECT_EQ(member->containingDocument, &doc);

    // A copied page's objects belong to the document; a removed page's do not.
    const int copy = doc.duplicatePage(0);
    ASSERT_EQ(copy, 1);
    const auto* copied = dynamic_cast<const CQVGroup*>(doc.GetComponents(1, false, false, 0).at(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(static_cast<DocKind*>(copied->getComponents().at(0))->containingDocument, &doc);
    ASSERT_EQ(doc.removePage(0), 0);
    EXPECT_EQ(member->containingDocument, nullptr);
}

TEST_F(DocumentMembershipTest, ObjectsReadWithTheDocumentBelongToIt)
{
    CQVCoreDoc source;
    place(source, QStringLiteral("read"), 0, true);
    CQVCoreDoc doc;
    ASSERT_TRUE(readRoot(doc, writtenRoot(source)));
    const auto& layer = doc.GetComponents(0, true, false, 0);
    ASSERT_EQ(layer.size(), 1u);
    EXPECT_EQ(static_cast<const DocKind*>(layer[0])->containingDocument, &doc);
}

class CQVCoreDocGuidelinesTest : public DocumentTest
{
};

TEST_F(CQVCoreDocGuidelinesTest, GuidelinesAreAddedAndDeletedWithTheLockAnnouncement)
{
    CQVCoreDoc doc;
    RecordingDocObserver observer;
    doc.setObserver(&observer);
    doc.addPage(2, 0, -1);
    doc.addMasterPageAt(-1);
    auto* onMaster = new CQVLayoutGuideline(guidelineVertical, 3.0);
    auto* onPage = new CQVLayoutGuideline(guidelineHorizontal, 4.0);
    doc.AddLayoutGuideline(onMaster, 0, true, 0);
    doc.AddLayoutGuideline(onMaster, 0, true, 0);
    // Master 1 does not exist: the page of that index takes it.
    doc.AddLayoutGuideline(onPage, 1, true, 0);
    EXPECT_EQ(observer.events, QStringList({QStringLiteral("will lockAllGuidelines"),
                                            QStringLiteral("did lockAllGuidelines"),
                                            QStringLiteral("will lockAllGuidelines"),
                                            QStringLiteral("did lockAllGuidelines")}));
    EXPECT_EQ(doc.GetLayoutGuidelines(1, true), CQVCoreDoc::GuidelineList{onPage});
    EXPECT_EQ(*doc.GetLayoutGuidelinesPtr(1), CQVCoreDoc::GuidelineList{onPage});
    EXPECT_EQ(*doc.GetMasterLayoutGuidelinesPtr(0), CQVCoreDoc::GuidelineList{onMaster});
    EXPECT_EQ(doc.GetMasterLayoutGuidelinesPtr(1), nullptr);
    EXPECT_TRUE(doc.GetLayoutGuidelines(4, false).empty());
    EXPECT_TRUE(doc.GetMasterLayoutGuidelinesByPage(0).empty());
    EXPECT_EQ(doc.layoutGuidelinesCount(false), 1);
    EXPECT_EQ(doc.layoutGuidelinesCount(true), 1);

    observer.events.clear();
    doc.DeleteLayoutGuideline(onMaster, 0, false, 0);
    EXPECT_EQ(observer.events.size(), 2);
    EXPECT_TRUE(doc.getKeptGuidelines().empty());
    doc.DeleteLayoutGuideline(onMaster, 0, true, 0);
    EXPECT_EQ(doc.getKeptGuidelines(), std::vector<const CQVLayoutGuideline*>{onMaster});
    EXPECT_EQ(doc.layoutGuidelinesCount(true), 0);
    doc.AddLayoutGuideline(onMaster, 0, true, 0);
    EXPECT_TRUE(doc.getKeptGuidelines().empty());
}

TEST_F(CQVCoreDocGuidelinesTest, TheLockStateIsThatOfTheFirstGuidelinePagesFirst)
{
    CQVCoreDoc doc;
    EXPECT_FALSE(doc.isLockLayoutGuidelines());
    doc.addMasterPageAt(-1);
    auto* onMaster = new CQVLayoutGuideline(guidelineVertical, 3.0);
    doc.AddLayoutGuideline(onMaster, 0, true, 0);
    onMaster->setLock(true);
    EXPECT_TRUE(doc.isLockLayoutGuidelines());

    auto* onPage = new CQVLayoutGuideline(guidelineVertical, 3.0);
    doc.AddLayoutGuideline(onPage, 0, false, 0);
    EXPECT_FALSE(doc.isLockLayoutGuidelines());
    // The document's window hears of the whole change once, however many
    // guidelines there are.
    RecordingDocObserver observer;
    doc.setObserver(&observer);
    doc.lockLayoutGuidelines();
    EXPECT_TRUE(onPage->isLocked());
    EXPECT_TRUE(onMaster->isLocked());
    EXPECT_EQ(observer.events, QStringList({QStringLiteral("will lockAllGuidelines"),
                                            QStringLiteral("did lockAllGuidelines")}));
    observer.events.clear();
    doc.unlockLayoutGuidelines();
    EXPECT_FALSE(onPage->isLocked());
    EXPECT_FALSE(onMaster->isLocked());
    EXPECT_EQ(observer.events.size(), 2);
    doc.setObserver(nullptr);
}

// A linked frame with objects around it on one page; the line rectangles are
// in page coordinates unless a test moves them.
class CQVCoreDocWrapTest : public DocumentTest
{
protected:
    DocKind* shape(QString name, double x, double y, double w, double h, textWrap wrap,
                   bool background = false)
    {
        auto* kind = new DocKind(1, std::move(name), x, y, w, h);
        kind->SetWrapType(wrap);
        doc.AddObject(kind, 0, background, false, 0, nullptr);
        return kind;
    }
    DocKind* frame(bool background)
    {
        auto* kind = new DocKind(15, QStringLiteral("frame"), 0, 0, 200, 200);
        kind->document = &doc;
        container.setOwner(kind);
        doc.AddObject(kind, 0, background, false, 0, nullptr);
        return kind;
    }
    std::vector<CDDWrappingPath*> query(const QRectF& line, textWrap mode)
    {
        return doc.GetIntersectPathForRect(line, 0, 0, 0, 0, 0, &container, mode);
    }
    static std::vector<CDDWrappingPath*> outlinesOf(std::initializer_list<DocKind*> kinds)
    {
        std::vector<CDDWrappingPath*> result;
        for (DocKind* kind : kinds) {
            for (CDDWrappingPath* outline : kind->GetPathForTextWrap())
                result.push_back(outline);
        }
        return result;
    }

    CQVCoreDoc doc;
    CCTextExtContainer container{QSizeF(200, 200)};
};

TEST_F(CQVCoreDocWrapTest, OnlyObjectsAboveTheFrameInItsOwnLayerAreObstacles)
{
    DocKind* below = shape(QStringLiteral("below"), 10, 10, 50, 50, textWrapTextOnLeft, true);
    frame(true);
    DocKind* lower = shape(QStringLiteral("lower"), 20, 10, 50, 50, textWrapTextOnRight, true);
    DocKind* upper = shape(QStringLiteral("upper"), 30, 10, 50, 50, textWrapTextOnLeft, true);
    shape(QStringLiteral("ignored"), 30, 10, 50, 50, textWrapNone, true);
    shape(QStringLiteral("foreground"), 10, 10, 50, 50, textWrapTextOnLeft, false);
    (void)below;

    const QRectF line(0, 20, 200, 12);
    EXPECT_EQ(query(line, textWrap(5)), outlinesOf({upper, lower}));
    EXPECT_EQ(query(line, textWrapTextOnRight), outlinesOf({lower}));
    EXPECT_TRUE(query(line, textWrapMostSpace).empty());
    // Lines that miss the objects, or only touch one along an edge.
    EXPECT_TRUE(query(QRectF(0, 100, 200, 12), textWrap(5)).empty());
    EXPECT_TRUE(query(QRectF(0, -2, 200, 12), textWrap(5)).empty());
    EXPECT_TRUE(query(QRectF(80, 20, 50, 12), textWrap(5)).empty());
    // A container no frame on the document owns has nothing to avoid.
    CCTextExtContainer stranger(QSizeF(200, 200));
    EXPECT_TRUE(doc.GetIntersectPathForRect(line, 0, 0, 0, 0, 0, &stranger, textWrap(5)).empty());
    DocKind elsewhere(15, QStringLiteral("elsewhere"));
    stranger.setOwner(&elsewhere);
    EXPECT_TRUE(doc.GetIntersectPathForRect(line, 0, 0, 0, 0, 0, &stranger, textWrap(5)).empty());
}

TEST_F(CQVCoreDocWrapTest, TheLineIsMovedAndTurnedIntoPageCoordinates)
{
    frame(false);
    DocKind* obstacle = shape(QStringLiteral("o"), 100, 0, 20, 20, textWrapTextOnLeft);
    // A vertical strip beside the obstacle, moved onto it...
    EXPECT_EQ(doc.GetIntersectPathForRect(QRectF(0, 0, 10, 100), 105, 0, 0, 0, 0, &container,
                                          textWrap(5)),
              outlinesOf({obstacle}));
    // ...or turned: a quarter turn about the origin stands the strip
    // (0..100, 0..10) upright between x -10 and 0, which misses it...
    EXPECT_TRUE(doc.GetIntersectPathForRect(QRectF(0, 0, 100, 10), 0, 0, 0, 0, std::numbers::pi / 2,
                                            &container, textWrap(5))
                    .empty());
    // ...and turned the other way about (110, 0) it crosses it.
    EXPECT_EQ(doc.GetIntersectPathForRect(QRectF(110, 0, 100, 10), 0, 0, 110, 0,
                                          std::numbers::pi / 2, &container, textWrap(5)),
              outlinesOf({obstacle}));
}

TEST_F(CQVCoreDocWrapTest, AFramesLinesRunBesideTheObjectsAboveItOnly)
{
    frame(false);
    shape(QStringLiteral("right half"), 100, 0, 100, 50, textWrapTextOnLeft);
    shape(QStringLiteral("behind"), 0, 100, 100, 50, textWrapTextOnRight, true);
    container.setBounds(QRectF(0, 0, 200, 200));

    const QRectF beside = container.lineFragmentRect(QRectF(0, 10, 200, 12));
    EXPECT_DOUBLE_EQ(beside.left(), 0.0);
    EXPECT_LE(beside.right(), 100.0);
    EXPECT_GT(beside.width(), 50.0);
    // The object of the other layer leaves the lines it crosses whole.
    EXPECT_DOUBLE_EQ(container.lineFragmentRect(QRectF(0, 110, 200, 12)).width(), 200.0);
}
