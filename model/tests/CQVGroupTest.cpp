// Groups: bounds in the group's frame, geometry changes carried out on the
// members, constrained drags, snap values, responding objects and records.

#include "model/CQVGroup.h"

#include "environment/CCEnvironment.h"
#include "model/tests/CQVComponentTestKinds.h"

#include <cmath>
#include <numbers>

using componenttest::readingArchive;
using componenttest::RecordingObserver;
using componenttest::RegisteredKinds;
using componenttest::SettingsSandbox;
using componenttest::TestKind;

namespace {

constexpr double kPi = std::numbers::pi;

// Two boxes at (0, 0) and (20, 20), 10 points each: bounds (0, 0, 30, 30).
struct TwoBoxes
{
    TestKind* a = new TestKind(1, 0, 0, 10, 10);
    TestKind* b = new TestKind(1, 20, 20, 10, 10);
    CQVGroup group{{a, b}};
};

void expectRect(const CQVComponent& c, double x, double y, double w, double h)
{
    EXPECT_NEAR(c.GetOriginX(), x, 1e-9);
    EXPECT_NEAR(c.GetOriginY(), y, 1e-9);
    EXPECT_NEAR(c.GetSizeX(), w, 1e-9);
    EXPECT_NEAR(c.GetSizeY(), h, 1e-9);
}

} // namespace

TEST(CQVGroupTest, BoundsHoldTheMembers)
{
    TwoBoxes f;
    expectRect(f.group, 0, 0, 30, 30);
    EXPECT_EQ(f.group.getClassID(), 25);

    CQVGroup empty({});
    expectRect(empty, 0, 0, 0, 0);
}

TEST(CQVGroupTest, TurningTheGroupTurnsTheMembersAboutItsCentre)
{
    TwoBoxes f;
    f.group.SetAngle(kPi / 2);
    EXPECT_NEAR(f.group.GetAngle(), kPi / 2, 1e-12);
    expectRect(f.group, 0, 0, 30, 30);
    // The first box's centre (5, 5) turns about (15, 15) to (25, 5).
    EXPECT_NEAR(f.a->GetOriginX() + 5, 25, 1e-9);
    EXPECT_NEAR(f.a->GetOriginY() + 5, 5, 1e-9);
    EXPECT_NEAR(f.a->GetAngle(), kPi / 2, 1e-9);
}

TEST(CQVGroupTest, ResizingScalesTheMembersFromTheOrigin)
{
    TwoBoxes f;
    f.group.SetSize(60, 30);
    expectRect(f.group, 0, 0, 60, 30);
    expectRect(*f.a, 0, 0, 20, 10);
    expectRect(*f.b, 40, 20, 20, 10);
}

TEST(CQVGroupTest, MirroringMirrorsTheMembersInPlace)
{
    TwoBoxes f;
    f.group.setFlipX(true);
    EXPECT_TRUE(f.group.IsFlipX());
    EXPECT_NEAR(f.a->GetOriginX(), 20, 1e-9);
    EXPECT_NEAR(f.a->GetOriginY(), 0, 1e-9);
    EXPECT_TRUE(f.a->IsFlipY());
    EXPECT_NEAR(std::fabs(f.a->GetAngle()), kPi, 1e-9);
    expectRect(f.group, 0, 0, 30, 30);
}

