/*
 * Switches between the clip-art browser and the image depot browser, which share one stack. The
 * first exists from construction, the second is created when its identifier is first selected.
 * Each selection ends by telling the canvas, which is known only after setMainWindow has found it,
 * normally on the first show.
 */
#include "catalogs/ui/CCCatalogClipartView.h"

#include "canvas/ui/CCDocView.h"
#include "catalogs/ui/CCGeneratorsBrowserView.h"
#include "catalogs/ui/CCPictBrowserView.h"

#include <QStackedWidget>
#include <QVBoxLayout>

CCCatalogClipartView::CCCatalogClipartView(QWidget* parent) : CCMinSizeView(parent)
{
    setObjectName(QStringLiteral("clipartCatalog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panes = new QStackedWidget(this);
    _pictBrowserView = new CCPictBrowserView(m_panes);
    m_panes->addWidget(_pictBrowserView);
    layout->addWidget(m_panes);
}

CCCatalogClipartView::~CCCatalogClipartView() = default;

void CCCatalogClipartView::setMainWindow(QWidget* window)
{
    _mainWindow = window;
    // The first CCDocView found below the window is used; without one, selections notify nobody.
    _inspectingDocView = window ? window->findChild<CCDocView*>() : nullptr;
    _bNeedsUpdate = true;
}

CCDocView* CCCatalogClipartView::inspectingDocView() const
{
    return qobject_cast<CCDocView*>(_inspectingDocView.data());
}

void CCCatalogClipartView::showEvent(QShowEvent* event)
{
    CCMinSizeView::showEvent(event);
    // Compared on every show, because the pane may have been moved to another window since.
    if (_mainWindow != window())
        setMainWindow(window());
}

void CCCatalogClipartView::selectClipartViewWithIdentifier(const QString& identifier)
{
    if (identifier == kImageDepotPane) {
        if (!_generatorsBrowserView) {
            _generatorsBrowserView = new CCGeneratorsBrowserView(m_panes);
            m_panes->addWidget(_generatorsBrowserView);
        }
        // Read when first shown; its notifications keep it current after.
        if (!_generatorsBrowserView->isLoaded())
            _generatorsBrowserView->loadPictures(true, false);
        m_panes->setCurrentWidget(_generatorsBrowserView);
    } else {
        // Any other identifier is taken as a category of the clip-art browser.
        m_panes->setCurrentWidget(_pictBrowserView);
        _pictBrowserView->selectCategoryPopupWithIdentifier(identifier);
    }
    if (CCDocView* canvas = inspectingDocView())
        canvas->selectionChanged();
}

QString CCCatalogClipartView::identifierOfSelectedClipartView() const
{
    // The null test comes first, as the depot browser may not exist yet.
    if (_generatorsBrowserView && m_panes->currentWidget() == _generatorsBrowserView)
        return kImageDepotPane;
    return _pictBrowserView->identifierOfCategoryPopup();
}
