#pragma once

// Holds one content object and offers it to bindings under two keys:
// "content", the object itself, and "selection", the object or the
// no-selection marker when there is none. A path through "selection" thus
// reads "no selection" (and writes nothing) while nothing is held, which is
// what disables the controls bound through it.
//
// The content is not owned; when it is destroyed the controller lets go of it.

#include "platform/kvc/PropertyHost.h"

#include <QMetaObject>
#include <QPointer>

namespace platform::kvc {

class ObjectController : public PropertyHost
{
    Q_OBJECT

public:
    explicit ObjectController(QObject* parent = nullptr);
    ~ObjectController() override;

    QObject* content() const { return m_content; }
    void setContent(QObject* content);

    // The content, or the no-selection marker without one.
    QVariant selection() const;

protected:
    const PropertyTable& propertyTable() const override;

private:
    QPointer<QObject> m_content;
    QMetaObject::Connection m_destroyed;
};

} // namespace platform::kvc
