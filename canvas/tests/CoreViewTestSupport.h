/*
 * A test places objects through the fixture into its document, and the controller under test works
 * on that document through the fake owner. Drawing ends up in a log shared by the whole process,
 * which the fixture empties on construction, so records must be read within the same test. What
 * the controller tells its owner is kept as counters, pointers and strings on the owner itself.
 * The recording device stands apart: a QPainter opened on it passes state changes and then
 * primitives to its engine, which stores them in device coordinates in painting order.
 */
#pragma once

// A small world for the tests of the editing controller: a page-object kind
// that picks on its whole body, offers the snap values it is given and logs
// how it is drawn; a fake window controller that owns nothing but answers the
// owner interface and counts the notifications meant for it; and a paint
// device that records what a drawer paints, with the painter state.

#include "canvas/CQVCoreView.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDVariant.h"
#include "drawing/ModelNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "platform/notifications/NotificationCenter.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace coreviewtest {

// How one object was drawn.
struct DrawRecord
{
    QString name;
    bool selected = false;
    bool highlighted = false;
    double opacity = 1.0;
    int pageNumber = 0;
};

// Being a static inside an inline function, the vector is one and the same for all files that
// include the header. The reference is mutable so that a test can clear it between two paints.
inline std::vector<DrawRecord>& drawLog()
{
    static std::vector<DrawRecord> log;
    return log;
}

// Order and repeats are kept, so the list shows stacking order; a selection drawn shows up as the
// name with ":selection" appended.
inline QStringList names(const std::vector<DrawRecord>& records)
{
    QStringList out;
    for (const DrawRecord& r : records)
        out << r.name;
    return out;
}

// A page object that is hit anywhere on its body (grown by the tolerance).
class ViewKind : public CQVComponent
{
public:
    ViewKind(QString name, double x, double y, double w, double h, int classID = 1)
        : CQVComponent(x, y, w, h), mName(std::move(name)), mClassID(classID)
    {}

    int getClassID() const override { return mClassID; }
    const QString& name() const { return mName; }

    // With a bounding rectangle from 10 to 20 and t = 2, points from 8 to 22 hit, edges included.
    // The selected flag and the action are left untouched, so the caller's initial values stand.
    CQVComponent* PickMe(double x, double y, bool&, double t, actionType&, int) override
    {
        const QRectF r = GetNSBoundRect().adjusted(-t, -t, t, t);
        return r.contains(x, y) ? this : nullptr;
    }
    CQVComponent* TestMe(double x, double y, bool& selected, double t) override
    {
        // The action is thrown away here; it exists only because PickMe needs a reference to bind
        // to.
        actionType action = actionTypeBody;
        return PickMe(x, y, selected, t, action, 0);
    }
    bool canHighlighted() const override { return true; }

    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool) override
    {
        // A missing drawer or painter is tolerated and logged as opacity 1.0. The page number
        // logged is the one last given through SetValue2, so the order of giving and drawing can
        // be checked.
        const QPainter* painter = drawer ? drawer->painter() : nullptr;
        drawLog().push_back(
            {mName, selected, highlighted, painter ? painter->opacity() : 1.0, pageNumber});
    }
    void DrawSelection(CDDDrawer*, const IEditingView*) override
    {
        // Only the name is set; the other fields keep their defaults, so pageNumber is 0 here even
        // for an object that holds another number.
        drawLog().push_back({mName + QStringLiteral(":selection")});
    }
    CQVComponent* endEditText() override
    {
        ++editsEnded;
        return this;
    }

    // A smart field showing the page number.
    textCategory GetTextCategory() const override { return category; }
    void SetValue2(const CDDVariant& value) override
    {
        pageNumber = value.mValue1;
        // Counts each call, even one that brings the same number again.
        ++valuesGiven;
    }

    // Snap values: the given ones when set, else the left and right (top and
    // bottom) edges.
    int getXSnapArrayFrom(float* v) const override { return snaps(v, xFrom, true); }
    int getYSnapArrayFrom(float* v) const override { return snaps(v, yFrom, false); }
    int getXSnapArrayTo(float* v) const override { return snaps(v, xTo, true); }
    int getYSnapArrayTo(float* v) const override { return snaps(v, yTo, false); }

    // An unset optional falls back to the object's edges, while a set but empty vector means no
    // snap values at all.
    std::optional<std::vector<float>> xFrom, yFrom, xTo, yTo;
    textCategory category = textCategoryNone;
    int pageNumber = 0;
    int valuesGiven = 0;
    int editsEnded = 0;

private:
    // Serves both a counting call with null and a filling call; the buffer must have room for the
    // returned count, as nothing is checked here. An object at x = 20 with width 50 and no given
    // values yields 20 and 70 and returns 2.
    int snaps(float* v, const std::optional<std::vector<float>>& given, bool xAxis) const
    {
        const std::vector<float> values =
            given ? *given
                  : (xAxis ? std::vector<float>{float(GetOriginX()), float(GetOriginX() + GetSizeX())}
                           : std::vector<float>{float(GetOriginY()), float(GetOriginY() + GetSizeY())});
        if (v)
            std::copy(values.begin(), values.end(), v);
        return int(values.size());
    }

    QString mName;
    int mClassID;
};

// The window controller as the editing controller sees it.
class FakeOwner : public ICoreViewOwner
{
public:
    // The observer captures this and is registered with the owner's own object reference, so the
    // owner must stay at one address. Calling notificationObject() this early is fine because it
    // uses only the address and reads no member.
    FakeOwner()
        : mSelectionToken(platform::NotificationCenter::defaultCenter().addObserver(
              kQVSelectionOfObjectsChanged, notificationObject(),
              [this](const platform::Notification&) { ++selectionNotices; }))
    {}

