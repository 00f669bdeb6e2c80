// The page-object base: defaults, the linked fill colours, property setters,
// copying, change notices, the wrap notification and the wrap outline cache.

#include "model/tests/CQVComponentTestKinds.h"
#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <cmath>
#include <numbers>

using componenttest::RecordingObserver;
using componenttest::TestKind;

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

TEST(CQVComponentTest, NewObjectHasTheNeutralLook)
{
    CQVComponent c(10, 20, 30, 40);
    EXPECT_EQ(c.GetOriginX(), 10);
    EXPECT_EQ(c.GetOriginY(), 20);
    EXPECT_EQ(c.GetSizeX(), 30);
    EXPECT_EQ(c.GetSizeY(), 40);
    EXPECT_FALSE(c.HasShadow());
    EXPECT_FALSE(c.IsStroked());
    EXPECT_FALSE(c.IsFilled());
    EXPECT_EQ(c.GetAngle(), 0.0);
    EXPECT_EQ(c.GetWrapType(), textWrapNone);
    EXPECT_EQ(c.GetInset(), 0.0);
    EXPECT_DOUBLE_EQ(c.GetGradientRadius(), 0.5);
    EXPECT_EQ(*c.GetStrokeColor(), CDDColor(0, 0, 0, 1));
    EXPECT_EQ(c.GetStrokeWidth(), 1.f);
    EXPECT_EQ(c.getClassID(), 0);
}

TEST(CQVComponentTest, FillAndFirstGradientColourShareTheirHueAndKeepTheirAlpha)
{
    CQVComponent c(0, 0, 10, 10);
    const CDDColor first(0.1f, 0.2f, 0.3f, 0.8f);
    c.SetFirstGradientFillColor(&first);

    const CDDColor red(1, 0, 0, 0.3f);
    c.SetFillColor(&red);
    EXPECT_EQ(*c.GetFillColor(), red);
    EXPECT_EQ(*c.GetFirstGradientFillColor(), CDDColor(1, 0, 0, 0.8f));

    const CDDColor blue(0, 0, 1, 1);
    c.SetFirstGradientFillColor(&blue);
    EXPECT_EQ(*c.GetFirstGradientFillColor(), blue);
    EXPECT_EQ(*c.GetFillColor(), CDDColor(0, 0, 1, 0.3f));
}

TEST(CQVComponentTest, ColourlessFillEndsTheLinkedSetters)
{
    CQVComponent c(0, 0, 10, 10);
    const CDDColor none{QColor()};
    c.SetFillColor(&none); // must return, not recurse
    EXPECT_FALSE(c.GetFillColor()->getData().isValid());
    EXPECT_FALSE(c.GetFirstGradientFillColor()->getData().isValid());
}

TEST(CQVComponentTest, OutlineSettersSwitchTheOutlineOn)
{
    const CDDColor green(0, 1, 0, 1);
    for (int which = 0; which < 3; ++which) {
        CQVComponent c(0, 0, 10, 10);
        ASSERT_FALSE(c.IsStroked());
        if (which == 0)
            c.SetStrokeColor(&green);
        else if (which == 1)
            c.SetLineWidth(3.0);
        else
            c.SetLineStyle(lineStyle(4));
        EXPECT_TRUE(c.IsStroked()) << which;
    }
}

TEST(CQVComponentTest, GradientRadiusIsStoredAsAPercentage)
{
    CQVComponent c(0, 0, 10, 10);
    c.SetGradientRadius(0.25);
    EXPECT_DOUBLE_EQ(c.GetGradientRadius(), 0.25);
    c.SetFilled(true);
    c.SetFillingType(fillTypeLinearGradient);
    const QVariantMap record = componenttest::recordOf(c);
    EXPECT_EQ(record.value(QStringLiteral("Gradient Radius")).toString(), QStringLiteral("25.000"));
}

TEST(CQVComponentTest, LooksChangesMarkTheShadowCacheStale)
{
    CQVComponent c(0, 0, 10, 10);
    const auto stale = [&c](auto change) {
        c.GetShadow()->mIsCacheValid = true;
        change();
        return !c.GetShadow()->mIsCacheValid;
    };
    EXPECT_TRUE(stale([&] { c.SetSize(20, 10); }));
    EXPECT_TRUE(stale([&] { c.SetAngle(1.0); }));
    EXPECT_TRUE(stale([&] { c.setFlipX(true); }));
    EXPECT_TRUE(stale([&] { c.setFlipY(true); }));
    EXPECT_TRUE(stale([&] { c.SetFilled(true); }));
    EXPECT_TRUE(stale([&] { c.SetFillingType(fillTypeRadialGradient); }));
    EXPECT_TRUE(stale([&] { c.SetStroked(true); }));
    EXPECT_TRUE(stale([&] { c.SetLineStyle(lineStyle(2)); }));
    EXPECT_TRUE(stale([&] { c.SetOpacity(0.4f); }));
    EXPECT_TRUE(stale([&] { c.SetHasShadow(true); }));
    EXPECT_FALSE(stale([&] { c.SetOrigin(5, 5); }));
}

