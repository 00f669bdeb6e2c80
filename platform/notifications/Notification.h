#pragma once

// A named message that the model and the interface post to whoever listens.
//
// The object of a notification is the thing it is about: usually a pointer
// (the window controller a change belongs to), sometimes a value (the new
// measurement unit, the address of a loaded picture). Observers filter on it.
// Two objects are the same object when both hold pointers to the same address,
// or when both hold values of the same type that compare equal; a pointer is
// never the same object as a value.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

class Notification
{
public:
    Notification() = default;
    explicit Notification(QString name, QVariant object = QVariant(), QVariantMap userInfo = {})
        : m_name(std::move(name)), m_object(std::move(object)), m_userInfo(std::move(userInfo))
    {}

    const QString& name() const { return m_name; }
    const QVariant& object() const { return m_object; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // The address the object points at; null when it holds no pointer.
    const void* objectPointer() const { return pointerOf(m_object); }

    // The object reference of a pointer, for posting and for observer filters.
    // Every poster and observer of a name must use the same pointer (not a
    // base-class pointer in one place and a derived one in another) so that
    // the addresses agree.
    static QVariant objectRef(const void* pointer)
    {
        return pointer ? QVariant::fromValue(const_cast<void*>(pointer)) : QVariant();
    }

    // The address held by a variant of any pointer type; null otherwise.
    static const void* pointerOf(const QVariant& v);

    // The identity rule of notification objects (see above). An invalid
    // variant (no object) is the same only as another invalid one.
    static bool sameObject(const QVariant& a, const QVariant& b);

private:
    QString m_name;
    QVariant m_object;
    QVariantMap m_userInfo;
};

} // namespace platform
