#pragma once

// Switches undo registration off for the life of the guard, on every way
// out of a scope. Guards nest: registration is on again when the last one
// ends. A guard without an undo manager does nothing.

#include "platform/undo/UndoManager.h"

#include <QPointer>

namespace platform {

class UndoRegistrationGuard
{
public:
    explicit UndoRegistrationGuard(UndoManager* manager) : m_manager(manager)
    {
        if (m_manager)
            m_manager->disableUndoRegistration();
    }
    ~UndoRegistrationGuard()
    {
        if (m_manager)
            m_manager->enableUndoRegistration();
    }
    UndoRegistrationGuard(const UndoRegistrationGuard&) = delete;
    UndoRegistrationGuard& operator=(const UndoRegistrationGuard&) = delete;

private:
    QPointer<UndoManager> m_manager;
};

} // namespace platform
