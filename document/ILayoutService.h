#pragma once

// The seam between the product document and the card layouts. The layouts
// library registers its service at start-up (CDocument::setLayoutService).
// Without a service the model keeps the layout keys it read and no layout is
// applied or adopted.

#include <QString>

class CDocument;

class ILayoutService
{
public:
    virtual ~ILayoutService() = default;

    // Applies the default layout to a new document; false when there is none.
    virtual bool applyDefaultLayout(CDocument& document) = 0;
    // Whether the layout is a predefined or a custom layout of this machine.
    virtual bool isKnownLayout(const QString& manufacturer, const QString& layoutID) = 0;
    // Builds a layout from the document, adds it to the custom layouts and
    // applies it to the document.
    virtual void adoptLayoutOfDocument(CDocument& document) = 0;
};
