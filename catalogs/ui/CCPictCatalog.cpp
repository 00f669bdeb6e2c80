/*
 * Shows a grid of picture cells, fetches their thumbnails as they are painted, and turns clicks
 * and drags into an action or drag data. A fill replaces the cell list and sets a new generation
 * number; painting then asks for the thumbnail of a cell it draws, from the image registry first
 * and a loader second. A finished loader reports to deliver, which checks index, generation and
 * reference before touching the cell and then repaints, so that waiting cells get their turn.
 * Cells lie in one row-major list, and row count, column count and list length have to change
 * together. A click or drag goes on to the full picture through fullImageOfCell, and a failure
 * there is kept in the cell and drawn as a badge.
 */
#include "catalogs/ui/CCPictCatalog.h"

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "canvas/ui/CCDropProperties.h"
#include "catalogs/CatalogDragData.h"
#include "catalogs/CatalogFilling.h"
#include "catalogs/CatalogReferences.h"
#include "catalogs/ui/CCScrollViewWithText.h"
#include "drawing/CDDImageRenderer.h"
#include "foundation/PictureHelpers.h"
#include "platform/image/ImageRegistry.h"
#include "platform/ui/ActionRouter.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QFileInfo>
#include <QHash>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <cmath>
#include <deque>

using catalog::kBorderDash;
using catalog::kCellHeight;
using catalog::kCellInset;
using catalog::kCellSpacing;
using catalog::kCellWidth;
using catalog::kCustomThumbnail;
using catalog::kFullSize;
using catalog::kPrefixFile;
using catalog::kPrefixUrlNeedLoad;
using platform::Image;
using platform::ImageRegistry;

namespace {

// The images of the cells themselves ("clipart_plashka", "image_file_not_exist",
// "border_dash"), read once from the resources; a missing one draws nothing.
const QImage& catalogImage(const QString& name)
{
    // Keyed by path: a resource folder set later finds its own images.
    static QHash<QString, QImage> images;
    const QString path = ApplicationBundle::resourcesPath() + QStringLiteral("/CatalogImages/") + name +
                         QStringLiteral(".png");
    auto found = images.find(path);
    // A file that can't be read is stored as a null image too, so it is not looked for again at
    // the next paint.
    if (found == images.end())
        found = images.insert(path, QImage(path));
    // The reference points into the hash and may dangle after a later insert. drawCell therefore
    // finishes with one image before it asks for the next.
    return *found;
}

// Loaded thumbnails stay findable by name after their catalog is refilled:
// the most recent ones are held here (the image registry holds none).
void keepAlive(const Image& image)
{
    // Shared by the whole process, so all catalogs compete for the same places. Full pictures from
    // clicks and drags are held here as well as thumbnails.
    static std::deque<Image> kept;
    constexpr size_t kKept = 4000;
    kept.push_back(image);
    // First in, first out: image 4001 pushes out the first. One still shown survives, since its
    // cell holds it too.
    if (kept.size() > kKept)
        kept.pop_front();
}

void logMissingOnce(const QString& reference)
{
    // deliver reports a failure once per cell and fill, so the same reference would otherwise fill
    // the log after repeated searches.
    static QSet<QString> logged;
    if (logged.contains(reference))
        return;
    logged.insert(reference);
    qWarning().noquote() << QStringLiteral("No ClipArt image reference '%1' found").arg(reference);
}

QString lastComponent(const QString& reference)
{
    // An empty path means the reference is a plain name and not a file reference; it is then used
    // as it stands.
    return QFileInfo(catalog::pathOfFileReference(reference).isEmpty()
                         ? reference
                         : catalog::pathOfFileReference(reference))
        .fileName();
}

// The view that takes drops, at the focus of the application.
CCDropProperties* dropProperties()
{
    // Starts at the focused widget and climbs through its parents, so the innermost match wins.
    // Without a focused widget the result is null, which dragDataForCell handles.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (auto* properties = dynamic_cast<CCDropProperties*>(widget))
            return properties;
    return nullptr;
}

QImage renderedImage(const Image& image, const QSizeF& size, double opacity)
{
    // Rounded, but at least one pixel each way: a very flat picture of 196 × 0.3 becomes 196 × 1.
    // A zero-sized QImage could not be painted on.
    const QSize pixels(std::max(1, int(std::lround(size.width()))),
                       std::max(1, int(std::lround(size.height()))));
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and what the picture leaves uncovered must stay
    // see-through.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    CDDImageRenderer::draw(painter, image, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return result;
}

} // namespace

