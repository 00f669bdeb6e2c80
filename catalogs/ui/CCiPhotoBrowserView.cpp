/*
 * Connects the shared photo reader to the general library browser by supplying its catalog and its
 * album names.
 */
#include "catalogs/ui/CCiPhotoBrowserView.h"

#include "catalogs/CCiPhoto.h"
#include "catalogs/ui/CCiPhotoCatalog.h"

CCiPhotoBrowserView::CCiPhotoBrowserView(QWidget* parent)
    : CCLibraryBrowserView(new CCiPhotoCatalog, parent)
{
    setObjectName(QStringLiteral("iPhotoBrowserView"));
}

CCiPhotoCatalog* CCiPhotoBrowserView::pictCatalog() const
{
    // The cast relies on the constructor handing the base a CCiPhotoCatalog.
    return static_cast<CCiPhotoCatalog*>(libraryCatalog());
}

void CCiPhotoBrowserView::changeAlbum(qsizetype index)
{
    pictCatalog()->changeAlbum(index);
    catalogChanged();
}

bool CCiPhotoBrowserView::loadPictures()
{
    const std::shared_ptr<CCiPhoto> reader = CCiPhoto::sharedInstance();
    // Names keep the reader's order, so a position in this list is the index that changeAlbum
    // expects.
    QStringList names;
    for (qsizetype i = 0; i < reader->albumsCount(); ++i)
        names << reader->albumName(i);
    return CCLibraryBrowserView::loadPictures(names, QStringLiteral("RecentiPhotoCategory"));
}
