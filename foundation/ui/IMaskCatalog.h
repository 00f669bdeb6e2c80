#pragma once

// A row of three mask thumbnails of which at most one is selected. The owner
// gives the cells their thumbnails, named like the full-size masks. Clicking
// a thumbnail selects it and reports triggered(); maskImage() then answers
// the full-size mask of the selection.

#include <QImage>
#include <QList>
#include <QWidget>

class IImageCell;

class IMaskCatalog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columns = 3;

    explicit IMaskCatalog(QWidget* parent = nullptr);

    IImageCell* cell(int column) const;
    IImageCell* selectedCell() const;

    // Selects the cell showing the mask of that name ("FULLSIZE_" or not);
    // answers whether one does. Every cell is deselected first, also when
    // none matches or there is no image.
    bool setMaskImage(const QImage& image, const QString& name);
    // The selected cell's full-size mask, turned into transparency and
    // registered as "FULLSIZE_" + the cell's name (answered in `name`); null
    // without a selection or when the mask cannot be found.
    QImage maskImage(QString* name = nullptr) const;

signals:
    void triggered();

private:
    void cellTriggered(IImageCell* cell);

    QList<IImageCell*> m_cells;
};
