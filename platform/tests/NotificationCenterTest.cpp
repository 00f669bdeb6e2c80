#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;

namespace {

struct Window
{
    int id = 0;
};

} // namespace

TEST(NotificationCenterTest, ObserversGetWhatMatchesTheirNameAndObject)
{
    NotificationCenter center;
    Window a, b;
    QStringList seen;
    auto record = [&seen](const char* who) {
        return [&seen, who](const Notification& n) {
            seen.append(QLatin1String(who) + u':' + n.name());
        };
    };
    ObserverToken forA =
        center.addObserver(QStringLiteral("Changed"), Notification::objectRef(&a), record("a"));
    ObserverToken anyObject = center.addObserver(QStringLiteral("Changed"), {}, record("any"));
    ObserverToken anyName = center.addObserver(QString(), Notification::objectRef(&b), record("b"));
    ObserverToken unit = center.addObserver(QStringLiteral("Units"), QVariant(4), record("unit4"));

    center.post(QStringLiteral("Changed"), Notification::objectRef(&a));
    center.post(QStringLiteral("Changed"), Notification::objectRef(&b));
    center.post(QStringLiteral("Other"), Notification::objectRef(&b));
    center.post(QStringLiteral("Changed"));
    // A value object matches an equal value of the same type only.
    center.post(QStringLiteral("Units"), QVariant(4));
    center.post(QStringLiteral("Units"), QVariant(QStringLiteral("4")));
    center.post(QStringLiteral("Units"), QVariant(5));

    EXPECT_EQ(seen, (QStringList{QStringLiteral("a:Changed"), QStringLiteral("any:Changed"),
                                 QStringLiteral("any:Changed"), QStringLiteral("b:Changed"),
                                 QStringLiteral("b:Other"), QStringLiteral("any:Changed"),
                                 QStringLiteral("unit4:Units")}));
}

TEST(NotificationCenterTest, ObjectIdentityComparesAddressesAcrossPointerTypes)
{
    QObject object;
    Window window;
    const QVariant asQObject = QVariant::fromValue(&object);
    EXPECT_TRUE(Notification::sameObject(asQObject, Notification::objectRef(&object)));
    EXPECT_EQ(Notification(QStringLiteral("x"), asQObject).objectPointer(), &object);
    EXPECT_FALSE(Notification::sameObject(Notification::objectRef(&window), asQObject));
    EXPECT_FALSE(Notification::sameObject(Notification::objectRef(&window), QVariant(1)));
    EXPECT_FALSE(Notification::sameObject(QVariant(), QVariant(0)));
    EXPECT_TRUE(Notification::sameObject(QVariant(), QVariant()));
    EXPECT_EQ(Notification::objectRef(nullptr), QVariant());
}

TEST(NotificationCenterTest, UserInfoReachesTheObserver)
{
    NotificationCenter center;
    QVariantMap received;
    auto token = center.addObserver(QStringLiteral("Step"), {},
                                    [&](const Notification& n) { received = n.userInfo(); });
    center.post(QStringLiteral("Step"), {}, {{QStringLiteral("checked"), 42}});
    EXPECT_EQ(received.value(QStringLiteral("checked")).toInt(), 42);
}

TEST(NotificationCenterTest, TokensEndTheirRegistration)
{
    NotificationCenter center;
    int calls = 0;
    auto count = [&calls](const Notification&) { ++calls; };
    {
        ObserverToken token = center.addObserver(QStringLiteral("N"), {}, count);
        center.post(QStringLiteral("N"));
        ObserverToken moved = std::move(token);
        EXPECT_FALSE(token.isActive());
        center.post(QStringLiteral("N"));
        EXPECT_EQ(center.observerCount(), 1);
    }
    center.post(QStringLiteral("N"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(center.observerCount(), 0);

    ObserverToken reassigned = center.addObserver(QStringLiteral("N"), {}, count);
    reassigned = center.addObserver(QStringLiteral("N"), {}, count);
    EXPECT_EQ(center.observerCount(), 1);
    reassigned.reset();
    reassigned.reset();
    EXPECT_EQ(center.observerCount(), 0);

    // A token may outlive its centre.
    std::optional<NotificationCenter> shortLived(std::in_place);
    ObserverToken orphan = shortLived->addObserver(QStringLiteral("N"), {}, count);
    shortLived.reset();
    orphan.reset();
}

TEST(NotificationCenterTest, ChangesToObserversDuringDeliveryAreSafe)
{
    NotificationCenter center;
    QStringList seen;
    ObserverToken second;
    ObserverToken added;
    ObserverToken first = center.addObserver(QStringLiteral("N"), {}, [&](const Notification&) {
        seen.append(QStringLiteral("first"));
        second.reset(); // the next observer must not be called any more
        added = center.addObserver(QStringLiteral("N"), {}, [&](const Notification&) {
            seen.append(QStringLiteral("added"));
        });
    });
    second = center.addObserver(QStringLiteral("N"), {}, [&](const Notification&) {
        seen.append(QStringLiteral("second"));
    });
    center.post(QStringLiteral("N"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("first")});

    // An observer may also end its own registration while it runs.
    NotificationCenter other;
    int calls = 0;
    ObserverToken self;
    self = other.addObserver(QStringLiteral("N"), {}, [&](const Notification&) {
        ++calls;
        self.reset();
    });
    other.post(QStringLiteral("N"));
    other.post(QStringLiteral("N"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, PostsFromOtherThreadsAreDeliveredOnTheMainThread)
{
    NotificationCenter center;
    QThread* deliveredOn = nullptr;
    int calls = 0;
    auto token = center.addObserver(QStringLiteral("Loaded"), {}, [&](const Notification& n) {
        deliveredOn = QThread::currentThread();
        EXPECT_EQ(n.object().toString(), QStringLiteral("https://example.org/a.png"));
        ++calls;
    });
    std::thread worker([&] {
        center.post(QStringLiteral("Loaded"), QStringLiteral("https://example.org/a.png"));
    });
    worker.join();
    EXPECT_EQ(calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}
