#include "platform/notifications/Notification.h"

namespace platform {
namespace {

// Raw pointers of any type (void*, QObject subclasses, model classes).
bool holdsPointer(const QVariant& v)
{
    const QMetaType type = v.metaType();
    return type.isValid() && (type.flags() & (QMetaType::IsPointer | QMetaType::PointerToQObject));
}

} // namespace

const void* Notification::pointerOf(const QVariant& v)
{
    if (!holdsPointer(v))
        return nullptr;
    return *static_cast<const void* const*>(v.constData());
}

bool Notification::sameObject(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const bool pointerA = holdsPointer(a);
    const bool pointerB = holdsPointer(b);
    if (pointerA || pointerB)
        return pointerA && pointerB && pointerOf(a) == pointerOf(b);
    // QVariant's own comparison converts between types ("1" equals 1);
    // objects of different types are different objects.
    return a.metaType() == b.metaType() && a == b;
}

} // namespace platform
