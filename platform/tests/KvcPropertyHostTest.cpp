// The key-value host: tables, change announcements with their dependency
// closure, key paths over objects, maps and lists, and the value rules the
// bindings share.

#include "platform/Value.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/tests/KvcTestObjects.h"

#include <QColor>
#include <gtest/gtest.h>

using kvctest::ChangeLog;
using kvctest::Shape;
using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;

TEST(KvcPropertyHost, SetterAnnouncesKeyAndTransitiveDependentsOnce)
{
    Shape shape;
    ChangeLog log(&shape);
    shape.setValueForKey(2, QStringLiteral("fillingType"));
    EXPECT_EQ(shape.valueForKey(QStringLiteral("fillingType")), QVariant(2));
    // fillOpacity depends on fillingType directly and through fillColor, yet
    // is announced once.
    EXPECT_EQ(log.keys, (QStringList{"fillingType", "fillColor", "fillOpacity"}));

    log.keys.clear();
    shape.setValueForKey(true, QStringLiteral("announcing"));
    EXPECT_EQ(log.keys, QStringList{"announcing"}) << "a self-announcing setter is heard once";
}

TEST(KvcPropertyHost, NestedAnnouncementsAreHeardWhenTheOutermostEnds)
{
    Shape shape;
    ChangeLog log(&shape);
    shape.willChangeValueForKey(QStringLiteral("width"));
    shape.willChangeValueForKey(QStringLiteral("fillingType"));
    shape.didChangeValueForKey(QStringLiteral("fillingType"));
    EXPECT_TRUE(log.keys.isEmpty());
    shape.didChangeValueForKey(QStringLiteral("width"));
    EXPECT_EQ(log.keys, (QStringList{"fillingType", "fillColor", "fillOpacity", "width"}));
}

TEST(KvcPropertyHost, UndefinedAndReadOnlyKeysChangeNothing)
{
    Shape shape;
    ChangeLog log(&shape);
    EXPECT_FALSE(shape.valueForKey(QStringLiteral("noSuchKey")).isValid());
    shape.setValueForKey(1, QStringLiteral("noSuchKey"));
    shape.setValueForKey(QStringLiteral("other"), QStringLiteral("name"));
    EXPECT_EQ(shape.valueForKey(QStringLiteral("name")).toString(), QStringLiteral("shape"));
    EXPECT_TRUE(log.keys.isEmpty());

    // A Q_PROPERTY serves as a key too, and is announced when set.
    shape.setValueForKey(QStringLiteral("Bob"), QStringLiteral("nickname"));
    EXPECT_EQ(shape.valueForKey(QStringLiteral("nickname")).toString(), QStringLiteral("Bob"));
    EXPECT_EQ(log.keys, QStringList{"nickname"});
}

TEST(KvcPropertyHost, KeyPathsWalkObjectsMapsAndLists)
{
    Shape root, child, other;
    child.setWidth(7.0);
    other.setWidth(9.0);
    root.setChild(QVariant::fromValue(&child));
    EXPECT_EQ(root.valueForKeyPath(QStringLiteral("child.width")), QVariant(7.0));

    QVariantMap entry{{QStringLiteral("id"), 3},
                      {QStringLiteral("lname"), QStringLiteral("Three")}};
    root.setChild(QVariantList{QVariant::fromValue(&child), entry, QVariant::fromValue(&other)});
    const QVariantList widths = root.valueForKeyPath(QStringLiteral("child.width")).toList();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths.at(0), QVariant(7.0));
    EXPECT_TRUE(platform::isNull(widths.at(1))) << "an element without the key gives null";
    EXPECT_EQ(widths.at(2), QVariant(9.0));

    // Setting through a list sets every element that has the key.
    root.setValueForKeyPath(4.0, QStringLiteral("child.width"));
    EXPECT_EQ(child.width(), QVariant(4.0));
    EXPECT_EQ(other.width(), QVariant(4.0));

    // A marker stays a marker however deep the path goes.
    root.setChild(BindingMarker::noSelection());
    EXPECT_TRUE(BindingMarker::isNoSelection(root.valueForKeyPath(QStringLiteral("child.a.b"))));
}

TEST(KvcPropertyHost, ValidationRunsAtTheEndOfThePath)
{
    Shape root, child;
    root.setChild(QVariant::fromValue(&child));
    QVariant value = -3.0;
    EXPECT_TRUE(root.validateValueForKeyPath(value, QStringLiteral("child.width")));
    EXPECT_EQ(value, QVariant(0.0));
    QVariant text = QStringLiteral("wide");
    EXPECT_FALSE(root.validateValueForKeyPath(text, QStringLiteral("child.width")));
    QVariant anything = QStringLiteral("x");
    EXPECT_TRUE(root.validateValueForKeyPath(anything, QStringLiteral("child.hasFill")))
        << "keys without a validator accept everything";
}

TEST(KvcValueRules, Equality)
{
    Shape a, b;
    struct Case
    {
        QVariant left, right;
        bool equal;
    } cases[] = {
        {5, 5.0, true},
        {true, 1, true},
        {qint64(5), 5u, true},
        {-1, quint64(std::numeric_limits<quint64>::max()), false},
        {QStringLiteral("5"), 5, false},
        {QStringLiteral("a"), QStringLiteral("a"), true},
        {BindingMarker::multipleValues(), BindingMarker::multipleValues(), true},
        {BindingMarker::multipleValues(), BindingMarker::noSelection(), false},
        {QVariant::fromValue(&a), QVariant::fromValue(static_cast<QObject*>(&a)), true},
        {QVariant::fromValue(&a), QVariant::fromValue(&b), false},
        {QColor(Qt::white), QColor(Qt::white), true},
        {QVariant(), QVariant(), true},
        {QVariant(), platform::null(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyValueCoding::isEqual(c.left, c.right), c.equal)
            << c.left.typeName() << " vs " << c.right.typeName();
    }
}

TEST(KvcValueRules, TruthAndDescription)
{
    struct Case
    {
        QVariant value;
        bool truth;
    } cases[] = {
        {QStringLiteral("YES"), true},
        {QStringLiteral("  +007"), true},
        {QStringLiteral("true"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral(""), false},
        {0.0, false},
        {0.5, true},
        {-2, true},
        {QVariant(), false},
        {platform::null(), false},
        {BindingMarker::multipleValues(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyValueCoding::boolValue(c.value), c.truth) << c.value.toString().toStdString();

    EXPECT_EQ(KeyValueCoding::description(3), QStringLiteral("3"));
    EXPECT_EQ(KeyValueCoding::description(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(KeyValueCoding::description(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(KeyValueCoding::description(true), QStringLiteral("1"));
    EXPECT_EQ(KeyValueCoding::description(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(KeyValueCoding::description(QVariant()), QStringLiteral("(null)"));
}
