/*
 * Creates the picture pane on demand and translates tags and identifiers for it. Calls that arrive
 * before view() has made the pane are ignored or answered with an empty string.
 */
#include "catalogs/ui/CCCatalogPictureController.h"

#include "catalogs/ui/CCCatalogPictureView.h"

CCCatalogPictureController::CCCatalogPictureController() = default;

CCCatalogPictureController::~CCCatalogPictureController() = default;

QWidget* CCCatalogPictureController::view()
{
    if (!_designView)
        _designView = new CCCatalogPictureView;
    return _designView;
}

void CCCatalogPictureController::changePictureView(int tag)
{
    const QString identifier = CCCatalogPictureView::identifierOfTab(tag);
    // A tag outside 0 to 3 gives an empty identifier. It must stop here, since the pane would
    // answer an unknown identifier by showing iPhoto.
    if (!identifier.isEmpty())
        selectPictureViewWithItemId(identifier);
}

void CCCatalogPictureController::selectPictureViewWithItemId(const QString& identifier)
{
    if (_designView)
        _designView->selectPictureViewWithIdentifier(identifier);
}

QString CCCatalogPictureController::pictureViewWithItemId() const
{
    return _designView ? _designView->identifierOfSelectedPictureView() : QString();
}

void CCCatalogPictureController::registerCatalog()
{
    CCatalogTabView::registerCatalogFactory(
        QStringLiteral("picture"), [] { return std::make_unique<CCCatalogPictureController>(); });
}
