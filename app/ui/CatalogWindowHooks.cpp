/*
 * Registers three callables with the window class, for the collage window, the internet keyword
 * sheet and the map sheet; each is called later with the document window it is to serve. The map
 * one returns an adapter that works both ways: the window starts the sheet through it, and the
 * sheet asks it for text, page size and picture insertion. The adapter looks up document and
 * canvas at each request, so it keeps no copy that could go stale.
 */
#include "app/ui/CatalogWindowHooks.h"

#include "document/CDocument.h"
#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "catalogs/StaticMapBridge.h"
#include "catalogs/ui/CCCollageGeneratorController.h"
#include "catalogs/ui/CCSearchInternetPanelController.h"
#include "catalogs/ui/CGoogleMapsBrowserController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "platform/undo/UndoManager.h"

#include <QPointer>

namespace {

// The map sheet of one document window: the window answers what the sheet
// asks of its document.
class WindowMapBrowser : public CCMainWindowController::IMapBrowser, public MapSheetHost
{
public:
    // m_window is declared, and so set, before m_sheet: the sheet's constructor is handed this
    // object as its host and would already find the window.
    explicit WindowMapBrowser(CCMainWindowController& window)
        : m_window(&window), m_sheet(new CGoogleMapsBrowserController(this, nullptr, &window))
    {}
    // If the sheet was destroyed earlier, the guarded pointer is null and the delete does nothing.
    ~WindowMapBrowser() override { delete m_sheet.data(); }

    void startGoogleMapsBrowser() override { m_sheet->startGoogleMapsBrowser(); }
    void setPerson(const QVariant& person) override { m_sheet->setPerson(person); }

    QWidget* sheetWindow() const override { return m_window; }
    QString cardText(int textCategory) const override
    {
        const CDocument* document = productDocument();
        return document ? CDocument::stringForPersonCategoryFromComponents(
                              document->personComponents(), -1, textCategory)
                        : QString();
    }
    QString personText(int textCategory) const override
    {
        const CDocument* document = productDocument();
        if (!document || !document->mergePerson())
            return QString();
        // The preferred address source is read at each call, so a changed preference counts from
        // the next request on.
        return document->mergePerson()
            ->valueForAddressType(int(CCEnvironment::preferredDefaultAddressSource()), textCategory)
            .toString();
    }
    QSizeF pageSize() const override
    {
        const CQVCoreView* view = m_window ? m_window->qvView() : nullptr;
        // QSizeF() is an invalid size, -1 by -1, and not an empty page.
        return view ? QSizeF(view->getDocumentSizeX(), view->getDocumentSizeY()) : QSizeF();
    }
    void insertImage(const platform::Image& image, const QPointF& centre) override
    {
        if (m_window)
            m_window->insertImage(image, centre);
    }
    void setUndoActionName(const QString& name) override
    {
        if (platform::UndoManager* undo = m_window ? m_window->undoManager() : nullptr)
            undo->setActionName(name);
    }

private:
    const CDocument* productDocument() const
    {
        return m_window ? dynamic_cast<const CDocument*>(m_window->document()) : nullptr;
    }

    QPointer<CCMainWindowController> m_window;
    QPointer<CGoogleMapsBrowserController> m_sheet;
};

} // namespace

void installCatalogWindowHooks()
{
    CCMainWindowController::setCollageGenerator(
        [](CCMainWindowController& window) { CCCollageGeneratorController::showWindow(&window); });
    CCMainWindowController::setSearchInternetSheetOpener(
        [](CCMainWindowController& window, CCMainWindowController::SearchSheetEnd end) {
            CCSearchInternetPanelController::openOn(&window, std::move(end));
        });
    CCMainWindowController::setMapBrowserFactory(
        [](CCMainWindowController& window) { return std::make_unique<WindowMapBrowser>(window); });
}
