// The geometry edits of CCDocument: position and size of selected objects
// with undo, moving every object, and finding where an object lies.

#include "document/CCDocument.h"
#include "document/IDocumentWindowController.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/QVComponentGeometry.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The tolerance is relative for large ratios and never drops below 1e-8, because 1.0 joins the
// maximum. Ratios near 2 may differ by about 2e-8, which absorbs the rounding left by multiplying
// and dividing a size back and forth.
bool sameRatio(double a, double b)
{
    return std::abs(a - b) <= 1e-8 * std::max({std::abs(a), std::abs(b), 1.0});
}

} // namespace

// Values left out keep the old frame, so a caller can change one coordinate alone. For several
// objects the four values describe their common bounds, for one object its own origin and size.
// The steps are: read the old frame, settle the new one, leave if nothing differs, register the
// way back, then change the objects and refresh the view.
void CCDocument::setX(std::optional<double> x, std::optional<double> y, std::optional<double> w,
                      std::optional<double> h, bool fixAspectRatio,
                      const std::vector<CQVComponent*>& objects, bool withUndo)
{
    if (objects.empty())
        return;
    const bool several = objects.size() > 1;

    double ox = 0.0, oy = 0.0, ow = 0.0, oh = 0.0;
    if (several) {
        const std::optional<QVRect> bounds = QVBoundsOfComponents(objects);
        if (!bounds)
            return;
        ox = bounds->origin.x;
        oy = bounds->origin.y;
        ow = bounds->size.width;
        oh = bounds->size.height;
    } else {
        const CQVComponent* object = objects.front();
        ox = object->GetOriginX();
        oy = object->GetOriginY();
        ow = object->GetSizeX();
        oh = object->GetSizeY();
    }

    const double nx = x.value_or(ox);
    const double ny = y.value_or(oy);
    double nw = w.value_or(ow);
    double nh = h.value_or(oh);
    // A value that is no number would spread through every object.
    if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nw) || !std::isfinite(nh))
        return;

    // Without an old width and height there is no ratio to keep.
    if (fixAspectRatio && ow != 0.0 && oh != 0.0) {
        // Only a side that really differs drives the other one. With 200 x 100 and a new width of
        // 300 alone, the height becomes 100 * 300 / 200 = 150.
        const bool widthChanged = nw != ow;
        const bool heightChanged = nh != oh;
        if (widthChanged && !heightChanged) {
            nh = oh * nw / ow;
        } else if (heightChanged && !widthChanged) {
            nw = ow * nh / oh;
        } else if (widthChanged && heightChanged) {
            // When both sides change, the smaller scale wins, so the result fits inside the size
            // asked for. Asking 300 x 300 of a 200 x 100 object compares 1.5 with 3 and gives 300
            // x 150.
            if (nw / ow < nh / oh)
                nh = oh * nw / ow;
            else
                nw = ow * nh / oh;
        }
        // A width of 0 also drives the height to 0, and that would lose the ratio for good, so the
        // old size is kept. A change of position asked for in the same call still goes ahead.
        if (nh == 0.0 || !sameRatio(nw / nh, ow / oh)) {
            nw = ow;
            nh = oh;
        }
    }

    // Exact comparison works here because a value left out is the very number read above. A call
    // that changes nothing therefore leaves no undo step and no modified mark.
    const bool moved = nx != ox || ny != oy;
    const bool resized = nw != ow || nh != oh;
    if (!moved && !resized)
        return;

    if (withUndo) {
        platform::UndoManager* undo = undoManager();
        // The step holds the complete old frame and replays it through setX with undo on, so going
        // back registers its own reverse step. It must be registered before the objects change,
        // while the call can still leave them untouched.
        undo->registerUndo([this, ox, oy, ow, oh, fixAspectRatio, objects] {
            setX(ox, oy, ow, oh, fixAspectRatio, objects, true);
        });
        if (moved)
            undo->setActionNameOnlyIfEmpty(
                platform::localized(QStringLiteral("cc"), QStringLiteral("Move")));
        if (resized)
            undo->setActionNameOnlyIfEmpty(
                platform::localized(QStringLiteral("cc"), QStringLiteral("Change Size")));
    } else {
        markModified();
    }

    IDocumentWindowController* controller = windowController();
    // This runs before the geometry changes: text editing ends, and each object is invalidated
    // while it still has its old frame. Doing it later would report the new place instead of the
    // one being left.
    for (CQVComponent* object : objects) {
        if (object->isEditing())
            object->endEditText();
        if (controller)
            controller->invalidateObject(object);
    }

    if (several) {
        // Scaled about the old corner first, then moved: moving first and
        // scaling about the old corner would shift a selection that is moved
        // and resized at once away from the asked-for position.
        if (resized && ow != 0.0 && oh != 0.0)
            QVScalePointsOfComponents(objects, nw / ow, nh / oh, QVPoint{ox, oy});
        // The scaling leaves the old corner where it was, so the plain difference of the corners
        // is the whole move. A selection without width or height skips the scaling but can still
        // be moved.
        if (moved)
            QVTranslatePointsOfComponents(objects, nx - ox, ny - oy);
    } else {
        CQVComponent* object = objects.front();
        object->SetOrigin(nx, ny);
        object->SetSize(nw, nh);
    }

    updateDocView();
    if (controller)
        controller->selectionChanged();
}

// Shifts the objects of both layers on the master pages and the ordinary pages, each from its own
// origin, so their distances to one another stay the same. Sizes are untouched. Unlike setX, it
// registers no undo step and requests no redraw itself.
void CCDocument::setOffsetForAllObjects(const QSizeF& offset)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return;
    for (bool master : {true, false}) {
        const int count = doc->getSidesCount(master);
        for (int side = 0; side < count; ++side) {
            for (bool background : {true, false}) {
                for (CQVComponent* object : doc->GetComponents(side, background, master, 0))
                    object->SetOrigin(object->GetOriginX() + offset.width(),
                                      object->GetOriginY() + offset.height());
            }
        }
    }
}

// Looks for the object by its address, on the ordinary pages before the master pages and in the
// foreground before the background, and stops at the first hit. Each output pointer may be null.
// The outputs are written only on success, so after false they still hold what the caller put
// there.
bool CCDocument::component(const CQVComponent* object, int* side, bool* onBackLayer,
                           bool* onMaster) const
{
    const CQVCoreDoc* doc = qvDocument();
    if (!doc || !object)
        return false;
    for (bool master : {false, true}) {
        const int count = doc->getSidesCount(master);
        for (int index = 0; index < count; ++index) {
            for (bool background : {false, true}) {
                const CQVCoreDoc::ComponentList& list =
                    doc->GetComponents(index, background, master, 0);
                if (std::find(list.rbegin(), list.rend(), object) == list.rend())
                    continue;
                if (side)
                    *side = index;
                if (onBackLayer)
                    *onBackLayer = background;
                if (onMaster)
                    *onMaster = master;
                return true;
            }
        }
    }
    return false;
}
