#pragma once

// The editing controller of one document window: which page (or master page)
// and which layer is edited, which objects are selected and in what order,
// which object, handle or guideline the mouse works on, which tool is active
// and how large a screen pixel is in points. The canvas calls it for hit
// tests, snapping and the drawing of the page; the main window controller
// sets the tool, page, layer and zoom and calls the selection operations.
//
// It is a plain model-layer class: it reaches the window only through its
// owner (ICoreViewOwner) and the notifications it posts for the owner. It
// owns its drawer (a screen drawer; the canvas lends it a painter for each
// paint) and none of the page objects it points to: the document owns those.
//
// Remembered pointers (the selection, the operated object, guideline and the
// highlighted object) are checked against the document before they are
// followed, and documentContentReplaced() forgets them all. A document that
// re-reads its pages (revert) must call documentContentReplaced() on the
// controller of every window that shows it, before the window draws again.
//
// Main thread only.

#include "canvas/ICoreViewOwner.h"
#include "model/CQVSnapObject.h"
#include "model/ComponentEnums.h"
#include "model/IEditingView.h"
#include "model/SRect.h"

#include <QRectF>
#include <array>
#include <unordered_map>
#include <vector>

class ObjectPaintCache;
class CDDDrawer;
class CQVComponent;
class CQVCoreDoc;
class CQVLayoutGuideline;

// The active tool of the canvas.
enum toolMode : int
{
    toolModeSelect = 0,
    toolModeTextField = 1,
    toolModeRectangle = 2,
    toolModeLine = 3,
    toolModeSelectOnly = 4,
    toolModeTextFrame = 5,
    toolModeCircleText = 6,
    toolModeLinkNext = 7,
    toolModeLinkPrevious = 8,
    toolModeHorizontalGuideline = 9,
    toolModeVerticalGuideline = 10,
    toolModeHandleOnly = 11,
    toolModeCircle = 12,
    toolModeRotate = 13,
    toolModeVerticalTextFrame = 14,
};

class CQVCoreView : public CQVSnapObject, public IEditingView
{
public:
    using ComponentList = std::vector<CQVComponent*>;
    using GuidelineList = std::vector<CQVLayoutGuideline*>;

    // Modifier bits of mouse events, as the canvas hands them on.
    static constexpr int kShiftModifier = 0x20000;
    static constexpr int kCommandModifier = 0x100000;
    // Hit tolerance and handle size in screen pixels.
    static constexpr double kTolerancePixels = 4.5;

    // The snap tables: values of every participant of one axis and
    // direction, and the owners of consecutive runs of values. At most
    // kSnapValueLimit values and kSnapOwnerCapacity owners are kept; a
    // participant whose values do not fit is left out of that table.
    static constexpr int kSnapValueCapacity = 512;
    static constexpr int kSnapValueLimit = 511;
    static constexpr int kSnapOwnerCapacity = 256;
    struct SnapOwner
    {
        CQVSnapObject* owner = nullptr;
        int count = 0;
    };
    struct SnapTable
    {
        std::array<float, kSnapValueCapacity> values{};
        int filled = 0;
        std::array<SnapOwner, kSnapOwnerCapacity> owners{};
        int ownerCount = 0;
    };

    // A snap axis: its position and where it starts and ends across it.
    struct SnapAxis
    {
        float position = 0.f;
        float first = 0.f;
        float last = 0.f;
    };

    // What a snap search found along both axes: the corrections (0 when
    // none), the positions they correct (the proposed edge or handle
    // position), and the target and moving participants.
    struct SnapSearch
    {
        float sx = 0.f;
        float sy = 0.f;
        float xPosition = 0.f;
        float yPosition = 0.f;
        CQVSnapObject* xTarget = nullptr;
        CQVSnapObject* xMoving = nullptr;
        CQVSnapObject* yTarget = nullptr;
        CQVSnapObject* yMoving = nullptr;
    };

    // The owner is not owned and must outlive the controller.
    explicit CQVCoreView(ICoreViewOwner* owner);
    ~CQVCoreView() override;
    CQVCoreView(const CQVCoreView&) = delete;
    CQVCoreView& operator=(const CQVCoreView&) = delete;

    ICoreViewOwner* owner() const { return m_owner; }
    // The drawer the page is drawn with; the canvas lends it a painter.
    CDDDrawer* drawer() const { return m_drawer; }

    // ---- IEditingView ---------------------------------------------------------
    double viewScale() const override { return m_scale; }
    bool isCropMode() const override { return m_cropMode; }

