/*
 * Hands a group to the catalog first and then calls catalogChanged(), so the base browser reacts
 * to the new content.
 */
#include "catalogs/ui/CCPhotosBrowserView.h"

#include "catalogs/ui/CCPhotosCatalog.h"

CCPhotosBrowserView::CCPhotosBrowserView(QWidget* parent)
    : CCLibraryBrowserView(new CCPhotosCatalog, parent)
{
    setObjectName(QStringLiteral("photosBrowserView"));
}

CCPhotosCatalog* CCPhotosBrowserView::pictCatalog() const
{
    // The constructor gave the base a CCPhotosCatalog, which is what makes this unchecked cast
    // valid.
    return static_cast<CCPhotosCatalog*>(libraryCatalog());
}

void CCPhotosBrowserView::changeAlbum(const QVariantMap& album)
{
    pictCatalog()->changeAlbum(album);
    catalogChanged();
}
