// Makes the picture masks the application ships for the Properties panel's
// mask catalog: a grey full-size mask per shape (white keeps the picture,
// black hides it) in "Masks/Images", and a JPEG thumbnail of the same name
// in "Masks/Thumbnails".
//
//     mask_library_generator <output folder>
//
// The shapes of the smart-shape set come from the drawer's own shape paths,
// so a masked picture takes exactly the outline the shape tool draws; the
// rest (hearts, scalloped and torn edges, soft edges) is drawn here.

#include "drawing/CDDDrawer.h"
#include "platform/graphics/BezierPath.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

constexpr int kMaskPixels = 400;
constexpr int kThumbnailPixels = 60;
// The shapes are laid out in this box, and writeMasks scales it to kMaskPixels, so the pixel size
// can change without touching a shape. Being a double, it also keeps that division from being done
// in integers.
constexpr double kBox = 400.0;

// Draws the mask's white part (and any grey) onto black, in a 400-point box.
using Draw = std::function<void(QPainter&)>;

struct Mask
{
    const char* name;
    Draw draw;
};

void white(QPainter& p, const QPainterPath& path)
{
    // The painter's default pen is black and would be stroked over the edge, eating half its width
    // from the white.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// A shape of the smart-shape set, with a margin so the outline is whole.
Draw shape(std::function<platform::BezierPath(const CDDDrawer&, double, double, double, double)> make,
           double width = 380, double height = 380)
{
    // The maker and the size are captured by value because the function returned here runs later,
    // when writeMasks draws the mask. Nothing is built while the table is being filled.
    return [make, width, height](QPainter& p) {
        const CDDDrawer drawer(false);
        // A path that fills its 380 by 380 box has its centre at (190, 190) and is moved by (10,
        // 10), leaving 10 points on each side. With a height of 290 the margin above and below
        // becomes 55.
        QPainterPath outline = make(drawer, 0, 0, width, height).painterPath();
        // Some paths start at their own corner; every mask sits centred.
        outline.translate(QPointF(kBox / 2, kBox / 2) - outline.boundingRect().center());
        white(p, outline);
    };
}

QPainterPath heart(const QRectF& r)
{
    // The outline starts at the bottom tip, climbs the left side to the notch a quarter of the way
    // down, and returns along the mirrored right side. The control points lie partly outside r,
    // but the curve stays within it: for the box (20, 40, 360, 330) the tip is (200, 370) and the
    // notch (200, 122.5).
    QPainterPath path;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    path.moveTo(x + w / 2, y + h);
    path.cubicTo(x - w * 0.1, y + h * 0.62, x + w * 0.02, y - h * 0.06, x + w / 2, y + h * 0.25);
    path.cubicTo(x + w * 0.98, y - h * 0.06, x + w * 1.1, y + h * 0.62, x + w / 2, y + h);
    path.closeSubpath();
    return path;
}

// Half-circle bumps all along the outline of a rectangle or an ellipse.
QPainterPath scalloped(const QRectF& r, int bumps, bool oval)
{
    QPainterPath outline;
    if (oval)
        outline.addEllipse(r);
    else
        outline.addRect(r);
    QPainterPath path = outline;
    const double length = outline.length();
    // Half the spacing between centres, so neighbours just about meet. The bumps stand out of r by
    // this radius, and the caller must leave room: the 332 by 272 rectangle has a length of 1208,
    // which 26 bumps turn into a radius of about 23.2, reaching from x = 34 out to about 10.8. The
    // count must be above zero.
    const double radius = length / bumps / 2;
    for (int i = 0; i < bumps; ++i) {
        const QPointF at = outline.pointAtPercent((i + 0.5) / bumps);
        QPainterPath bump;
        bump.addEllipse(at, radius, radius);
        // Merged instead of added as a further subpath, since the default odd-even fill would turn
        // each overlap with the body into a hole.
        path = path.united(bump);
    }
    return path;
}

// Stamp perforations: small bites out of every edge.
QPainterPath perforated(const QRectF& r, int holes)
{
    QPainterPath path;
    path.addRect(r);
    QPainterPath bites;
    // A third of the spacing along the width, so a hole takes two thirds of each step and paper
    // keeps one third. With 360 points and 14 holes the step is about 25.7 and the radius about
    // 8.6. The vertical edges use the same radius but space their holes by the height.
    const double radius = r.width() / holes / 3;
    for (int i = 0; i <= holes; ++i) {
        const double f = double(i) / holes;
        for (const QPointF& at : {QPointF(r.left() + f * r.width(), r.top()),
                                  QPointF(r.left() + f * r.width(), r.bottom()),
                                  QPointF(r.left(), r.top() + f * r.height()),
                                  QPointF(r.right(), r.top() + f * r.height())})
            bites.addEllipse(at, radius, radius);
    }
    return path.subtracted(bites);
}

// A rectangle whose chosen edges are ragged, as paper torn by hand; the
// raggedness follows a fixed sequence so every build draws the same edge.
QPainterPath torn(const QRectF& r, bool top, bool right, bool bottom, bool left, unsigned seed)
{
    // Advances the function's own copy of the seed, so each call of torn starts its sequence
    // afresh. The unsigned product wraps by definition, giving the same numbers on every platform.
    auto jitter = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat quickly. The
        // result runs from 0 to 0.999: seed 7 first becomes 3429651764, whose upper half 52332
        // gives 0.332.
        return double((seed >> 16) % 1000) / 1000.0;
    };
    const int steps = 28;
    const double depth = 22;
    QPolygonF polygon;
    auto edge = [&](QPointF from, QPointF to, QPointF inward, bool ragged) {
        // The end point is left out because the next edge starts there. A corner therefore moves
        // with the edge that begins at it, not with the one that ends at it.
        for (int i = 0; i < steps; ++i) {
            const double f = double(i) / steps;
            const QPointF at = from + (to - from) * f;
            // A straight edge draws no number from the sequence, so changing which edges are
            // ragged also changes the look of the ragged ones after it. With seed 7 and a ragged
            // top the first point moves down by 0.332 * 22, about 7.3.
            polygon << (ragged ? at + inward * (jitter() * depth) : at);
        }
    };
    // The edges follow one another clockwise, each starting where the last one stopped; another
    // order would make the polygon cross itself. The third argument points into the rectangle,
    // with y growing downward.
    edge(r.topLeft(), r.topRight(), QPointF(0, 1), top);
    edge(r.topRight(), r.bottomRight(), QPointF(-1, 0), right);
    edge(r.bottomRight(), r.bottomLeft(), QPointF(0, -1), bottom);
    edge(r.bottomLeft(), r.topLeft(), QPointF(1, 0), left);
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// White inside, fading to black at the edge.
void vignette(QPainter& p, bool oval)
{
    if (oval) {
        QRadialGradient glow(QPointF(kBox / 2, kBox / 2), kBox / 2);
        glow.setColorAt(0, Qt::white);
        // White holds to 140 points from the centre, then falls to black at 200, where the ellipse
        // ends and meets the black background without a visible rim.
        glow.setColorAt(0.7, Qt::white);
        glow.setColorAt(1, Qt::black);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(0, 0, kBox, kBox));
        return;
    }
    // Concentric rounded rectangles from black to white make a soft edge.
    p.setPen(Qt::NoPen);
    const int rings = 24;
    // Drawn from the outside in, since each smaller rectangle covers the middle of the one before.
    // Ring 12 has an inset of 23.2 and grey 127; the last, ring 24, has an inset of 42.4 and pure
    // white.
    for (int i = 0; i <= rings; ++i) {
        const double inset = 4 + i * 1.6;
        // The multiplication comes first because i / rings in integers would be 0 for every ring
        // but the last.
        const int grey = 255 * i / rings;
        p.setBrush(QColor(grey, grey, grey));
        p.drawRoundedRect(QRectF(inset, inset, kBox - 2 * inset, kBox - 2 * inset), 30, 30);
    }
}

