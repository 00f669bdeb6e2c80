#pragma once

// A table on a page: a rectangle divided by column lines and row lines into
// cells. The lines are objects of their own (CQVTableDirectGuide), so a line
// can be styled, moved and highlighted by itself, and a cell is bounded by
// any four lines, not necessarily neighbouring ones: a cell may span several
// columns or rows.
//
// Line positions are relative to the table's origin. Each line list is kept
// sorted by position; its first and last lines are the table's border lines,
// and a line's side (left, right, top, bottom or inner) follows from its
// place in its list.
//
// Ownership: every line and cell the table holds is in exactly one owning
// list, a live one or a released one. Removing an object from the table
// moves it to its released list, so that it can be put back for as long as
// the table lives. The highlight, the selection, the edited cell and the
// line of a line move only point into the live lists, and are cleared when
// their target leaves them.
//
// Property edits made on the table (fill, stroke, text style, picture) go to
// its responders: the edited cell, else the highlighted lines or the selected
// cells, else every cell and line (see responders()).

#include "objects/CQVTableCell.h"
#include "objects/CQVTableDirectGuide.h"

#include <QRectF>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class CQVTable : public CQVComponent
{
public:
    using CellList = std::vector<CQVTableCell*>;
    using GuideList = std::vector<CQVTableDirectGuide*>;

    enum directionSearchNextCell : int
    {
        directionForward = 0,
        directionBackward = 1,
    };
    // What the next-cell search does at the end of the table: 0 wraps round,
    // any other value stops.
    enum whenNotExistNext : int
    {
        whenNotExistWrap = 0,
        whenNotExistStop = 1,
    };

    // The table's own error type. No public operation lets one escape: a
    // search that has nowhere to start answers none instead.
    class tableError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Whether a table is the object under a drag on its canvas. The canvas
    // registers the test at start-up; without one no table is a drop target.
    using DropTargetTest = std::function<bool(const CQVTable*)>;
    static void setDropTargetTest(DropTargetTest test);

    // No lines and no cells.
    CQVTable();
    // A regular grid of columns × rows over w × h, styled after the style
    // object (or stroked black without one).
    CQVTable(double x, double y, double w, double h, unsigned columns, unsigned rows,
             const CQVComponent* style);
    ~CQVTable() override;

    void initWithDimension(unsigned columns, unsigned rows);
    // Replaces the grid by a regular one; the old lines and cells go to the
    // released lists. With 0 columns or rows the table has no grid.
    void initWithSizeAndDimension(double w, double h, unsigned columns, unsigned rows);
    bool initTextStyles(const CQVComponent* style);

    // ---- Grid queries (orientations other than 0 and 1 give 0 or none) ----
    int tableDirectGuideCount(tableDirectGuideOrientation o) const;
    // No range check: the caller keeps the index below the count.
    CQVTableDirectGuide* tableDirectGuideAtIndex(int index, tableDirectGuideOrientation o) const;
    CQVTableDirectGuide* firstTableDirectGuide(tableDirectGuideOrientation o) const;
    CQVTableDirectGuide* lastTableDirectGuide(tableDirectGuideOrientation o) const;
    // The index of the first line of g's list at g's position (lines are
    // found by position, not identity); -1 when none.
    int indexOfDirectGuide(const CQVTableDirectGuide* g) const;
    tablePlugSide plugSideForDirectGuide(const CQVTableDirectGuide* g) const;
    CQVTableDirectGuide* tableDirectGuideWithPlugSide(tablePlugSide side,
                                                      tableDirectGuideOrientation o) const;
    static tablePlugSide oppositeSide(tablePlugSide side);
    static tablePlugSide oppositeSortedDrawingSide(tablePlugSide side);
    // Line pairs further apart than a quarter point.
    int columnsCount() const;
    int rowsCount() const;
    // The cells whose line at that side is g; with side 0 at any side.
    CellList cellsForDirectGuide(const CQVTableDirectGuide* g, tablePlugSide side) const;
    CQVTableCell* enclosedCellWithDirectGuides(const CQVTableDirectGuide* left,
                                               const CQVTableDirectGuide* right,
                                               const CQVTableDirectGuide* top,
                                               const CQVTableDirectGuide* bottom) const;
    CQVTableDirectGuide* enclosedDirectGuideWithPlugSide(tablePlugSide side, double pos) const;
    CQVTableCell* cellAtPoint(double x, double y) const;
    // The cell's rectangle on the page, in single precision.
    QRectF GetCellNSBoundRect(const CQVTableCell* cell) const;
    static void cellsBoundBox(const CellList& cells, double* left, double* top, double* right,
                              double* bottom);
    QRectF unionRectsOfCells(const CellList& cells) const;
    static CQVTableCell* tableNearestCell(const CellList& cells, tablePlugSide side);
    static CQVTableCell* tableSortedNearestCell(const CellList& cells);
    static CQVTableCell* mostLeftTopCell(const CellList& cells);
    static CQVTableCell* mostRightBottomCell(const CellList& cells);
    // One cell per row, top to bottom.
    CellList levels() const;
    // The row of the cell, left to right.
    CellList cellsOfLevel(const CQVTableCell* cell) const;
    bool hasColumnHeader() const;
    bool hasRowHeader() const;
    void oppositeDirectGuidePositions(const CQVTableDirectGuide* g, double* from, double* to) const;
    GuideList listNotUsedDirectGuide() const;
    double cellsHorizontalSpace() const { return GetSizeX(); }
    double cellsVerticalSpace() const { return GetSizeY(); }
    // The live cells, in creation or file order.
    CellList cells() const;

    // ---- Changing the grid ---------------------------------------------------
    // A cell or line the table does not hold yet is taken over by it.
    void addCell(CQVTableCell* cell);
    void deleteCell(CQVTableCell* cell);
    void addDirectGuide(CQVTableDirectGuide* g);
    void deleteDirectGuide(CQVTableDirectGuide* g);
    // Keeps an object the table does not hold among the released ones.
    void autorelease(CQVTableCell* cell);
    void autorelease(CQVTableDirectGuide* g);
    // Hands a released object back to the caller; none when it is not
    // among the released ones.
    std::unique_ptr<CQVTableCell> autoretain(CQVTableCell* cell);
    std::unique_ptr<CQVTableDirectGuide> autoretain(CQVTableDirectGuide* g);
    bool isReleased(const CQVTableCell* cell) const;
    bool isReleased(const CQVTableDirectGuide* g) const;
    void rearrangeDirectGuides(tableDirectGuideOrientation o);
    void rearrangeCellsByRate(double rx, double ry);
    // Moves the lines from index start up to count − start by d.
    void rearrangeCellsByOffset(tableDirectGuideOrientation o, double d, int start);
    void rearrangeCellsByOffset(double dx, double dy) {}

    // ---- Selection -------------------------------------------------------------
    const CellList& selectedCells() const { return mSelectedCells; }
    int selectedCellsCount() const { return int(mSelectedCells.size()); }
    void addSelectedCell(CQVTableCell* cell);
    void selectCells(const CellList& cells);
    virtual void deselectAll();
    void clearSelectedSubComponents() override { mSelectedCells.clear(); }
    ComponentList getSubComponents() override;
    ComponentList getSelectedSubComponents() override;
    // The highlighted lines, or else the selected cells, each as a
    // CQVComponent pointer.
    QVariantList getHighlightedItems() override;
    bool canPickSubComponents() const override { return true; }
    // The cells that a rectangle (page points) reaches, closed over spanning
    // cells: every cell reaching into what was taken is taken too.
    CellList cellsInRect(const QRectF& rect) const;

    // ---- Hit testing -------------------------------------------------------------
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    CQVTableDirectGuide* directGuideAtPoint(double x, double y, double tolerance) const;
    // The line's hit band: its thickness, but at least 5 screen pixels wide.
    QRectF rectOfDirectGuide(const CQVTableDirectGuide* g, double tolerance) const;
    int getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                             pointsOfRectForCursorRects which) override;
    CQVComponent* PickSubComponent(double x, double y, bool& selected, double tolerance,
                                   actionType& action, int modifiers) override;
    // The rectangle between the corners (x1, y1) and (x2, y2).
    CQVComponent* PickMyRect(double x1, double y1, double x2, double y2, bool& selected,
                             double tolerance, actionType& action, int modifiers) override;

    // ---- Highlight and line moving ---------------------------------------------
    const GuideList& highlightedGuides() const { return mHighlightedGuides; }
    bool setHighlightTrackingAtPoint(bool on, double x, double y, double tolerance);
    bool addHighlightTrackingAtPoint(double x, double y, double tolerance);
    bool moveHighlightTracking(double dx, double dy, actionType& action);
    // Moves g and every line after it; refused when a cell before g would
    // become narrower than 5 points. The bounds follow the border lines.
    bool rearrangeDirectGuides(CQVTableDirectGuide* g, double dx, double dy);
    bool shiftRowsWithGuide() const { return mbShiftRowsWithGuide; }
    void setShiftRowsWithGuide(bool shift) { mbShiftRowsWithGuide = shift; }
    void StartOperation(operModeType mode, const IEditingView* view, int modifiers,
                        int handle) override;
    CQVTableDirectGuide* lastHighlightTrackingObject() const
    {
        return mpLastHighlightTrackingObject;
    }
    double lastHighlightTrackingPosition() const { return mdLastHighlightTrackingPosition; }

    // ---- Navigation ----------------------------------------------------------------
    // The next cell in reading order (or the previous one); none for a null
    // cell, another direction or the end of the table without wrapping.
    CQVTableCell* nextCell(const CQVTableCell* cell, int direction, bool wrap) const;
    void selectNextCell(void* editor, int direction, int whenNotExist);
    CQVTableCell* tableNeighbourCell(const CQVTableCell* cell, tablePlugSide side) const;

    // ---- Text editing --------------------------------------------------------------
    // The editor argument is the event that started the edit, passed on to
    // the field editor (or none).
    virtual void startEditText(void* editor, double x, double y);
    void startEditText(void* editor) override;
    void startEditText2(void* editor, double x, double y) override { startEditText(editor, x, y); }
    CQVComponent* endEditText() override;
    bool isEditing() const override { return mpEditingCell != nullptr; }
    CQVTableCell* editingCell() const { return mpEditingCell; }
    double GetEditingOriginX() const override;
    double GetEditingOriginY() const override;
    double GetEditingSizeX() const override;
    double GetEditingSizeY() const override;

    // ---- Drawing ---------------------------------------------------------------------
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;
    void DrawSelection(CDDDrawer* drawer, const IEditingView* view) override;

    // ---- Geometry and storage ----------------------------------------------------
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 20; }
    compType getType() const override { return compType(42); }
    // The grid keeps its positions.
    void SetSize(double width, double height) const override;
    // The grid scales with the table.
    void ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                             double newX, double newY, double newWidth, double newHeight) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;

    // ---- Property routing --------------------------------------------------------
    // The edited cell; else the highlighted lines or the selected cells; else
    // every cell, then the column lines, then the row lines.
    ComponentList responders() const;

    bool canFill() const override;
    bool IsFilled() const override;
    void SetFilled(bool filled) override;
    fillType GetFillingType() const override;
    void SetFillingType(fillType type) override;
    const CDDColor* GetFillColor() const override;
    void SetFillColor(const CDDColor* color) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    QVariant GetFillingPicture() const override;
    void SetFillingPicture(const QVariant& image, const CDDString& dataRef) override;
    void SetFillingStyle(fillingMode mode) override;
    fillingMode GetFillingStyle() const override;
    void SetTileScale(double scale) override;
    double GetTileScale() const override;
    bool canStrok() const override;
    bool IsStroked() const override;
    void SetStroked(bool stroked) override;
    const CDDColor* GetStrokeColor() const override;
    void SetStrokeColor(const CDDColor* color) override;
    float GetStrokeWidth() const override;
    void SetLineWidth(double width) override;
    lineStyle GetLineStyle() const override;
    void SetLineStyle(lineStyle style) override;
    bool CanHaveShadow() const override { return false; }
    bool canChangeTextStyle() const override;
    void SetTextColor(const CDDColor* color) override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    float GetSpacingCharacter() const override;
    void SetSpacingCharacter(float kern) override;
    float GetSpacingLine() const override;
    void SetSpacingLine(float spacing) override;
    float GetSpacingBeforeParagraph() const override;
    void SetSpacingBeforeParagraph(float spacing) override;
    float GetSpacingAfterParagraph() const override;
    void SetSpacingAfterParagraph(float spacing) override;
    bool canSetInsetOffset() const override { return true; }
    double GetInsetOffset() const override;
    void SetInsetOffset(double inset) override;
    QFont GetFont(bool* mixed) const override;
    void SetFont(const QFont& font) override;
    void SetFontAttr(const TextAttributes* attributes, bool keepColor) override;
    bool canHighlighted() const override { return true; }
    bool canSetImage() const override { return true; }
    float GetImageOpacity() const override;
    void SetImageOpacity(float opacity) override;
    void SetDataPlacing(placingMode placing) override;
    placingMode GetDataPlacing() const override;

