#pragma once

// What the text block of a linked text frame needs of the frame's rich-text
// editor (an interface-side view on the chain's shared storage, one per
// frame). The interface registers a maker with CDDTextBlock::setEditorFactory;
// without one a frame is never in editing, which is how the model lays out
// and draws without windows.

#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextRange.h"
#include "platform/text/TextStorage.h"

#include <QRectF>
#include <QSizeF>
#include <functional>

class CCTextExtContainer;
class QInputEvent;

class TextBlockEditor
{
public:
    virtual ~TextBlockEditor() = default;

    // Shows this container of the chain (null: none).
    virtual void setTextContainer(CCTextExtContainer* container) = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void setMaxSize(const QSizeF& size) = 0;
    virtual void setFrameRotation(double degrees) = 0;
    // Puts the editor into the canvas and gives it the keyboard.
    virtual void showInDocumentView() = 0;
    // Ends the session on the interface side: commits marked text, gives
    // the keyboard back to the canvas, leaves it and restores its rulers.
    virtual void removeFromDocumentView() = 0;

    // Character positions are those of the chain's storage.
    virtual platform::text::TextRange selectedRange() const = 0;
    virtual void setSelectedRange(platform::text::TextRange range) = 0;
    virtual platform::text::TextAttributes typingAttributes() const = 0;
    virtual void setTypingAttributes(const platform::text::TextAttributes& attributes) = 0;

    // Edits the user can undo: the selection replaced by the text, or
    // deleted.
    virtual void insertText(const platform::text::TextStorage& text) = 0;
    virtual void deleteSelection() = 0;
    // The alignment commands of the editor, on the selected paragraphs.
    virtual void align(platform::text::ParagraphStyle::Alignment alignment) = 0;
    // The range a paragraph attribute change of the user applies to.
    virtual platform::text::TextRange rangeForUserParagraphAttributeChange() const = 0;
    // Registers the inverse of a change made on the storage with the
    // editor's undo.
    virtual void registerUndo(std::function<void()> inverse) = 0;
    // The press of the left button that started the editing: the editor
    // takes it when it lies within the editor (placing the caret there) and
    // gets the keyboard.
    virtual void takeMouseDown(QInputEvent* event) { (void)event; }
    // Looks for the next misspelt word from the selection on, as the
    // spelling command does, and selects it; false when this frame shows
    // none (the check then goes on with the next object).
    virtual bool checkSpelling() { return false; }
};
