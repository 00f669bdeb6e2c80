#pragma once

// Geometry of sets of page objects: bounds, moving, turning and scaling a
// selection or a group's members as one figure, and their centre of gravity.
//
// The operations work on any page object type that answers the geometry part
// of the page-object interface (the QVGeometryComponent concept below), held
// by pointer in any list type. Each object's geometry is read through its
// getters; every new geometry is computed before the first object changes, so
// a refused operation (degenerate geometry, a member that cannot take the new
// size) leaves every object as it was and says so in the log.

#include "model/QVGeometry.h"
#include "model/QVOldObjectsGeometry.h"

#include <algorithm>
#include <concepts>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
concept QVGeometryComponent =
    std::convertible_to<decltype(std::declval<T&>().GetOriginX()), double> &&
    std::convertible_to<decltype(std::declval<T&>().GetOriginY()), double> &&
    std::convertible_to<decltype(std::declval<T&>().GetSizeX()), double> &&
    std::convertible_to<decltype(std::declval<T&>().GetSizeY()), double> &&
    std::convertible_to<decltype(std::declval<T&>().GetAngle()), double> && requires(T& c, double v)
{
    c.SetOrigin(v, v);
    c.SetSize(v, v);
    c.SetAngle(v);
};

// A range of pointers to page objects.
template <class L>
concept QVComponentList = std::ranges::input_range<const L> &&
    std::is_pointer_v<std::remove_cvref_t<std::ranges::range_value_t<const L>>> &&
    QVGeometryComponent<
        std::remove_pointer_t<std::remove_cvref_t<std::ranges::range_value_t<const L>>>>;

// Cores on plain geometries, shared by every object type. Each returns false,
// after a log line, when the geometry is degenerate; the list is then as it
// was given.
std::optional<QVRect> QVBoundsOfGeometries(const std::vector<QVOldObjectsGeometry>& geometries);
bool QVTranslateGeometries(std::vector<QVOldObjectsGeometry>& geometries, double dx, double dy);
bool QVRotateGeometries(std::vector<QVOldObjectsGeometry>& geometries, double angle,
                        QVPoint centre);
bool QVScaleGeometries(std::vector<QVOldObjectsGeometry>& geometries, double sx, double sy,
                       QVPoint centre);
bool QVCenterOfGravityOfGeometries(const std::vector<QVOldObjectsGeometry>& geometries,
                                   QVPoint& centre);

// The rectangle of the object's (unrotated) bounds.
template <QVGeometryComponent C> QVRect QVBoundsOfComponent(C* object)
{
    return QVMakeRect(object->GetOriginX(), object->GetOriginY(), object->GetSizeX(),
                      object->GetSizeY());
}

// The stored form of the object's geometry: bounds and angle.
template <QVGeometryComponent C> QVOldObjectsGeometry QVGeometryOfComponent(C* object)
{
    return QVOldObjectsGeometry{QVBoundsOfComponent(object), double(object->GetAngle())};
}

// Sets the geometry on the object: origin and then size when the bounds differ,
// the angle when it differs. A negative width or height reaches the object's
// SetSize, which turns it into a mirror.
template <QVGeometryComponent C>
void QVSetGeomForComp(const QVOldObjectsGeometry& geometry, C* object)
{
    if (!rectsEqual(QVBoundsOfComponent(object), geometry.rect)) {
        object->SetOrigin(geometry.rect.origin.x, geometry.rect.origin.y);
        object->SetSize(geometry.rect.size.width, geometry.rect.size.height);
    }
    if (!anglesEqual(object->GetAngle(), geometry.angle)) {
        object->SetAngle(geometry.angle);
    }
}

template <QVComponentList L>
std::vector<QVOldObjectsGeometry> QVGeometriesOfComponents(const L& components)
{
    std::vector<QVOldObjectsGeometry> geometries;
    for (auto* object : components) {
        geometries.push_back(QVGeometryOfComponent(object));
    }
    return geometries;
}

template <QVComponentList L>
void QVSetGeometriesOfComponents(const std::vector<QVOldObjectsGeometry>& geometries,
                                 const L& components)
{
    auto geometry = geometries.begin();
    for (auto* object : components) {
        QVSetGeomForComp(*geometry++, object);
    }
}