TEST(CQVGroupTest, CornerDragsKeepTheProportionsUnlessShiftIsHeld)
{
    CQVGroup group({new TestKind(1, 0, 0, 30, 60)});
    group.StartOperation(operModeResizing, nullptr, 0, 15);
    double dx = 10, dy = 10;
    group.ModifyVectorForConstrain(15, &dx, &dy, 0);
    EXPECT_DOUBLE_EQ(dx, 5);
    EXPECT_DOUBLE_EQ(dy, 10);
    dx = 10, dy = 10;
    group.ModifyVectorForConstrain(7, &dx, &dy, 0);
    EXPECT_DOUBLE_EQ(dx, -5) << "the rising diagonal";
    dx = 10, dy = 10;
    group.ModifyVectorForConstrain(15, &dx, &dy, CQVComponent::kShiftModifier);
    EXPECT_EQ(dx, 10);
    dx = 10, dy = 10;
    group.ModifyVectorForConstrain(14, &dx, &dy, 0);
    EXPECT_EQ(dx, 10) << "a side handle is free";

    int handle = 15;
    group.ModifyVectorForConstrain(handle, &(dx = 10), &(dy = 10), 0);
    group.MoveDot(handle, dx, dy, nullptr);
    EXPECT_NEAR(group.GetSizeY() / group.GetSizeX(), 2.0, 1e-9);
}

TEST(CQVGroupTest, HandleDragOfATurnedGroupKeepsTheOppositeSideInPlace)
{
    CQVGroup group({new TestKind(1, 0, 0, 20, 10)});
    group.SetAngle(kPi / 2);
    double fixedX = 0, fixedY = 0;
    group.GetDotCoord(6, &fixedX, &fixedY);

    int handle = 14;
    group.MoveDot(handle, 0, 10, nullptr); // along the group's own x, which points down
    EXPECT_NEAR(group.GetSizeX(), 30, 1e-9);
    EXPECT_NEAR(group.GetSizeY(), 10, 1e-9);
    double x = 0, y = 0;
    group.GetDotCoord(6, &x, &y);
    EXPECT_NEAR(x, fixedX, 1e-9);
    EXPECT_NEAR(y, fixedY, 1e-9);
}

TEST(CQVGroupTest, AFlatGroupIsNotStretchedAcrossItsFlatSide)
{
    auto* line = new TestKind(1, 0, 10, 50, 0);
    CQVGroup group({line});
    EXPECT_TRUE(group.canHaveSize(100, 20));
    group.SetSize(100, 20);
    EXPECT_NEAR(line->GetSizeX(), 100, 1e-9);
    EXPECT_EQ(line->GetSizeY(), 0);
    EXPECT_TRUE(std::isfinite(line->GetOriginY()));
}

TEST(CQVGroupTest, BoundsQueriesLeaveTheMembersAlone)
{
    TwoBoxes f;
    f.group.SetAngle(kPi / 6);
    RecordingObserver observer;
    f.group.didSetForSubcomponents();
    const double a = f.a->GetOriginX();
    (void)f.group.GetOriginX();
    (void)f.group.GetSizeY();
    EXPECT_TRUE(observer.events.isEmpty()) << observer.events.join(", ").toStdString();
    EXPECT_EQ(f.a->GetOriginX(), a);
}

TEST(CQVGroupTest, PickingAndRubberBandAskTheMembers)
{
    TwoBoxes f;
    bool selected = false;
    actionType action = actionTypeBody;
    EXPECT_EQ(f.group.PickMe(20.5, 25, selected, 1, action, 0), &f.group);
    EXPECT_EQ(action, actionTypeFrame);
    EXPECT_EQ(f.group.PickMe(15, 15, selected, 1, action, 0), nullptr) << "between the members";
    EXPECT_TRUE(f.group.isIntersectRect(22, 22, 24, 24));
    EXPECT_FALSE(f.group.isIntersectRect(12, 12, 18, 18));
    EXPECT_EQ(f.group.PickMyDot(30, 30, 1), 15);
}

TEST(CQVGroupTest, NestedGroupsDissolveIntoTheirMembers)
{
    auto* a = new TestKind(1, 0, 0, 5, 5);
    auto* b = new TestKind(1, 10, 0, 5, 5);
    auto* c = new TestKind(1, 20, 0, 5, 5);
    auto* inner = new CQVGroup({a, b});
    CQVGroup outer({inner, c});
    EXPECT_EQ(outer.GetRespondingComponents(qvSituationMembers),
              (CQVComponent::ComponentList{a, b, c}));
    EXPECT_EQ(outer.GetRespondingComponents(qvSituationItself),
              CQVComponent::ComponentList{&outer});
    EXPECT_TRUE(outer.GetRespondingComponents(qv_situation(2)).empty());
    outer.Draw(nullptr, false, false, true);
    EXPECT_EQ(a->draws + b->draws + c->draws, 3);
}