CCPictCatalog::CCPictCatalog(QWidget* parent) : QWidget(parent)
{
    // A click must leave the focus where it was, because dropProperties looks for the drop target
    // from the focused widget upwards.
    setFocusPolicy(Qt::NoFocus);
    // Move events then arrive only while a button is held, which is all that starting a drag
    // needs.
    setMouseTracking(false);
    m_cells.resize(size_t(m_rows * m_columns));
    sizeToCells();
}

CCPictCatalog::~CCPictCatalog() = default;

void CCPictCatalog::setScrollView(CCScrollViewWithText* scrollView)
{
    // Held as a QPointer, so it turns null if the scroll view is destroyed first; isKnobDragged
    // tests for that.
    m_scrollView = scrollView;
    if (scrollView)
        connect(scrollView->verticalScrollBar(), &QScrollBar::sliderReleased, this,
                &CCPictCatalog::stopTrackingScrollerKnob);
}

QRectF CCPictCatalog::cellFrameAtRow(int row, int column) const
{
    return QRectF(kCellInset + column * (kCellWidth + kCellSpacing),
                  kCellInset + row * (kCellHeight + kCellSpacing), kCellWidth, kCellHeight);
}

QRectF CCPictCatalog::pictureAreaOfFrame(const QRectF& r)
{
    // Leaves 5 points at the left, top and right and 18 below for the caption. The first cell, at
    // 2.5, 2.5 and 74 × 90 in size, gives an area at 8, 7.5 of 64 × 67; rounding x up puts the
    // left edge on a whole point.
    return QRectF(std::ceil(r.x() + 5), r.y() + 5, r.width() - 10, r.height() - 23);
}

bool CCPictCatalog::getRow(int* row, int* column, const QPointF& point) const
{
    const QPointF p = point - QPointF(kCellInset, kCellInset);
    // Tested before the division, because int() cuts towards zero and would count a point in the
    // left or top margin as column or row 0.
    if (p.x() < 0 || p.y() < 0)
        return false;
    // The divisor is cell plus gap, 77 across. At x = 80 the offset is 77.5, so column 1; at x =
    // 78 it is 75.5, which gives column 0 but lies past its 74 points and is turned down below as
    // a gap.
    const int c = int(p.x() / (kCellWidth + kCellSpacing));
    const int r = int(p.y() / (kCellHeight + kCellSpacing));
    if (c >= m_columns || r >= m_rows)
        return false;
    // The spacing between cells belongs to no cell.
    if (p.x() - c * (kCellWidth + kCellSpacing) > kCellWidth ||
        p.y() - r * (kCellHeight + kCellSpacing) > kCellHeight)
        return false;
    // Either output may be null. Both stay untouched when the answer is false.
    if (row)
        *row = r;
    if (column)
        *column = c;
    return true;
}

int CCPictCatalog::indexAt(const QPointF& point) const
{
    int row = 0;
    int column = 0;
    if (!getRow(&row, &column, point))
        return -1;
    const int index = row * m_columns + column;
    return index < int(m_cells.size()) ? index : -1;
}

const CCPictCellData* CCPictCatalog::cellAt(int row, int column) const
{
    // The column needs its own check: with two columns, row 0 and column 2 would give index 2,
    // which is the first cell of row 1.
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    return cellAtIndex(row * m_columns + column);
}

const CCPictCellData* CCPictCatalog::cellAtIndex(int index) const
{
    // The pointer goes into m_cells and is good until the next fill or resize. An index of -1 or
    // one past a shrunken grid gives null, which is how selectedCell reports no selection.
    return index >= 0 && index < int(m_cells.size()) ? &m_cells[size_t(index)] : nullptr;
}

