/*
 * Creates the clip-art pane on demand and passes the tab view's requests on to it. Until view()
 * has run, selecting does nothing, and the getters return an empty identifier or null.
 */
#include "catalogs/ui/CCCatalogClipartController.h"

#include "catalogs/ui/CCCatalogClipartView.h"
#include "catalogs/ui/CCPictBrowserView.h"

CCCatalogClipartController::CCCatalogClipartController() = default;

CCCatalogClipartController::~CCCatalogClipartController() = default;

QWidget* CCCatalogClipartController::view()
{
    // The pointer clears itself when the pane is destroyed, so a later call builds a new pane. The
    // category pop-up is filled once for each pane.
    if (!_clipartView) {
        _clipartView = new CCCatalogClipartView;
        _clipartView->pictBrowser()->fillCategoryPopup();
    }
    return _clipartView;
}

void CCCatalogClipartController::selectViewWithItemId(const QString& identifier)
{
    if (_clipartView)
        _clipartView->selectClipartViewWithIdentifier(identifier);
}

QString CCCatalogClipartController::viewWithItemId() const
{
    return _clipartView ? _clipartView->identifierOfSelectedClipartView() : QString();
}

QObject* CCCatalogClipartController::pictBrowser() const
{
    return _clipartView ? _clipartView->pictBrowser() : nullptr;
}

void CCCatalogClipartController::changeClipartView(int tag)
{
    static const QString panes[] = {CCPictBrowserView::kClipartPane, CCPictBrowserView::kSmartShapesPane,
                                    CCPictBrowserView::kPostArtPane};
    // Tag 1 selects kSmartShapesPane; tags such as -1 or 3 pass an empty identifier.
    selectViewWithItemId(tag >= 0 && tag < 3 ? panes[tag] : QString());
}

void CCCatalogClipartController::registerCatalog()
{
    CCatalogTabView::registerCatalogFactory(QStringLiteral("clipart"), [] {
        return std::make_unique<CCCatalogClipartController>();
    });
}
