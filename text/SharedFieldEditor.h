#pragma once

// What a text needs of the one in-place editor of the application while it
// is being edited. The editor (an interface-side view) registers itself with
// CDDText::setSharedEditor; without one, no text is ever in editing.

#include "platform/text/TextAttributes.h"
#include "platform/text/TextRange.h"
#include "platform/text/TextStorage.h"

#include <QSizeF>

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
};
