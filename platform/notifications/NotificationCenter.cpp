#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

struct NotificationCenter::State
{
    struct Observer
    {
        quint64 id = 0;
        QString name;
        QVariant object;
        Handler handler;
        std::atomic<bool> removed{false};
    };

    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Observer>> observers;
    quint64 nextId = 1;

    void remove(quint64 id)
    {
        std::lock_guard lock(mutex);
        for (auto it = observers.begin(); it != observers.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                observers.erase(it);
                return;
            }
        }
    }

    void deliver(const Notification& notification)
    {
        std::vector<std::shared_ptr<Observer>> matching;
        {
            std::lock_guard lock(mutex);
            for (const auto& observer : observers) {
                if (!observer->name.isEmpty() && observer->name != notification.name())
                    continue;
                if (observer->object.isValid() &&
                    !Notification::sameObject(observer->object, notification.object()))
                    continue;
                matching.push_back(observer);
            }
        }
        for (const auto& observer : matching) {
            if (!observer->removed)
                observer->handler(notification);
        }
    }
};

NotificationCenter::NotificationCenter() : m_state(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const QString& name, const QVariant& object,
                                              Handler handler)
{
    auto observer = std::make_shared<State::Observer>();
    observer->name = name;
    observer->object = object;
    observer->handler = std::move(handler);
    quint64 id;
    {
        std::lock_guard lock(m_state->mutex);
        id = m_state->nextId++;
        observer->id = id;
        m_state->observers.push_back(observer);
    }
    // The token must not keep the centre alive, nor fail when it is gone.
    std::weak_ptr<State> weak = m_state;
    return ObserverToken([weak, id] {
        if (auto state = weak.lock())
            state->remove(id);
    });
}

void NotificationCenter::post(const Notification& notification)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Observers are interface code: they run on the main thread only.
        std::weak_ptr<State> weak = m_state;
        QMetaObject::invokeMethod(
            app,
            [weak, notification] {
                if (auto state = weak.lock())
                    state->deliver(notification);
            },
            Qt::QueuedConnection);
        return;
    }
    m_state->deliver(notification);
}

int NotificationCenter::observerCount() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->observers.size());
}

} // namespace platform