class CQVGroupSnapTest : public SettingsSandbox
{
};

TEST_F(CQVGroupSnapTest, SnapValuesAreTheMembersOnceEachInOrder)
{
    CCEnvironment::setEdgeComponentsSnapping(true);
    CCEnvironment::setCenterComponentsSnapping(true);
    CQVGroup group({new TestKind(1, 10, 0, 10, 10), new TestKind(1, 0, 0, 10, 10)});
    const int count = group.getXSnapArrayFrom(nullptr);
    ASSERT_EQ(count, 5);
    float values[8] = {};
    ASSERT_EQ(group.getXSnapArrayFrom(values), 5);
    EXPECT_EQ(std::vector<float>(values, values + 5), (std::vector<float>{0, 5, 10, 15, 20}));
    EXPECT_EQ(group.getMaxSnapXTo(), 20.f);
}

TEST(CQVGroupSerializeTest, GroupRecordsRoundTripThroughTheFactory)
{
    RegisteredKinds kinds;
    TwoBoxes f;
    f.group.SetAngle(0.5);
    CDDArchive writing(true, packageTypeFlat, CDDString());
    ASSERT_TRUE(f.group.Serialize(writing, nullptr));
    const QVariantMap record = writing.dictionary();
    EXPECT_EQ(record.value("Class ID").toString(), QStringLiteral("Group"));
    EXPECT_FALSE(record.contains("Bounds")) << "a group writes no base record";
    ASSERT_EQ(record.value("Group's Compoments").toList().size(), 2);

    std::unique_ptr<CQVComponent> read(
        CQVComponent::SerializeFromArchive(readingArchive(record), nullptr, nullptr));
    ASSERT_NE(read, nullptr);
    auto* group = dynamic_cast<CQVGroup*>(read.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getComponents().size(), 2u);
    EXPECT_NEAR(group->GetAngle(), 0.5, 1e-3);
    EXPECT_NEAR(group->getComponents()[1]->GetOriginX(), f.b->GetOriginX(), 1e-3);
    EXPECT_NEAR(group->GetSizeX(), f.group.GetSizeX(), 1e-2);
}

TEST(CQVGroupSerializeTest, AMemberOfNoKnownKindIsLeftOutOfTheGroup)
{
    RegisteredKinds kinds;
    QVariantMap record{{QStringLiteral("Class ID"), QStringLiteral("Group")},
                       {QStringLiteral("Angle"), QStringLiteral("0.000")},
                       {QStringLiteral("FlipX"), QStringLiteral("NO")},
                       {QStringLiteral("FlipY"), QStringLiteral("NO")}};
    QVariantMap member{{QStringLiteral("Class ID"), QStringLiteral("Square Field")}};
    QVariantMap guideline{{QStringLiteral("Class ID"), QStringLiteral("Layout Guideline")}};
    record.insert(QStringLiteral("Group's Compoments"), QVariantList{member, guideline});
    const std::unique_ptr<CQVComponent> group(
        CQVComponent::SerializeFromArchive(readingArchive(record), nullptr, nullptr));
    ASSERT_NE(group, nullptr) << "the member that can be read keeps the group";
    ASSERT_EQ(dynamic_cast<CQVGroup*>(group.get())->getComponents().size(), 1u);
    EXPECT_EQ(dynamic_cast<CQVGroup*>(group.get())->getComponents()[0]->getClassID(), 1);

    record.insert(QStringLiteral("Group's Compoments"), QVariantList{member});
    record.remove(QStringLiteral("FlipY"));
    EXPECT_EQ(CQVComponent::SerializeFromArchive(readingArchive(record), nullptr, nullptr), nullptr)
        << "a missing flip fails the record";
}