// Each name becomes the file name of both the mask and its thumbnail, so names must be unique and
// valid in a file name; a repeated one would overwrite the earlier files. The soft masks paint for
// themselves because the two helpers can only fill in plain white.
std::vector<Mask> masks()
{
    using D = CDDDrawer;
    auto path = [](auto make) {
        return [make](QPainter& p) { white(p, make()); };
    };
    return {
        {"Oval", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathCircle(x, y, w, h, 0);
         }, 380, 290)},
        {"Circle", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathCircle(x, y, w, h, 0);
         })},
        {"Rounded Rectangle", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathRoundedRectangle(x, y, w, h, 0.25);
         }, 380, 300)},
        {"Rounded Square", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathRoundedRectangle(x, y, w, h, 0.5);
         })},
        {"5-Point Star", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathStar(x, y, w, h, 0.45, 5);
         })},
        {"8-Point Star", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathStar(x, y, w, h, 0.6, 8);
         })},
        {"Burst", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathStar(x, y, w, h, 0.8, 24);
         })},
        {"Heart", path([] { return heart(QRectF(20, 40, 360, 330)); })},
        {"Two Hearts", path([] {
             // The hearts overlap between x = 160 and 240. The union keeps that part white, where
             // two subpaths under the odd-even fill would leave it black.
             return heart(QRectF(10, 90, 230, 210)).united(heart(QRectF(160, 60, 230, 210)));
         })},
        {"Scalloped Circle", path([] { return scalloped(QRectF(40, 40, 320, 320), 18, true); })},
        {"Scalloped Rectangle", path([] { return scalloped(QRectF(34, 64, 332, 272), 26, false); })},
        {"Stamp", path([] { return perforated(QRectF(20, 20, 360, 360), 14); })},
        {"Torn Edges", path([] { return torn(QRectF(10, 10, 380, 380), true, true, true, true, 7); })},
        {"Torn Bottom", path([] { return torn(QRectF(10, 10, 380, 380), false, false, true, false, 11); })},
        {"Torn Sides", path([] { return torn(QRectF(10, 10, 380, 380), false, true, false, true, 23); })},
        {"Soft Oval", [](QPainter& p) { vignette(p, true); }},
        {"Soft Edges", [](QPainter& p) { vignette(p, false); }},
        {"Diamond", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathPolygon(x, y, w, h, 0, 4);
         })},
        {"Pentagon", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathPolygon(x, y, w, h, 0, 5);
         })},
        {"Hexagon", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathHexagon(x, y, w, h);
         })},
        {"Octagon", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathOctagon(x, y, w, h);
         })},
        {"Triangle", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathTriangle(x, y, w, h, 2, 0);
         })},
        {"Cloud", path([] {
             QPainterPath cloud;
             for (const QRectF& puff : {QRectF(20, 170, 150, 130), QRectF(90, 90, 170, 170),
                                        QRectF(200, 120, 150, 150), QRectF(250, 190, 130, 110),
                                        QRectF(80, 200, 260, 100)}) {
                 QPainterPath part;
                 part.addEllipse(puff);
                 // The puffs overlap, so they are merged one by one into a single outline without
                 // holes.
                 cloud = cloud.united(part);
             }
             return cloud;
         })},
        {"Callout", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathCallout(x, y, w, h);
         }, 380, 320)},
        {"Moon", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathMoon(x, y, w, h, 0.5);
         })},
        {"Cross", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathCross(x, y, w, h);
         })},
        {"Arrow", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathArrow(x, y, w, h);
         }, 380, 260)},
        {"Wave", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathWave(x, y, w, h);
         }, 380, 300)},
        {"Ring", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathCircle(x, y, w, h, 0.5);
         })},
        {"Trapezoid", shape([](const D& d, double x, double y, double w, double h) {
             return d.PathTrapezoid(x, y, w, h, 0.25);
         }, 380, 300)},
    };
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    // Stays empty when Qt has no writer for the format, and writeFile treats empty data as a
    // failure, so the result of save need not be passed on.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // The data goes to a temporary file that takes the real name only at commit. Any earlier
    // failure returns without committing, and a file already at that path keeps its content.
    QSaveFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !file.commit()) {
        std::fprintf(stderr, "mask_library_generator: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Clears the whole "Masks" folder before writing and stops at the first file that fails. A failed
// run thus leaves an incomplete set, not the previous one.
bool writeMasks(const QString& out)
{
    const QDir root(out);
    const QString images = root.filePath(QStringLiteral("Masks/Images"));
    const QString thumbnails = root.filePath(QStringLiteral("Masks/Thumbnails"));
    // Older masks of another name would stay in the catalog.
    QDir(root.filePath(QStringLiteral("Masks"))).removeRecursively();
    if (!QDir().mkpath(images) || !QDir().mkpath(thumbnails)) {
        std::fprintf(stderr, "mask_library_generator: cannot create %s\n", qPrintable(images));
        return false;
    }
    for (const Mask& mask : masks()) {
        QImage rgb(kMaskPixels, kMaskPixels, QImage::Format_RGB32);
        rgb.fill(Qt::black);
        {
            // The inner block ends the painter before the image is read; converting or scaling it
            // while still being painted on could miss drawing.
            QPainter painter(&rgb);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.scale(kMaskPixels / kBox, kMaskPixels / kBox);
            mask.draw(painter);
        }
        // Masks are 8-bit grey without alpha: the form the mask catalog turns
        // into transparency.
        const QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
        const QString name = QString::fromLatin1(mask.name);
        // Scaled smoothly from the finished drawing, so the antialiased edges and soft greys
        // survive at 60 pixels.
        const QImage thumbnail =
            rgb.scaled(kThumbnailPixels, kThumbnailPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!writeFile(QDir(images).filePath(name + QStringLiteral(".png")), encoded(grey, "PNG"))
            || !writeFile(QDir(thumbnails).filePath(name + QStringLiteral(".jpg")),
                          encoded(thumbnail, "JPG", 90)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, because Qt picks its platform plugin in
    // that constructor. It lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is constructed, since Qt removes its own options from argc.
    // Wrong usage exits with 2, a failed write with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mask_library_generator <output folder>\n");
        return 2;
    }
    return writeMasks(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
