// The selection controller: the summary of a key over the selection, the
// bracket around a write, validation, and the paths it leaves to the plain
// array controller.

#include "foundation/IArrayController.h"

#include "foundation/CoreHelpers.h"
#include "foundation/tests/BindingTestSupport.h"
#include "platform/Value.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyPathObserver.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

using bindingtest::Component;
using bindingtest::ref;
using platform::kvc::BindingMarker;

namespace {

QVariant summary(const QVariant& value, bool multiple)
{
    return QVariantMap{{QStringLiteral("value"), value},
                       {QStringLiteral("multipleValue"), multiple ? yes : no}};
}

} // namespace

TEST(SelectionController, ParsesSelectedObjectsPaths)
{
    EXPECT_EQ(IArrayController::parseKeyPath(QStringLiteral("selectedObjects.fill.color")),
              QStringLiteral("fill"));
    EXPECT_EQ(IArrayController::parseKeyPath(QStringLiteral("selectedObjects.hasFill")),
              QStringLiteral("hasFill"));
    EXPECT_TRUE(IArrayController::parseKeyPath(QStringLiteral("selectedObjects")).isNull());
    EXPECT_TRUE(IArrayController::parseKeyPath(QStringLiteral("content.hasFill")).isNull());
}

TEST(SelectionController, SummaryWalksFromTheLastObject)
{
    struct Case
    {
        QVariantList widths;
        QVariant expected;
    } cases[] = {
        {{5, QVariant(), 5}, summary(5, false)},
        {{5, platform::null(), 5.0}, summary(5.0, false)},
        {{5, 7, 5}, summary(5, true)},
        {{7, 5, 5}, summary(5, true)},
        {{5, QStringLiteral("5")}, summary(QStringLiteral("5"), true)},
        {{QVariant(), QVariant()}, BindingMarker::noSelection()},
        {{}, BindingMarker::noSelection()},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<Component>> objects;
        QVariantList selection;
        for (const QVariant& w : c.widths) {
            objects.push_back(std::make_unique<Component>(QStringLiteral("c"), nullptr));
            objects.back()->setWidth(w);
            selection.append(ref(objects.back().get()));
        }
        IArrayController controller;
        controller.setContent(selection);
        controller.setSelectedObjects(selection);
        const QVariant answer = controller.valueForKeyPath(QStringLiteral("selectedObjects.width"));
        if (BindingMarker::isMarker(c.expected)) {
            EXPECT_TRUE(BindingMarker::isNoSelection(answer));
        } else {
            const QVariantMap got = answer.toMap();
            const QVariantMap want = c.expected.toMap();
            EXPECT_EQ(got.value(QStringLiteral("value")), want.value(QStringLiteral("value")));
            EXPECT_EQ(got.value(QStringLiteral("multipleValue")),
                      want.value(QStringLiteral("multipleValue")));
        }
    }
}

TEST(SelectionController, LongerPathsUseTheSecondComponentOnly)
{
    Component a(QStringLiteral("a"), nullptr);
    a.setWidth(3);
    IArrayController controller;
    controller.setContent({ref(&a)});
    controller.setSelectedObjects({ref(&a)});
    EXPECT_EQ(controller.valueForKeyPath(QStringLiteral("selectedObjects.width.whatever"))
                  .toMap()
                  .value(QStringLiteral("value")),
              QVariant(3));
    // Other paths are the plain controller's: a list of the values.
    EXPECT_EQ(controller.valueForKeyPath(QStringLiteral("content.width")),
              QVariant(QVariantList{3}));
}

TEST(SelectionController, WritesAreBracketedByTheSuperComponents)
{
    QStringList journal;
    Component group(QStringLiteral("group"), &journal);
    Component outer(QStringLiteral("outer"), &journal);
    Component m1(QStringLiteral("m1"), &journal);
    Component m2(QStringLiteral("m2"), &journal);
    IArrayController controller;
    controller.setContent({ref(&m1), ref(&m2)});
    controller.setSelectedObjects({ref(&m1), ref(&m2)});
    controller.setSuperComps({ref(&group), ref(&outer)});

    controller.setValueForKeyPath(9, QStringLiteral("selectedObjects.width"));
    EXPECT_EQ(journal, (QStringList{"group:will", "outer:will", "m1:width=9", "m2:width=9",
                                    "group:did", "outer:did"}));

    // A destroyed super component is simply left out.
    journal.clear();
    {
        auto* gone = new Component(QStringLiteral("gone"), &journal);
        controller.setSuperComps({ref(gone), ref(&group)});
        delete gone;
    }
    EXPECT_EQ(controller.superComps().size(), 1);
    controller.setValueForKeyPath(4, QStringLiteral("selectedObjects.width"));
    EXPECT_EQ(journal, (QStringList{"group:will", "m1:width=4", "m2:width=4", "group:did"}));
}

TEST(SelectionController, ValidationAsksEverySelectedObject)
{
    Component a(QStringLiteral("a"), nullptr), b(QStringLiteral("b"), nullptr);
    a.maxWidth = 100;
    b.maxWidth = 50;
    IArrayController controller;
    controller.setContent({ref(&a), ref(&b)});
    controller.setSelectedObjects({ref(&a), ref(&b)});
    QVariant value = 80.0;
    EXPECT_TRUE(controller.validateValueForKeyPath(value, QStringLiteral("selectedObjects.width")));
    EXPECT_EQ(value, QVariant(50.0));
    QVariant text = QStringLiteral("x");
    EXPECT_FALSE(controller.validateValueForKeyPath(text, QStringLiteral("selectedObjects.width")));
}

TEST(SelectionController, ObserversHearSelectedObjectsChange)
{
    Component a(QStringLiteral("a"), nullptr), b(QStringLiteral("b"), nullptr);
    IArrayController controller;
    controller.setContent({ref(&a), ref(&b)});
    platform::kvc::KeyPathObserver observer(&controller, QStringLiteral("selectedObjects.width"));
    QSignalSpy spy(&observer, &platform::kvc::KeyPathObserver::changed);
    controller.setSelectedObjects({ref(&b)});
    EXPECT_EQ(spy.count(), 1);
    a.setValueForKey(1, QStringLiteral("width"));
    EXPECT_EQ(spy.count(), 1);
    b.setValueForKey(2, QStringLiteral("width"));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(observer.value().toMap().value(QStringLiteral("value")), QVariant(2));
}
