#pragma once

// The undoable container operations that link and unlink linked text frames.
// The frames never link themselves: the window's wrapper of a frame runs
// these with its document's undo history, and the host of page objects
// forwards to it. Each operation registers its inverse, so that undo puts a
// frame back where it was and redo takes it out again.

#include <functional>

class CQVComponent;

namespace platform {
class UndoManager;
}

namespace platform::text {
class TextContainer;
class TextStorage;
} // namespace platform::text

namespace TextExtLinking {

// Called for every frame whose slice of the text may have changed.
using Invalidate = std::function<void(const CQVComponent*)>;

// Moves the container out of the chain it is in into the chain of the
// storage at the index; nothing when it already lies in that storage's
// chain. The inverse removes it again ("CONNECT_TEXT_EXT" when no action
// name is set yet). Without an undo history the change is made alone.
void insertTextContainer(platform::UndoManager* undo, platform::text::TextContainer* container,
                         platform::text::TextStorage* storage, int index,
                         const Invalidate& invalidate);

// Takes the container at the index out of the storage's chain; the inverse
// inserts it back ("UNCONNECT_TEXT_EXT"). Nothing for an index outside the
// chain.
void removeTextContainerAtIndex(platform::UndoManager* undo, int index,
                                platform::text::TextStorage* storage, const Invalidate& invalidate);

} // namespace TextExtLinking
