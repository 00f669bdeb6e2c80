#include "foundation/CoreHelpers.h"

#include "foundation/LocalizedStringHook.h"

#include <QVariantMap>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class Receiver : public QObject
{
    Q_OBJECT
public:
    QStringList calls;

    Q_INVOKABLE QString title()
    {
        calls << QStringLiteral("title");
        return QStringLiteral("Front");
    }
    Q_INVOKABLE QString setWidth(double width)
    {
        calls << QStringLiteral("setWidth %1").arg(width);
        return QStringLiteral("ignored");
    }
    Q_INVOKABLE void setPair(const QVariant& a, int b)
    {
        calls << QStringLiteral("setPair %1 %2").arg(a.toString()).arg(b);
    }
    Q_INVOKABLE QVariant value() { return QVariant(qint64(7)); }
};

TEST(CoreHelpers, ArrSkipsNothingAndNeverFails)
{
    const QVariant x(1), y(QStringLiteral("y"));
    EXPECT_EQ(arr(QVariant(), x, QVariant(), y), (QVariantList{x, y}));
    EXPECT_TRUE(arr(QVariant(), QVariant()).isEmpty());
    EXPECT_TRUE(arr().isEmpty());
    // The explicit null of collections is a value, not nothing.
    EXPECT_EQ(arr(x, x, x, x, x, x, x, x, x, QVariant()).size(), 9);
}

TEST(CoreHelpers, LogOrTakesTheFirstValue)
{
    EXPECT_EQ(logOr(QVariant(), QVariant(), QVariant(3), QVariant(4)), QVariant(3));
    EXPECT_FALSE(
        logOr(QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant())
            .isValid());
}

TEST(CoreHelpers, NumbersKeepTheirKind)
{
    EXPECT_EQ(num(3).metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(num(3u).metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(num(3ul).metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(num(std::numeric_limits<unsigned long>::max()).toULongLong(),
              std::numeric_limits<unsigned long>::max());
    EXPECT_EQ(num(3ll).toLongLong(), 3);
    EXPECT_EQ(num(2.5).metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(num(true).metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(num(true), yes);
    EXPECT_EQ(num(false), no);
    EXPECT_NE(yes, no);
}

TEST(CoreHelpers, PerformFollowsTheArgumentRules)
{
    Receiver r;
    // No method of that name: nothing is sent.
    EXPECT_FALSE(perform(&r, "missing").isValid());
    EXPECT_FALSE(perform(&r, "missing", QVariant(1)).isValid());
    EXPECT_FALSE(perform(nullptr, "title").isValid());
    EXPECT_TRUE(r.calls.isEmpty());

    // No first argument: sent without arguments, the second one ignored.
    EXPECT_EQ(perform(&r, "title"), QVariant(QStringLiteral("Front")));
    EXPECT_EQ(perform(&r, "title", QVariant(), QVariant(5)), QVariant(QStringLiteral("Front")));
    EXPECT_EQ(perform(&r, "value"), QVariant(qint64(7)));

    // With arguments the result is dropped; arguments take the parameter types.
    EXPECT_FALSE(perform(&r, "setWidth", QVariant(3)).isValid());
    EXPECT_FALSE(perform(&r, "setPair", QVariant(QStringLiteral("a")), QVariant(2.0)).isValid());
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("title"), QStringLiteral("title"),
                                    QStringLiteral("setWidth 3"), QStringLiteral("setPair a 2")}));

    // Selectors written with their colons find the same methods.
    r.calls.clear();
    perform(&r, "setWidth:", QVariant(4));
    perform(&r, "setPair:with:", QVariant(QStringLiteral("b")), QVariant(1.0));
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("setWidth 4"), QStringLiteral("setPair b 1")}));

    // A method that takes no such arguments is not called.
    r.calls.clear();
    EXPECT_FALSE(perform(&r, "title", QVariant(1)).isValid());
    EXPECT_FALSE(perform(&r, "setWidth", QVariant(QStringLiteral("wide"))).isValid());
    EXPECT_TRUE(r.calls.isEmpty());
}

