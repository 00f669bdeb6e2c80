#include "platform/notifications/NotificationQueue.h"

#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using platform::Notification;
using platform::NotificationCenter;
using platform::NotificationQueue;
using platform::ObserverToken;

namespace {

struct Controller
{
    int id = 0;
};

// A centre and queue of its own, with a log of what was delivered.
class NotificationQueueTest : public ::testing::Test
{
protected:
    NotificationQueueTest() : queue(center)
    {
        token = center.addObserver(QString(), {}, [this](const Notification& n) {
            QString entry = n.name();
            if (n.userInfo().contains(QStringLiteral("tag")))
                entry += u'/' + n.userInfo().value(QStringLiteral("tag")).toString();
            log.append(entry);
        });
    }

    Notification note(const char* name, const void* object = nullptr, const char* tag = nullptr)
    {
        QVariantMap info;
        if (tag)
            info.insert(QStringLiteral("tag"), QLatin1String(tag));
        return Notification(QLatin1String(name), Notification::objectRef(object), info);
    }

    NotificationCenter center;
    NotificationQueue queue;
    ObserverToken token;
    QStringList log;
};

} // namespace

TEST_F(NotificationQueueTest, AsSoonAsPossibleCoalescesWithinOneTurn)
{
    Controller window;
    queue.enqueue(note("Selection", &window), NotificationQueue::PostASAP);
    queue.enqueue(note("Selection", &window), NotificationQueue::PostASAP);
    EXPECT_TRUE(log.isEmpty()); // nothing before control is back in the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("Selection")});

    // The next turn posts again.
    queue.enqueue(note("Selection", &window), NotificationQueue::PostASAP);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.size(), 2);
}

TEST_F(NotificationQueueTest, CoalescingKeepsTheNewestAndRespectsTheMask)
{
    Controller a, b;
    queue.enqueue(note("Bounds", &a, "first"), NotificationQueue::PostASAP);
    queue.enqueue(note("Bounds", &b, "other window"), NotificationQueue::PostASAP);
    queue.enqueue(note("Bounds", &a, "second"), NotificationQueue::PostASAP);
    queue.enqueue(note("Plain", nullptr, "1"), NotificationQueue::PostASAP,
                  NotificationQueue::NoCoalescing);
    queue.enqueue(note("Plain", nullptr, "2"), NotificationQueue::PostASAP,
                  NotificationQueue::NoCoalescing);
    // On the name alone: every waiting "Pages" goes, whatever its object.
    queue.enqueue(note("Pages", &a, "a"), NotificationQueue::PostASAP);
    queue.enqueue(note("Pages", &b, "b"), NotificationQueue::PostASAP,
                  NotificationQueue::CoalescingOnName);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{QStringLiteral("Bounds/other window"),
                                QStringLiteral("Bounds/second"), QStringLiteral("Plain/1"),
                                QStringLiteral("Plain/2"), QStringLiteral("Pages/b")}));
}

TEST_F(NotificationQueueTest, PostNowIsDeliveredAtOnceAndReplacesWaitingOnes)
{
    Controller window;
    queue.enqueue(note("Selection", &window), NotificationQueue::PostASAP);
    queue.enqueue(note("Selection", &window), NotificationQueue::PostNow);
    EXPECT_EQ(log, QStringList{QStringLiteral("Selection")});
    EXPECT_EQ(queue.pendingCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.size(), 1);
}

TEST_F(NotificationQueueTest, IdleNotificationsComeAfterTheUrgentOnes)
{
    Controller window;
    queue.enqueue(note("Spelling", &window), NotificationQueue::PostWhenIdle);
    queue.enqueue(note("Selection", &window), NotificationQueue::PostASAP);
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{QStringLiteral("Selection"), QStringLiteral("Spelling")}));

    // A waiting idle notification and a new urgent one of the same name and
    // object: the newest posting style holds.
    queue.enqueue(note("Spelling", &window, "idle"), NotificationQueue::PostWhenIdle);
    queue.enqueue(note("Spelling", &window, "now"), NotificationQueue::PostNow);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.mid(2), QStringList{QStringLiteral("Spelling/now")});
}

TEST_F(NotificationQueueTest, DequeueTakesMatchingNotificationsOut)
{
    Controller a, b;
    queue.enqueue(note("Selection", &a), NotificationQueue::PostASAP);
    queue.enqueue(note("Selection", &b), NotificationQueue::PostWhenIdle);
    queue.enqueue(note("Bounds", &a), NotificationQueue::PostASAP);
    queue.enqueue(note("Pages", &b), NotificationQueue::PostASAP);
    queue.dequeueNotificationsMatching(note("Selection", &a),
                                       NotificationQueue::CoalescingOnName |
                                           NotificationQueue::CoalescingOnSender);
    queue.dequeueNotificationsMatching(note("Anything", &b), NotificationQueue::CoalescingOnSender);
    EXPECT_EQ(queue.pendingCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("Bounds")});
}

TEST_F(NotificationQueueTest, ObserversMayDequeueWhatIsStillWaiting)
{
    Controller a;
    auto dequeuer = center.addObserver(QStringLiteral("First"), {}, [&](const Notification&) {
        queue.dequeueNotificationsMatching(note("Second"), NotificationQueue::CoalescingOnName);
    });
    queue.enqueue(note("First", &a), NotificationQueue::PostASAP);
    queue.enqueue(note("Second", &a), NotificationQueue::PostASAP);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("First")});
}

TEST_F(NotificationQueueTest, EnqueueFromAnotherThreadIsPostedOnTheQueuesThread)
{
    QThread* deliveredOn = nullptr;
    auto where = center.addObserver(QStringLiteral("Loaded"), {}, [&](const Notification&) {
        deliveredOn = QThread::currentThread();
    });
    std::thread worker([&] { queue.enqueue(note("Loaded"), NotificationQueue::PostNow); });
    worker.join();
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("Loaded")});
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}

TEST(NotificationQueueDefaultTest, DefaultQueuePostsToTheDefaultCenter)
{
    int calls = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("DefaultQueueProbe"), {}, [&](const Notification&) { ++calls; });
    NotificationQueue::defaultQueue().enqueue(Notification(QStringLiteral("DefaultQueueProbe")),
                                              NotificationQueue::PostASAP);
    NotificationQueue::defaultQueue().enqueue(Notification(QStringLiteral("DefaultQueueProbe")),
                                              NotificationQueue::PostASAP);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(&NotificationQueue::defaultQueue(), &NotificationQueue::defaultQueue());
}
