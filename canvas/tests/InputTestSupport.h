#pragma once

// A bare window for the canvas's mouse and key handling: the recording fake
// window of the document-view tests, made to act as a main window controller
// would where the canvas relies on it (inserting, selecting, turning,
// resizing and deleting with undo, the tool modes), and a plain window that
// hosts a CDocView over a one-page document.

#include "canvas/tests/DocViewTestSupport.h"
#include "model/CQVLayoutGuideline.h"
#include "objects/CQVTextExt.h"
#include "text/CCLayoutManager.h"

#include <QCoreApplication>
#include <QTest>
#include <cmath>

namespace inputtest {

using docviewtest::BoxKind;

class RecordingWindow : public docviewtest::FakeWindow
{
public:
    ComponentList selectedComponents() const override { return view->selection(); }
    ComponentList selectedComponents2() const override { return view->selection(); }
    void selectOnly(CQVComponent* o) override
    {
        calls << "selectOnly";
        view->selectOnly(o);
    }
    void deselectAll() override
    {
        calls << "deselectAll";
        view->deselectAll();
    }
    void insertObject(CQVComponent* o) override
    {
        calls << "insertObject";
        inserted.push_back(o);
        FakeOwner::qvDocument()->AddObject(o, 0, false, false, 0, nullptr);
        view->selectOnly(o);
        if (undo && undo->undoActionName().isEmpty())
            undo->setActionName(QStringLiteral("Create"));
    }
    void deleteObject(CQVComponent* o, int side, bool back, bool master) override
    {
        calls << "deleteObject";
        view->deselect(o);
        FakeOwner::qvDocument()->DeleteObject(o, side, back, master, 0);
    }
    void moveSelectedByDx(double dx, double dy) override
    {
        calls << "moveSelectedByDx";
        moves.push_back(QPointF(dx, dy));
    }
    bool turnSelectedOn(double angle) override
    {
        calls << "turnSelectedOn";
        turns.push_back(angle);
        return true;
    }
    // Turns each object's centre about the point and adds the angle; the
    // inverse is registered while registration is on.
    bool turnOn(double angle, const ComponentList& objects, const QPointF& around) override
    {
        ++turnCalls;
        for (CQVComponent* o : objects) {
            const double cx = o->GetOriginX() + o->GetSizeX() / 2 - around.x();
            const double cy = o->GetOriginY() + o->GetSizeY() / 2 - around.y();
            const double nx = around.x() + cx * std::cos(angle) - cy * std::sin(angle);
            const double ny = around.y() + cx * std::sin(angle) + cy * std::cos(angle);
            o->SetOrigin(nx - o->GetSizeX() / 2, ny - o->GetSizeY() / 2);
            o->SetAngle(o->GetAngle() + angle);
        }
        if (undo && undo->isUndoRegistrationEnabled())
            undo->registerUndo([this, angle, objects, around] { turnOn(-angle, objects, around); });
        return true;
    }
    void deleteLayoutGuideline(CQVLayoutGuideline* g, int side, bool master, int) override
    {
        calls << "deleteLayoutGuideline";
        FakeOwner::qvDocument()->DeleteLayoutGuideline(g, side, master, 0);
        if (undo)
            undo->registerUndo([this, g, side, master] {
                FakeOwner::qvDocument()->AddLayoutGuideline(g, side, master, 0);
                if (undo)
                    undo->registerUndo(
                        [this, g, side, master] { deleteLayoutGuideline(g, side, master, 0); });
            });
    }
    void setLayoutGuideline(CQVLayoutGuideline* g, double origin) override
    {
        calls << "setLayoutGuideline";
        const double was = g->getPosition();
        g->setPosition(origin);
        if (undo)
            undo->registerUndo([this, g, was] { setLayoutGuideline(g, was); });
    }
    void setGeometry(const QVariant& x, const QVariant& y, const QVariant& w, const QVariant& h,
                     bool, const ComponentList& objects, bool) override
    {
        for (CQVComponent* o : objects) {
            o->SetOrigin(x.toDouble(), y.toDouble());
            o->SetSize(w.toDouble(), h.toDouble());
        }
    }

    void setMode(toolMode mode, const char* name)
    {
        calls << name;
        view->setToolMode(mode);
        view->setBindToolMode(false);
        view->setCropMode(false);
    }
    void selectMode() override { setMode(toolModeSelect, "selectMode"); }
    void guidelineHMode() override { setMode(toolModeHorizontalGuideline, "guidelineHMode"); }
    void guidelineVMode() override { setMode(toolModeVerticalGuideline, "guidelineVMode"); }
    void rotateMode() override { setMode(toolModeRotate, "rotateMode"); }
    void textExtNextMode() override { setMode(toolModeLinkNext, "textExtNextMode"); }
    void textExtPrevMode() override { setMode(toolModeLinkPrevious, "textExtPrevMode"); }

