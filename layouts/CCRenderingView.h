#pragma once

// Draws one page of a document (one side of a card, with its master page),
// or a given set of page objects, for output: into a PDF through PrintJob,
// into the background PDF writer, or into any painter the caller maps. The
// card sits inside a margin (the bleed of an export); a page turned against
// the view is turned a quarter so that it fills the card; then come a
// rotation mode and a scale about the card's centre, the clip path, an
// optional white background, the layers from the master background up to
// the page foreground with an optional FIM mark below the foreground, and
// cut marks in the margin.
//
// Coordinates are points with y down; the view has no resolution of its own
// (the drawer's scale snaps coordinates for the export's resolution).
//
// Drawing leaves the model alone: the smart fields get the values of the
// page (page number, count, date) in preparePage(), which PrintJob runs on
// the drawing thread just before drawRect(). Other drivers call it too.
//
// The document, the four object lists and the drawer belong to the caller
// and must outlive the view's drawing. The view takes no lock: while a
// worker draws it, nothing else may touch the document.
//
// Without any page objects the view has three small modes: fill a path,
// draw an image, or draw a random pattern.

#include "layouts/Printable.h"
#include "model/CQVCoreDoc.h"
#include "platform/graphics/BezierPath.h"
#include "platform/image/Image.h"

#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDDDrawer;
class QPainter;

class CCRenderingView : public Printable
{
public:
    using ComponentList = CQVCoreDoc::ComponentList;
    // Non-negative pseudo-random numbers for the random pattern.
    using RandomEngine = std::function<quint32()>;

    // Where the FIM mark starts left of the right edge: 144 points (two
    // inches) plus its nine bar positions.
    static constexpr double kFIMOffset = 144.0 + 9.0 * (2.25 + 2.25);
    static constexpr double kFIMTop = 45.0;
    // The gap between a card corner and its cut marks.
    static constexpr double kCutMarkGap = 4.5;
    static constexpr double kCutMarkWidth = 0.5;

    // ---- Named constructors ---------------------------------------------------------
    // The defaults only.
    static std::unique_ptr<CCRenderingView> initWithFrame(const QRectF& frame);
    // A document's pages; no margin, clip, cut marks or FIM mark.
    static std::unique_ptr<CCRenderingView> initWithFrame(const QRectF& frame,
                                                          CQVCoreDoc* document, int rotateMode,
                                                          CDDDrawer* drawer);
    static std::unique_ptr<CCRenderingView> initWithFrame(const QRectF& frame,
                                                          CQVCoreDoc* document, double markerSize,
                                                          bool cutLines, int rotateMode,
                                                          CDDDrawer* drawer);
    static std::unique_ptr<CCRenderingView>
    initWithFrame(const QRectF& frame, CQVCoreDoc* document, double markerSize, bool cutLines,
                  int rotateMode, std::optional<QPainterPath> clip, bool FIMBarcodeDrawing,
                  CDDDrawer* drawer);
    // Page objects without a document; the master lists stay empty.
    static std::unique_ptr<CCRenderingView>
    initWithFrame(const QRectF& frame, double markerSize, ComponentList* components,
                  ComponentList* backComponents, std::optional<QPainterPath> clip, bool cutLines,
                  int rotateMode, bool FIMBarcodeDrawing, double scalingFactor, CDDDrawer* drawer);
    // The random pattern of the type (0 rectangles, 1 circles, 2 paths); the
    // numbers come from the engine, or the process's generator without one.
    static std::unique_ptr<CCRenderingView> initWithFrame(const QRectF& frame, int randomType,
                                                          RandomEngine engine = {});
    // Fills a copy of the path.
    static std::unique_ptr<CCRenderingView> initWithFrame(const QRectF& frame,
                                                          const platform::BezierPath& bezierPath);
    // Draws the image at its size from the top-left corner.
    static std::unique_ptr<CCRenderingView> initWithFrame(const QRectF& frame,
                                                          const platform::Image& image);

    CCRenderingView(const CCRenderingView&) = delete;
    CCRenderingView& operator=(const CCRenderingView&) = delete;
    ~CCRenderingView() override;

    // ---- Settings -------------------------------------------------------------------
    void setMasterComponents(ComponentList* masterComponents, ComponentList* masterBackComponents);
    // The one page to render (1-based): beyond the document's page count (or
    // above 1 without a document) it becomes 1; 0 renders all pages.
    void setRenderVisiblePage(int page);
    int visiblePage() const { return _visiblePage; }
    int currentPage() const { return _currPage; }
    QRectF bounds() const { return m_bounds; }
    double markerSize() const { return m_markerSize; }
    double scale() const { return _scale; }
    int rotateMode() const { return m_nRotateMode; }
    bool drawsCutLines() const { return m_bDrawCutLines; }
    CQVCoreDoc* document() const { return _document; }
    CDDDrawer* drawer() const { return _drawer; }

    // The cut marks of a W × H card in a margin m, in card coordinates.
    static std::vector<QLineF> cutMarkLines(double W, double H, double m);

    // ---- Printable --------------------------------------------------------------------
    bool knowsPageRange(int& first, int& count) override;
    // Makes the page current; every page has the view's bounds.
    QRectF rectForPage(int page) override;
    QPointF locationOfPrintRect(const QRectF& rect) override { return QPointF(0, 0); }
    // Gives the smart fields of the page (and of its master page) their values.
    void preparePage(int page) override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    explicit CCRenderingView(const QRectF& frame);

    void drawPage(QPainter& painter, CDDDrawer& drawer);
    void drawRandom(QPainter& painter, const QRectF& rect);
    quint32 random(quint32 n);

    QRectF m_bounds;
    int _currPage = 1;
    int _visiblePage = 0;
    CQVCoreDoc* _document = nullptr;
    ComponentList* m_components = nullptr;
    ComponentList* m_backComps = nullptr;
    ComponentList* m_master_Components = nullptr;
    ComponentList* m_master_BackComps = nullptr;
    int m_randomType = -1;
    bool m_bDrawCutLines = false;
    int m_nRotateMode = 0;
    std::optional<QPainterPath> m_clipPath;
    double m_markerSize = 0.0;
    bool m_bFIMBarcodeDrawing = false;
    std::optional<platform::BezierPath> m_bezierPath;
    platform::Image _image;
    double _scale = 1.0;
    CDDDrawer* _drawer = nullptr;
    RandomEngine m_random;
};
