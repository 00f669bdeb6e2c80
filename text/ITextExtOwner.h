#pragma once

// What the frame container and the text block of a linked text frame need of
// the page object that owns them (the linked-text frame of the page-object
// layer, which implements it).

#include <QRectF>

class ITextWrapDocument;

class ITextExtOwner
{
public:
    virtual ~ITextExtOwner() = default;

    // The frame's rectangle on its page, before its rotation (points).
    virtual QRectF textExtFrame() const = 0;
    // The document whose pages hold the frame; null while it is in none
    // (then its lines do not wrap).
    virtual const ITextWrapDocument* textWrapDocument() const = 0;
};
