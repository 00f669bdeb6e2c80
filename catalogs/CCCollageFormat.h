#pragma once

// Collages: arrangements of picture frames inside a rectangle, computed for
// the collage window's preview. Collage coordinates are points with the
// origin at the lower left corner and y growing upwards; angles are radians,
// counter-clockwise positive.

#include "platform/graphics/BezierPath.h"

#include <QRectF>
#include <QSizeF>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// One frame of a collage: its shape, box and turn.
class CCCollageElementFormat
{
public:
    enum ElementType
    {
        kRectangle = 16,
        kOval = 17,
        kCircleSector = 45,
    };

    int elementType() const { return m_elementType; }
    void setElementType(int type) { m_elementType = type; }
    double x() const { return m_x; }
    void setX(double x) { m_x = x; }
    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    // Always within [−π, π]: other values are wrapped into it.
    double angle() const { return m_angle; }
    void setAngle(double angle);
    // For a sector: how many equal sectors make the full circle.
    double sideCount() const { return m_sideCount; }
    void setSideCount(double count) { m_sideCount = count; }
    // For a sector: the inner radius as a share of the outer one (0: a slice).
    double curveRadius() const { return m_curveRadius; }
    void setCurveRadius(double radius) { m_curveRadius = radius; }

    QRectF box() const { return QRectF(m_x, m_y, m_width, m_height); }
    void setBox(const QRectF& box);

    // The frame's outline in the rectangle: an inscribed oval, a circle
    // sector with its apex at the rectangle's (right, top) corner, or the
    // rectangle itself. The factor does not change the path.
    platform::BezierPath elementSurfacePathForRect(const QRectF& rect, double koeff) const;

private:
    int m_elementType = kRectangle;
    double m_x = 0;
    double m_y = 0;
    double m_width = 100;
    double m_height = 100;
    double m_angle = 0;
    double m_sideCount = 4;
    double m_curveRadius = 0;
};

// A collage: its kind, size, frame count and spacing, and the frames computed
// for them by rearrangeElements().
class CCCollageFormat
{
public:
    enum Type
    {
        kPicturePile = 0,
        kMosaic = 1,
        kFrameMosaic = 2,
        kGrid = 3,
        kCircleStar = 4,
        kCircleSectorDonut = 5,
        kCircleSectorLemon = 6,
    };
    // The kinds in the order the window lists them, with their titles.
    static constexpr int kTypeCount = 7;
    static const std::array<const char*, kTypeCount>& typeTitles();

    // No collage is made of more frames than this, whatever a slider or a
    // caller asks for.
    static constexpr unsigned kMaximumElementCount = 1000;

    // Makes the random source of one picture-pile frame. By default each
    // frame gets an engine seeded from the system's entropy, so that every
    // arrangement differs; tests give a seeded one.
    using EngineFactory = std::function<std::mt19937()>;

    CCCollageFormat();

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size) { m_size = size; }
    unsigned elementCount() const { return m_elementCount; }
    void setElementCount(unsigned count);
    double gridSpacing() const { return m_gridSpacing; }
    void setGridSpacing(double spacing) { m_gridSpacing = spacing; }
    void setEngineFactory(EngineFactory factory);

    const std::vector<CCCollageElementFormat>& elementArray() const { return m_elements; }
    // The frame at the index, or null (and a log line) for a bad index.
    const CCCollageElementFormat* elementAtIndex(int index) const;
    void addElement(const CCCollageElementFormat& element);
    // A bad index is ignored.
    void removeElementAtIndex(int index);
    void removeAll() { m_elements.clear(); }

    // Computes the frames of the current kind afresh; an unknown kind leaves
    // none.
    void rearrangeElements();

    void rearrangeElementsByPicturePileType();
    void rearrangeElementsByMosaicType();
    void rearrangeElementsByFrameMosaicType();
    void rearrangeElementsByGridType();
    void rearrangeElementsByCircleStarType();
    void rearrangeElementsByCircleSectorDonutType() { rearrangeElementsByCircleSector(0.0); }
    void rearrangeElementsByCircleSectorLemonType() { rearrangeElementsByCircleSector(0.5); }

    // Building blocks of the mosaics; they add frames and remove none.
    // Splits the rectangle again and again into k frames.
    void rearrangeElementsByElementCount(int count, const QRectF& rect);
    // Fills a band of the frame mosaic with rows and columns for about k
    // frames (a band may hold fewer or more).
    void rearrangeElementsByGridWithElementCount(int count, const QRectF& rect);

    // How the frame mosaic shares n frames among its left, right, top and
    // bottom bands.
    static std::array<int, 4> frameMosaicShares(int count);

private:
    void rearrangeElementsByCircleSector(double curveRadius);

    int m_type = kGrid;
    QSizeF m_size{400, 400};
    unsigned m_elementCount = 4;
    double m_gridSpacing = 0;
    std::vector<CCCollageElementFormat> m_elements;
    EngineFactory m_engineFactory;
};
