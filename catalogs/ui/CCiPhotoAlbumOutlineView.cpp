/*
 * Numbers the rows of a tree as they appear on screen and hands Select All to a callback. Row
 * numbers are not stored but counted by walking the visible rows, so they shift whenever a branch
 * opens or closes, and each lookup takes time in proportion to the rows passed.
 */
#include "catalogs/ui/CCiPhotoAlbumOutlineView.h"

#include <QHeaderView>

CCiPhotoAlbumOutlineView::CCiPhotoAlbumOutlineView(QWidget* parent) : QTreeView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(false);
}

void CCiPhotoAlbumOutlineView::selectAll()
{
    // Without a handler Select All does nothing; the tree's own selection is not used.
    if (m_selectAll)
        m_selectAll();
}

int CCiPhotoAlbumOutlineView::rowOfIndex(const QModelIndex& index) const
{
    if (!index.isValid() || !model())
        return -1;
    // One collapsed ancestor at any level is enough to hide the index.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        if (!isExpanded(p))
            return -1;
    int row = 0;
    for (QModelIndex i = indexAbove(index); i.isValid(); i = indexAbove(i))
        ++row;
    return row;
}

QModelIndex CCiPhotoAlbumOutlineView::indexOfRow(int row) const
{
    if (row < 0 || !model())
        return QModelIndex();
    QModelIndex i = model()->index(0, 0);
    // Running past the last row leaves an invalid index, which is returned.
    for (int r = 0; i.isValid() && r < row; ++r)
        i = indexBelow(i);
    return i;
}

int CCiPhotoAlbumOutlineView::numberOfRows() const
{
    if (!model())
        return 0;
    int rows = 0;
    for (QModelIndex i = model()->index(0, 0); i.isValid(); i = indexBelow(i))
        ++rows;
    return rows;
}
