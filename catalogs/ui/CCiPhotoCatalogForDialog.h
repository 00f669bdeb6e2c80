#pragma once

// The thumbnail grid of the photo import sheets: 150 × 168 cells, 16 × 8
// apart, 32, 16 from the corner, several cells selected by click (Ctrl toggles,
// Shift extends to the rectangle) or by dragging a rectangle, columns fitted
// to the width (a third of a further column to add one, two thirds of the last
// to keep it). The empty cells at the end of the last row can be selected and
// yield nothing.
//
// The iPhoto grid is filled from the reader's albums by index; the Aperture
// grid likewise (Aperture takes the photo itself where a thumbnail is
// missing); the Photos grid from the album records themselves.

#include "catalogs/ImportCatalogContent.h"
#include "foundation/ui/ThumbnailMatrix.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

class CCiPhotoCatalogForDialog : public ThumbnailMatrix
{
    Q_OBJECT

public:
    explicit CCiPhotoCatalogForDialog(std::shared_ptr<ImportLibrary> library,
                                      QWidget* parent = nullptr);
    ~CCiPhotoCatalogForDialog() override;

    // The photos of the albums (indexes of the reader's list) after the
    // filter; the album records are not read.
    void changeAlbum(const QList<qsizetype>& albumIndexes, const QString& filter,
                     const QVariantList& selectedItems = {});
    void clearMatrix();

    int numberOfImages() const { return m_content.numberOfImages(); }
    const ImportCatalogContent& content() const { return m_content; }
    ImportCatalogContent& content() { return m_content; }

    // Records of the selected cells.
    QVariantList getImagesDictionary() const;
    QVariantList getImages() const;
    QVariantList getImageNames() const;
    QVariantList selectedImageKeys() const;
    qsizetype albumIndexOfSelectedImage(const QString& key, const QVariantMap& parentAlbum) const
    {
        return m_content.albumIndexOfSelectedImage(key, parentAlbum);
    }

    // A line shown in the middle of the grid instead of cells (a null text
    // shows the cells again).
    void setMessage(const QString& message);
    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Shows the content's cells anew.
    void contentChanged();

private:
    ImportCatalogContent m_content;
    QString m_message;
};

class CCApertureCatalogForDialog : public CCiPhotoCatalogForDialog
{
    Q_OBJECT

public:
    explicit CCApertureCatalogForDialog(std::shared_ptr<ImportLibrary> library,
                                        QWidget* parent = nullptr)
        : CCiPhotoCatalogForDialog(std::move(library), parent)
    {}
    void changeAlbum(const QList<qsizetype>& albumIndexes, const QString& filter)
    {
        CCiPhotoCatalogForDialog::changeAlbum(albumIndexes, filter);
    }
};

class CCPhotosCatalogForDialog : public CCiPhotoCatalogForDialog
{
    Q_OBJECT

public:
    explicit CCPhotosCatalogForDialog(std::shared_ptr<ImportLibrary> library,
                                      QWidget* parent = nullptr)
        : CCiPhotoCatalogForDialog(std::move(library), parent)
    {}
    // The media records of the albums (null entries skipped), movies only in
    // videos-only mode, after the filter.
    void changeAlbums(const QVariantList& albums, const QString& filter, bool showVideoOnly);
};