QString CCPictCatalog::imageRef() const
{
    const CCPictCellData* cell = selectedCell();
    return cell ? cell->_imageRef : QString();
}

void CCPictCatalog::selectCellAtIndex(int index)
{
    // A bad index or an empty cell leaves the earlier selection in place. No action is sent from
    // here, unlike after a click.
    if (index < 0 || index >= int(m_cells.size()) || m_cells[size_t(index)].isEmpty())
        return;
    m_selected = index;
    update();
}

void CCPictCatalog::sizeToCells()
{
    // The inset counts once, at the left, so the widget ends at the edge of the last cell: two
    // columns give 148 + 3 + 2.5 = 153.5, rounded up to 154. With no rows the height is still 3,
    // from the inset alone.
    const double width = m_columns * kCellWidth + std::max(0, m_columns - 1) * kCellSpacing + kCellInset;
    const double height = m_rows * kCellHeight + std::max(0, m_rows - 1) * kCellSpacing + kCellInset;
    setFixedSize(int(std::ceil(width)), int(std::ceil(std::max(height, kCellInset))));
}

void CCPictCatalog::renewRowsAndColums(int rows, int columns)
{
    // Zero rows are allowed, but at least one column is kept because row counts are found by
    // dividing by the columns.
    rows = std::max(0, rows);
    columns = std::max(1, columns);
    if (columns != m_columns) {
        // The cells keep their order; the grid flows them into the new columns.
        m_cells.resize(std::max(m_cells.size(), size_t(m_countImages)));
    }
    m_rows = rows;
    m_columns = columns;
    // Pads with empty cells or cuts the tail, so too small a grid loses pictures. Cells that
    // remain keep their index and generation, which lets loaders already running still deliver to
    // them. The widget's size is not adjusted here; fitMatrixWithSize calls sizeToCells
    // afterwards.
    m_cells.resize(size_t(rows * columns));
    if (m_selected >= int(m_cells.size()))
        m_selected = -1;
}

double CCPictCatalog::fitMatrixWithSize(const QSizeF& newSize, const QSizeF& oldSize, bool liveResize)
{
    const int columns = catalog::fitColumns(newSize.width(), oldSize.width(), m_columns, liveResize);
    if (columns != m_columns) {
        // Rounded up so that the last, partly filled row counts: 7 pictures in 3 columns need 3
        // rows, and the 9 places end with 2 empty cells.
        renewRowsAndColums(int(std::ceil(double(m_countImages) / columns)), columns);
        update();
    }
    // Runs even when the columns stay the same, since the caller gets the widget's width as the
    // answer.
    sizeToCells();
    return width();
}

void CCPictCatalog::setCells(std::vector<CCPictCellData> cells, int count)
{
    // Counts the cells before padding. Five pictures in two columns make 3 rows and 6 cells, yet
    // the count stays 5, and later reflows work from it.
    m_countImages = count;
    const int rows = int(std::ceil(double(count) / m_columns));
    cells.resize(size_t(rows * m_columns));
    m_cells = std::move(cells);
    m_rows = rows;
    // Old indexes would point at other pictures after a fill, so both the selection and a press in
    // progress are dropped.
    m_selected = -1;
    m_pressed = -1;
    sizeToCells();
    update();
}

void CCPictCatalog::loadCells(std::vector<CCPictCellData> cells)
{
    // Must change before the cells are stamped: deliver compares this number to tell a result for
    // an earlier fill from one for the present cells, even where index and reference are the same.
    ++m_generation;
    for (CCPictCellData& cell : cells)
        cell.generation = m_generation;
    _toolTipFormat = 0;
    const int count = int(cells.size());
    setCells(std::move(cells), count);
}

void CCPictCatalog::changeBySearch(const QVariantList& records, const QString& folder)
{
    ++m_generation;
    // The number is raised first and passed along, so that the cells built here belong to the new
    // fill.
    catalog::FillResult filled =
        catalog::cellsForRecords(records, folder, CCEnvironment::clipArtPath(), m_generation);
    _toolTipFormat = filled.toolTipFormat;
    const int count = int(filled.cells.size());
    setCells(std::move(filled.cells), count);
}

