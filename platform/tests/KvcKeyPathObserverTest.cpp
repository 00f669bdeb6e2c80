// Observing key paths hop by hop, and the object, array and application
// controllers that the bindings' paths run through.

#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyPathObserver.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/ObjectController.h"
#include "platform/tests/KvcTestObjects.h"

#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform::kvc;
using kvctest::Shape;

namespace {

QVariant ref(QObject* object)
{
    return QVariant::fromValue(object);
}

} // namespace

TEST(KvcKeyPathObserver, FollowsReplacedHopsAndForgetsOldOnes)
{
    Shape root, first, second;
    first.setWidth(1.0);
    second.setWidth(2.0);
    root.setValueForKey(ref(&first), QStringLiteral("child"));
    KeyPathObserver observer(&root, QStringLiteral("child.width"));
    QSignalSpy spy(&observer, &KeyPathObserver::changed);
    EXPECT_EQ(observer.value(), QVariant(1.0));

    first.setValueForKey(1.5, QStringLiteral("width"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(observer.value(), QVariant(1.5));

    root.setValueForKey(ref(&second), QStringLiteral("child"));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(observer.value(), QVariant(2.0));

    first.setValueForKey(3.0, QStringLiteral("width"));
    EXPECT_EQ(spy.count(), 2) << "the replaced object is no longer watched";
    second.setValueForKey(4.0, QStringLiteral("hasFill"));
    EXPECT_EQ(spy.count(), 2) << "other keys of the watched object are not this path";
    second.setValueForKey(5.0, QStringLiteral("width"));
    EXPECT_EQ(spy.count(), 3);

    EXPECT_TRUE(observer.setValue(6.0));
    EXPECT_EQ(second.width(), QVariant(6.0));
    QVariant negative = -1.0;
    EXPECT_TRUE(observer.validateValue(negative));
    EXPECT_EQ(negative, QVariant(0.0));
}

TEST(KvcKeyPathObserver, DestroyedHopIsLetGoAfterItsDestruction)
{
    Shape root;
    auto* child = new Shape;
    root.setValueForKey(ref(child), QStringLiteral("child"));
    ObjectController controller;
    controller.setContent(&root);
    KeyPathObserver observer(&controller, QStringLiteral("content.child.width"));
    QSignalSpy spy(&observer, &KeyPathObserver::changed);
    delete child;
    // The shape still holds the dangling pointer; the observer must neither
    // touch it now nor leave the path unwatched.
    EXPECT_EQ(observer.observedHopCount(), 0);
    root.setValueForKey(QVariant(), QStringLiteral("child"));
    QCoreApplication::processEvents();
    EXPECT_GE(spy.count(), 1);
    EXPECT_FALSE(observer.value().isValid());
    auto* again = new Shape(&root);
    again->setWidth(8.0);
    root.setValueForKey(ref(again), QStringLiteral("child"));
    EXPECT_EQ(observer.value(), QVariant(8.0));
}

TEST(KvcKeyPathObserver, WatchesNotifyingPropertiesAndWidgetStates)
{
    QAction action;
    KeyPathObserver text(&action, QStringLiteral("text"));
    QSignalSpy textSpy(&text, &KeyPathObserver::changed);
    action.setText(QStringLiteral("Group"));
    EXPECT_GE(textSpy.count(), 1);
    EXPECT_EQ(text.value().toString(), QStringLiteral("Group"));

    QWidget field;
    KeyPathObserver enabled(&field, QStringLiteral("enabled"));
    QSignalSpy enabledSpy(&enabled, &KeyPathObserver::changed);
    field.setEnabled(false);
    EXPECT_GE(enabledSpy.count(), 1);
    EXPECT_EQ(enabled.value(), QVariant(false));
}

TEST(KvcObjectController, SelectionIsNoSelectionWithoutContent)
{
    ObjectController controller;
    KeyPathObserver observer(&controller, QStringLiteral("selection.width"));
    EXPECT_TRUE(BindingMarker::isNoSelection(observer.value()));

    QSignalSpy spy(&observer, &KeyPathObserver::changed);
    {
        Shape shape;
        shape.setWidth(3.0);
        controller.setContent(&shape);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(observer.value(), QVariant(3.0));
        EXPECT_EQ(controller.valueForKey(QStringLiteral("content")).value<QObject*>(), &shape);
    }
    EXPECT_EQ(controller.content(), nullptr);
    EXPECT_TRUE(BindingMarker::isNoSelection(observer.value()));
    EXPECT_GE(spy.count(), 2);
}

TEST(KvcArrayController, SelectionRelaysChangesAndDropsDestroyedObjects)
{
    Shape a, b;
    auto* c = new Shape;
    ArrayController controller;
    controller.setContent({ref(&a), ref(&b), ref(c)});
    controller.setSelectedObjects({ref(&b), ref(c)});
    EXPECT_EQ(controller.selectionIndexes(), (QList<qsizetype>{1, 2}));

    KeyPathObserver widths(&controller, QStringLiteral("selectedObjects.width"));
    QSignalSpy spy(&widths, &KeyPathObserver::changed);
    a.setValueForKey(5.0, QStringLiteral("width"));
    EXPECT_EQ(spy.count(), 0) << "an object that is not selected";
    b.setValueForKey(5.0, QStringLiteral("width"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(widths.value().toList().at(0), QVariant(5.0));

    delete c;
    EXPECT_EQ(controller.content().size(), 2);
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>{1});
    EXPECT_GE(spy.count(), 2);

    // A new content keeps selected what it still holds.
    controller.setContent({ref(&b)});
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>{0});
    controller.setSelectionIndexes({5, -1});
    EXPECT_TRUE(controller.selectedObjects().isEmpty());
}

TEST(KvcArrayController, ChoiceListsAnswerTheirColumns)
{
    const QVariantList choices{
        QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("lname"), QStringLiteral("Left")}},
        QVariantMap{{QStringLiteral("id"), 4},
                    {QStringLiteral("lname"), QStringLiteral("Justify")}}};
    ArrayController controller(choices);
    EXPECT_EQ(controller.valueForKeyPath(QStringLiteral("content.id")),
              QVariant(QVariantList{0, 4}));
    EXPECT_EQ(controller.valueForKeyPath(QStringLiteral("content.lname")),
              QVariant(QVariantList{QStringLiteral("Left"), QStringLiteral("Justify")}));
}

TEST(KvcApplicationContext, RootOfTheFrontWindowPaths)
{
    Shape delegate;
    ObjectController mainWC;
    delegate.setValueForKey(ref(&mainWC), QStringLiteral("child"));
    Shape window;
    window.setWidth(12.0);
    ApplicationContext* app = ApplicationContext::shared();
    KeyPathObserver observer(app, QStringLiteral("delegate.child.selection.width"));
    EXPECT_FALSE(observer.value().isValid());
    app->setDelegate(&delegate);
    EXPECT_TRUE(BindingMarker::isNoSelection(observer.value()));
    mainWC.setContent(&window);
    EXPECT_EQ(observer.value(), QVariant(12.0));
    app->setDelegate(nullptr);
    EXPECT_FALSE(observer.value().isValid());
}
