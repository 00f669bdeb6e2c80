/*
 * Builds the objects a canvas test needs and wires them with plain pointers, so that a test can
 * draw or click and then read back what was asked. BareWindow owns the document, the undo manager,
 * the fake, the controller and the host window, and fills in the fake before the canvas receives
 * it. What the canvas asks ends in FakeWindow, which notes it in calls or in a field of its own,
 * or drops it with a neutral answer. For painting tests, place puts a BoxKind in the document,
 * render paints the canvas into an image, and pixel and near locate and compare a colour in it.
 */
#pragma once

// A bare window for the canvas: a fake main window controller that answers
// both the editing controller (ICoreViewOwner) and the canvas
// (ICanvasWindow) and records what the canvas asks of it, a page object
// that paints its bounds in one colour, and a plain QWidget window that
// hosts a CDocView over a one-page document.

#include "canvas/CQVCoreView.h"
#include "canvas/tests/CoreViewTestSupport.h"
#include "canvas/ui/CDocView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "model/CQVCoreDoc.h"
#include "platform/undo/UndoManager.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace docviewtest {

// A page object that fills its bounds; the base class draws its handles.
class BoxKind : public CQVComponent
{
public:
    BoxKind(double x, double y, double w, double h, QColor colour = QColor(0, 0, 255))
        : CQVComponent(x, y, w, h), mColour(colour)
    {}
    int getClassID() const override { return 1; }
    // Picked anywhere on its body.
    CQVComponent* PickMe(double x, double y, bool&, double t, actionType&, int) override
    {
        // The bounds grow by t on each side, edges included: a box at 10, 10 of 20 × 20 with t = 3
        // is hit from 7 to 33 on both axes. The flag and action arguments stay as the caller set
        // them.
        return GetNSBoundRect().adjusted(-t, -t, t, t).contains(x, y) ? this : nullptr;
    }
    void Draw(const CDDDrawer* drawer, bool, bool, bool) override
    {
        // A null drawer, or one without a painter, draws nothing. The three flags are ignored, so
        // the fill does not change with them.
        if (QPainter* p = drawer ? drawer->painter() : nullptr)
            p->fillRect(GetNSBoundRect(), mColour);
    }

    // Text style, for the font panel.
    bool canChangeTextStyle() const override { return textStyle; }
    QFont GetFont(bool* mixed) const override
    {
        // The pointer is optional. A box has one font for all of its text, so the answer is never
        // mixed.
        if (mixed)
            *mixed = false;
        return font;
    }
    void SetAlignment(textAlignment a) override { alignment = int(a); }
    QString getURL() const override { return url; }

    bool textStyle = false;
    QFont font;
    // Stays -1 until SetAlignment stores the enum value as an int.
    int alignment = -1;
    QString url;

private:
    QColor mColour;
};

class FakeWindow : public ICanvasWindow, public coreviewtest::FakeOwner
{
public:
    CQVCoreView* qvView() const override { return view; }
    // The qualified name is needed here and in the FakeOwner forwards below: a plain qvDocument()
    // would call this override again and recurse without end.
    CQVCoreDoc* qvDocument() const override { return FakeOwner::qvDocument(); }
    platform::UndoManager* undoManager() const override { return undo; }
    QVariant notificationObject() const override { return FakeOwner::notificationObject(); }
    bool isShowLayoutElements() const override { return FakeOwner::isShowLayoutElements(); }
    void setShowLayoutElements(bool show) override { FakeOwner::setShowLayoutElements(show); }
    void contentOfPageChangesNotify() override { calls << "contentOfPageChangesNotify"; }
    void canvasNeedsDisplay() override
    {
        // Counted before the null check, so a request that comes while no canvas is set still
        // shows in the count.
        ++canvasRepaints;
        if (canvas)
            canvas->setNeedsDisplay(true);
    }

    // Both getters return the list that a test fills in by hand. In this class selectOnly and
    // deselectAll just note the call and leave the list unchanged.
    ComponentList selectedComponents() const override { return selected; }
    ComponentList selectedComponents2() const override { return selected; }
    void selectOnly(CQVComponent* o) override { calls << "selectOnly"; }
    void deselectAll() override { calls << "deselectAll"; }
    void endAnyEditing() override { calls << "endAnyEditing"; }
    void setSelectedFont(const QFont& f, bool multiple) override
    {
        // Holds the last font sent, overwriting the one before. For attributes, the method below
        // keeps just the multiple flag.
        panelFont = f;
        panelFontMultiple = multiple;
        calls << "setSelectedFont";
    }
    void setSelectedAttributes(const platform::text::TextAttributes&, bool multiple) override
    {
        panelAttributesMultiple = multiple;
        calls << "setSelectedAttributes";
    }

