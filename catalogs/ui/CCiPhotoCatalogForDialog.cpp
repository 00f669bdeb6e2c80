/*
 * Shows the photos of an import library in a selectable grid, or a message in place of it. The
 * content object holds the cells, while the matrix base handles layout and selection. Each change
 * of content must be followed by contentChanged, so that the matrix's count matches the cells. The
 * getters pass the matrix's selected indexes to the content object, which turns them into images,
 * names or keys.
 */
#include "catalogs/ui/CCiPhotoCatalogForDialog.h"

#include "catalogs/ui/CCiPhotoCell.h"

#include <QPaintEvent>
#include <QPainter>

CCiPhotoCatalogForDialog::CCiPhotoCatalogForDialog(std::shared_ptr<ImportLibrary> library,
                                                   QWidget* parent)
    : ThumbnailMatrix(parent), m_content(std::move(library))
{
    setCellSize(QSizeF(150, 168));
    setSpacing(QSizeF(16, 8));
    setGridMargins(QMarginsF(32, 16, 0, 16));
    setColumnCount(3);
    setSelectionMode(SelectionMode::List);
    setSelectionByRect(true);
    setRubberBandEnabled(true);
    setEmptyCellsSelectable(true);
    setColumnFitting(166, 1.0 / 3, 2.0 / 3, 32);
    setBackgroundColor(QColor::fromRgbF(0.85f, 0.85f, 0.85f, 1.0f));
    setFrameShape(QFrame::NoFrame);
    setCellPainter([this](QPainter& painter, int index, const QRectF& frame, bool selected) {
        // An index without a cell paints nothing.
        if (CCiPhotoCellData* cell = m_content.cell(index))
            CCiPhotoCell::drawInteriorWithFrame(painter, *cell, frame, selected,
                                                viewport()->devicePixelRatioF());
    });
}

CCiPhotoCatalogForDialog::~CCiPhotoCatalogForDialog() = default;

void CCiPhotoCatalogForDialog::contentChanged()
{
    setCount(m_content.cellCount());
    // Asks for a repaint even when the new album has as many cells as the old one, since the
    // pictures differ all the same.
    viewport()->update();
}

// The last argument is ignored; only the album indexes and the filter decide what is shown.
void CCiPhotoCatalogForDialog::changeAlbum(const QList<qsizetype>& albumIndexes,
                                           const QString& filter, const QVariantList&)
{
    m_content.changeAlbum(albumIndexes, filter);
    contentChanged();
}

void CCPhotosCatalogForDialog::changeAlbums(const QVariantList& albums, const QString& filter,
                                            bool showVideoOnly)
{
    content().changeAlbums(albums, filter, showVideoOnly);
    contentChanged();
}

void CCiPhotoCatalogForDialog::clearMatrix()
{
    m_content.clearMatrix();
    contentChanged();
}

QVariantList CCiPhotoCatalogForDialog::getImagesDictionary() const
{
    return m_content.getImagesDictionary(selectedIndexes());
}

QVariantList CCiPhotoCatalogForDialog::getImages() const
{
    return m_content.getImages(selectedIndexes());
}

QVariantList CCiPhotoCatalogForDialog::getImageNames() const
{
    return m_content.getImageNames(selectedIndexes());
}

QVariantList CCiPhotoCatalogForDialog::selectedImageKeys() const
{
    return m_content.selectedImageKeys(selectedIndexes());
}

// A message only covers the grid: cells and selection stay as they are, and an empty string brings
// the grid back. Changing the album does not remove it.
void CCiPhotoCatalogForDialog::setMessage(const QString& message)
{
    m_message = message;
    viewport()->update();
}

void CCiPhotoCatalogForDialog::paintEvent(QPaintEvent* event)
{
    if (m_message.isEmpty()) {
        ThumbnailMatrix::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    // The matrix's painting is skipped here, so the background has to be filled first.
    painter.fillRect(event->rect(), backgroundColor());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    // The text is laid out in the whole viewport, not the exposed part, so partial repaints line
    // up. With 24 off each side, a viewport of 500 by 400 leaves 452 by 352 for the wrapped text.
    painter.drawText(viewport()->rect().adjusted(24, 24, -24, -24),
                     Qt::AlignCenter | Qt::TextWordWrap, m_message);
}
