#pragma once

// The thumbnail grid of the side panel's picture catalogs: one cell of 74 ×
// 90 points per picture (3 points apart, the grid 2.5 points in from its
// corner), the picture above its caption, one cell selected at a time. Cells
// load their thumbnails lazily, only once drawn, on the loaders of
// ThumbnailLoader (at most 8 in the process); nothing loads while the user
// drags the scroller knob unless the catalog allows it.
//
// A click on a cell selects it and sends the catalog's action ("replaceImage:"
// or "replaceBasicShape:") along the command chain; the main window then
// reads the selected cell's imageRef. A drag carries the picture, or for
// smart shapes a ready-made filled shape (CatalogDragData).

#include "catalogs/CCPictCellData.h"
#include "catalogs/ThumbnailLoader.h"

#include <QByteArray>
#include <QMimeData>
#include <QPointer>
#include <QVariantList>
#include <QWidget>
#include <memory>
#include <vector>

class CCScrollViewWithText;

class CCPictCatalog : public QWidget
{
    Q_OBJECT

public:
    explicit CCPictCatalog(QWidget* parent = nullptr);
    ~CCPictCatalog() override;

    // One cell per record whose picture exists, in order; the folder is where
    // record names lie (the clip-art images folder keeps plain names).
    void changeBySearch(const QVariantList& records, const QString& folder);
    // 64 placeholder cells for an internet search.
    void prepareMatrixWithSender(QObject* sender = nullptr);
    // Blanks the first row that still holds placeholders and removes the
    // rows after it.
    void clearLoadingCells();
    void clearMatrix();
    // {"Image Path": path} of every cell whose reference names a file.
    QVariantList getImages() const;
    int imagesCount() const { return m_countImages; }

    void setLoadByReference(bool value) { _bRefLoad = value; }
    bool isLoadByReference() const { return _bRefLoad; }
    void setAllowLoadingWhileScroll(bool value) { _bAllowLoadWhileScroll = value; }
    bool isAllowLoadingWhileScroll() const { return _bAllowLoadWhileScroll; }
    void setAllowToolTips(bool value) { _bAllowToolTips = value; }
    bool allowToolTips() const { return _bAllowToolTips; }
    int toolTipFormat() const { return _toolTipFormat; }

    // Fits the column count to the width (see catalog::fitColumns); answers
    // the catalog's new width.
    double fitMatrixWithSize(const QSizeF& newSize, const QSizeF& oldSize, bool liveResize);
    void renewRowsAndColums(int rows, int columns);
    // The knob was let go: the cells skipped meanwhile load now.
    void stopTrackingScrollerKnob();

    int numberOfRows() const { return m_rows; }
    int numberOfColumns() const { return m_columns; }
    QRectF cellFrameAtRow(int row, int column) const;
    // The cell under a point of the catalog; false for none.
    bool getRow(int* row, int* column, const QPointF& point) const;
    const CCPictCellData* cellAt(int row, int column) const;
    const CCPictCellData* cellAtIndex(int index) const;
    // The picture area inside a cell's frame.
    static QRectF pictureAreaOfFrame(const QRectF& frame);

    int selectedIndex() const { return m_selected; }
    const CCPictCellData* selectedCell() const { return cellAtIndex(m_selected); }
    QString imageRef() const;
    void selectCellAtIndex(int index);

    // The command a click sends.
    void setAction(const QByteArray& command) { m_action = command; }
    QByteArray action() const { return m_action; }

    // The scroll view whose knob is watched.
    void setScrollView(CCScrollViewWithText* scrollView);

    quint64 generation() const { return m_generation; }

    // The drag a cell would start now (tests look at the data); null when the
    // cell cannot be dragged.
    virtual std::unique_ptr<QMimeData> dragDataForCell(int index, QImage* dragImage = nullptr);

signals:
    // The action was sent for the cell's reference.
    void actionSent(const QByteArray& command, const QString& imageRef);

protected:
    // Shows the cells as they are, in order (a new fill: thumbnails of an
    // earlier one are dropped).
    void loadCells(std::vector<CCPictCellData> cells);
    // The full picture behind a cell (step two of a click or drag); empty
    // when the cell has none. `name` receives the name it goes by.
    virtual platform::Image fullImageOfCell(int index, QString* name);
    // Sets what the receiver of the action reads from the catalog.
    virtual void setActionProperties(int index, const platform::Image& full, const QString& name);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setCells(std::vector<CCPictCellData> cells, int count);
    void sizeToCells();
    void drawCell(QPainter& painter, int index, const QRectF& frame);
    void startLoaderIfNeeded(int index, const QRectF& frame);
    void deliver(int index, quint64 generation, const QString& reference,
                 const catalog::ThumbnailResult& result);
    void buildToolTip(CCPictCellData& cell) const;
    bool isKnobDragged() const;
    int indexAt(const QPointF& point) const;

    std::vector<CCPictCellData> m_cells;
    int m_rows = 1;
    int m_columns = 2;
    int m_countImages = 0;
    bool _bRefLoad = true;
    bool _bAllowLoadWhileScroll = true;
    bool _bAllowToolTips = true;
    int _toolTipFormat = 0;
    int m_selected = -1;
    int m_pressed = -1;
    QPoint m_pressPoint;
    QByteArray m_action;
    quint64 m_generation = 0;
    QPointer<CCScrollViewWithText> m_scrollView;
    catalog::ThumbnailLoaderPool m_loaders;
};