void CCPictCatalog::prepareMatrixWithSender(QObject*)
{
    ++m_generation;
    std::vector<CCPictCellData> cells(64);
    for (CCPictCellData& cell : cells) {
        cell.generation = m_generation;
        // This reference marks a placeholder: startLoaderIfNeeded passes it over, drawCell paints
        // the dashed image for it, fullImageOfCell refuses it, and clearLoadingCells finds it
        // again.
        cell.setImageReference(kBorderDash);
    }
    setCells(std::move(cells), 64);
}

void CCPictCatalog::clearLoadingCells()
{
    for (int row = 0; row < m_rows; ++row) {
        bool found = false;
        for (int column = 0; column < m_columns; ++column) {
            CCPictCellData& cell = m_cells[size_t(row * m_columns + column)];
            // With two columns, three pictures and placeholders behind them, row 0 has no match.
            // In row 1 the second cell is blanked, and the grid ends there with 2 rows and 4
            // cells.
            if (cell._imageRef == kBorderDash && !cell._isImageLoaded) {
                cell = CCPictCellData();
                found = true;
            }
        }
        if (found) {
            m_rows = row + 1;
            m_cells.resize(size_t(m_rows * m_columns));
            // Counted anew, because the blanked and removed placeholders were part of the earlier
            // count that row numbers are worked out from.
            m_countImages = int(std::count_if(m_cells.begin(), m_cells.end(),
                                              [](const CCPictCellData& c) { return !c.isEmpty(); }));
            break;
        }
    }
    sizeToCells();
    update();
}

void CCPictCatalog::clearMatrix()
{
    // Results still on their way can then not match the cells of a later fill.
    ++m_generation;
    m_cells.clear();
    m_rows = 0;
    m_countImages = 0;
    m_selected = -1;
    sizeToCells();
    update();
}

QVariantList CCPictCatalog::getImages() const
{
    QVariantList images;
    for (const CCPictCellData& cell : m_cells) {
        const QString path = catalog::pathOfFileReference(cell._imageRef);
        if (!path.isEmpty())
            images.append(QVariantMap{{QStringLiteral("Image Path"), path}});
    }
    return images;
}

void CCPictCatalog::stopTrackingScrollerKnob()
{
    // A repaint is enough: drawCell asks for the thumbnail of each visible cell again, and the
    // knob no longer holds it back.
    update();
}

bool CCPictCatalog::isKnobDragged() const
{
    return m_scrollView && m_scrollView->verticalScrollBar()->isSliderDown();
}

// ---- Thumbnails ---------------------------------------------------------------