TEST(CoreHelpers, DataForKeyFindsTheFirstMatchingChoice)
{
    auto choice = [](const QVariant& id, const QString& title) {
        return QVariant(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), title}});
    };
    const QVariantList choices{choice(qint64(0), QStringLiteral("Left")),
                               choice(qint64(1), QStringLiteral("Right")),
                               choice(qint64(1), QStringLiteral("Second right"))};
    EXPECT_EQ(dataForKey(choices, QVariant(1)), QVariant(QStringLiteral("Right")));
    EXPECT_EQ(dataForKey(choices, QVariant(0.0)), QVariant(QStringLiteral("Left")));
    EXPECT_FALSE(dataForKey(choices, QVariant(2)).isValid());
    EXPECT_FALSE(dataForKey(choices, QVariant(QStringLiteral("x"))).isValid());
    EXPECT_FALSE(dataForKey(QVariantList(), QVariant(1)).isValid());
}

TEST(CoreHelpers, NormalizesAngles)
{
    struct Case
    {
        double angle;
        double expected;
    };
    const Case cases[] = {
        {0.0, 0.0},
        {1.0, 1.0},
        {2.0 * kPi, 0.0},
        {-kPi / 2.0, 1.5 * kPi},
        {7.0 * kPi, kPi},
        {-7.0 * kPi, kPi},
        {-4.0 * kPi, 0.0},
        {100.0, std::fmod(100.0, 2.0 * kPi)},
        {-100.0, std::fmod(-100.0, 2.0 * kPi) + 2.0 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(QVNormalizeMathAngle(c.angle), c.expected, 1e-12);
    }

    const double negativeZero = QVNormalizeMathAngle(-0.0);
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_FALSE(std::signbit(negativeZero));
    EXPECT_TRUE(std::isnan(QVNormalizeMathAngle(std::nan(""))));

    // A tiny negative angle must not come back as 2π, outside the range.
    for (double tiny : {-1e-17, -1e-300, std::nextafter(2.0 * kPi, 10.0)}) {
        SCOPED_TRACE(tiny);
        const double a = QVNormalizeMathAngle(tiny);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2.0 * kPi);
    }
}

TEST(CoreHelpers, StringHelpers)
{
    EXPECT_EQ(stringByRemovingNewLineCharacters(QStringLiteral("a\nb\n")), QStringLiteral("a b "));
    EXPECT_EQ(stringByRemovingNewLineCharacters(QStringLiteral("a\r\nb")), QStringLiteral("a\r b"));
    EXPECT_TRUE(stringByRemovingNewLineCharacters(QString()).isNull());

    const char16_t units[] = u"Caf\u00e9 \U0001F600";
    EXPECT_EQ(CreateNSStringFromCFString(units, 7), QString::fromUtf16(units, 7));
    EXPECT_TRUE(CreateNSStringFromCFString(units, 0).isEmpty());
    EXPECT_FALSE(CreateNSStringFromCFString(units, -1).isNull());
    EXPECT_TRUE(CreateNSStringFromCFString(nullptr, 4).isEmpty());

    EXPECT_TRUE(oldVersionCounterFileFilde(434));
    EXPECT_FALSE(oldVersionCounterFileFilde(435));
}

TEST(CoreHelpers, PrefixListsByCategory)
{
    const QStringList phone = prefixListByCategory(7);
    ASSERT_EQ(phone.size(), 12);
    EXPECT_EQ(phone.first(), QStringLiteral("Tel:"));
    EXPECT_EQ(phone[10], QString(QChar(0x260E)));
    EXPECT_EQ(phone[11], QString(QChar(0x2706)));
    EXPECT_EQ(prefixListByCategory(5),
              (QStringList{QStringLiteral("Address:"), QStringLiteral("Postal Address:")}));
    EXPECT_EQ(prefixListByCategory(10).size(), 6);
    EXPECT_EQ(prefixListByCategory(11).last(), QStringLiteral("WWW:"));
    for (int none : {0, 6, 12, -1, 129}) {
        EXPECT_TRUE(prefixListByCategory(none).isEmpty()) << none;
    }

    // The translated table is used once the application registers it.
    setLocalizedStringLookup([](const QString& table, const QString& key) {
        return table == QStringLiteral("cc") && key.startsWith(QStringLiteral("Fax:"))
                   ? QStringLiteral("Telefax:,Fax:")
                   : QString();
    });
    EXPECT_EQ(prefixListByCategory(8),
              (QStringList{QStringLiteral("Telefax:"), QStringLiteral("Fax:")}));
    EXPECT_EQ(prefixListByCategory(9).first(), QStringLiteral("Mobile:"));
    setLocalizedStringLookup({});
    EXPECT_EQ(prefixListByCategory(8).size(), 5);
}

} // namespace

#include "CoreHelpersTest.moc"
