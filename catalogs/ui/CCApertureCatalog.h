#pragma once

// The thumbnails of an album of the Aperture library (the shared reader): the
// album's image keys, each cell named by its key and showing
// the key's thumbnail, else its picture with the image's caption.

#include "catalogs/ui/CCLibraryCatalog.h"

class CCApertureCatalog : public CCLibraryCatalog
{
    Q_OBJECT

public:
    explicit CCApertureCatalog(QWidget* parent = nullptr);

    // The album at the index of the reader's album list.
    void changeAlbum(qsizetype index);

    QString imagePathForCell(int index) const override;
    QString thumbPathForCell(int index) const override;

protected:
    std::optional<Item> itemFor(const QVariant& key) const override;
};
