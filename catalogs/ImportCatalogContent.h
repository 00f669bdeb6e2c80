#pragma once

// The content of a photo import grid and the records the import sheets hand
// back: which photos of the chosen albums the grid lists (after the caption
// filter) and, for a set of selected cells, the "Image Path"/"Title" records,
// the titles with their album names, or the image keys.
//
// The iPhoto and Aperture grids list the keys of the albums' "KeyList"s
// through their reader; the Photos grid lists the media records of the album
// records themselves. A photo in two listed albums is listed twice.
//
// Record lists look at the first kMaxRecords selected cells only; the key
// list takes them all. Cells beyond the content (the empty end of the last
// grid row) yield nothing.

#include "catalogs/CCiPhotoCellData.h"
#include "catalogs/ImportLibrary.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

class ImportCatalogContent
{
public:
    static constexpr int kMaxRecords = 10000;

    explicit ImportCatalogContent(std::shared_ptr<ImportLibrary> library);

    ImportLibrary* library() const { return m_library.get(); }
    ImportLibrary::Kind kind() const { return m_library->kind(); }

    // iPhoto and Aperture: the photos of the albums (indexes of the reader's
    // album list; taken in ascending order, each once) whose caption holds the
    // filter, compared without case; a null or empty filter takes all.
    void changeAlbum(const QList<qsizetype>& albumIndexes, const QString& filter);
    // Photos: the media records of the albums' "KeyList"s (movies only in
    // videos-only mode), filtered on their "Caption".
    void changeAlbums(const QVariantList& albums, const QString& filter, bool showVideoOnly);
    void clearMatrix();

    // Cells that take a place in the grid, holes included.
    int cellCount() const { return int(m_cells.size()); }
    // Cells that show a thumbnail (a Photos record without "ThumbPath" is a
    // hole that is not counted).
    int numberOfImages() const { return m_countImages; }
    const std::vector<CCiPhotoCellData>& cells() const { return m_cells; }
    CCiPhotoCellData* cell(int index);
    // Whether the grid's records use the videos-only keys.
    bool isShowVideoOnly() const;

    // The cells "Choose" takes: the selected ones when one of them holds a
    // photo, else every cell of the grid.
    QList<int> chosenCells(const QList<int>& selected) const;

    // Records of the cells (indexes in grid order).
    QVariantList getImagesDictionary(const QList<int>& cells) const;
    QVariantList getImages(const QList<int>& cells) const;
    QVariantList getImageNames(const QList<int>& cells) const;
    QVariantList selectedImageKeys(const QList<int>& cells) const;

    // The index in the album list of the album holding the key, searched from
    // the album (iPhoto): −1 for none.
    qsizetype albumIndexOfSelectedImage(const QString& key, const QVariantMap& parentAlbum) const;

private:
    // The "Image Path" of a cell; a null string when it has none.
    QString imagePathOf(const CCiPhotoCellData& cell) const;
    // The caption of a cell and whether it has one (Photos records may not).
    bool titleOf(const CCiPhotoCellData& cell, QString* title) const;

    std::shared_ptr<ImportLibrary> m_library;
    std::vector<CCiPhotoCellData> m_cells;
    int m_countImages = 0;
    bool m_isShowVideoOnly = false;
};
