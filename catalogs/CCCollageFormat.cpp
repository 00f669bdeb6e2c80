/*
 * Computes where the picture frames of a collage go, from its kind, size, frame count and spacing.
 * rearrangeElements() clears the old frames and hands over to the layout of the current kind,
 * which appends its frames through addElement(). The mosaics divide the area into rectangles and
 * fill those with two shared building blocks, while the circular kinds step a point around the
 * centre. The layouts do not clear anything themselves, so calling one directly adds to the frames
 * already there. The frame count is a request: some layouts make more or fewer frames, and the
 * grid writes its own count back.
 */
#include "catalogs/CCCollageFormat.h"

#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

Q_LOGGING_CATEGORY(lcCollage, "plenwick.collage")

constexpr double kPi = std::numbers::pi;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

CCCollageElementFormat frame(double x, double y, double w, double h,
                             int type = CCCollageElementFormat::kRectangle)
{
    CCCollageElementFormat element;
    element.setElementType(type);
    element.setBox(QRectF(x, y, w, h));
    return element;
}

} // namespace

// ---- Frames --------------------------------------------------------------------------------

void CCCollageElementFormat::setAngle(double angle)
{
    // Values already in range are kept exactly, which spares them the rounding of the wrap below.
    if (angle >= -kPi && angle <= kPi) {
        m_angle = angle;
        return;
    }
    // Counts full turns from −π. For 3π/2 this is 1.25, the fraction 0.25 remains and the result
    // is −π/2; for −3π/2 it is −0.25, which is raised to 0.75 and gives π/2.
    const double turns = (angle + kPi) / (2 * kPi);
    const double whole = std::trunc(turns);
    double fraction = turns - whole;
    if (fraction < 0)
        fraction += 1;
    // A whole number of turns upwards ends at π rather than −π, so 3π becomes π while −3π becomes
    // −π.
    if (fraction == 0 && whole > 0)
        fraction = 1;
    m_angle = fraction * 2 * kPi - kPi;
}

void CCCollageElementFormat::setBox(const QRectF& box)
{
    m_x = box.x();
    m_y = box.y();
    m_width = box.width();
    m_height = box.height();
}

// The frame's angle is not applied here, so the outline is that of the unturned frame. A type
// outside the enumeration gets the rectangle.
platform::BezierPath CCCollageElementFormat::elementSurfacePathForRect(const QRectF& rect,
                                                                       double) const
{
    switch (m_elementType) {
    case kOval:
        return platform::BezierPath::ovalInRect(rect);
    case kCircleSector: {
        static const CDDDrawer drawer(false);
        return drawer.PathCircleSector(rect.x(), rect.y(), rect.width(), rect.height(),
                                       m_curveRadius, m_sideCount);
    }
    default:
        return platform::BezierPath::rect(rect);
    }
}

// ---- Collages ------------------------------------------------------------------------------

const std::array<const char*, CCCollageFormat::kTypeCount>& CCCollageFormat::typeTitles()
{
    // The order must follow the values of Type, so that a type can serve as the index of its
    // title.
    static const std::array<const char*, kTypeCount> titles{
        "Picture Pile",       "Mosaic",
        "Frame Mosaic",       "Grid",
        "Circle Star",        "Circle Sector Donut",
        "Circle Sector Lemon"};
    return titles;
}

CCCollageFormat::CCCollageFormat()
{
    setEngineFactory({});
}

void CCCollageFormat::setElementCount(unsigned count)
{
    m_elementCount = std::min(count, kMaximumElementCount);
}

void CCCollageFormat::setEngineFactory(EngineFactory factory)
{
    // An empty factory restores the default one, so the picture pile always has something to call.
    // The constructor relies on this.
    if (!factory)
        factory = [] { return std::mt19937(std::random_device{}()); };
    m_engineFactory = std::move(factory);
}

const CCCollageElementFormat* CCCollageFormat::elementAtIndex(int index) const
{
    if (index < 0 || index >= int(m_elements.size())) {
        qCWarning(lcCollage, "Invalid element index =%d", index);
        return nullptr;
    }
    // Points into the vector, so it holds only until frames are added, removed or rearranged.
    return &m_elements[size_t(index)];
}

void CCCollageFormat::addElement(const CCCollageElementFormat& element)
{
    m_elements.push_back(element);
}

