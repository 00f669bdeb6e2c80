#pragma once

// The thumbnails of an album of the iPhoto library (the shared reader): the
// album's image keys, each cell named by its key and showing
// the key's thumbnail with the image's caption.

#include "catalogs/ui/CCLibraryCatalog.h"

class CCiPhotoCatalog : public CCLibraryCatalog
{
    Q_OBJECT

public:
    explicit CCiPhotoCatalog(QWidget* parent = nullptr);

    // The album at the index of the reader's album list.
    void changeAlbum(qsizetype index);

    QString imagePathForCell(int index) const override;
    QString thumbPathForCell(int index) const override;

protected:
    std::optional<Item> itemFor(const QVariant& key) const override;
};
