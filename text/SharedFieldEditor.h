#pragma once

// What a text needs of the one in-place editor of the application while it
// is being edited. The editor (an interface-side view) registers itself with
// CDDText::setSharedEditor; without one, no text is ever in editing.
//
// The edit itself is started and ended by the text (CDDText::startEditing
// and endEditing), which keeps its own editing state and calls openEdit and
// closeEdit here for the editor's part, so that the text's state and the
// open editor never disagree.

#include "platform/text/TextAttributes.h"
#include "platform/text/TextRange.h"
#include "platform/text/TextStorage.h"

#include <QRectF>
#include <QSizeF>

class CDDText;
class QInputEvent;

class SharedFieldEditor
{
public:
    virtual ~SharedFieldEditor() = default;

    virtual platform::text::TextRange selectedRange() const = 0;
    virtual int textLength() const = 0;
    virtual platform::text::TextAttributes typingAttributes() const = 0;
    virtual void setTypingAttributes(const platform::text::TextAttributes& attributes) = 0;
    // Replaces the whole edited text so that the user can undo it, then
    // selects the whole new text.
    virtual void replaceAllText(const platform::text::TextStorage& text) = 0;
    virtual void setTextContainerSize(const QSizeF& size) = 0;

    // Shows the text, which has just entered editing, in the editor: the
    // editor takes the text's main container and edits its storage in the
    // frame (points on the page, inset already taken off). The event that
    // started the edit, when there is one, reaches the editor.
    virtual void openEdit(CDDText& text, const QRectF& frame, QInputEvent* event, bool isAddress,
                          bool isTableCell, bool caretAtEnd, bool withScrolling) = 0;
    // Takes the editor off the text, which has just left editing, and
    // answers the typing attributes it had, for the look of an emptied text.
    virtual platform::text::TextAttributes closeEdit(CDDText& text) = 0;
    // The edited object's frame (points on the page, before the inset) after
    // it moved or changed size.
    virtual void setEditorFrame(const QRectF& frame) = 0;
    virtual void selectAllText() = 0;
    // Puts the insertion point at the start of the edited text and selects
    // its first misspelt word, as the spelling command does; false when the
    // text holds none (the editor then lets the window go on with the next
    // object).
    virtual bool checkSpellingFromStart() { return false; }
    // Lets the editor hear of every change of the storage of a text, from
    // when the text is made.
    virtual void watchTextStorage(platform::text::TextStorage& storage) = 0;
};