TEST(CQVComponentTest, CopyTakesTheLookButNotTheMirrorsOrTheWrap)
{
    CQVComponent source(1.1, 2.2, 30, 40);
    source.SetAngle(0.5);
    source.setFlipX(true);
    source.SetWrapType(textWrapTextOnLeft);
    source.SetInset(4);
    source.SetHasShadow(true);
    source.SetShadowOffsetDistance(7);
    const CDDColor red(1, 0, 0, 0.6f);
    source.SetFilled(true);
    source.SetFillColor(&red);
    source.SetLineWidth(2.5);
    source.SetGradientRadius(0.7);

    CQVComponent copy(0, 0, 1, 1);
    copy.Copy(&source);
    EXPECT_EQ(copy.GetOriginX(), double(float(1.1)));
    EXPECT_EQ(copy.GetSizeY(), 40);
    EXPECT_EQ(copy.GetAngle(), 0.5);
    EXPECT_TRUE(copy.HasShadow());
    EXPECT_DOUBLE_EQ(copy.GetShadowOffsetDistance(), 7);
    EXPECT_TRUE(copy.IsFilled());
    EXPECT_EQ(*copy.GetFillColor(), red);
    EXPECT_TRUE(copy.IsStroked());
    EXPECT_EQ(copy.GetStrokeWidth(), 2.5f);
    EXPECT_DOUBLE_EQ(copy.GetGradientRadius(), 0.7);
    EXPECT_FALSE(copy.IsFlipX());
    EXPECT_EQ(copy.GetWrapType(), textWrapNone);
    EXPECT_EQ(copy.GetInset(), 0.0);
}

TEST(CQVComponentTest, GeometrySettersAnnounceAroundTheStoreAndSkipNonChanges)
{
    RecordingObserver observer;
    CQVComponent c(0, 0, 10, 10);
    EXPECT_TRUE(observer.events.isEmpty()) << "an object being built announces nothing";

    c.SetOrigin(5, 6);
    EXPECT_EQ(observer.events,
              (QStringList{"will originX", "will originY", "did originX", "did originY"}));
    observer.events.clear();
    c.SetOrigin(5, 6);
    EXPECT_EQ(observer.events.size(), 4) << "the origin is announced even when unchanged";

    observer.events.clear();
    c.SetSize(10, 10);
    c.SetAngle(0.0);
    c.setEditing(false);
    EXPECT_TRUE(observer.events.isEmpty());

    c.SetSize(12, 10);
    c.SetAngle(1.0);
    c.setEditing(true);
    EXPECT_EQ(observer.events,
              (QStringList{"will sizeX", "will sizeY", "did sizeX", "did sizeY", "will rotateAngle",
                           "did rotateAngle", "will editing", "did editing"}));
}

TEST(CQVComponentTest, OutlineChangesPostOneWrapNotificationPerPassForTheDocumentWindow)
{
    RecordingObserver observer;
    int window = 0;
    observer.window = platform::Notification::objectRef(&window);
    int posts = 0;
    const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("QVMaybeChangeTextWrapping"), observer.window,
        [&posts](const platform::Notification&) { ++posts; });

    CQVComponent c(0, 0, 10, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(posts, 0) << "nothing while being built";

    c.SetOrigin(1, 1);
    c.SetSize(20, 20);
    c.SetInset(3);
    c.SetWrapType(textWrapMostSpace);
    EXPECT_EQ(posts, 0) << "posted as soon as possible, not at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(posts, 1);

    observer.window = QVariant(); // the object left its document
    c.SetOrigin(2, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(posts, 1);
}

TEST(CQVComponentTest, WrapOutlineIsCachedUntilTheGeometryChanges)
{
    CQVComponent c(10, 10, 20, 10);
    c.SetWrapType(textWrapTextOnRight);
    c.SetInset(2);
    const auto first = c.GetPathForTextWrap();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front()->getWrapType(), textWrapTextOnRight);
    EXPECT_EQ(first.front()->getPath()->bounds(), QRectF(8, 8, 24, 14));
    EXPECT_EQ(c.GetPathForTextWrap().front()->getPath(), first.front()->getPath());

    // Values set on the cached outline are what the object answers.
    first.front()->setWrapType(textWrapTextOnLeft);
    EXPECT_EQ(c.GetWrapType(), textWrapTextOnLeft);

    c.SetOrigin(50, 10);
    const auto moved = c.GetPathForTextWrap();
    EXPECT_EQ(moved.front()->getPath()->bounds(), QRectF(48, 8, 24, 14));
    EXPECT_EQ(moved.front()->getWrapType(), textWrapTextOnRight);
}

TEST(CQVComponentTest, BaseAnswersForTheKindsAreNeutral)
{
    TestKind c(1, 0, 0, 10, 10);
    bool selected = false;
    EXPECT_EQ(c.GetRespondingComponents(qvSituationMembers), CQVComponent::ComponentList{&c});
    EXPECT_EQ(c.endEditText(), &c);
    EXPECT_EQ(c.GetTextCategory(), textCategoryNone);
    EXPECT_EQ(c.GetDataPlacing(), placingProportional);
    EXPECT_EQ(c.GetFillingStyle(), fillingCover);
    EXPECT_TRUE(c.getLabel().getData().isNull());
    EXPECT_EQ(c.GetTextColor(), c.GetFillColor());
    EXPECT_TRUE(std::isinf(c.GetMaxSizeX()));
    actionType action = actionTypeNone;
    EXPECT_EQ(c.PickMyRect(0, 5, 100, 100, selected, 1, action, 0), &c);
    EXPECT_EQ(action, actionTypeFrame);
    c.DrawWithBleeds(nullptr, false, 9, 0, 0, 0, 0, false, true);
    EXPECT_EQ(c.draws, 1);
    const TestKind right(1, 5);
    EXPECT_TRUE(CQVComponent::comparePositionByX(&c, &right));
    EXPECT_FALSE(CQVComponent::comparePositionByX(&right, &c));
}
