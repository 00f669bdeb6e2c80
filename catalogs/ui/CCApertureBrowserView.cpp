/*
 * Connects the Aperture catalog to the general library browser. The constructor hands the base
 * class a new CCApertureCatalog, changeAlbum passes an album index to it and then calls
 * catalogChanged, and loadPictures offers the shared reader's album names.
 */
#include "catalogs/ui/CCApertureBrowserView.h"

#include "catalogs/CCAperture.h"
#include "catalogs/ui/CCApertureCatalog.h"

CCApertureBrowserView::CCApertureBrowserView(QWidget* parent)
    : CCLibraryBrowserView(new CCApertureCatalog, parent)
{
    setObjectName(QStringLiteral("ApertureBrowserView"));
}

CCApertureCatalog* CCApertureBrowserView::pictCatalog() const
{
    // Unchecked cast: it holds because the constructor gave the base class a CCApertureCatalog.
    return static_cast<CCApertureCatalog*>(libraryCatalog());
}

void CCApertureBrowserView::changeAlbum(qsizetype index)
{
    pictCatalog()->changeAlbum(index);
    catalogChanged();
}

bool CCApertureBrowserView::loadPictures()
{
    const std::shared_ptr<CCAperture> reader = CCAperture::sharedInstance();
    QStringList names;
    for (qsizetype i = 0; i < reader->albumsCount(); ++i)
        names << reader->albumName(i);
    return CCLibraryBrowserView::loadPictures(names, QStringLiteral("RecentApertureCategory"));
}