void CCPictCatalog::startLoaderIfNeeded(int index, const QRectF& frame)
{
    CCPictCellData& cell = m_cells[size_t(index)];
    // Called at every paint of the cell, so work that is done, running or failed must end here. A
    // failed cell is not tried again until it is replaced.
    if (cell._isImageLoaded || cell._isImageLoading || cell.loadFailed || cell._imageRef.isEmpty() ||
        cell._imageRef.startsWith(kPrefixUrlNeedLoad) || cell._imageRef == kBorderDash)
        return;
    if (isKnobDragged() && !_bAllowLoadWhileScroll)
        return;

    // Found by name: no loader.
    const QString& reference = cell._imageRef;
    // The lookup goes from the most specific name to the widest. A cell with its own thumbnail
    // path tries just that name; others try the custom thumbnail and the plain reference when
    // loading by reference, and then the full-size name.
    Image named;
    if (!cell.thumbnailPath.isEmpty()) {
        named = ImageRegistry::imageNamed(kPrefixFile + cell.thumbnailPath + kCustomThumbnail);
    } else if (_bRefLoad) {
        named = ImageRegistry::imageNamed(reference + kCustomThumbnail);
        if (named.isNull())
            named = ImageRegistry::imageNamed(reference);
    }
    if (named.isNull() && cell.thumbnailPath.isEmpty())
        named = ImageRegistry::imageNamed(kFullSize + reference);
    if (!named.isNull() && named.isValid()) {
        // Taken over at once, so drawCell can show it in the same paint without using up a loader.
        cell.image = named;
        cell._isImageLoaded = true;
        buildToolTip(cell);
        return;
    }

    catalog::ThumbnailRequest request;
    request.reference = reference;
    request.byReference = _bRefLoad;
    request.clipArtFolder = CCEnvironment::clipArtPath();
    request.thumbnailFolder = CCEnvironment::thumbClipArtPath();
    request.area = pictureAreaOfFrame(frame).size();
    request.thumbnailPath = cell.thumbnailPath;
    // The callback keeps copies of index, generation and reference, and no pointer to the cell,
    // because m_cells may be replaced while the loader works.
    const quint64 generation = cell.generation;
    // When no loader can be had, the cell stays unmarked and tries again at a later paint. The
    // flag is set after tryStart returns and deliver insists on it, so the callback has to come
    // later, not from inside the call, and on the GUI thread, as it changes cells and repaints.
    if (m_loaders.tryStart(request, [this, index, generation, reference](
                                        const catalog::ThumbnailResult& result) {
            deliver(index, generation, reference, result);
        }))
        cell._isImageLoading = true;
}

void CCPictCatalog::deliver(int index, quint64 generation, const QString& reference,
                            const catalog::ThumbnailResult& result)
{
    // The grid may have become smaller since the request.
    if (index < int(m_cells.size())) {
        CCPictCellData& cell = m_cells[size_t(index)];
        // A cell refilled meanwhile keeps what it shows now.
        if (cell.generation == generation && cell._imageRef == reference && cell._isImageLoading) {
            cell._isImageLoading = false;
            cell._isFullImageExist = result.fullImageExists;
            if (result.ok()) {
                Image image = Image::fromBitmap(result.image);
                if (!result.name.isEmpty()) {
                    // An image already known by this name is shared in place of the new copy.
                    // Otherwise the new one takes the name, so that later lookups can find it.
                    const Image existing = ImageRegistry::imageNamed(result.name);
                    if (!existing.isNull() && existing.isValid())
                        image = existing;
                    else
                        image.setName(result.name);
                }
                keepAlive(image);
                cell.image = image;
                // The size of the source, not of the thumbnail; buildToolTip shows it to the user.
                cell._imageWidthInPixels = result.sourceWidth;
                cell._imageHeightInPixels = result.sourceHeight;
                cell._isImageLoaded = true;
                buildToolTip(cell);
            } else {
                cell.loadFailed = true;
                logMissingOnce(reference);
            }
        }
    }
    // A loader ended: cells that waited for one may start now.
    update();
}

void CCPictCatalog::buildToolTip(CCPictCellData& cell) const
{
    if (!_bAllowToolTips)
        return;
    // The order of the cases below matters. Format 1 shows the file name without its last suffix,
    // so "sun.big.png" gives "sun.big". A full-size image can report its own pixels, while for a
    // thumbnail the source size noted by deliver is used; without a hint just the pixels of the
    // loaded image remain.
    const QString file = lastComponent(cell._imageRef);
    const QSize pixels = cell.image.pixelSize();
    const QString& hint = cell._imageHint;
    const QString name = cell.image.name();
    if (_toolTipFormat == 1)
        cell.toolTip = QFileInfo(file).completeBaseName();
    else if (_toolTipFormat == 2 && !hint.isEmpty())
        cell.toolTip = QStringLiteral("%1\n%2x%3 pixels").arg(hint).arg(pixels.width()).arg(pixels.height());
    else if (!hint.isEmpty() && name.startsWith(kFullSize))
        cell.toolTip = QStringLiteral("%1\n%2\n%3x%4 pixels")
                           .arg(hint, file)
                           .arg(pixels.width())
                           .arg(pixels.height());
    else if (!hint.isEmpty() && !name.isEmpty() && cell._imageWidthInPixels && cell._imageHeightInPixels)
        cell.toolTip = QStringLiteral("%1\n%2\n%3x%4 pixels")
                           .arg(hint, file)
                           .arg(cell._imageWidthInPixels)
                           .arg(cell._imageHeightInPixels);
    else if (!hint.isEmpty())
        cell.toolTip = QStringLiteral("%1\n%2").arg(hint, file);
    else
        cell.toolTip = QStringLiteral("%1x%2 pixels").arg(pixels.width()).arg(pixels.height());
}

