#pragma once

// The thumbnails of a group of the Photos cache: its media dictionaries,
// each cell named by the item's "ImagePath", showing its "ThumbPath" with
// its "Caption"; an item without a thumbnail is left out. The cell keeps the
// media dictionary, which the window reads on a click.

#include "catalogs/ui/CCLibraryCatalog.h"

class CCPhotosCatalog : public CCLibraryCatalog
{
    Q_OBJECT

public:
    explicit CCPhotosCatalog(QWidget* parent = nullptr);

    // The group dictionary of the cache; its "KeyList" is shown.
    void changeAlbum(const QVariantMap& album);

    // "ImagePath" through the alias resolution, movies prefixed
    // "QT_MOVIE_FILE".
    QString imagePathForCell(int index) const override;
    QString thumbPathForCell(int index) const override;

protected:
    std::optional<Item> itemFor(const QVariant& media) const override;
    bool registersPicture() const override { return false; }
};
