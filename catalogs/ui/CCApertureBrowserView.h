#pragma once

// The browser of the Aperture library in the picture panel: the thumbnails of
// one album of the shared reader.

#include "catalogs/ui/CCLibraryBrowserView.h"

class CCApertureCatalog;

class CCApertureBrowserView : public CCLibraryBrowserView
{
    Q_OBJECT

public:
    explicit CCApertureBrowserView(QWidget* parent = nullptr);

    // Shows the album at the index of the reader's album list.
    void changeAlbum(qsizetype index);
    // Fills the browser's own album pop-up once, selecting "RecentApertureCategory".
    bool loadPictures();

    CCApertureCatalog* pictCatalog() const;
};
