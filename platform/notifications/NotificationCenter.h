#pragma once

// Delivers notifications to the observers of their name.
//
// An observer names the notification it wants (or every name, with an empty
// name) and the object it wants (or every object, with no object); it is
// called for every posted notification that matches both. Posting on the main
// thread calls the observers at once, in the order they registered; posting
// on another thread hands the notification to the main thread, where it is
// delivered from the event loop. An observer added while a notification is
// being delivered does not receive that notification; one removed meanwhile
// is not called any more.

#include "platform/notifications/Notification.h"
#include "platform/notifications/ObserverToken.h"

#include <functional>
#include <memory>

namespace platform {

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The application's centre.
    static NotificationCenter& defaultCenter();

    // Registers an observer; it stays registered as long as the token lives.
    [[nodiscard]] ObserverToken addObserver(const QString& name, const QVariant& object,
                                            Handler handler);

    void post(const Notification& notification);
    void post(const QString& name, const QVariant& object = QVariant(),
              const QVariantMap& userInfo = {})
    {
        post(Notification(name, object, userInfo));
    }

    int observerCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
