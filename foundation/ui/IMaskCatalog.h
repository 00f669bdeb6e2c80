#pragma once

// The grid of mask thumbnails, three to a row, of which at most one is
// selected. awakeFromNib() fills it from the masks folder of the
// environment; until then it holds one row of empty cells that the owner may
// fill itself. Cells are named like the full-size masks (their paths
// relative to the masks folder). Clicking a thumbnail selects it and reports
// triggered(); maskImage() then answers the full-size mask of the selection.

#include <QImage>
#include <QList>
#include <QWidget>

class IImageCell;
class QGridLayout;

class IMaskCatalog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columns = 3;
    static constexpr int cellWidth = 66;
    static constexpr int cellHeight = 65;

    explicit IMaskCatalog(QWidget* parent = nullptr);

    // Builds the grid from the masks folder: every file below it, in path
    // order, whose picture is registered under its relative path or whose
    // extension is a picture type and whose thumbnail can be read. Files that
    // give no picture take no cell; rows that stay empty are removed.
    void awakeFromNib();

    // The cells row by row; `index` counts across the rows.
    IImageCell* cell(int index) const;
    IImageCell* cellAt(int row, int column) const;
    int rows() const;
    // The cells that show a mask.
    int filledCells() const;
    IImageCell* selectedCell() const;

    // Selects the cell showing the mask of that name ("FULLSIZE_" or not);
    // answers whether one does. Every cell is deselected first, also when
    // none matches or there is no image.
    bool setMaskImage(const QImage& image, const QString& name);
    // The selected cell's full-size mask, turned into transparency and
    // registered as "FULLSIZE_" + the cell's name (answered in `name`); null
    // without a selection or when the mask cannot be found.
    QImage maskImage(QString* name = nullptr) const;

    // The file extensions the catalog takes for masks: the bitmap formats
    // the image readers know, and PDF.
    static bool isAcceptedPictureType(const QString& extension);

signals:
    void triggered();

private:
    void makeCells(int rows);
    void cellTriggered(IImageCell* cell);

    QGridLayout* m_grid;
    QList<IImageCell*> m_cells;
};