// ---- Drawing ------------------------------------------------------------------

void CCPictCatalog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect dirty = event->rect();
    const double pitchX = kCellWidth + kCellSpacing;
    const double pitchY = kCellHeight + kCellSpacing;
    // Only the cells in the dirty area are drawn, so only they load.
    const int firstRow = std::max(0, int((dirty.top() - kCellInset) / pitchY));
    // Rows are 93 points apart, so a dirty area from 100 to 185 gives 1.05 and 1.96, both row 1.
    // With no rows the limit is -1 and the loop does not run.
    const int lastRow = std::min(m_rows - 1, int((dirty.bottom() - kCellInset) / pitchY));
    const int firstColumn = std::max(0, int((dirty.left() - kCellInset) / pitchX));
    const int lastColumn = std::min(m_columns - 1, int((dirty.right() - kCellInset) / pitchX));
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int index = row * m_columns + column;
            if (index < int(m_cells.size()))
                drawCell(painter, index, cellFrameAtRow(row, column));
        }
}

void CCPictCatalog::drawCell(QPainter& painter, int index, const QRectF& r)
{
    // Comes before the drawing, since a picture found by name is then ready for this very paint.
    startLoaderIfNeeded(index, r);
    const CCPictCellData& cell = m_cells[size_t(index)];
    if (cell.isEmpty())
        return;
    const QRectF area = pictureAreaOfFrame(r);

    const QImage& plate = catalogImage(QStringLiteral("clipart_plashka"));
    if (!plate.isNull())
        painter.drawImage(QPointF(std::ceil(r.x()), std::ceil(r.y())), plate);
    if (index == m_selected || index == m_pressed) {
        painter.save();
        QColor highlight = palette().color(QPalette::Highlight);
        painter.setPen(QPen(highlight, 2));
        // A pressed cell is tinted more strongly than a selected one, and the press wins when it
        // is both.
        highlight.setAlpha(index == m_pressed ? 90 : 50);
        painter.setBrush(highlight);
        painter.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
        painter.restore();
    }

    // The picture, centred and only ever shrunk.
    if (cell._isImageLoaded && !cell.image.isNull()) {
        // Bitmaps are measured in pixels, other images by their own size. A 320 × 200 bitmap in
        // the 64 × 67 area gets the scale min(1, 0.2, 0.335) = 0.2 and is drawn at 64 × 40.
        const QSizeF natural = cell.image.isBitmap() ? QSizeF(cell.image.pixels().size()) : cell.image.size();
        if (natural.width() > 0 && natural.height() > 0) {
            const double scale = std::min({1.0, area.width() / natural.width(),
                                           area.height() / natural.height()});
            const QSizeF size = natural * scale;
            const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
            if (cell.image.isBitmap())
                painter.drawImage(target, cell.image.pixels());
            else
                CDDImageRenderer::draw(painter, cell.image, target);
        }
    } else if (cell._imageRef == kBorderDash || (_bRefLoad && !cell._isImageLoaded)) {
        // Also stands in for a picture loaded by reference that has not arrived. After a failed
        // load it stays, with the badge drawn over it.
        const QImage& dash = catalogImage(kBorderDash);
        if (!dash.isNull()) {
            QSizeF size = dash.size();
            if (size.width() > area.width() || size.height() > area.height())
                size.scale(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size),
                              dash);
        }
    }
    // Covers two cases: the thumbnail failed to load, or the thumbnail is there but its full
    // picture is not, which may come to light only at a click or drag.
    if (!cell._isFullImageExist || cell.loadFailed) {
        const QImage& badge = catalogImage(QStringLiteral("image_file_not_exist"));
        if (!badge.isNull())
            painter.drawImage(area.center() - QPointF(badge.width() / 2.0, badge.height() / 2.0), badge);
    }

    // The caption in the bottom 15 points, cut at its end when too long.
    QFont font = this->font();
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(cell._imageHint);
    // A 40-point caption in a 74-point cell starts 17 points in. One as wide as the cell or wider
    // starts 3 points in and is cut to the 71 points left.
    const double x = textWidth < r.width() ? r.x() + (r.width() - textWidth) / 2 : r.x() + 3;
    const QRectF box(x, r.bottom() - 15, r.right() - x, 15);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(cell._imageHint, Qt::ElideRight, box.width()));
}