    // ---- State the main window controller sets ------------------------------
    toolMode getToolMode() const { return m_toolMode; }
    void setToolMode(toolMode mode) { m_toolMode = mode; }
    bool getBindToolMode() const { return m_bindToolMode; }
    void setBindToolMode(bool bind) { m_bindToolMode = bind; }
    bool getCropMode() const { return m_cropMode; }
    void setCropMode(bool crop) { m_cropMode = crop; }
    double getScale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    // The page context. Each setter brings the master page's smart fields up
    // to date for the page shown (refreshPageFieldValues).
    unsigned getPage() const { return m_page; }
    void setPage(unsigned page);
    unsigned getMasterPage() const { return m_masterPage; }
    void setMasterPage(unsigned master);
    bool getEditBackground() const { return m_editBackground; }
    void setEditBackground(bool background);
    bool getEditMasterPage() const { return m_editMasterPage; }
    void setEditMasterPage(bool master);

    // Gives the smart fields of the current page's master page the values of
    // that page (number, count, date), so that the master page shows them
    // under it. Nothing while a master page is edited or when the page has
    // none. Drawing does not do it: the canvas and the window call it after
    // the page list or a page's master page changed, outside painting.
    void refreshPageFieldValues() const;

    // The document re-read its pages: every remembered object may be gone.
    // Empties the selection and the invalidation list and forgets the
    // operated object, handle, guideline and the highlighted object, without
    // touching any of them and without posting.
    void documentContentReplaced();

    // ---- Context of the current page ----------------------------------------
    CQVCoreDoc* qvDocument() const;
    // The current side: the master page while one is edited, else the page.
    int currentSideIndex() const { return int(m_editMasterPage ? m_masterPage : m_page); }
    const ComponentList& GetCurrentComponents() const;
    const ComponentList& GetSelectedDocumentComponents(bool background) const;
    const GuidelineList& GetLayoutGuidelines() const;
    const GuidelineList& GetMasterLayoutGuidelinesByCurrentPage() const;
    bool doesCurrentPageHasMaster() const;
    double getDocumentSizeX() const;
    double getDocumentSizeY() const;
    void GetObjectsBound(double* minX, double* minY, double* maxX, double* maxY) const;
    QRectF GetObjectsBound() const;
    // The box of the selection's responding objects.
    void getSelObjectsRect(double* x, double* y, double* w, double* h) const;
    QRectF getSelObjectsRect() const;
    void AddLayoutGuideline(CQVLayoutGuideline* guideline);
    void DeleteLayoutGuideline(CQVLayoutGuideline* guideline);

    // ---- Tool and operation state -------------------------------------------
    bool isBindToolMode(toolMode mode) const { return m_bindToolMode && m_toolMode == mode; }
    bool isSmartSelectionMode() const { return m_selection.size() > 1; }
    // True in modes 2 and 7. The modes stay set after a release (until the
    // next press sets another), so this stays true after a move: read it
    // only while a gesture runs.
    bool isMoving() const { return m_operMode == 2 || m_operMode == 7; }
    operModeType getOperMode() const { return m_operMode; }
    void setOperMode(operModeType mode) { m_operMode = mode; }
    CQVComponent* getOperObject() const { return m_operObject; }
    void setOperObject(const CQVComponent* object);
    CQVLayoutGuideline* getOperLayoutGuideline() const { return m_operGuideline; }
    // Announces "lockCurrentGuideline" to the owner around a change.
    void setOperLayoutGuideline(CQVLayoutGuideline* guideline);
    int getOperDot() const { return m_operDot; }
    void setOperDot(int dot) { m_operDot = dot; }
    CQVComponent* getHighlighted() const { return m_highlighted; }
    // The hit tolerance in points: 4.5 screen pixels.
    double tolerance() const { return kTolerancePixels / m_scale; }

    // The operated object of an earlier press, when the document still holds
    // it; null when it is gone (it is then forgotten).
    CQVComponent* previousOperObject();
    // The action value a pick is preset with: 8 after a table (class 20)
    // was operated, else 6.
    actionType pickActionPreset();
    // Whether the document still holds the object in the current layer or
    // in its keep-alive list, or the guideline on the current side, the
    // current page's master page or in the keep-alive list. Compares
    // addresses only, so it is safe for pointers to freed objects.
    bool documentHolds(const CQVComponent* object) const;
    bool documentHolds(const CQVLayoutGuideline* guideline) const;

    // ---- Selection ------------------------------------------------------------
    // Every change posts "QVSelectionOfObjectsChanged" for the owner's window.
    const ComponentList& selection() const { return m_selection; }
    bool isSelected(const CQVComponent* object) const;
    void select(const CQVComponent* object);
    void deselect(const CQVComponent* object);
    void deselectAll();
    void selectOnly(const CQVComponent* object);
    void selectAll();
    ComponentList getSelComponentsWithDocZOrder() const;
    static bool nearerToTopLeftCorner(const CQVComponent* a, const CQVComponent* b);