void CCCollageFormat::removeElementAtIndex(int index)
{
    if (index >= 0 && index < int(m_elements.size()))
        m_elements.erase(m_elements.begin() + index);
}

// The clearing comes before the size check, so a collage without area ends up with no frames
// instead of keeping stale ones.
void CCCollageFormat::rearrangeElements()
{
    removeAll();
    if (m_size.width() <= 0 || m_size.height() <= 0)
        return;
    switch (m_type) {
    case kPicturePile:
        rearrangeElementsByPicturePileType();
        break;
    case kMosaic:
        rearrangeElementsByMosaicType();
        break;
    case kFrameMosaic:
        rearrangeElementsByFrameMosaicType();
        break;
    case kGrid:
        rearrangeElementsByGridType();
        break;
    case kCircleStar:
        rearrangeElementsByCircleStarType();
        break;
    case kCircleSectorDonut:
        rearrangeElementsByCircleSectorDonutType();
        break;
    case kCircleSectorLemon:
        rearrangeElementsByCircleSectorLemonType();
        break;
    default:
        break;
    }
}

// The columns are never fewer than the rows, whatever the shape of the collage. Seven has no split
// but 7 by 1, whose difference of 6 exceeds the limit of 3, so it is raised to 8 and laid out as 4
// by 2.
void CCCollageFormat::rearrangeElementsByGridType()
{
    const double w = m_size.width();
    const double h = m_size.height();
    const double s = m_gridSpacing;
    int m = int(m_elementCount);
    if (m < 1 || w <= 0 || h <= 0) {
        m_elementCount = 0;
        return;
    }
    // The most even split of m into columns and rows; a count with no
    // split close enough to a square is raised until it has one.
    int cols = m;
    int rows = 1;
    for (;;) {
        // The allowed difference between columns and rows is the square root rounded up. Three
        // passes at once as a single row, since 3 − 1 is within 2. The search must end, because a
        // square number splits with no difference at all.
        const int t = int(std::ceil(std::sqrt(double(m))));
        cols = m;
        rows = 1;
        if (cols - rows <= t)
            break;
        for (int d = 2; d <= m / 2; ++d) {
            if (m % d != 0)
                continue;
            const int q = m / d;
            if (q - d >= 0 && q - d < cols - rows) {
                rows = d;
                cols = q;
            }
        }
        if (cols - rows <= t)
            break;
        ++m;
    }
    // One gap more than there are columns, so the outer edges get spacing too: a width of 400 with
    // 4 columns and a spacing of 10 leaves (400 − 50) / 4 = 87.5 a frame.
    const double fw = (w - (cols + 1) * s) / cols;
    const double fh = (h - (rows + 1) * s) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            addElement(frame(c * (fw + s) + s, s + r * (fh + s), fw, fh));
    }
    // The raised count is stored, so a later change of kind starts from it: 7 asked for here stays
    // 8.
    m_elementCount = unsigned(cols * rows);
}

// Cuts the rectangle in two, gives each part about half of the count and recurses until one frame
// fills its part. Both halves are smaller than the count from 2 upwards, so the recursion ends.
// The frames touch, as the spacing is not used.
void CCCollageFormat::rearrangeElementsByElementCount(int count, const QRectF& rect)
{
    if (count < 1)
        return;
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    if (count == 1) {
        addElement(frame(x, y, w, h));
        return;
    }
    // The share of the first group. Five gives 2/5, so two frames side by side with three get
    // equal areas; three is the exception, where the single frame takes 2/3 and the other two 1/6
    // each.
    double f = 0.5;
    if (count == 3)
        f = 2.0 / 3.0;
    else if (count % 2 == 1)
        f = double(count / 2) / count;
    const int half = count / 2;
    const int rest = count / 2 + count % 2;
    // Side by side only when the width exceeds one and a half times the height: 400 by 200 is
    // split across, 400 by 300 is stacked.
    if (2 * w / 3 > h) {
        rearrangeElementsByElementCount(half, QRectF(x, y, f * w, h));
        rearrangeElementsByElementCount(rest, QRectF(x + f * w, y, w - f * w, h));
        return;
    }
    const QRectF lower(x, y, w, h - f * h);
    const QRectF upper(x, y + h - f * h, w, f * h);
    // In a stacked split of an odd count the larger group goes below, but in a rectangle at most
    // half as wide as high it goes on top.
    if (w > h / 2) {
        rearrangeElementsByElementCount(rest, lower);
        rearrangeElementsByElementCount(half, upper);
    } else {
        rearrangeElementsByElementCount(half, lower);
        rearrangeElementsByElementCount(count - half, upper);
    }
}

