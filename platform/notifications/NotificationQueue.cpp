#include "platform/notifications/NotificationQueue.h"

#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QtDebug>
#include <mutex>

namespace platform {
namespace {

QEvent::Type asapEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type idleEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool matches(const Notification& waiting, const Notification& probe,
             NotificationQueue::Coalescing coalescing)
{
    if (coalescing.testFlag(NotificationQueue::CoalescingOnName) && waiting.name() != probe.name())
        return false;
    if (coalescing.testFlag(NotificationQueue::CoalescingOnSender) &&
        !Notification::sameObject(waiting.object(), probe.object()))
        return false;
    return true;
}

} // namespace

NotificationQueue::NotificationQueue(NotificationCenter& center, QObject* parent)
    : QObject(parent), m_center(center)
{}

NotificationQueue::~NotificationQueue() = default;

NotificationQueue& NotificationQueue::defaultQueue()
{
    static std::mutex mutex;
    static QPointer<NotificationQueue> queue;
    std::lock_guard lock(mutex);
    if (!queue) {
        queue = new NotificationQueue(NotificationCenter::defaultCenter());
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // Owned by the application, so it goes before the event loop does.
            queue->moveToThread(app->thread());
            queue->setParent(app);
        }
    }
    return *queue;
}

void NotificationQueue::enqueue(const Notification& notification, PostingStyle style,
                                Coalescing coalescing)
{
    if (QThread::currentThread() != thread()) {
        QPointer<NotificationQueue> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, notification, style, coalescing] {
                if (self)
                    self->enqueue(notification, style, coalescing);
            },
            Qt::QueuedConnection);
        return;
    }
    if (coalescing != NoCoalescing)
        dequeueNotificationsMatching(notification, coalescing);

    switch (style) {
    case PostNow:
        m_center.post(notification);
        return;
    case PostASAP:
    case PostWhenIdle:
        break;
    default:
        qWarning() << "NotificationQueue: unknown posting style" << int(style) << "for"
                   << notification.name() << "- posting it as soon as possible";
        style = PostASAP;
        break;
    }
    m_pending.push_back(Pending{m_nextSequence++, notification, style});
    requestFlush(style);
}

void NotificationQueue::dequeueNotificationsMatching(const Notification& notification,
                                                     Coalescing coalescing)
{
    std::erase_if(m_pending, [&](const Pending& pending) {
        return matches(pending.notification, notification, coalescing);
    });
}

void NotificationQueue::requestFlush(PostingStyle style)
{
    // One event per style and turn. The idle event has low priority, so it
    // comes after every event already waiting, the as-soon-as-possible one
    // included.
    if (style == PostASAP && !m_asapRequested) {
        m_asapRequested = true;
        QCoreApplication::postEvent(this, new QEvent(asapEventType()), Qt::NormalEventPriority);
    } else if (style == PostWhenIdle && !m_idleRequested) {
        m_idleRequested = true;
        QCoreApplication::postEvent(this, new QEvent(idleEventType()), Qt::LowEventPriority);
    }
}

void NotificationQueue::customEvent(QEvent* event)
{
    if (event->type() == asapEventType()) {
        m_asapRequested = false;
        flush(PostASAP);
    } else if (event->type() == idleEventType()) {
        m_idleRequested = false;
        // Notifications still waiting to be posted as soon as possible go
        // first, whatever order the events came in.
        flush(PostASAP);
        flush(PostWhenIdle);
    } else {
        QObject::customEvent(event);
    }
}

void NotificationQueue::flush(PostingStyle style)
{
    // Only what was waiting when the flush began: notifications enqueued by
    // the observers wait for the next turn, and those that the observers
    // dequeue meanwhile are not posted.
    const quint64 limit = m_nextSequence;
    for (;;) {
        auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
            return p.style == style && p.sequence < limit;
        });
        if (it == m_pending.end())
            return;
        const Notification notification = it->notification;
        m_pending.erase(it);
        m_center.post(notification);
    }
}

} // namespace platform