    // ---- Invalidation list ----------------------------------------------------
    const ComponentList& invalObjects() const { return m_invalObjects; }
    void addInvalObject(CQVComponent* object);
    void pushInvalObject(CQVComponent* object) { m_invalObjects.push_back(object); }
    void clearInvalObjects() { m_invalObjects.clear(); }

    // ---- Picking (page points) ------------------------------------------------
    CQVComponent* PickObject(double x, double y, bool& onSelected, actionType& action,
                             int modifiers);
    CQVComponent* PickDot(double x, double y, int* dot);
    CQVLayoutGuideline* PickLayoutGuideline(double x, double y, bool& onSelected,
                                            actionType& action, int modifiers);
    CQVComponent* TestObject(double x, double y, bool& onSelected, bool selectionOnly);
    CQVComponent* HighlightedObject(double x, double y, bool& onSelected);
    bool UpdateHighlightedObject(double x, double y);
    // The cursor rectangles of the type: of the selection's box with several
    // selected, else of the object.
    int getCursorRectsByType(cursorType type, SRect* rects, CQVComponent& object);

    // ---- Mouse operations (page points, the event's modifier bits) ------------
    // The canvas calls MouseLDown once per press, MouseMove for each drag
    // event and MouseUp once; the results are bit sets of the values below,
    // and the invalidation list holds the objects to repaint and to record
    // undo steps for. Without a document every operation returns 0.
    static constexpr int kResultChanged = 0x1;       // moved or resized, or such a step ended
    static constexpr int kResultCreated = 0x2;       // an object or guideline was created
    static constexpr int kResultSelection = 0x4;     // the selection changed
    static constexpr int kResultText = 0x20;         // the press landed in a named text's text
    static constexpr int kResultAxes = 0x40;         // the snap axes may have changed
    static constexpr int kResultGuideline = 0x10000; // an existing guideline was moved

    // Arms an operation for the tool: picks a handle, a guideline or an
    // object, selects, or prepares a creation. Callers ignore the result.
    int MouseLDown(double x, double y, int modifiers);
    // One drag step of the armed operation.
    int MouseMove(double x, double y, int modifiers);
    // Ends the operation. Always has kResultAxes; the tool falls back to
    // select unless it is bound.
    int MouseUp(double x, double y, int modifiers);
    // Before a context menu: picks a guideline or an object and selects
    // it; 4 when the selection changed, else 0.
    int MouseRDown(double x, double y, int modifiers);
    // Moves the operated guideline or the selection by one step, snapping
    // first (not with Command, not for a guideline). 64 when a correction
    // was applied; the corrections go to the outputs only when snapping ran.
    int MoveSelected(double dx, double dy, int modifiers, double* snapDx, double* snapDy);
    // One handle step of the operated object, or of the whole selection
    // with several selected, with the constraint keys and snapping. 64 when
    // a correction was applied, 0 otherwise; a refused step (a size the
    // objects cannot take, a group box without width or height, an object
    // without responding objects) changes nothing and returns 0.
    int MoveOperObjectDot(double dx, double dy, int modifiers, double* outDx, double* outDy);

    // ---- Snapping ---------------------------------------------------------------
    // The page as a snap participant: its edges and fold lines.
    int getXSnapArrayFrom(float* values) const override;
    int getYSnapArrayFrom(float* values) const override;
    int getXSnapArrayTo(float* values) const override;
    int getYSnapArrayTo(float* values) const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;
    float getMinSnapXTo() const override;
    float getMaxSnapXTo() const override;
    float getMinSnapYTo() const override;
    float getMaxSnapYTo() const override;

    // Rebuilds the four tables for the current side and layer; with
    // targetsOnly the moving tables stay empty.
    virtual void FillSnapArrays(bool targetsOnly);
    const SnapTable& xSnapTo() const { return m_xSnapTo; }
    const SnapTable& ySnapTo() const { return m_ySnapTo; }
    const SnapTable& xSnapFrom() const { return m_xSnapFrom; }
    const SnapTable& ySnapFrom() const { return m_ySnapFrom; }

    // The correction that brings the value onto the nearest target within
    // the tolerance (open interval); 0 when none or when the nearest is
    // exact. The earliest of equally near targets wins. With owners, `owner`
    // receives the owner of the target taken.
    static float getSnap(float value, const float* targets, int count, float tolerance,
                         const SnapOwner* owners, int ownerCount, CQVSnapObject** owner);