void CCCollageFormat::rearrangeElementsByMosaicType()
{
    struct Row
    {
        int n;
        double f;
        int first;
        int second;
    };
    // For these counts: the count, the share of the first group, and the sizes of both groups,
    // which must add up to the count. Nine frames in a width of 900 put two into the left 400 and
    // seven into the other 500.
    static constexpr Row kTable[] = {
        {2, 1.0 / 2, 1, 1}, {3, 2.0 / 3, 1, 2},  {5, 2.0 / 5, 2, 3},  {6, 1.0 / 3, 3, 3},
        {9, 4.0 / 9, 2, 7}, {10, 1.0 / 2, 2, 8}, {12, 1.0 / 3, 8, 4},
    };
    const double w = m_size.width();
    const double h = m_size.height();
    const int n = int(m_elementCount);
    for (const Row& row : kTable) {
        if (row.n != n)
            continue;
        if (w > h) {
            rearrangeElementsByElementCount(row.first, QRectF(0, 0, row.f * w, h));
            rearrangeElementsByElementCount(row.second, QRectF(row.f * w, 0, w - row.f * w, h));
        } else {
            // A collage that is not wider than high takes the two groups one
            // above the other.
            rearrangeElementsByElementCount(row.first, QRectF(0, 0, w, row.f * h));
            rearrangeElementsByElementCount(row.second, QRectF(0, row.f * h, w, h - row.f * h));
        }
        return;
    }
    rearrangeElementsByElementCount(n, QRectF(0, 0, w, h));
}

void CCCollageFormat::rearrangeElementsByGridWithElementCount(int count, const QRectF& rect)
{
    if (count < 1)
        return;
    const double w = rect.width();
    const double h = rect.height();
    const double s = m_gridSpacing;
    int rows = 0;
    int cols = 0;
    // Wide bands trade columns for rows in steps of three: 5 gives one row of three, 12 gives four
    // rows of four. Tall bands start as one column and gain another at each multiple of the
    // divisor, so 5 gives five rows, and 9 gives two columns of four.
    if (w > h) {
        rows = std::max(1, count / 3);
        cols = count - 2 * (count / 3);
    } else {
        const int d = count < 16 ? 8 : count < 64 ? 16 : 18;
        cols = count / d + 1;
        rows = count / cols;
    }
    if (rows < 1 || cols < 1)
        return;
    const double fw = (w - (cols + 1) * s) / cols;
    const double fh = (h - (rows + 1) * s) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            addElement(frame(rect.x() + s + c * (fw + s), rect.y() + s + r * (fh + s), fw, fh));
    }
}

// The shares add up to the count: 8 gives 2, 2, 2, 2, and 20 gives 8, 8, 2, 2, because its last
// twelve all fall to the sides.
std::array<int, 4> CCCollageFormat::frameMosaicShares(int count)
{
    std::array<int, 4> shares{0, 0, 0, 0};
    // Left, right, top and bottom in turn for the first eight; then runs of
    // sixteen: six left, six right, two top, two bottom.
    static constexpr std::array<int, 16> kRun{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3};
    for (int i = 0; i < count; ++i) {
        if (i < 8)
            ++shares[size_t(i % 4)];
        else
            ++shares[size_t(kRun[size_t((i - 8) % 16)])];
    }
    return shares;
}

void CCCollageFormat::rearrangeElementsByFrameMosaicType()
{
    const double w = m_size.width();
    const double h = m_size.height();
    // The centre frame comes on top of the requested count and leaves a quarter of the size free
    // on each side. The side bands run the full height, and the top and bottom ones fill only the
    // width between them.
    addElement(frame(w / 4, h / 4, w / 2, h / 2));
    const std::array<int, 4> shares = frameMosaicShares(int(m_elementCount));
    rearrangeElementsByGridWithElementCount(shares[0], QRectF(0, 0, w / 4, h));
    rearrangeElementsByGridWithElementCount(shares[1], QRectF(3 * w / 4, 0, w / 4, h));
    rearrangeElementsByGridWithElementCount(shares[2], QRectF(w / 4, 3 * h / 4, w / 2, h / 4));
    rearrangeElementsByGridWithElementCount(shares[3], QRectF(w / 4, 0, w / 2, h / 4));
}

