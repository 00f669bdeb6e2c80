#include "catalogs/ui/CCCatalogClipartView.h"

#include "canvas/ui/CCDocView.h"
#include "catalogs/ui/CCPictBrowserView.h"

#include <QVBoxLayout>

CCCatalogClipartView::CCCatalogClipartView(QWidget* parent) : CCMinSizeView(parent)
{
    setObjectName(QStringLiteral("clipartCatalog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pictBrowserView = new CCPictBrowserView(this);
    layout->addWidget(_pictBrowserView);
}

CCCatalogClipartView::~CCCatalogClipartView() = default;

void CCCatalogClipartView::setMainWindow(QWidget* window)
{
    _mainWindow = window;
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
    if (_mainWindow != window())
        setMainWindow(window());
}

void CCCatalogClipartView::selectClipartViewWithIdentifier(const QString& identifier)
{
    _pictBrowserView->selectCategoryPopupWithIdentifier(identifier);
    if (CCDocView* canvas = inspectingDocView())
        canvas->selectionChanged();
}

QString CCCatalogClipartView::identifierOfSelectedClipartView() const
{
    return _pictBrowserView->identifierOfCategoryPopup();
}