bool CCPictCatalog::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        if (_bAllowToolTips && index >= 0 && !m_cells[size_t(index)].toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), m_cells[size_t(index)].toolTip, this);
        else
            QToolTip::hideText();
        // Reported as handled in both cases, so the base class does not show a tip of its own.
        return true;
    }
    return QWidget::event(event);
}

// ---- Click and drag -----------------------------------------------------------------

void CCPictCatalog::setActionProperties(int index, const Image& full, const QString& name)
{
    // What the window reads from its sender.
    setProperty("catalogImage", QVariant::fromValue(full));
    setProperty("catalogImageName", name);
    setProperty("catalogImageRef", m_cells[size_t(index)]._imageRef);
}

// Needs a valid index and a non-null name. It is also where a cell learns whether its full picture
// exists, so it changes the cell and may cause a repaint.
Image CCPictCatalog::fullImageOfCell(int index, QString* name)
{
    CCPictCellData& cell = m_cells[size_t(index)];
    const QString imageName = cell.image.name();
    const QString& reference = cell._imageRef;
    Image full;
    // Nothing can be fetched for placeholders, pictures still to be downloaded or cells without a
    // thumbnail. The name is left unset, and the cell gets no badge.
    if (reference == kBorderDash || reference.startsWith(kPrefixUrlNeedLoad) || !cell._isImageLoaded)
        return Image();
    const QString file = catalog::pathOfFileReference(reference);
    if (!file.isEmpty() && !imageName.startsWith(kFullSize)) {
        // A thumbnail of a picture file: the file itself.
        full = ImageRegistry::imageNamed(reference);
        if (full.isNull()) {
            full = QFileInfo(file).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0
                       ? loadHemeraImage(file)
                       : Image::fromFile(file);
            // Naming it lets the registry lookup above find it next time, without reading the file
            // again.
            if (full.isValid() && _bRefLoad)
                full.setName(reference);
        }
        *name = reference;
    } else if (imageName.startsWith(kFullSize) || reference.isEmpty()) {
        // The cell already holds the full picture, so nothing is read.
        full = cell.image;
        *name = imageName;
    } else {
        // Clip art: the picture of the library, by its plain name.
        full = ImageRegistry::imageNamed(kFullSize + reference);
        if (full.isNull()) {
            const QString path = CCEnvironment::clipArtPath() + QLatin1Char('/') + reference;
            full = QFileInfo(path).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0
                       ? loadHemeraImage(path)
                       : Image::fromFile(path);
            // Registered under the full-size name, while the caller gets the plain reference: the
            // prefix keeps the large picture apart from a thumbnail of the same name.
            if (full.isValid())
                full.setName(kFullSize + reference);
        }
        *name = reference;
    }
    if (!full.isValid()) {
        // The badge appears at the next paint. A later try that succeeds takes this mark away
        // again.
        cell._isFullImageExist = false;
        update();
        return Image();
    }
    cell._isFullImageExist = true;
    keepAlive(full);
    return full;
}