void CCCollageFormat::rearrangeElementsByPicturePileType()
{
    // Limits the lower left corner, not the whole frame: with a width of 400 it lies between 0 and
    // 266, so a frame 250 wide can reach past the right edge.
    const int maxX = int(std::floor(2 * m_size.width() / 3));
    const int maxY = int(std::floor(2 * m_size.height() / 3));
    if (maxX < 0 || maxY < 0)
        return;
    static constexpr double kTurns[] = {-1.0, 0.0, 1.0};
    for (unsigned i = 0; i < m_elementCount; ++i) {
        // A new engine for each frame: a factory that returns the same seed each time puts all
        // frames on one spot. The order of the three draws also decides what a seed yields.
        std::mt19937 engine = m_engineFactory();
        const int x = std::uniform_int_distribution<int>(0, maxX)(engine);
        const int y = std::uniform_int_distribution<int>(0, maxY)(engine);
        const int turn = std::uniform_int_distribution<int>(0, 2)(engine);
        CCCollageElementFormat element = frame(x, y, 250, 150);
        element.setAngle(radians(kTurns[turn]));
        addElement(element);
    }
}

void CCCollageFormat::rearrangeElementsByCircleStarType()
{
    const double w = m_size.width();
    const double h = m_size.height();
    const double s = m_gridSpacing;
    const int n = int(m_elementCount);
    const double g = h * 50 / 100;
    addElement(frame((w - g) / 2, (h - g) / 2, g, g, CCCollageElementFormat::kOval));
    const double e = h * 16.666666 / 100;
    // The diameter of the circle on which the small ovals' centres lie. With a height of 600 and
    // no spacing it is 100 + 300 = 400, so a small oval of radius 50 touches the central one of
    // radius 150. Each unit of spacing adds a hundredth of the height.
    const double ring = e + h * (s + 50) / 100;
    const double cx = w / 2;
    const double cy = h / 2;
    double px = cx;
    double py = cy + ring / 2;
    // Even counts from six start half a step round, so no oval sits straight above the centre.
    if (n % 2 == 0 && n >= 6)
        rotatePoint(&px, &py, kPi / n, cx, cy);
    for (int i = 0; i < n; ++i) {
        // The point is turned in place, so each oval continues from the one before; the first
        // stays at the start.
        if (i > 0)
            rotatePoint(&px, &py, 2 * kPi / n, cx, cy);
        addElement(frame(px - e / 2, py - e / 2, e, e, CCCollageElementFormat::kOval));
    }
}

void CCCollageFormat::rearrangeElementsByCircleSector(double curveRadius)
{
    const double w = m_size.width();
    const double h = m_size.height();
    // At least four sectors are made, even for a smaller count, and the stored count stays as it
    // was.
    const int k = std::max(4, int(m_elementCount));
    // The disc's diameter. The spacing is added to a factor here, not measured in points: a height
    // of 400 gives 320 with none and 360 with 0.1.
    const double d = h * (m_gridSpacing + 0.8);
    const double cx = w / 2;
    const double cy = h / 2;
    // Each sector's box is the one before turned about the disc's centre as a
    // rigid shape: only its centre moves.
    double bx = cx - d / 4;
    double by = cy + d / 4;
    for (int i = 0; i < k; ++i) {
        if (i > 0)
            rotatePoint(&bx, &by, 2 * kPi / k, cx, cy);
        CCCollageElementFormat element =
            frame(bx - d / 4, by - d / 4, d / 2, d / 2, CCCollageElementFormat::kCircleSector);
        element.setSideCount(k);
        element.setCurveRadius(curveRadius);
        // The path has its apex at the box's right top corner. Turning the first box by 270
        // degrees brings that corner to its right bottom one, which is the disc's centre;
        // setAngle() stores this as −π/2.
        element.setAngle(radians(270.0 + i * 360.0 / k));
        addElement(element);
    }
}
