#pragma once

// The browser of the Photos library in the picture panel: the thumbnails of
// one group of the Photos cache.

#include "catalogs/ui/CCLibraryBrowserView.h"

#include <QVariantMap>

class CCPhotosCatalog;

class CCPhotosBrowserView : public CCLibraryBrowserView
{
    Q_OBJECT

public:
    explicit CCPhotosBrowserView(QWidget* parent = nullptr);

    // Shows the group dictionary (an empty one shows nothing).
    void changeAlbum(const QVariantMap& album);

    CCPhotosCatalog* pictCatalog() const;
};
