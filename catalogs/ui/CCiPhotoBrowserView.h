#pragma once

// The browser of the iPhoto library in the picture panel: the thumbnails of
// one album of the shared reader.

#include "catalogs/ui/CCLibraryBrowserView.h"

class CCiPhotoCatalog;

class CCiPhotoBrowserView : public CCLibraryBrowserView
{
    Q_OBJECT

public:
    explicit CCiPhotoBrowserView(QWidget* parent = nullptr);

    // Shows the album at the index of the reader's album list.
    void changeAlbum(qsizetype index);
    // Fills the browser's own album pop-up once, selecting "RecentiPhotoCategory".
    bool loadPictures();

    CCiPhotoCatalog* pictCatalog() const;
};
