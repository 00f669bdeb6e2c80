#include "drawing/ModelNotifications.h"

#include "platform/notifications/NotificationQueue.h"

#include <QVariantMap>

namespace {

using platform::Notification;
using platform::NotificationQueue;

NotificationQueue::PostingStyle postingStyle(unsigned style)
{
    switch (style) {
    case NotificationQueue::PostWhenIdle:
        return NotificationQueue::PostWhenIdle;
    case NotificationQueue::PostNow:
        return NotificationQueue::PostNow;
    default:
        // Callers pass the platform's numbers; anything else is taken as the
        // common case rather than dropped, so that no change goes unreported.
        return NotificationQueue::PostASAP;
    }
}

void enqueue(const QString& name, const QVariant& object, unsigned style,
             const QVariantMap& userInfo = {})
{
    if (!object.isValid())
        return;
    NotificationQueue::defaultQueue().enqueue(Notification(name, object, userInfo),
                                              postingStyle(style));
}

} // namespace

void postQVSelectionOfObjectsChanged(const QVariant& object, unsigned style)
{
    enqueue(kQVSelectionOfObjectsChanged, object, style);
}

void postDocViewBoundsMayBeChanged(const QVariant& object, unsigned style)
{
    enqueue(kQVDocViewBoundsMayBeChanged, object, style);
}

void postQVNextStepForCheckSpelling(const void* checked, const QVariant& object)
{
    QVariantMap info;
    info.insert(QStringLiteral("checked"), Notification::objectRef(checked));
    enqueue(kQVNextStepForCheckSpelling, object, NotificationQueue::PostWhenIdle, info);
}

void postQVMaybeChangeTextWrapping(const QVariant& object, unsigned style)
{
    enqueue(kQVMaybeChangeTextWrapping, object, style);
}