    void insertObject(CQVComponent* o) override
    {
        // The pointer is noted without adding the object to the document, and the vector does not
        // delete it.
        calls << "insertObject";
        inserted.push_back(o);
    }
    void deleteObject(CQVComponent*, int, bool, bool) override { calls << "deleteObject"; }
    void moveSelectedByDx(double, double) override { calls << "moveSelectedByDx"; }
    bool turnSelectedOn(double) override { return false; }
    bool turnOn(double, const ComponentList&, const QPointF&) override { return false; }
    void deleteLayoutGuideline(CQVLayoutGuideline*, int, bool, int) override {}
    void setLayoutGuideline(CQVLayoutGuideline*, double) override {}
    // The size is derived from the type number so that a test can tell which type was asked for:
    // type 3 gives 3 × 6, and type 0 gives an empty size.
    QSizeF prepareShapeSize(int type) const override { return QSizeF(type, 2 * type); }
    void setGeometry(const QVariant&, const QVariant&, const QVariant&, const QVariant&, bool,
                     const ComponentList&, bool) override
    {}
    // The out pointers are not written, so a caller must not read them after the false answer.
    bool componentLaysOnSide(const CQVComponent*, int*, bool*, bool*) const override
    {
        return false;
    }

    // The empty commands from here on leave no entry in calls, so an empty list does not prove
    // that the canvas asked for nothing. A derived window overrides the ones its tests look at.
    void selectMode() override {}
    void textMode() override {}
    void fieldMode() override {}
    void separatorMode() override {}
    void textExtMode() override {}
    void textExtNextMode() override {}
    void textExtPrevMode() override {}
    void guidelineHMode() override {}
    void guidelineVMode() override {}
    void rotateMode() override {}
    void verticalTextExtMode() override {}
    void bindSelectedToolMode() override {}
    void contactsCollection() override {}
    void pictureCollection() override {}
    void clipartCollection() override {}
    void hideInternet() override {}
    void zoomIn() override {}
    void zoomOut() override {}
    void setZoom(double) override {}
    void zoomFitWidth() override {}
    void zoomFitHeight() override {}
    void zoomFitPage() override {}
    void setZoomByValue(double) override {}
    // The setters for the side and the two edit modes drop their value, so these getters keep
    // answering side 0 and false whatever was set.
    int currentSide() const override { return 0; }
    void setCurrentSide(int) override {}
    bool editBackgroundMode() const override { return false; }
    void setEditBackgroundMode(bool) override {}
    bool editMasterPageMode() const override { return false; }
    void setEditMasterPageMode(bool) override {}
    void setOpenImageEditorDialog() override {}
    void setOpenSmartFieldEditor() override {}
    void setOpenDataFileForFileField() override {}
    void openBarcodeProperties() override {}
    void editLiveLinks() override {}
    bool makeNewObjectsWithData(const QByteArray&, const QPointF&, const QSizeF&) override
    {
        return false;
    }
    bool makeNewImageFromPasteboard(const QMimeData*, const QPointF&, CQVComponent*,
                                    CQVComponent*, bool) override
    {
        return false;
    }
    bool makeNewTextFromPasteboard(const QMimeData*, const QPointF&) override { return false; }
    bool makeNewImageFromContentsOfFile(const QString&, const QPointF&) override { return false; }
    bool makeNewImageFromURL(const QUrl&, const QPointF&) override { return false; }
    void changePerson(const QVariant&) override {}
    void cut() override {}
    void copy() override {}
    void paste() override {}
    void duplicate() override {}
    void deleteSelection() override {}
    void selectedStepFront() override {}
    void selectedOrderFront() override {}
    void selectedStepBack() override {}
    void selectedOrderBack() override {}
    void sendToOtherLayer() override {}
    void convertTextToImage() override {}
    void deleteLayoutGuideline() override {}
    void changeCategory(int) override {}
    // The frame link the canvas asked for; this window links nothing.
    bool linkTextFrame(CQVComponent* frame, CQVComponent* source, int index) override
    {
        linkRequests.push_back({frame, source, index});
        return false;
    }
    bool setComponentValueForKey(CQVComponent*, const QString&, const QVariant&) override
    {
        return false;
    }
    void handlerQVMaybeChangeTextWrapping() override {}
    QVariant valueForKey(const QString&) const override { return QVariant(); }
    void setValueForKey(const QString&, const QVariant&) override {}

