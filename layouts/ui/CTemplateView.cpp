/*
 * Shows templates as a grid of previews: ThumbnailMatrix does the layout, scrolling and selection,
 * while this class holds one CTemplateCell per matrix index. changeTemplateCategory fills the
 * cells and then tells the matrix their count; painting, presses and clicks come back as indices
 * through callbacks set in the constructor. Those indices are checked against m_cells before use,
 * because the two counts can differ for a moment while the list is replaced or cleared. Previews
 * come from a replaceable provider, asked when a cell is drawn or loadPreviews is called.
 */
#include "layouts/ui/CTemplateView.h"

#include "document/CDocument.h"
#include "foundation/ui/ThumbnailMatrix.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/Image.h"

#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString kCurrentRow = QStringLiteral("CurrentDesignRow");
const QString kCurrentColumn = QStringLiteral("CurrentDesignColumn");
constexpr int kStartColumns = 3;

// A picture as a bitmap whose device-independent size is its size in points.
QImage bitmapOf(const platform::Image& image)
{
    QImage pixels = image.pixels();
    const QSizeF points = image.size();
    if (pixels.isNull() || !(points.width() > 0))
        return QImage();
    // 350 pixels for a width of 175 points give a ratio of 2, so the image draws 175 wide in full
    // detail. The ratio comes from the width alone, and the check above keeps a zero or NaN width
    // out of the division.
    pixels.setDevicePixelRatio(pixels.width() / points.width());
    return pixels;
}

} // namespace

CTemplateView::CTemplateView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_matrix = new ThumbnailMatrix(this);
    m_matrix->setObjectName(QStringLiteral("templateMatrix"));
    layout->addWidget(m_matrix);
    m_matrix->setCellSize(QSizeF(CTemplateCell::kCellWidth, CTemplateCell::kCellHeight));
    m_matrix->setSpacing(QSizeF(0, 0));
    m_matrix->setGridMargins(QMarginsF());
    m_matrix->setBackgroundColor(QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1.0f));
    m_matrix->setSelectionMode(ThumbnailMatrix::SelectionMode::Radio);
    m_matrix->setEmptyCellsSelectable(false);
    m_matrix->setRubberBandEnabled(false);
    // Only a start value: column fitting can change it, so the code below asks the matrix for its
    // current count.
    m_matrix->setColumnCount(kStartColumns);
    // A column more once a third of one fits, a column less once two
    // thirds of one are missing.
    m_matrix->setColumnFitting(CTemplateCell::kCellWidth, 1.0 / 3.0, 2.0 / 3.0);
    m_provider = documentPreviewProvider();

    m_matrix->setCellPainter([this](QPainter& painter, int index, const QRectF& frame, bool selected) {
        paintCell(painter, index, frame, selected);
    });
    m_matrix->setPressFilter([this](int index, const QPointF& at, Qt::KeyboardModifiers) {
        // The swap button of the selected two-sided template turns its
        // preview and selects nothing else.
        if (index < 0 || index >= numberOfTemplates() || !m_matrix->isSelected(index))
            return false;
        // A reference, since switchSide has to change the stored cell that the next paint reads.
        CTemplateCell& cell = m_cells[std::size_t(index)];
        if (!cell.isDoubleSided())
            return false;
        // Worked out from the cell's current frame at each press, so the button's area follows the
        // column layout.
        const QRectF swap =
            cell.changeSidesRectForBounds(m_matrix->cellFrame(index), CTemplateCell::swapButtonSize());
        if (!swap.contains(at))
            return false;
        cell.switchSide();
        m_matrix->viewport()->update();
        return true;
    });
    connect(m_matrix, &ThumbnailMatrix::selectionChanged, this, &CTemplateView::selectionChanged);
    connect(m_matrix, &ThumbnailMatrix::cellClicked, this, [this](int index, Qt::KeyboardModifiers) {
        if (index < 0 || index >= numberOfTemplates())
            return;
        // Index 7 in 3 columns is stored as row 2, column 1; selectCell turns the pair back with 2
        // * 3 + 1.
        const int columns = m_matrix->columnCount();
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(index / columns, kCurrentRow);
        defaults.setInteger(index % columns, kCurrentColumn);
        defaults.synchronize();
    });
    connect(m_matrix, &ThumbnailMatrix::cellDoubleClicked, this, [this](int index) {
        if (index >= 0 && index < numberOfTemplates()) {
            m_matrix->viewport()->update();
            emit doubleClicked();
        }
    });
}

