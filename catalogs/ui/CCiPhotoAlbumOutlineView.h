#pragma once

// The album outline of the photo import sheets. Select All while it has the
// focus selects every photo of the sheet's grid, not every album.

#include <QTreeView>
#include <functional>

class CCiPhotoAlbumOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit CCiPhotoAlbumOutlineView(QWidget* parent = nullptr);

    // What Select All does instead (the sheet's selectAllPhotos).
    void setSelectAllHandler(std::function<void()> handler) { m_selectAll = std::move(handler); }

    // Rows as the outline shows them, top to bottom, expanded children
    // included: the row of an index (−1 when hidden or invalid) and back.
    int rowOfIndex(const QModelIndex& index) const;
    QModelIndex indexOfRow(int row) const;
    int numberOfRows() const;

public slots:
    void selectAll() override;

private:
    std::function<void()> m_selectAll;
};