    // The snap search of a move of the selection by (dx, dy): fills the
    // tables and finds the nearest correction of any moving value per axis
    // (only along an axis that moves).
    SnapSearch searchMoveSnap(double dx, double dy);
    // The snap search of a step (dx, dy) of the operated handle: the handle
    // of the operated object's responding objects (one object selected or
    // none) or of every selected object; along an axis only when the step
    // is shorter than twice the tolerance.
    SnapSearch searchHandleSnap(double dx, double dy);
    // Shows the axes of the corrections found, and puts away those of an
    // axis without one.
    void updateSnapAxes(const SnapSearch& search);
    void putAwaySnapAxes();
    bool isXAxisShown() const { return m_xAxisShown; }
    bool isYAxisShown() const { return m_yAxisShown; }
    bool wasXAxisShown() const { return m_xAxisWasShown; }
    bool wasYAxisShown() const { return m_yAxisWasShown; }
    const SnapAxis& xAxis() const { return m_xAxis; }
    const SnapAxis& yAxis() const { return m_yAxis; }

    // ---- Drawing ------------------------------------------------------------------
    // The page objects of both layers over the master page, and the snap
    // axes. Changes nothing in the document. Objects whose paint extent
    // misses the painter's clip are left out, and so are those lying wholly
    // inside `paintedElsewhere` (page points), which another pass paints.
    // `extents`, when given, holds the paint extents of the current objects
    // at this scale, worked out by the caller for this pass. With a `cache`,
    // the objects of the current page that it keeps are painted from it.
    virtual void Draw() const;
    void Draw(const QRectF& paintedElsewhere,
              const std::unordered_map<const CQVComponent*, QRectF>* extents = nullptr,
              ObjectPaintCache* cache = nullptr) const;
    virtual void DrawPostalGuidelines() const {}
    virtual void DrawLayoutGuidelines(const QRectF& visible) const;
    virtual void DrawLayoutGuidelines(double x, double y, double w, double h) const;
    // The position of the guideline being dragged, beside the pointer.
    virtual void DrawLayoutGuidelineTooltip(const QRectF& visible, bool onlyWhileDragging) const;
    virtual void Draw(double, double, double, double) const {}
    // The objects' own marks with one selected; eight handles on the box of
    // the selection with several.
    virtual void DrawSelection() const;

private:
    // The selected objects the document still holds, in selection order.
    ComponentList liveSelection() const;
    CQVLayoutGuideline* liveOperGuideline() const;
    void postSelectionChanged(unsigned style) const;
    // Appends the selection to the invalidation list as it stands.
    void pushSelectionToInval();
    // The drag steps of MouseMove.
    int createByFirstDrag(int modifiers, int& flags);
    int firstResizeStep(double x, double y, int modifiers);
    int resizeStep(double x, double y, int modifiers, double* sx, double* sy);
    int circleStep(double x, double y);
    int rubberBandStep(int modifiers);
    // Appends a participant's values to one table when they fit with
    // `reserved` values (and one owner, when any) left over.
    static void appendSnapValues(SnapTable& table, CQVSnapObject* participant,
                                 int (CQVSnapObject::*values)(float*) const, int reserved);
    static void clearSnapTable(SnapTable& table);
    // The nearest correction of any value of the moving table for the step.
    void searchAxis(const SnapTable& moving, const SnapTable& targets, float step, float t,
                    float& correction, float& position, CQVSnapObject*& target,
                    CQVSnapObject*& movingOwner) const;

    ComponentList m_invalObjects;
    ICoreViewOwner* m_owner = nullptr;
    unsigned m_page = 0;
    bool m_editBackground = false;
    bool m_editMasterPage = false;
    unsigned m_masterPage = 0;
    ComponentList m_selection;
    toolMode m_toolMode = toolModeSelect;
    bool m_bindToolMode = false;
    bool m_cropMode = false;
    CQVComponent* m_operObject = nullptr;
    CQVLayoutGuideline* m_operGuideline = nullptr;
    int m_operDot = 0;
    CQVComponent* m_highlighted = nullptr;
    operModeType m_operMode = operModeType(0);

public:
    // The mouse operation's points and the group box, read and written by
    // the mouse operations of the canvas.
    double m_downX = 0.0;
    double m_downY = 0.0;
    double m_curX = 0.0;
    double m_curY = 0.0;
    double m_refX = 0.0;
    double m_refY = 0.0;
    QRectF m_groupRect;

private:
    double m_scale = 1.0;
    bool m_xAxisShown = false;
    bool m_yAxisShown = false;
    bool m_xAxisWasShown = false;
    bool m_yAxisWasShown = false;
    SnapAxis m_xAxis;
    SnapAxis m_yAxis;
    CDDDrawer* m_drawer = nullptr;

    SnapTable m_xSnapTo;
    SnapTable m_ySnapTo;
    SnapTable m_xSnapFrom;
    SnapTable m_ySnapFrom;
};