private:
    using OwnedGuides = std::vector<std::unique_ptr<CQVTableDirectGuide>>;
    using OwnedCells = std::vector<std::unique_ptr<CQVTableCell>>;

    OwnedGuides* guidesOf(tableDirectGuideOrientation o);
    const OwnedGuides* guidesOf(tableDirectGuideOrientation o) const;
    // Moves every live line and cell to the released lists.
    void releaseGrid();
    // Clears the pointers that lead to an object leaving the live lists.
    void forgetCell(const CQVTableCell* cell);
    void forgetGuide(const CQVTableDirectGuide* g);
    // Puts the frame back on the border lines of that orientation after
    // lines moved.
    void fitBoundsToBorderLines(tableDirectGuideOrientation o);
    void highlightBorderLines();
    bool isBorderLine(const CQVTableDirectGuide* g) const;
    void beginEditingCell(CQVTableCell* cell, void* editor, bool caretAtEnd);

    bool mbShiftRowsWithGuide = true;
    OwnedGuides mVertGuides;
    OwnedGuides mHorizGuides;
    GuideList mHighlightedGuides;
    OwnedCells mCells;
    CellList mSelectedCells;
    OwnedGuides mReleasedGuides;
    OwnedCells mReleasedCells;
    double mdDropPointX = 0.0;
    double mdDropPointY = 0.0;
    CQVTableDirectGuide* mpLastHighlightTrackingObject = nullptr;
    double mdLastHighlightTrackingPosition = 0.0;
    CDDPen mSelectionPen;
    CDDColor mSelectionColor;
    CDDPen mDropTargetPen;
    CDDColor mDropTargetColor;
    CQVTableCell* mpEditingCell = nullptr;
};
