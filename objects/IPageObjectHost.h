#pragma once

// What a page object asks of the window and the document it is shown in.
// The model has no widgets: the shell registers one host at start-up that
// forwards to the window controller of the object's own document. Without a
// host an object behaves as it does in printing and export: no window steps,
// and changes are made directly, without undo.

#include <QString>
#include <functional>
#include <optional>

class CQVComponent;

namespace platform {
class UndoManager;
}

class IPageObjectHost
{
public:
    virtual ~IPageObjectHost() = default;

    // The registered host, or null.
    static IPageObjectHost* shared();
    static void setShared(IPageObjectHost* host);

    // The undo history of the object's document; null when it has none.
    virtual platform::UndoManager* undoManagerFor(const CQVComponent* object) = 0;

    // Opens the window-modal sheet over the object's window in which the
    // words of a text on a circle are changed, holding the current words.
    // done is called once: with the new words on OK, with none on Cancel.
    virtual void runCircleTextSheet(const CQVComponent* object, const QString& words,
                                    std::function<void(std::optional<QString>)> done) = 0;

    // Whether the object is the one under a picture being dragged onto the
    // canvas of its window, which then marks it as the drop target.
    virtual bool isDropTarget(const CQVComponent* object) const { return false; }
};
