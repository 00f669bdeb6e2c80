#pragma once

// Holds notifications back and posts them to a centre later, so that many
// changes made while one event is handled reach the observers once.
//
// Posting styles:
//   PostNow      posted before enqueue() returns;
//   PostASAP     posted as soon as control is back in the event loop;
//   PostWhenIdle posted after the notifications posted as soon as possible
//                and after the other events waiting at that moment.
// Coalescing: a notification enqueued with a coalescing mask first takes the
// matching waiting notifications out of the queue (same name, same object, or
// both), so that only the newest of them is posted, with its own style.
//
// The queue belongs to the thread that made it (the default queue to the
// main thread); enqueueing from another thread hands the call to that thread.

#include "platform/notifications/Notification.h"

#include <QObject>
#include <vector>

namespace platform {

class NotificationCenter;

class NotificationQueue : public QObject
{
    Q_OBJECT

public:
    // The numbers are the platform's; callers pass them through as numbers.
    enum PostingStyle
    {
        PostWhenIdle = 1,
        PostASAP = 2,
        PostNow = 3,
    };

    enum CoalescingFlag
    {
        NoCoalescing = 0,
        CoalescingOnName = 1,
        CoalescingOnSender = 2,
    };
    Q_DECLARE_FLAGS(Coalescing, CoalescingFlag)

    explicit NotificationQueue(NotificationCenter& center, QObject* parent = nullptr);
    ~NotificationQueue() override;

    // The queue of the main thread, posting to the default centre.
    static NotificationQueue& defaultQueue();

    void enqueue(const Notification& notification, PostingStyle style,
                 Coalescing coalescing = Coalescing(CoalescingOnName | CoalescingOnSender));

    // Takes the waiting notifications that match out of the queue: by name,
    // by object or by both, as the mask says (no flag matches everything).
    void dequeueNotificationsMatching(const Notification& notification, Coalescing coalescing);

    // Waiting notifications, for diagnostics and tests.
    int pendingCount() const { return int(m_pending.size()); }

protected:
    void customEvent(QEvent* event) override;

private:
    struct Pending
    {
        quint64 sequence;
        Notification notification;
        PostingStyle style;
    };

    void flush(PostingStyle style);
    void requestFlush(PostingStyle style);

    NotificationCenter& m_center;
    std::vector<Pending> m_pending;
    quint64 m_nextSequence = 1;
    bool m_asapRequested = false;
    bool m_idleRequested = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationQueue::Coalescing)

} // namespace platform
