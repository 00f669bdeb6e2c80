#pragma once

// Delivers commands (menu items, toolbar buttons, panels) along the chain of
// responders, and enables each routed item by what that chain can do now.
//
// The chain, in order:
// 1. the focus widget and its parent widgets up to its window, then the
//    controller registered for that window with the front-window tracker,
//    then the next responders that window and controller name (a window
//    controller answers its document);
// 2. when the focus is in another window than the front document window
//    (a panel such as the inspector): the same walk for the front window,
//    from its own focus widget;
// 3. the application responder (the document controller) and its next
//    responders.
// The first object that responds to a command receives it (IResponder).
//
// A focused line edit (also the one of a spin box or an editable combo box)
// gets the first refusal of the editing commands ("cut:", "copy:", "paste:",
// "pasteAsPlainText:", "delete:", "selectAll:", and "undo:"/"redo:" while it
// can undo or redo its own typing), so Backspace or Delete in a field of the
// inspector edits the field and never deletes the selected page objects.
//
// Items are validated before a menu shows, soon after the front window, the
// focus or the selection changes (setNeedsValidation), so shortcuts obey the
// same rule, and once more right before a command runs. A command no
// responder takes leaves its item disabled. Main thread only.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;

namespace platform {

class FrontWindowTracker;
class IResponder;

class ActionRouter : public QObject
{
    Q_OBJECT

public:
    // A tracker of null uses the shared one.
    explicit ActionRouter(FrontWindowTracker* tracker = nullptr, QObject* parent = nullptr);
    ~ActionRouter() override;

    // The process-wide router over the shared tracker, made on first use.
    static ActionRouter* shared();

    // The command an item sends: its property "command" (which the menu
    // builders set for items without a target).
    static QByteArray commandOf(const QObject* item);
    static void setCommand(QAction* item, const QByteArray& command);
    // The editing commands a focused line edit may take.
    static bool isFieldEditingCommand(const QByteArray& command);

    // A responder for an object that does not implement IResponder itself
    // (not owned; forgotten when the object is destroyed; null removes).
    void setResponder(QObject* object, IResponder* responder);
    // The responder of an object: the registered one, else the object itself.
    IResponder* responderFor(QObject* object) const;

    // The last link of every chain: the document controller.
    void setApplicationResponder(QObject* object);
    QObject* applicationResponder() const { return m_application; }

    // Routes the item: choosing it performs its command; it is kept
    // enabled or disabled by validation. Items without a command are left
    // alone (bound items enable themselves).
    void route(QAction* item);
    // Routes every item with a command in the menu and its submenus, and
    // validates each of these menus before it shows.
    void routeMenu(QMenu* menu);

    // The objects of the chain, in the order they are asked.
    std::vector<QObject*> responderChain() const;
    // The object that would receive the command now; null when none. For
    // the first refusal of a line edit this is the line edit.
    QObject* targetForCommand(const QByteArray& command) const;

    // Whether the command can run now (the item's check state or title may
    // be set by the receiver).
    bool validate(const QByteArray& command, QAction* item = nullptr) const;
    // Validates and then runs the command; answers whether it ran.
    bool perform(const QByteArray& command, QObject* sender = nullptr);

    void validateItem(QAction* item);
    void validateMenu(QMenu* menu);
    // Validates every routed item.
    void validateAll();
    // Validates every routed item on the next turn of the event loop (many
    // calls in one turn validate once).
    void setNeedsValidation();

signals:
    // After every validateAll(): items that send to a fixed target but act
    // on what the chain holds (the font manager's traits) follow it here.
    void validatedAll();

private:
    struct Target
    {
        QObject* object = nullptr;
        IResponder* responder = nullptr;
        QLineEdit* field = nullptr;
    };

    Target findTarget(const QByteArray& command, const std::vector<QObject*>& chain) const;
    bool validateTarget(const Target& target, const QByteArray& command, QAction* item) const;
    void appendWindowChain(std::vector<QObject*>& chain, QWidget* start) const;
    void appendWithSuccessors(std::vector<QObject*>& chain, QObject* object) const;
    void validateItem(QAction* item, const std::vector<QObject*>& chain);

    QPointer<FrontWindowTracker> m_tracker;
    QHash<QObject*, IResponder*> m_responders;
    QPointer<QObject> m_application;
    QList<QPointer<QAction>> m_items;
    bool m_validationQueued = false;
};

} // namespace platform
