#pragma once

// The grid of template previews on the assistant's design page: cells of
// 175 × 193 without spacing on a white 0.95 background, one selected at a
// time, as many columns as the width holds (a column more once a third of
// one fits when widening, a column less once two thirds are missing when
// narrowing).
//
// Clicks: on the swap button of the selected double-sided template the
// preview turns to the other side; elsewhere on a template it is selected
// and its position stored ("CurrentDesignRow", "CurrentDesignColumn"); a
// double click asks for Finish. The empty cells of a partly filled last row
// cannot be selected.

#include "layouts/ui/CTemplateCell.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class ThumbnailMatrix;

class CTemplateView : public QWidget
{
    Q_OBJECT

public:
    explicit CTemplateView(QWidget* parent = nullptr);
    ~CTemplateView() override;

    // Shows one cell per path, in rows of the current column count.
    void changeTemplateCategory(const QStringList& paths);
    void clearMatrix();
    int numberOfTemplates() const { return int(m_cells.size()); }
    int columns() const;
    int rows() const;

    // The previews of the cells (the document previews of the templates
    // unless replaced).
    void setPreviewProvider(CTemplateCell::PreviewProvider provider);
    static CTemplateCell::PreviewProvider documentPreviewProvider();

    // -1 when nothing is selected.
    int selectedIndex() const;
    CTemplateCell* selectedCell();
    const CTemplateCell* selectedCell() const;
    CTemplateCell* cellAt(int index);
    // Fetches the cell's previews now when it has not been drawn yet.
    void loadPreviews(int index);
    // Selects the template at the grid position and scrolls it into view;
    // false for an empty or missing position.
    bool selectCell(int row, int column);
    // The frame of a cell in the viewport's coordinates.
    QRect cellFrame(int index) const;
    QWidget* viewport() const;
    ThumbnailMatrix* matrix() const { return m_matrix; }

signals:
    void selectionChanged();
    void doubleClicked();

private:
    void paintCell(QPainter& painter, int index, const QRectF& frame, bool selected);

    ThumbnailMatrix* m_matrix = nullptr;
    std::vector<CTemplateCell> m_cells;
    CTemplateCell::PreviewProvider m_provider;
};
