#pragma once

// The sheet layout of a product document: applying a layout to the
// document's model, the default layouts of new documents, the print paper
// the document prints on, and the layout service the document classes call
// when a document is made or opened.
//
// The document's print settings are kept here, one value per open
// document, made on first use from the application's shared print
// settings and dropped with the document.

#include "document/ILayoutService.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/PrintSettings.h"

#include <QPainterPath>
#include <QRectF>
#include <optional>

class CDocument;
class CQVCoreDoc;

class CDocumentLayout
{
public:
    CDocumentLayout() = delete;

    // Copies the layout into the document's model: the pages lose their
    // turn and lie horizontal, the card takes the layout's size, and the
    // stock's names, grid, margins, gaps, diameters, fold lines, sheet size,
    // paper colour (white without one) and units follow. Then the print
    // paper is set up again. Without a layout only the paper is.
    static void setLayout(CDocument& document, const CTemplateFormat* layout);
    // The user's choice of a layout for an open document: applied as
    // setLayout does, with the front and back keeping their orientation, as
    // one undo step that gives the document its former layout and page
    // turns back (and marks the document edited).
    static void changeLayout(CDocument& document, const CTemplateFormat& layout);

    // The layouts of new documents: the recent layout ("QVRecentLayout")
    // when its shape suits, else the built-in layout for the paper; none
    // when that is missing. A recent layout without a card size or grid is
    // ignored.
    static std::optional<CTemplateFormat> defaultLayout();
    static std::optional<CTemplateFormat> defaultFoldedLayout(bool vertical);
    static std::optional<CTemplateFormat> defaultCDCardLayout();
    // Whether the shared print settings' paper is higher than US Letter.
    static bool isLargePaper();

    // The card outline of the model for the rectangle: its corner radius,
    // disc diameters and whether its front lies horizontal.
    static QPainterPath documentSurfacePathForRect(const QRectF& rect, const CQVCoreDoc& model);

    // The document's print settings (made on first use).
    static PrintSettings& printInfo(CDocument& document);
    // The same when the document has them already; null otherwise.
    static const PrintSettings* existingPrintInfo(const CDocument& document);
    // The paper of the document's print settings: A4 while "QVIgnorePrinterPageSize"
    // is on; else the model's own sheet size for "Other" with both lengths
    // set; else the paper size of the model's page-size identifier.
    static void setupPrintInfo(CDocument& document);
    // The paper size setupPrintInfo chooses, in points.
    static QSizeF paperSizeForModel(const CQVCoreDoc& model);
};

// What the document classes ask of the layouts: registered at start-up
// (CDocument::setLayoutService).
class CDocumentLayoutService : public ILayoutService
{
public:
    static CDocumentLayoutService& shared();

    bool applyDefaultLayout(CDocument& document) override;
    bool isKnownLayout(const QString& manufacturer, const QString& layoutID) override;
    void adoptLayoutOfDocument(CDocument& document) override;
};