    // Links as the window's wrappers would, without undo.
    bool linkTextFrame(CQVComponent* frame, CQVComponent* source, int index) override
    {
        links.push_back({frame, source, index});
        auto* f = dynamic_cast<CQVTextExt*>(frame);
        auto* s = dynamic_cast<CQVTextExt*>(source);
        if (!f || !s)
            return false;
        s->layoutManager()->insertTextContainer(f->textBlock().textContainer(), index);
        return true;
    }
    struct Link
    {
        CQVComponent* frame;
        CQVComponent* source;
        int index;
    };
    std::vector<Link> links;

    void zoomIn() override { calls << "zoomIn"; }
    void zoomOut() override { calls << "zoomOut"; }
    void setZoomByValue(double percent) override { zooms.push_back(percent); }
    void hideInternet() override { calls << "hideInternet"; }
    void setOpenImageEditorDialog() override { calls << "setOpenImageEditorDialog"; }
    void setOpenSmartFieldEditor() override { calls << "setOpenSmartFieldEditor"; }
    void setOpenDataFileForFileField() override { calls << "setOpenDataFileForFileField"; }
    void openBarcodeProperties() override { calls << "openBarcodeProperties"; }
    void editLiveLinks() override { calls << "editLiveLinks"; }
    void deleteSelection() override { calls << "deleteSelection"; }
    void changeCategory(int category) override { categories.push_back(category); }

    std::vector<QPointF> moves;
    std::vector<double> turns;
    std::vector<double> zooms;
    std::vector<int> categories;
    int turnCalls = 0;
};

// A plain window holding a canvas at scale 1 over a W × H page with a
// margin, shown offscreen so that it takes the keyboard focus.
class InputWindow
{
public:
    explicit InputWindow(double w = 200.0, double h = 120.0)
    {
        doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc.setDocumentSizeX(w, 0, false);
        doc.setDocumentSizeY(h, 0, false);
        fake.document = &doc;
        fake.showLayoutElements = true;
        view = std::make_unique<CQVCoreView>(&fake);
        view->setScale(1.0);
        fake.view = view.get();
        fake.undo = &undo;
        canvas = new CDocView(&window);
        fake.canvas = canvas;
        canvas->setWindowController(&fake);
        setScale(1.0);
    }

    void setScale(double s)
    {
        canvas->setViewScale(s);
        view->setScale(s);
        const QSize page = canvas->sizeHint();
        window.resize(page.width() + 80, page.height() + 80);
        canvas->setGeometry(0, 0, window.width(), window.height());
    }

    BoxKind* place(double x, double y, double w, double h)
    {
        auto* box = new BoxKind(x, y, w, h);
        doc.AddObject(box, 0, false, false, 0, nullptr);
        return box;
    }

    // The widget pixel whose controller point (pixel centre) is the page
    // point, rounded to the nearest pixel.
    QPoint at(double x, double y) const
    {
        const QPointF p = canvas->viewTransform().toWidget(QPointF(x, y));
        return QPoint(int(std::lround(p.x() + 0.5)), int(std::lround(p.y() + 0.5)));
    }

    // The widget pixel of the page point itself (what the canvas's own
    // tools read, without the controller's half-pixel shift).
    QPoint pagePixel(double x, double y) const
    {
        const QPointF p = canvas->viewTransform().toWidget(QPointF(x, y));
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    }

    // Press, the drag points and release, each an event of its own; the
    // undo group of the gesture is closed at the end.
    void drag(const std::vector<QPoint>& points, Qt::KeyboardModifiers modifiers = {})
    {
        press(points.front(), modifiers);
        for (size_t i = 1; i < points.size(); ++i)
            move(points[i], modifiers);
        release(points.back(), modifiers);
        settle();
    }
    void send(QEvent::Type type, const QPoint& point, Qt::MouseButton button,
              Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, QPointF(point), canvas->mapToGlobal(QPointF(point)), button,
                          buttons, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void press(const QPoint& point, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void release(const QPoint& point, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // Qt's sequence of a double click.
    void doubleClick(const QPoint& point)
    {
        press(point);
        release(point);
        send(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton, {});
        release(point);
        settle();
    }
    // A move with the left button held (QTest's mouseMove carries no button).
    void move(const QPoint& point, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(point), canvas->mapToGlobal(QPointF(point)),
                          Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    }
    // A move without a button: the cursor follows the zones.
    void hover(const QPoint& point)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(point), canvas->mapToGlobal(QPointF(point)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }
    // Lets the event loop close the open undo group.
    static void settle() { QCoreApplication::processEvents(); }

    CQVCoreDoc doc;
    platform::UndoManager undo;
    RecordingWindow fake;
    std::unique_ptr<CQVCoreView> view;
    QWidget window;
    CDocView* canvas = nullptr;
};

} // namespace inputtest