    QPainterPath documentSurfacePathForRect(const QRectF& rect, const CQVCoreDoc*,
                                            double) const override
    {
        QPainterPath path;
        // The radius is used in the units of rect, and the last argument does not scale it. Zero
        // or a negative radius gives the plain rectangle.
        if (surfaceRadius > 0.0)
            path.addRoundedRect(rect, surfaceRadius, surfaceRadius);
        else
            path.addRect(rect);
        return path;
    }
    // The corner radius of the card outline (points); square without one.
    double surfaceRadius = 0.0;
    QByteArray documentDataForComponents(const ComponentList*) const override { return {}; }
    QByteArray PDFDataForComponents(const ComponentList&, const CQVCoreDoc*, double, bool,
                                    int) const override
    {
        return {};
    }
    QByteArray TIFFDataForComponents(const ComponentList&, const CQVCoreDoc*, double, bool, int,
                                     bool, int) const override
    {
        return {};
    }

    // Borrowed pointers, null until the owning fixture sets them; this class deletes none of them.
    CQVCoreView* view = nullptr;
    CCDocView* canvas = nullptr;
    platform::UndoManager* undo = nullptr;
    ComponentList selected;
    std::vector<CQVComponent*> inserted;
    // Method names in the order of the calls, without arguments. Nothing here clears the list, so
    // a test of a single step has to clear it first or look at its end.
    QStringList calls;
    struct LinkRequest
    {
        CQVComponent* frame;
        CQVComponent* source;
        int index;
    };
    std::vector<LinkRequest> linkRequests;
    QFont panelFont;
    bool panelFontMultiple = false;
    bool panelAttributesMultiple = false;
};

// A plain window holding a canvas over a one-page document of W × H points,
// turned as its layout (not by 90 degrees).
class BareWindow
{
public:
    explicit BareWindow(double w = 200.0, double h = 120.0, int margin = 40)
    {
        doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc.setDocumentSizeX(w, 0, false);
        doc.setDocumentSizeY(h, 0, false);
        // The document is set before the controller is made from the fake, so the controller can
        // ask for it from its constructor on.
        fake.document = &doc;
        fake.showLayoutElements = false;
        view = std::make_unique<CQVCoreView>(&fake);
        fake.view = view.get();
        fake.undo = &undo;
        // The window is the Qt parent and deletes the canvas, so the plain pointer must not be
        // deleted by a test.
        canvas = new CDocView(&window);
        fake.canvas = canvas;
        canvas->setWindowController(&fake);
        // Stored before setScale, which reads it; in the other order the first layout would use
        // the default of 40 instead of the caller's margin.
        mMargin = margin;
        setScale(1.0);
    }

    void setScale(double s)
    {
        canvas->setViewScale(s);
        // Read after the new scale is set, so that the hint can follow it. A hint of 200 × 120
        // with a margin of 40 gives a window of 280 × 200. There is no layout, so the canvas is
        // stretched over the window by hand.
        const QSize page = canvas->sizeHint();
        window.resize(page.width() + 2 * mMargin, page.height() + 2 * mMargin);
        canvas->setGeometry(0, 0, window.width(), window.height());
    }

    BoxKind* place(double x, double y, double w, double h, QColor colour = QColor(0, 0, 255))
    {
        auto* box = new BoxKind(x, y, w, h, colour);
        // Goes straight to the document and not through the fake's insertObject.
        doc.AddObject(box, 0, false, false, 0, nullptr);
        return box;
    }

    // The canvas rendered without any window background.
    QImage render(QColor background = QColor(255, 0, 255))
    {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(background);
        // DrawChildren alone leaves out the background flag, so pixels that the canvas does not
        // paint keep the fill colour, and a test can recognise them by it.
        canvas->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The widget pixel of a page point.
    QPoint pixel(double x, double y) const
    {
        const QPointF p = canvas->viewTransform().toWidget(QPointF(x, y));
        // Floor gives the pixel that contains the point, also left of or above the widget: 40.6
        // becomes 40 and -0.3 becomes -1, where a bare cast would give 0.
        return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
    }

    // The order of the members matters. They are destroyed from the last to the first, so the
    // window and its canvas go before the controller, and both go before the fake, the undo
    // manager and the document they were wired to.
    CQVCoreDoc doc;
    platform::UndoManager undo;
    FakeWindow fake;
    std::unique_ptr<CQVCoreView> view;
    QWidget window;
    CDocView* canvas = nullptr;

private:
    int mMargin = 40;
};

inline QColor deskColour()
{
    // In eight bits each channel is 238, so near with its default tolerance accepts 235 to 241.
    return QColor::fromRgbF(0.932f, 0.932f, 0.932f);
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    // Each channel is compared on its own and alpha is left out: with a tolerance of 3, 238
    // matches 235 but not 234.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace docviewtest
