// The four model notifications: what each posts, when, to whom, and that
// several posts for one window in one pass of the event loop arrive once.

#include "drawing/ModelNotifications.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/notifications/NotificationQueue.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;

namespace {

// A window controller that observes one name for itself.
struct Window
{
    Window(const QString& name)
        : token(NotificationCenter::defaultCenter().addObserver(
              name, Notification::objectRef(this),
              [this](const Notification& n) { received.push_back(n); }))
    {}
    QVariant ref() const { return Notification::objectRef(this); }

    std::vector<Notification> received;
    ObserverToken token;
};

struct Poster
{
    const char* label;
    QString name;
    // Posts for the object with the style (the spelling poster has its own).
    std::function<void(const QVariant&, unsigned)> post;
    bool takesStyle;
};

const int kChecked = 0;

std::vector<Poster> posters()
{
    return {
        {"selection", kQVSelectionOfObjectsChanged, postQVSelectionOfObjectsChanged, true},
        {"bounds", kQVDocViewBoundsMayBeChanged, postDocViewBoundsMayBeChanged, true},
        {"wrapping", kQVMaybeChangeTextWrapping, postQVMaybeChangeTextWrapping, true},
        {"spelling", kQVNextStepForCheckSpelling,
         [](const QVariant& o, unsigned) { postQVNextStepForCheckSpelling(&kChecked, o); },
         false},
    };
}

void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(ModelNotificationsTest, EachPosterDeliversToItsOwnWindowOnce)
{
    for (const Poster& p : posters()) {
        SCOPED_TRACE(p.label);
        drain();
        Window mine(p.name), other(p.name);

        if (p.takesStyle) {
            p.post(mine.ref(), platform::NotificationQueue::PostNow);
            EXPECT_EQ(mine.received.size(), 1u) << "style 3 arrives before the call returns";
            mine.received.clear();
        }

        p.post(mine.ref(), platform::NotificationQueue::PostASAP);
        p.post(mine.ref(), platform::NotificationQueue::PostASAP);
        EXPECT_TRUE(mine.received.empty()) << "later styles wait for the event loop";
        drain();
        ASSERT_EQ(mine.received.size(), 1u) << "two posts in one pass coalesce";
        EXPECT_EQ(mine.received[0].name(), p.name);
        EXPECT_TRUE(Notification::sameObject(mine.received[0].object(), mine.ref()));
        EXPECT_TRUE(other.received.empty()) << "another window's post does not reach this one";

        p.post(QVariant(), platform::NotificationQueue::PostNow);
        drain();
        EXPECT_EQ(mine.received.size(), 1u) << "an invalid object posts nothing";
        EXPECT_EQ(platform::NotificationQueue::defaultQueue().pendingCount(), 0);
    }
}

TEST(ModelNotificationsTest, SpellingStepCarriesTheCheckedObjectAndWaitsForIdle)
{
    drain();
    Window window(kQVNextStepForCheckSpelling);
    int before = 0;
    postQVNextStepForCheckSpelling(&before, window.ref());
    EXPECT_TRUE(window.received.empty());
    drain();
    ASSERT_EQ(window.received.size(), 1u);
    const QVariant checked = window.received[0].userInfo().value(QStringLiteral("checked"));
    EXPECT_EQ(Notification::pointerOf(checked), &before);
    EXPECT_EQ(window.received[0].userInfo().size(), 1);
}
