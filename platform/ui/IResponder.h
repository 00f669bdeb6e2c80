#pragma once

// A receiver of menu, toolbar and panel commands. Commands are named after
// the actions they stand for ("cut:", "zoomIn:", "changeColor:"). The command
// router asks the responders of its chain in turn; the first one that
// responds to a command receives it, and no other.
//
// Widgets, window controllers, documents and the document controller become
// responders by implementing this interface (the router finds it with
// dynamic_cast) or by having one registered for them
// (ActionRouter::setResponder).

#include <QByteArray>

class QAction;
class QObject;

namespace platform {

class IResponder
{
public:
    virtual ~IResponder() = default;

    // Whether this responder takes the command at all. One that does ends
    // the walk, whether or not the command is enabled at the moment.
    virtual bool respondsToCommand(const QByteArray& command) const = 0;
    // Whether the command can run now; may also set the item's check state
    // or title. The item is null when a command is sent without one.
    virtual bool validateCommand(const QByteArray& command, QAction* item)
    {
        Q_UNUSED(command);
        Q_UNUSED(item);
        return true;
    }
    // Runs the command; sender is the item, button or panel that sent it.
    virtual void performCommand(const QByteArray& command, QObject* sender) = 0;

    // The object asked after this one, for responders that are no widget
    // or whose successor is no parent widget (a window controller answers its
    // document). Null ends this part of the chain.
    virtual QObject* nextResponder() const { return nullptr; }
};

} // namespace platform