std::unique_ptr<QMimeData> CCPictCatalog::dragDataForCell(int index, QImage* dragImage)
{
    // The index may come from a press made before the grid was emptied or made smaller, so it is
    // checked here and not by the caller.
    if (index < 0 || index >= int(m_cells.size()))
        return nullptr;
    QString name;
    const Image full = fullImageOfCell(index, &name);
    if (full.isNull() || !m_cells[size_t(index)]._isFullImageExist)
        return nullptr;
    const CCPictCellData& cell = m_cells[size_t(index)];

    if (catalog::isSmartShapeName(cell._imageRef)) {
        // The canvas supplies the shape's size, the scale and the default component. Without one
        // the thumbnail's size, a scale of 1 and no component are used.
        CCDropProperties* canvas = dropProperties();
        const int type = componentTypeByFileName(catalog::pathOfFileReference(cell._imageRef));
        QSizeF size = cell.image.isBitmap() ? QSizeF(cell.image.pixels().size()) : cell.image.size();
        if (canvas)
            size = canvas->getComponentSizeByComponentType(type);
        const double scale = canvas ? canvas->getPointAfterConvertation(1.0) : 1.0;
        catalog::SmartShapeDrag drag = catalog::smartShapeDrag(
            catalog::pathOfFileReference(cell._imageRef), canvas ? canvas->getDefComponent() : nullptr,
            size, scale);
        if (dragImage)
            *dragImage = drag.dragImage;
        // A member is not moved out by a plain return, and a unique_ptr can't be copied, so the
        // move has to be written out.
        return std::move(drag.mime);
    }

    std::unique_ptr<QMimeData> mime = catalog::pictureMimeData(full, name, _bRefLoad);
    if (dragImage) {
        QSizeF size;
        if (name.startsWith(kFullSize) || name.startsWith(kPrefixFile)) {
            const QSizeF natural = full.size();
            // Full-size and file pictures are shown 196 wide at their own proportions: 400 × 300
            // becomes 196 × 147. A width of zero gives an empty size, and the drag then goes
            // without an image.
            size = natural.width() > 0 ? QSizeF(196, 196 * natural.height() / natural.width()) : QSizeF();
        } else {
            size = cell.image.isBitmap() ? QSizeF(cell.image.pixels().size()) : cell.image.size();
        }
        if (!size.isEmpty())
            *dragImage = renderedImage(full, size, 0.5);
    }
    return mime;
}

void CCPictCatalog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = indexAt(event->position());
    // Passed to the base class, which ignores the press, so a parent widget can still react to it.
    if (index < 0 || m_cells[size_t(index)].isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = index;
    m_pressPoint = event->position().toPoint();
    update();
}

void CCPictCatalog::mouseMoveEvent(QMouseEvent* event)
{
    // Manhattan length adds both directions: 6 across and 5 down make 11 and pass a start distance
    // of 10. Shorter moves still count as a click.
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const int index = m_pressed;
    // Cleared before the drag starts, so that neither further moves nor the release can use this
    // press again, even if the cell has nothing to drag.
    m_pressed = -1;
    update();
    QImage image;
    std::unique_ptr<QMimeData> mime = dragDataForCell(index, &image);
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release. The drag object itself is left to Qt
    // and must not be deleted here.
    drag->setMimeData(mime.release());
    if (!image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    }
    // Blocks until the drop or cancel while other events go on, so the cells may have changed by
    // the time it returns.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void CCPictCatalog::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = m_pressed;
    m_pressed = -1;
    update();
    // The button has to come up over the cell it went down on; sliding off before letting go
    // cancels the click.
    if (index < 0 || event->button() != Qt::LeftButton || indexAt(event->position()) != index)
        return;
    QString name;
    const Image full = fullImageOfCell(index, &name);
    // A cell without a full picture is neither selected nor sends anything, and the earlier
    // selection stays.
    if (full.isNull())
        return;
    m_selected = index;
    update();
    // Copied, because a slot of actionSent may refill the catalog and the cell would be gone.
    const QString reference = m_cells[size_t(index)]._imageRef;
    // Properties and selection are set before the signal and the command, as receivers read them
    // from this object. The signal goes out even when no action is set.
    setActionProperties(index, full, name);
    emit actionSent(m_action, reference);
    if (!m_action.isEmpty())
        platform::ActionRouter::shared()->perform(m_action, this);
}