// The smallest axis-aligned rectangle holding the turned corners of every
// object; none for an empty list.
template <QVComponentList L> std::optional<QVRect> QVBoundsOfComponents(const L& components)
{
    return QVBoundsOfGeometries(QVGeometriesOfComponents(components));
}

// Moves every object by (dx, dy). False, with nothing changed, when the
// geometry of one object is degenerate.
template <QVComponentList L>
bool QVTranslatePointsOfComponents(const L& components, double dx, double dy)
{
    std::vector<QVOldObjectsGeometry> geometries = QVGeometriesOfComponents(components);
    if (!QVTranslateGeometries(geometries, dx, dy)) {
        return false;
    }
    QVSetGeometriesOfComponents(geometries, components);
    return true;
}

// Turns every object by the angle about the common centre. False, with nothing
// changed, when the geometry of one object is degenerate.
template <QVComponentList L>
bool QVRotatePointsOfComponents(const L& components, double angle, QVPoint centre)
{
    std::vector<QVOldObjectsGeometry> geometries = QVGeometriesOfComponents(components);
    if (!QVRotateGeometries(geometries, angle, centre)) {
        return false;
    }
    QVSetGeometriesOfComponents(geometries, components);
    return true;
}

// Scales the figure of all objects by (sx, sy) about the centre; a negative
// factor mirrors. False, with nothing changed, when one object cannot take its
// new geometry.
template <QVComponentList L>
bool QVScalePointsOfComponents(const L& components, double sx, double sy, QVPoint centre)
{
    std::vector<QVOldObjectsGeometry> geometries = QVGeometriesOfComponents(components);
    if (!QVScaleGeometries(geometries, sx, sy, centre)) {
        return false;
    }
    QVSetGeometriesOfComponents(geometries, components);
    return true;
}

// The geometry the object takes when its figure is scaled; false when it
// cannot take it (the object is not changed either way).
template <QVGeometryComponent C>
bool QVGetNewObjectGeometry(C* object, double sx, double sy, QVPoint centre,
                            QVOldObjectsGeometry& out)
{
    return QVGetNewObjectGeometry(QVGeometryOfComponent(object), sx, sy, centre, out);
}

// The centroid of the convex hull of all turned corners; false when the
// corners enclose no area.
template <QVComponentList L> bool QVCenterOfGravity(const L& components, QVPoint& centre)
{
    return QVCenterOfGravityOfGeometries(QVGeometriesOfComponents(components), centre);
}

// What a page object does when the group it belongs to changes its bounds from
// (oldX, oldY, oldW, oldH) to (newX, newY, newW, newH): its figure is scaled by
// the ratio of the sizes about the old origin, then moved by the change of the
// origin. The page-object base answers its ResizeWithGroupSize with this.
template <QVGeometryComponent C>
void QVResizeWithGroupSize(C* object, double oldX, double oldY, double oldW, double oldH,
                           double newX, double newY, double newW, double newH)
{
    C* one[1] = {object};
    QVScalePointsOfComponents(one, newW / oldW, newH / oldH, QVPoint{oldX, oldY});
    QVTranslatePointsOfComponents(one, newX - oldX, newY - oldY);
}

// The union of the objects' drawing rectangles (GetDrawRect, asked with the
// inverted flag and for the turned bounds). Nothing happens when a pointer is
// null; an empty list leaves the start values 1000000 and −1000000.
template <class L>
void GetBoundForComponents(double* minX, double* minY, double* maxX, double* maxY,
                           const L& components, bool flag)
{
    if (!minX || !minY || !maxX || !maxY) {
        return;
    }
    *minX = 1000000.0;
    *minY = 1000000.0;
    *maxX = -1000000.0;
    *maxY = -1000000.0;
    for (auto* object : components) {
        if (!object) {
            continue;
        }
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        object->GetDrawRect(&left, &top, &right, &bottom, !flag, false);
        *minX = std::min(*minX, left);
        *minY = std::min(*minY, top);
        *maxX = std::max(*maxX, right);
        *maxY = std::max(*maxY, bottom);
    }
}

// The concatenation, in list order, of every object's responding objects for
// the situation (a group answers with its members for situation 1).
template <class L, class Situation>
L GetRespondingComponentsFromComponents(L components, Situation situation)
{
    L result;
    for (auto* object : components) {
        const auto responding = object->GetRespondingComponents(situation);
        std::ranges::copy(responding, std::back_inserter(result));
    }
    return result;
}
