#include "model/QVComponentGeometry.h"

#include "model/GeometryToolkit.h"
#include "model/QVGeometryException.h"

#include <QLoggingCategory>
#include <cfloat>

Q_DECLARE_LOGGING_CATEGORY(lcQVGeometry)

namespace {

// Runs a transform of every geometry on a copy, so that a degenerate one
// (whose conversion throws) refuses the whole operation and leaves the list
// as it was.
template <class Transform>
bool transformAll(std::vector<QVOldObjectsGeometry>& geometries, const char* operation,
                  Transform transform)
{
    std::vector<QVOldObjectsGeometry> result;
    result.reserve(geometries.size());
    try {
        for (const QVOldObjectsGeometry& g : geometries) {
            result.push_back(transform(g));
        }
    } catch (const QVGeometryException&) {
        qCWarning(lcQVGeometry, "%s refused: an object's geometry is degenerate", operation);
        return false;
    }
    geometries = std::move(result);
    return true;
}

} // namespace

std::optional<QVRect> QVBoundsOfGeometries(const std::vector<QVOldObjectsGeometry>& geometries)
{
    if (geometries.empty()) {
        return std::nullopt;
    }
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    for (const QVOldObjectsGeometry& g : geometries) {
        for (const QVPoint& p : QVNewFromOldObjectsGeometry(g).points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return QVMakeRect(minX, minY, maxX - minX, maxY - minY);
}

bool QVTranslateGeometries(std::vector<QVOldObjectsGeometry>& geometries, double dx, double dy)
{
    return transformAll(geometries, "QVTranslatePointsOfComponents",
                        [dx, dy](const QVOldObjectsGeometry& g) {
                            QVNewObjectsGeometry n = QVNewFromOldObjectsGeometry(g);
                            for (QVPoint& p : n.points) {
                                p = QVTranslatePoint(p, dx, dy);
                            }
                            return QVOldFromNewObjectsGeometry(n);
                        });
}

bool QVRotateGeometries(std::vector<QVOldObjectsGeometry>& geometries, double angle, QVPoint centre)
{
    return transformAll(geometries, "QVRotatePointsOfComponents",
                        [angle, centre](const QVOldObjectsGeometry& g) {
                            QVNewObjectsGeometry n = QVNewFromOldObjectsGeometry(g);
                            for (QVPoint& p : n.points) {
                                p = QVRotatePoint(p, angle, centre);
                            }
                            return QVOldFromNewObjectsGeometry(n);
                        });
}

bool QVScaleGeometries(std::vector<QVOldObjectsGeometry>& geometries, double sx, double sy,
                       QVPoint centre)
{
    std::vector<QVOldObjectsGeometry> result(geometries.size());
    for (size_t i = 0; i < geometries.size(); ++i) {
        if (!QVGetNewObjectGeometry(geometries[i], sx, sy, centre, result[i])) {
            return false;
        }
    }
    geometries = std::move(result);
    return true;
}

bool QVCenterOfGravityOfGeometries(const std::vector<QVOldObjectsGeometry>& geometries,
                                   QVPoint& centre)
{
    std::vector<Vector2d> corners;
    corners.reserve(geometries.size() * 4);
    for (const QVOldObjectsGeometry& g : geometries) {
        for (const QVPoint& p : QVNewFromOldObjectsGeometry(g).points) {
            corners.push_back(Vector2d{p.x, p.y});
        }
    }
    const unsigned int hull = convexMN(unsigned(corners.size()), corners.data());
    Vector2d c;
    if (!centerPlg(hull, corners.data(), c)) {
        return false;
    }
    centre = QVPoint{c.x, c.y};
    return true;
}
