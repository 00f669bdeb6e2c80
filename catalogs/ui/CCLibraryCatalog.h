#pragma once

// What the thumbnail catalogs of the photo libraries share (iPhoto, Aperture,
// Photos): one cell per item of an album whose thumbnail file is there, in
// album order and without gaps, so no cell keeps the content of an earlier
// album and the last item is never cut off. Thumbnails are read from the
// library's own thumbnail files, lazily, as the grid draws them.
//
// A click hands the picture to the main window through the catalog's action
// (the window reads "catalogImagePath", "catalogThumbPath" and, for Photos,
// "catalogItem" from the catalog). A drag carries the picture as PDF when it
// is one, else as TIFF, the picture file's path under "DataRef" (movies with
// the "QT_MOVIE_FILE" prefix) and, for pictures, the file as a URI list.

#include "catalogs/ui/CCPictCatalog.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>

class CCLibraryCatalog : public CCPictCatalog
{
    Q_OBJECT

public:
    explicit CCLibraryCatalog(QWidget* parent = nullptr);
    ~CCLibraryCatalog() override;

    // Fills the catalog with the items (image keys, or media dictionaries
    // for Photos).
    void loadPicturesWithKeys(const QVariantList& items);

    // The picture file of the cell (movies prefixed "QT_MOVIE_FILE"), and
    // the thumbnail it falls back on; empty when the cell has none.
    virtual QString imagePathForCell(int index) const = 0;
    virtual QString thumbPathForCell(int index) const = 0;

    std::unique_ptr<QMimeData> dragDataForCell(int index, QImage* dragImage = nullptr) override;

protected:
    struct Item
    {
        // The name the cell goes by (the key; the file for Photos).
        QString reference;
        QString thumbPath;
        QString hint;
        QVariantMap dictionary;
    };
    // The cell an item makes; nothing for an item that cannot be shown.
    virtual std::optional<Item> itemFor(const QVariant& item) const = 0;
    // Whether the picture a click or drag takes is registered by its path
    // (so the window finds it again without reading the file).
    virtual bool registersPicture() const { return true; }

    platform::Image fullImageOfCell(int index, QString* name) override;
    void setActionProperties(int index, const platform::Image& full, const QString& name) override;
};