    CQVCoreDoc* qvDocument() const override { return document; }
    bool isShowLayoutElements() const override { return showLayoutElements; }
    void setShowLayoutElements(bool show) override { showLayoutElements = show; }
    QVariant showForegroundObjects() const override { return showForeground; }
    void invalidateObject(const CQVComponent* object) override { invalidated.push_back(object); }
    void canvasNeedsDisplay() override { ++canvasRepaints; }
    QVariant notificationObject() const override
    {
        return platform::Notification::objectRef(this);
    }
    void willChangeValueForKey(const QString& key) override { events << "will " + key; }
    void didChangeValueForKey(const QString& key) override { events << "did " + key; }

    CQVCoreDoc* document = nullptr;
    bool showLayoutElements = true;
    // Holds a real boolean false, not an invalid QVariant.
    QVariant showForeground = false;
    // Kept in call order with duplicates; the pointers are not owned and may outlast their
    // objects.
    std::vector<const CQVComponent*> invalidated;
    QStringList events;
    int selectionNotices = 0;
    int canvasRepaints = 0;

private:
    // Declared last, so the counter that the callback raises is initialised before the observer is
    // registered.
    platform::ObserverToken mSelectionToken;
};

// A document with one page, a controller on it and a fake owner.
class CoreViewTest : public ::testing::Test
{
protected:
    CoreViewTest()
    {
        // The document is set before the controller is built, so the owner can already answer for
        // it during construction. The log is cleared last, dropping anything drawn during the
        // setup.
        owner.document = &doc;
        view = std::make_unique<CQVCoreView>(&owner);
        view->setScale(1.0);
        drawLog().clear();
    }

    // A kind on a layer of the side; the document owns it.
    ViewKind* place(QString name, double x, double y, double w = 10, double h = 10,
                    bool background = false, int side = 0, bool master = false, int classID = 1)
    {
        auto* kind = new ViewKind(std::move(name), x, y, w, h, classID);
        doc.AddObject(kind, side, background, master, 0, nullptr);
        return kind;
    }

    CQVLayoutGuideline* guideline(guidelineType type, double position, int side = 0,
                                  bool master = false)
    {
        auto* g = new CQVLayoutGuideline(type, position);
        doc.AddLayoutGuideline(g, side, master, 0);
        return g;
    }

    // Members are destroyed in reverse order: the controller goes first, while the owner and the
    // document it works on still exist.
    CQVCoreDoc doc;
    FakeOwner owner;
    std::unique_ptr<CQVCoreView> view;
};

// ---- Recording paint device ---------------------------------------------------------------

// One primitive as the engine received it: a path (or lines) in device
// coordinates, with the brush, pen and opacity in force.
struct Painted
{
    QPainterPath path;
    // Meaningful only when filled is true; lines leave it an invalid colour.
    QColor brush;
    bool filled = false;
    // Kept as set on the painter, in logical units: under a scale of 2 the path is doubled but a
    // width of 1 still reads 1.
    QPen pen;
    double opacity = 1.0;
};

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating any, so coordinates arrive
    // untransformed and the engine maps them itself.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Only the parts flagged dirty are read, and the rest keep their earlier values, which is why
    // the state is held in members. Clipping is not tracked: a path is recorded whole even where a
    // clip would cut it.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            mPen = state.pen();
        if (state.state() & DirtyBrush)
            mBrush = state.brush();
        if (state.state() & DirtyOpacity)
            mOpacity = state.opacity();
        if (state.state() & DirtyTransform)
            mTransform = state.transform();
    }
    void drawPath(const QPainterPath& path) override
    {
        Painted p;
        // With a translation by 10 in x followed by a scale of 2, the point (5, 5) is recorded as
        // (20, 10).
        p.path = mTransform.map(path);
        p.filled = mBrush.style() != Qt::NoBrush;
        p.brush = mBrush.color();
        p.pen = mPen;
        p.opacity = mOpacity;
        painted.push_back(p);
    }
    // Each line becomes a record of its own, so a call with three lines adds three. None counts as
    // filled, whatever the brush.
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath path(lines[i].p1());
            path.lineTo(lines[i].p2());
            Painted p;
            p.path = mTransform.map(path);
            p.pen = mPen;
            p.opacity = mOpacity;
            painted.push_back(p);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        QPainterPath path;
        path.addPolygon(polygon);
        // The points go on unmapped because drawPath applies the transform; mapping here too would
        // apply it twice. The path stays open unless the last point repeats the first.
        drawPath(path);
    }
    // Pixmaps leave no record; the override exists because the base class declares the function
    // pure virtual.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<Painted> painted;

private:
    QPen mPen;
    QBrush mBrush;
    double mOpacity = 1.0;
    QTransform mTransform;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &mEngine; }
    // Grows over successive painters on the same device, as nothing here empties it; use a new
    // device for a separate recording.
    const std::vector<Painted>& painted() const { return mEngine.painted; }

protected:
    // At 72 dots per inch one point equals one device pixel, so font sizes in points carry over
    // unchanged. The millimetres agree roughly: 2000 / 72 * 25.4 is about 706.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 700;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio as an integer multiplied by its fixed scale; the bare scale
            // therefore means 1, matching the plain ratio above.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Mutable because paintEngine() is const in Qt yet must hand out a pointer through which the
    // engine is changed.
    mutable RecordingEngine mEngine;
};

} // namespace coreviewtest
