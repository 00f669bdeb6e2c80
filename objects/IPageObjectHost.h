#pragma once

// What a page object asks of the window and the document it is shown in.
// The model has no widgets: the shell registers one host at start-up that
// forwards to the window controller of the object's own document and to the
// object's wrapper. Without a host an object behaves as it does in printing
// and export: no window steps, and changes are made directly, without undo.

#include "platform/text/TextRange.h"

#include <QString>
#include <functional>
#include <optional>

class CQVComponent;

namespace platform {
class UndoManager;
}

namespace platform::text {
class TextContainer;
class TextStorage;
} // namespace platform::text

class IPageObjectHost
{
public:
    // Where an object lies in its document: the side's index, whether it is
    // on the background layer and whether the side is a master page.
    struct Place
    {
        int side = 0;
        bool background = false;
        bool master = false;
        bool operator==(const Place&) const = default;
    };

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

    // ---- The window of the object's document ------------------------------
    // The side, layer and master-page state the object lies on; none when
    // no open document shows it.
    virtual std::optional<Place> placeOf(const CQVComponent* object) const = 0;
    // Switches the window to that side, layer and master-page state and
    // makes the object its only selected one.
    virtual void showAndSelectOnly(CQVComponent* object, const Place& place) = 0;
    // Whether the window shows frame outlines and guides.
    virtual bool isShowLayoutElements(const CQVComponent* object) const = 0;
    // The hook the window runs after the content of a page changed.
    virtual void contentOfPageChangesNotify(const CQVComponent* object) = 0;
    // The canvas redraws where the object is drawn.
    virtual void invalidateObject(const CQVComponent* object) = 0;

    // ---- Linked text frames, through the object's wrapper -------------------
    // Both are undoable steps of the object's document: the inverse is
    // registered ("CONNECT_TEXT_EXT" / "UNCONNECT_TEXT_EXT" when no action
    // name is set yet), and every frame of the chains changed is redrawn.
    // Inserting does nothing when the container already lies in the storage.
    virtual void insertTextContainer(const CQVComponent* object,
                                     platform::text::TextContainer* container,
                                     platform::text::TextStorage* storage, int index) = 0;
    virtual void removeTextContainerAtIndex(const CQVComponent* object, int index,
                                            platform::text::TextStorage* storage) = 0;

    // ---- Spelling ---------------------------------------------------------------
    // The first misspelt word of the text at or after from, without wrapping
    // round; none when all is spelt right or no dictionary is installed.
    virtual std::optional<platform::text::TextRange> firstMisspelling(const QString& text,
                                                                      int from) const = 0;
};