CTemplateView::~CTemplateView() = default;

CTemplateCell::PreviewProvider CTemplateView::documentPreviewProvider()
{
    return [](const QString& path, const QRectF& rect) {
        std::vector<QImage> previews;
        for (const QVariant& entry : CDocument::documentPreviewsDataWithPath(path, rect)) {
            const QImage image =
                bitmapOf(qvariant_cast<platform::Image>(entry.toMap().value(QStringLiteral("Image"))));
            // Pictures without pixels or width are dropped, so the result can be shorter than the
            // document's list, or empty.
            if (!image.isNull())
                previews.push_back(image);
        }
        return previews;
    };
}

// The new provider is used from the next loadPreviews of a cell on; nothing is repainted here.
void CTemplateView::setPreviewProvider(CTemplateCell::PreviewProvider provider)
{
    m_provider = std::move(provider);
}

void CTemplateView::changeTemplateCategory(const QStringList& paths)
{
    // Clearing before the resize makes every cell new. A resize alone would keep the old cells,
    // with their state, at the indices both lists share.
    m_cells.clear();
    m_cells.resize(std::size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        CTemplateCell& cell = m_cells[std::size_t(i)];
        cell.setTemplateReference(paths[i]);
        // Only the last suffix is cut: "Blue.v2.abc" becomes "Blue.v2".
        cell.setTemplateName(QFileInfo(paths[i]).completeBaseName());
    }
    // The cells are complete before the matrix learns their count, so a callback raised from here
    // on finds a cell for each new index.
    m_matrix->setCount(int(m_cells.size()));
    m_matrix->fitColumnsToWidth();
    m_matrix->viewport()->update();
}

void CTemplateView::clearMatrix()
{
    m_cells.clear();
    m_matrix->setCount(0);
}

int CTemplateView::columns() const
{
    return m_matrix->columnCount();
}

int CTemplateView::rows() const
{
    return m_matrix->rowCount();
}

int CTemplateView::selectedIndex() const
{
    // An index the matrix still holds beyond the current cells counts as no selection; its -1
    // passes through unchanged.
    const int index = m_matrix->selectedIndex();
    return index < numberOfTemplates() ? index : -1;
}

// The pointer leads into m_cells, so it is valid only until changeTemplateCategory or clearMatrix
// replaces the cells.
CTemplateCell* CTemplateView::selectedCell()
{
    const int index = selectedIndex();
    return index < 0 ? nullptr : &m_cells[std::size_t(index)];
}

const CTemplateCell* CTemplateView::selectedCell() const
{
    const int index = selectedIndex();
    return index < 0 ? nullptr : &m_cells[std::size_t(index)];
}

CTemplateCell* CTemplateView::cellAt(int index)
{
    return index >= 0 && index < numberOfTemplates() ? &m_cells[std::size_t(index)] : nullptr;
}

void CTemplateView::loadPreviews(int index)
{
    if (CTemplateCell* cell = cellAt(index))
        cell->loadPreviews(m_provider, m_matrix->cellFrame(index));
}

bool CTemplateView::selectCell(int row, int column)
{
    const int columns = m_matrix->columnCount();
    // A column past the end must be refused here: in 3 columns, row 0 and column 4 would otherwise
    // give index 4, which is row 1, column 1.
    if (row < 0 || column < 0 || column >= columns)
        return false;
    // Computed in 64 bits so that a very large row cannot overflow before the comparison with the
    // count.
    const qint64 index = qint64(row) * columns + column;
    if (index >= numberOfTemplates() || !m_matrix->selectIndex(int(index)))
        return false;
    m_matrix->scrollToIndex(int(index));
    return true;
}

QRect CTemplateView::cellFrame(int index) const
{
    // The matrix gives frames in content coordinates; only the corner needs converting, as the
    // size is the same in the viewport.
    const QRectF frame = m_matrix->cellFrame(index);
    return QRectF(m_matrix->contentToViewport(frame.topLeft()), frame.size()).toRect();
}

QWidget* CTemplateView::viewport() const
{
    return m_matrix->viewport();
}

void CTemplateView::paintCell(QPainter& painter, int index, const QRectF& frame, bool selected)
{
    if (index < 0 || index >= numberOfTemplates())
        return;
    CTemplateCell& cell = m_cells[std::size_t(index)];
    // Previews are made the first time a cell is drawn (from the cache, or
    // rendered when it is missing or older than the template).
    cell.loadPreviews(m_provider, frame);
    cell.draw(painter, frame, selected);
}
