// Makes the clip-art library the application ships: the pictures of its
// categories (vector PDF, a few PNG bitmaps and two masked hpi pictures), a
// JPEG thumbnail per picture, one keyed-archive index per category, the
// smart-shape pictures, the plate, badge and placeholder images of the
// catalog cells, and the text an empty catalog shows.
//
//     clipart_library_generator <output folder> [<index stream>]
//
// The index stream is what swish-e indexes ("swish-e -S prog") to make the
// library's keyword index.
//
// Everything is drawn here with QPainter, so the library is ours and the same
// on every build.

#include "platform/archiver/KeyedArchiver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>

namespace {

using Draw = std::function<void(QPainter&)>;

// Chooses how a picture is encoded and which extension it gets. Two switches depend on it: the one
// in writeLibrary makes the bytes, and extensionOf gives the ending. A new value needs a case in
// both. Without them writeLibrary is left with empty data and stops with "cannot make", while
// extensionOf answers "pdf" through its default.
enum class Format
{
    Pdf,
    Png,
    Hpi,
};

// One row of the library. writeLibrary turns it into a picture file, a JPEG thumbnail, an entry in
// its category's index and a line for the keyword stream. The three texts are bare pointers that
// are not copied, so they have to outlive the row; string literals do.
struct Picture
{
    // Groups the rows and also becomes the name of the index file, so "Food" ends up in
    // "Food.idx". Rows of both lists that spell it the same way share one index, while a different
    // spelling starts a second one. A slash in it would turn into a folder.
    const char* category;
    // Has to be unique over both lists, not just within a category, because the pictures of all
    // categories share one folder. A different format does not help either: "fish.png" and
    // "fish.pdf" would both want the thumbnail "fish.jpg", and the later one would replace the
    // earlier.
    const char* file; // base name
    Format format;
    // Words parted by commas, the first of them being what the grid shows. The whole text goes
    // into one header line of the keyword stream, so a line break in it would cut that header
    // short, and a character outside ASCII would not survive the encoding used there.
    const char* caption;
    // Runs at least twice, for the picture and for the thumbnail, and three times for Hpi, so it
    // must draw the same thing on each call and keep no state. It gets a fresh painter that is
    // already scaled, which means it has to choose its own pen and brush and may leave a transform
    // behind.
    Draw draw; // into a 200 × 200 box
};

// render and pdfOf divide by this to scale the box to the wanted size, and the helpers that centre
// a shape use it too. The drawings themselves hold plain numbers made for 200, so changing it
// alone would shrink or enlarge them instead of giving them a finer grid.
constexpr double kBox = 200.0;

// Places the corners at equal angles on a circle. Since y grows downwards, the default turn of
// minus a quarter circle puts the first corner at the top. regular(3, (100, 115), 90) gives (100,
// 25), then about (178, 160) and (22, 160). A turn of 0 starts at the right instead. The first
// corner is not repeated at the end: drawPolygon closes the shape itself, a path has to be closed
// by the caller.
QPolygonF regular(int sides, QPointF centre, double radius, double turn = -std::numbers::pi / 2)
{
    QPolygonF polygon;
    for (int i = 0; i < sides; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / sides;
        polygon << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return polygon;
}

// Walks round the centre with twice as many corners as points, taking the outer radius for even
// corners and the inner one for odd corners. star(5, (100, 105), 85, 35) yields ten corners 36
// degrees apart, the first at (100, 20). The closer the two radii are, the blunter the points,
// which is how the gear gets its teeth from 80 and 62.
QPolygonF star(int points, QPointF centre, double outer, double inner)
{
    QPolygonF polygon;
    for (int i = 0; i < 2 * points; ++i) {
        // Half the angle between two neighbouring points: pi divided by the points, not two pi,
        // because an inner corner lies between each pair of outer ones.
        const double a = -std::numbers::pi / 2 + std::numbers::pi * i / points;
        const double r = i % 2 ? inner : outer;
        polygon << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return polygon;
}

// Sets brush and pen together: the inside in the colour, the outline in a shade whose brightness
// is divided by 1.6. The outline is 4 box units wide and centred on the edge, so a shape grows by
// 2 on each side, and it comes out 2 pixels wide in the 100-pixel thumbnail. A drawing that
// afterwards calls only setBrush keeps this outline.
void fill(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(160), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
}

// The counterpart of fill for strokes. It clears the brush on purpose: the ellipses and rectangles
// drawn after it stay hollow, where a brush left over from fill would paint them solid. Round caps
// make a stroke half its width longer at both ends, so joints between separate lines close without
// a notch.
void line(QPainter& p, const QColor& colour, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// Shared motifs drawn with different colours.
void wheelsAndBody(QPainter& p, const QColor& body, double length, double height)
{
    fill(p, body);
    // Centres the body across the box. The car's length of 160 gives x = 20, so the body runs from
    // 20 to 180; with a height of 45 it spans 75 to 120. The lower edge stays at 120 whatever the
    // height, which lets the wheels sit at a fixed y.
    const double x = (kBox - length) / 2;
    p.drawRoundedRect(QRectF(x, 120 - height, length, height), 14, 14);
    // The wheels come after the body so that they cover its lower edge. Their centres are at 22
    // and 78 percent of the length, 55.2 and 144.8 for the car. The dark brush and pen stay set on
    // return, so a caller that goes on drawing has to pick its own colour.
    fill(p, QColor(50, 50, 50));
    p.drawEllipse(QPointF(x + length * 0.22, 124), 18, 18);
    p.drawEllipse(QPointF(x + length * 0.78, 124), 18, 18);
}

// Draws a hollow rectangle whose line runs along the inset, half of it on each side. The inset
// therefore has to be at least half the width, or the box edge cuts the line: the plain frame with
// inset 12 and width 8 inks from 8 to 16. Dots and dashes are measured in line widths, so a wider
// pen also spaces them further apart.
void frame(QPainter& p, const QColor& colour, Qt::PenStyle style, double width, double inset,
           double radius)
{
    QPen pen(colour, width, style, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(inset, inset, kBox - 2 * inset, kBox - 2 * inset), radius, radius);
}

std::vector<Picture> pictures()
{
    // Within a category the order of these rows is the order of the entries in its index. The
    // order of the categories here has no effect, since writeLibrary collects them in a sorted
    // map.
    return {
        // Animals
        {"Animals", "fish", Format::Png, "Fish, sea, water, animal",
         [](QPainter& p) {
             fill(p, QColor(255, 140, 40));
             p.drawEllipse(QRectF(30, 60, 110, 80));
             p.drawPolygon(QPolygonF({{135, 100}, {180, 60}, {180, 140}}));
             // Changing just the brush leaves the outline pen of the body in place, so the eye
             // gets a dark orange rim. Many drawings below use the same shortcut for dots and
             // eyes.
             p.setBrush(Qt::black);
             p.drawEllipse(QPointF(60, 92), 6, 6);
         }},
        {"Animals", "bird", Format::Pdf, "Bird, wings, flying, animal",
         [](QPainter& p) {
             fill(p, QColor(70, 130, 220));
             p.drawEllipse(QRectF(50, 80, 100, 70));
             p.drawEllipse(QPointF(140, 75), 25, 25);
             p.drawPolygon(QPolygonF({{80, 100}, {60, 40}, {120, 95}}));
             fill(p, QColor(250, 200, 40));
             p.drawPolygon(QPolygonF({{162, 70}, {185, 78}, {162, 86}}));
         }},
        {"Animals", "cat", Format::Pdf, "Cat, kitten, whiskers, animal",
         [](QPainter& p) {
             fill(p, QColor(160, 160, 170));
             p.drawEllipse(QRectF(45, 60, 110, 100));
             p.drawPolygon(QPolygonF({{55, 90}, {60, 30}, {95, 65}}));
             p.drawPolygon(QPolygonF({{145, 90}, {140, 30}, {105, 65}}));
             line(p, Qt::black, 3);
             p.drawLine(QPointF(40, 120), QPointF(85, 115));
             p.drawLine(QPointF(160, 120), QPointF(115, 115));
         }},
        {"Animals", "turtle", Format::Pdf, "Turtle, shell, slow, animal",
         [](QPainter& p) {
             fill(p, QColor(120, 180, 80));
             p.drawEllipse(QPointF(160, 115), 18, 15);
             // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
             // o'clock, hence the factor 16 throughout. A start of 0 and a span of 180 degrees
             // give the upper half. The rectangle's middle is at y = 115, so the shell's flat base
             // lies there, where the line drawn below also ends.
             p.drawChord(QRectF(40, 60, 120, 110), 0, 180 * 16);
             line(p, QColor(40, 90, 30), 4);
             p.drawLine(QPointF(100, 62), QPointF(100, 115));
         }},
        {"Animals", "snail", Format::Pdf, "Snail, spiral, garden, animal",
         [](QPainter& p) {
             fill(p, QColor(230, 190, 120));
             p.drawRoundedRect(QRectF(30, 130, 150, 25), 12, 12);
             fill(p, QColor(200, 120, 60));
             p.drawEllipse(QPointF(100, 100), 45, 45);
             // After line the brush is empty, so the two inner circles are rings on the shell and
             // do not cover it.
             line(p, QColor(120, 60, 20), 4);
             p.drawEllipse(QPointF(100, 100), 25, 25);
             p.drawEllipse(QPointF(100, 100), 8, 8);
         }},
        {"Animals", "butterfly", Format::Hpi, "Butterfly, wings, summer, animal",
         [](QPainter& p) {
             fill(p, QColor(200, 80, 200));
             p.drawEllipse(QRectF(25, 40, 75, 70));
             p.drawEllipse(QRectF(100, 40, 75, 70));
             p.drawEllipse(QRectF(45, 105, 55, 50));
             p.drawEllipse(QRectF(100, 105, 55, 50));
             // The wings meet at x = 100. The body, 12 wide and centred on that line, is drawn
             // last to cover the seam of outlines between them.
             fill(p, QColor(60, 40, 40));
             p.drawRoundedRect(QRectF(94, 45, 12, 110), 6, 6);
         }},
        // Borders
        {"Borders", "plain frame", Format::Pdf, "Plain frame, border, line",
         [](QPainter& p) { frame(p, QColor(40, 60, 120), Qt::SolidLine, 8, 12, 0); }},
        {"Borders", "double frame", Format::Pdf, "Double frame, border, lines",
         [](QPainter& p) {
             // The two lines do not touch: the outer one inks from 7 to 13 and the inner one from
             // 22.5 to 25.5.
             frame(p, QColor(120, 40, 40), Qt::SolidLine, 6, 10, 0);
             frame(p, QColor(120, 40, 40), Qt::SolidLine, 3, 24, 0);
         }},
        {"Borders", "dotted frame", Format::Pdf, "Dotted frame, border, dots",
         [](QPainter& p) { frame(p, QColor(30, 120, 60), Qt::DotLine, 6, 12, 20); }},
        {"Borders", "rounded frame", Format::Pdf, "Rounded frame, border, corners",
         [](QPainter& p) { frame(p, QColor(200, 120, 20), Qt::SolidLine, 10, 14, 40); }},
        {"Borders", "dashed frame", Format::Pdf, "Dashed frame, border, dashes",
         [](QPainter& p) { frame(p, QColor(80, 80, 80), Qt::DashLine, 5, 10, 10); }},
        {"Borders", "corner ornament", Format::Pdf, "Corner ornament, border, decoration",
         [](QPainter& p) {
             frame(p, QColor(140, 100, 30), Qt::SolidLine, 3, 20, 0);
             fill(p, QColor(220, 170, 60));
             // The stars sit on the corners of the frame, whose inset is also 20, and are drawn
             // later to hide them. A radius of 18 leaves the outer tips 2 units from the box edge,
             // just room for the outer half of the 4-wide outline. A larger star would be cut off.
             for (QPointF c : {QPointF(20, 20), QPointF(180, 20), QPointF(20, 180), QPointF(180, 180)})
                 p.drawPolygon(star(4, c, 18, 6));
         }},
        // Business & Office
        {"Business & Office", "briefcase", Format::Pdf, "Briefcase, business, bag, office",
         [](QPainter& p) {
             fill(p, QColor(120, 80, 40));
             p.drawRoundedRect(QRectF(30, 65, 140, 95), 10, 10);
             line(p, QColor(70, 40, 20), 8);
             p.drawRoundedRect(QRectF(75, 40, 50, 28), 6, 6);
         }},
        {"Business & Office", "bar chart", Format::Pdf, "Bar chart, graph, statistics, office",
         [](QPainter& p) {
             const QColor colours[] = {QColor(60, 120, 200), QColor(80, 170, 90), QColor(230, 140, 40),
                                       QColor(200, 60, 60)};
             // Each bar is 30 units taller than the one before it. Its top is moved up by the same
             // height, so the lower edges stay level at 160. The last bar has x = 144, top 40 and
             // height 120. The axis at 165 leaves a narrow gap below the outlines.
             for (int i = 0; i < 4; ++i) {
                 fill(p, colours[i]);
                 p.drawRect(QRectF(30 + i * 38, 160 - (i + 1) * 30, 28, (i + 1) * 30));
             }
             line(p, Qt::black, 4);
             p.drawLine(QPointF(20, 165), QPointF(185, 165));
         }},
        {"Business & Office", "pie chart", Format::Pdf, "Pie chart, graph, share, office",
         [](QPainter& p) {
             // The three slices share this rectangle, and each one starts where the one before it
             // ended: 0, 200 and 300 degrees. The spans of 200, 100 and 60 add up to 360, so
             // changing one slice means changing the next start and another span as well.
             const QRectF r(30, 30, 140, 140);
             fill(p, QColor(60, 120, 200));
             p.drawPie(r, 0, 200 * 16);
             fill(p, QColor(230, 140, 40));
             p.drawPie(r, 200 * 16, 100 * 16);
             fill(p, QColor(80, 170, 90));
             p.drawPie(r, 300 * 16, 60 * 16);
         }},
        {"Business & Office", "envelope", Format::Pdf, "Envelope, letter, mail, office",
         [](QPainter& p) {
             fill(p, QColor(245, 235, 200));
             p.drawRect(QRectF(25, 55, 150, 95));
             line(p, QColor(150, 120, 60), 4);
             p.drawPolyline(QPolygonF({{25, 55}, {100, 110}, {175, 55}}));
         }},
        {"Business & Office", "pencil", Format::Pdf, "Pencil, write, draw, office",
         [](QPainter& p) {
             // Moving the origin to the middle first lets the pencil be drawn lying flat round (0,
             // 0) and then tilted. Positive angles turn clockwise on the page, so -45 points the
             // tip, at x = 70, up to the right, to about (149, 51). Nothing is restored, because
             // the painter ends with this picture.
             p.translate(100, 100);
             p.rotate(-45);
             fill(p, QColor(250, 200, 40));
             p.drawRect(QRectF(-60, -12, 100, 24));
             fill(p, QColor(240, 210, 170));
             p.drawPolygon(QPolygonF({{40, -12}, {70, 0}, {40, 12}}));
             fill(p, QColor(230, 120, 140));
             p.drawRect(QRectF(-78, -12, 18, 24));
         }},
        {"Business & Office", "calculator", Format::Pdf, "Calculator, numbers, sum, office",
         [](QPainter& p) {
             fill(p, QColor(90, 90, 100));
             p.drawRoundedRect(QRectF(50, 25, 100, 150), 10, 10);
             fill(p, QColor(180, 220, 180));
             p.drawRect(QRectF(62, 38, 76, 30));
             fill(p, QColor(220, 220, 220));
             // Three by three keys, 27 units apart across and 30 down. The last one ends at x =
             // 136 and y = 162, inside the case, which reaches 150 and 175.
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRect(QRectF(62 + c * 27, 80 + r * 30, 20, 22));
         }},
        // Food
        {"Food", "apple", Format::Pdf, "Apple, fruit, red, food",
         [](QPainter& p) {
             fill(p, QColor(210, 40, 40));
             p.drawEllipse(QRectF(40, 55, 120, 115));
             fill(p, QColor(60, 150, 50));
             p.drawEllipse(QRectF(100, 30, 40, 22));
             line(p, QColor(90, 60, 30), 6);
             p.drawLine(QPointF(100, 60), QPointF(96, 35));
         }},
        {"Food", "cherry", Format::Png, "Cherry, fruit, sweet, food",
         [](QPainter& p) {
             // Stalks first, so that the fruits drawn afterwards cover their lower ends. Both
             // stalks start from the same point at the top.
             line(p, QColor(60, 120, 40), 5);
             p.drawLine(QPointF(70, 130), QPointF(110, 40));
             p.drawLine(QPointF(135, 135), QPointF(110, 40));
             fill(p, QColor(180, 20, 40));
             p.drawEllipse(QPointF(70, 140), 28, 28);
             p.drawEllipse(QPointF(135, 145), 28, 28);
         }},
        {"Food", "pizza", Format::Pdf, "Pizza, slice, cheese, food",
         [](QPainter& p) {
             fill(p, QColor(240, 190, 80));
             p.drawPolygon(QPolygonF({{100, 175}, {35, 40}, {165, 40}}));
             fill(p, QColor(200, 50, 40));
             for (QPointF c : {QPointF(85, 70), QPointF(120, 75), QPointF(100, 115)})
                 p.drawEllipse(c, 11, 11);
         }},
        {"Food", "cupcake", Format::Pdf, "Cupcake, cake, sweet, food",
         [](QPainter& p) {
             fill(p, QColor(200, 140, 90));
             p.drawPolygon(QPolygonF({{55, 110}, {145, 110}, {130, 170}, {70, 170}}));
             fill(p, QColor(250, 170, 200));
             p.drawEllipse(QRectF(45, 60, 110, 65));
             fill(p, QColor(200, 30, 50));
             p.drawEllipse(QPointF(100, 55), 12, 12);
         }},
        {"Food", "coffee", Format::Pdf, "Coffee, cup, drink, food",
         [](QPainter& p) {
             fill(p, QColor(240, 240, 240));
             p.drawRoundedRect(QRectF(45, 70, 90, 95), 12, 12);
             line(p, QColor(140, 140, 140), 8);
             p.drawEllipse(QRectF(125, 90, 35, 45));
             line(p, QColor(150, 110, 80), 4);
             // A start of 90 and a span of 180 degrees run from the top through the left side to
             // the bottom, so each wisp of steam is the left half of a narrow ellipse.
             p.drawArc(QRectF(70, 25, 20, 40), 90 * 16, 180 * 16);
             p.drawArc(QRectF(95, 25, 20, 40), 90 * 16, 180 * 16);
         }},
        {"Food", "lemon", Format::Pdf, "Lemon, fruit, sour, food",
         [](QPainter& p) {
             fill(p, QColor(250, 220, 50));
             p.drawEllipse(QRectF(30, 60, 140, 90));
             p.drawEllipse(QPointF(32, 105), 8, 8);
             p.drawEllipse(QPointF(168, 105), 8, 8);
         }},
        // Holidays & Celebrations
        {"Holidays & Celebrations", "balloon", Format::Png, "Balloon, party, birthday, celebration",
         [](QPainter& p) {
             line(p, QColor(100, 100, 100), 3);
             p.drawLine(QPointF(100, 130), QPointF(110, 190));
             fill(p, QColor(230, 60, 90));
             p.drawEllipse(QRectF(55, 20, 90, 110));
         }},
        {"Holidays & Celebrations", "gift", Format::Pdf, "Gift, present, ribbon, celebration",
         [](QPainter& p) {
             fill(p, QColor(60, 140, 220));
             p.drawRect(QRectF(40, 75, 120, 95));
             fill(p, QColor(240, 60, 60));
             p.drawRect(QRectF(92, 75, 16, 95));
             p.drawRect(QRectF(40, 110, 120, 16));
             p.drawEllipse(QRectF(70, 45, 30, 30));
             p.drawEllipse(QRectF(100, 45, 30, 30));
         }},
        {"Holidays & Celebrations", "star", Format::Pdf, "Star, shine, christmas, celebration",
         [](QPainter& p) {
             fill(p, QColor(250, 200, 30));
             p.drawPolygon(star(5, QPointF(100, 105), 85, 35));
         }},
        {"Holidays & Celebrations", "party hat", Format::Pdf, "Party hat, birthday, fun, celebration",
         [](QPainter& p) {
             fill(p, QColor(140, 80, 200));
             p.drawPolygon(QPolygonF({{100, 30}, {150, 170}, {50, 170}}));
             fill(p, QColor(250, 220, 60));
             p.drawEllipse(QPointF(100, 28), 14, 14);
         }},
        {"Holidays & Celebrations", "candle", Format::Pdf, "Candle, flame, light, celebration",
         [](QPainter& p) {
             fill(p, QColor(240, 240, 220));
             p.drawRect(QRectF(80, 80, 40, 100));
             fill(p, QColor(250, 150, 30));
             p.drawEllipse(QRectF(88, 35, 24, 42));
         }},
        {"Holidays & Celebrations", "heart", Format::Pdf, "Heart, love, valentine, celebration",
         [](QPainter& p) {
             QPainterPath path;
             // Starts at the lower tip, climbs the left side to the notch at (100, 70) and comes
             // down the right side to the tip again. The control points of the second curve mirror
             // those of the first about x = 100, so an edit on one side needs the same edit on the
             // other to keep the heart even.
             path.moveTo(100, 170);
             path.cubicTo(20, 110, 30, 40, 100, 70);
             path.cubicTo(170, 40, 180, 110, 100, 170);
             fill(p, QColor(220, 30, 60));
             p.drawPath(path);
         }},
        // Nature
        {"Nature", "sun", Format::Png, "Sun, sunshine, sky, nature",
         [](QPainter& p) {
             line(p, QColor(240, 160, 20), 8);
             // Twelve rays 30 degrees apart, from 60 to 88 units off the centre. With its round
             // cap a ray begins at 56, and the disc with its outline ends at 52, which leaves a
             // ring of background between the two.
             for (int i = 0; i < 12; ++i) {
                 const double a = i * std::numbers::pi / 6;
                 p.drawLine(QPointF(100 + 60 * std::cos(a), 100 + 60 * std::sin(a)),
                            QPointF(100 + 88 * std::cos(a), 100 + 88 * std::sin(a)));
             }
             fill(p, QColor(250, 210, 40));
             p.drawEllipse(QPointF(100, 100), 50, 50);
         }},
        {"Nature", "tree", Format::Pdf, "Tree, forest, wood, nature",
         [](QPainter& p) {
             fill(p, QColor(120, 80, 40));
             p.drawRect(QRectF(88, 120, 24, 65));
             fill(p, QColor(50, 150, 60));
             p.drawEllipse(QRectF(40, 25, 120, 110));
         }},
        {"Nature", "mountain", Format::Pdf, "Mountain, peak, snow, nature",
         [](QPainter& p) {
             fill(p, QColor(110, 110, 130));
             p.drawPolygon(QPolygonF({{10, 175}, {85, 45}, {160, 175}}));
             p.drawPolygon(QPolygonF({{90, 175}, {145, 85}, {195, 175}}));
             fill(p, QColor(250, 250, 250));
             // The base of the snow follows the flanks of the first peak. At y = 80 they are 75 *
             // 35 / 130, about 20 units, from its axis at x = 85, so the white runs from 65 to
             // 105. Moving the peak means working this out again.
             p.drawPolygon(QPolygonF({{85, 45}, {105, 80}, {65, 80}}));
         }},
        {"Nature", "flower", Format::Hpi, "Flower, blossom, petals, nature",
         [](QPainter& p) {
             fill(p, QColor(240, 100, 150));
             // Six petals 60 degrees apart. Their centres lie 45 from the middle with a radius of
             // 32, so neighbours overlap and each one covers part of the one before. The disc
             // drawn afterwards hides the place where they crowd together.
             for (int i = 0; i < 6; ++i) {
                 const double a = i * std::numbers::pi / 3;
                 p.drawEllipse(QPointF(100 + 45 * std::cos(a), 100 + 45 * std::sin(a)), 32, 32);
             }
             fill(p, QColor(250, 210, 50));
             p.drawEllipse(QPointF(100, 100), 28, 28);
         }},
        {"Nature", "cloud", Format::Pdf, "Cloud, weather, sky, nature",
         [](QPainter& p) {
             fill(p, QColor(200, 215, 235));
             p.drawEllipse(QRectF(25, 85, 80, 65));
             p.drawEllipse(QRectF(65, 55, 85, 85));
             p.drawEllipse(QRectF(115, 85, 65, 60));
         }},
        {"Nature", "leaf", Format::Pdf, "Leaf, green, autumn, nature",
         [](QPainter& p) {
             QPainterPath path;
             path.moveTo(30, 170);
             path.cubicTo(30, 60, 110, 30, 175, 25);
             path.cubicTo(170, 100, 130, 170, 30, 170);
             fill(p, QColor(90, 170, 60));
             p.drawPath(path);
             line(p, QColor(40, 100, 30), 4);
             p.drawLine(QPointF(30, 170), QPointF(140, 60));
         }},
        // Symbols
        {"Symbols", "check mark", Format::Png, "Check mark, tick, yes, symbol",
         [](QPainter& p) {
             line(p, QColor(40, 160, 60), 26);
             p.drawPolyline(QPolygonF({{35, 105}, {80, 150}, {165, 50}}));
         }},
        {"Symbols", "arrow", Format::Pdf, "Arrow, direction, right, symbol",
         [](QPainter& p) {
             fill(p, QColor(50, 100, 200));
             p.drawPolygon(QPolygonF({{20, 80}, {110, 80}, {110, 45}, {180, 100}, {110, 155}, {110, 120}, {20, 120}}));
         }},
        {"Symbols", "plus", Format::Pdf, "Plus, add, cross, symbol",
         [](QPainter& p) {
             fill(p, QColor(220, 60, 60));
             p.drawPolygon(QPolygonF({{80, 25}, {120, 25}, {120, 80}, {175, 80}, {175, 120}, {120, 120},
                                      {120, 175}, {80, 175}, {80, 120}, {25, 120}, {25, 80}, {80, 80}}));
         }},
        {"Symbols", "question", Format::Pdf, "Question mark, help, ask, symbol",
         [](QPainter& p) {
             line(p, QColor(90, 60, 170), 22);
             // Begins 60 degrees below three o'clock and sweeps 240 degrees over the top to the
             // left side. It starts near (122, 100), and the stem drawn next begins at (110, 103);
             // the 22-wide pen makes the two strokes overlap into one.
             p.drawArc(QRectF(55, 25, 90, 80), -60 * 16, 240 * 16);
             p.drawLine(QPointF(110, 103), QPointF(100, 130));
             p.setBrush(QColor(90, 60, 170));
             // The pen of 22 is still set and adds 11 all round, so the dot comes out with a
             // radius of 17, not 6.
             p.drawEllipse(QPointF(100, 168), 6, 6);
         }},
        {"Symbols", "exclamation", Format::Pdf, "Exclamation mark, warning, attention, symbol",
         [](QPainter& p) {
             fill(p, QColor(250, 200, 30));
             p.drawPolygon(regular(3, QPointF(100, 115), 90));
             line(p, Qt::black, 16);
             p.drawLine(QPointF(100, 70), QPointF(100, 125));
             // A point drawn with a round-capped pen is a filled disc as wide as the pen, here 16.
             // No brush is needed for it.
             p.drawPoint(QPointF(100, 155));
         }},
        {"Symbols", "hexagram", Format::Pdf, "Hexagram, star, six, symbol",
         [](QPainter& p) {
             fill(p, QColor(40, 120, 180));
             // Edges of a six-pointed star line up as two crossed triangles when the inner radius
             // is the outer one divided by the square root of three, 49.1 for 85. The 48 used here
             // comes close to that.
             p.drawPolygon(star(6, QPointF(100, 100), 85, 48));
         }},
        // Transportation
        {"Transportation", "car", Format::Png, "Car, auto, road, transportation",
         [](QPainter& p) {
             fill(p, QColor(200, 40, 40));
             // The cabin goes first. The body, whose top is at 120 - 45 = 75, then covers its
             // lower part from 75 to 100, so the two read as one car.
             p.drawRoundedRect(QRectF(60, 60, 80, 40), 10, 10);
             wheelsAndBody(p, QColor(200, 40, 40), 160, 45);
         }},
        {"Transportation", "bus", Format::Pdf, "Bus, coach, travel, transportation",
         [](QPainter& p) {
             wheelsAndBody(p, QColor(250, 190, 30), 170, 85);
             fill(p, QColor(180, 220, 250));
             // Windows start at 25, 63, 101 and 139, the last ending at 167. The body of length
             // 170 runs from 15 to 185, so the row stays inside it.
             for (int i = 0; i < 4; ++i)
                 p.drawRect(QRectF(25 + i * 38, 45, 28, 28));
         }},
        {"Transportation", "bicycle", Format::Pdf, "Bicycle, bike, cycling, transportation",
         [](QPainter& p) {
             line(p, QColor(40, 40, 40), 6);
             p.drawEllipse(QPointF(55, 130), 35, 35);
             p.drawEllipse(QPointF(145, 130), 35, 35);
             line(p, QColor(30, 120, 200), 7);
             p.drawPolyline(QPolygonF({{55, 130}, {90, 75}, {135, 75}, {145, 130}}));
             p.drawLine(QPointF(90, 75), QPointF(100, 130));
             p.drawLine(QPointF(100, 130), QPointF(135, 75));
         }},
        {"Transportation", "sailboat", Format::Pdf, "Sailboat, boat, sea, transportation",
         [](QPainter& p) {
             fill(p, QColor(240, 240, 240));
             p.drawPolygon(QPolygonF({{100, 20}, {100, 130}, {40, 130}}));
             p.drawPolygon(QPolygonF({{108, 40}, {108, 130}, {160, 130}}));
             fill(p, QColor(140, 80, 40));
             p.drawPolygon(QPolygonF({{30, 140}, {170, 140}, {150, 170}, {50, 170}}));
         }},
        {"Transportation", "rocket", Format::Pdf, "Rocket, space, launch, transportation",
         [](QPainter& p) {
             fill(p, QColor(220, 220, 230));
             p.drawEllipse(QRectF(75, 20, 50, 150));
             fill(p, QColor(220, 50, 50));
             p.drawPolygon(QPolygonF({{78, 120}, {50, 175}, {85, 160}}));
             p.drawPolygon(QPolygonF({{122, 120}, {150, 175}, {115, 160}}));
             fill(p, QColor(80, 160, 230));
             p.drawEllipse(QPointF(100, 75), 14, 14);
         }},
        {"Transportation", "airplane", Format::Pdf, "Airplane, plane, flight, transportation",
         [](QPainter& p) {
             fill(p, QColor(90, 140, 200));
             p.drawRoundedRect(QRectF(20, 88, 160, 24), 12, 12);
             p.drawPolygon(QPolygonF({{85, 92}, {120, 92}, {90, 30}, {75, 30}}));
             p.drawPolygon(QPolygonF({{85, 108}, {120, 108}, {90, 170}, {75, 170}}));
             p.drawPolygon(QPolygonF({{25, 92}, {45, 92}, {30, 60}, {20, 60}}));
         }},
    };
}

// Builds a heart round a centre from two mirrored curves, all offsets being fractions of the size.
// The size is close to the finished width: the curve reaches about 0.49 of it to either side. It
// extends from 0.43 above the centre to the tip 0.45 below. For size 150 at (100, 100) the tip is
// at y = 167.5 and the notch at 62.5. The path ends where it began, so it needs no closing.
QPainterPath heartPath(QPointF centre, double size)
{
    QPainterPath path;
    const double x = centre.x(), y = centre.y(), s = size;
    path.moveTo(x, y + s * 0.45);
    path.cubicTo(x - s * 0.9, y - s * 0.1, x - s * 0.35, y - s * 0.75, x, y - s * 0.25);
    path.cubicTo(x + s * 0.35, y - s * 0.75, x + s * 0.9, y - s * 0.1, x, y + s * 0.45);
    return path;
}

// Stands a house on the ground line y = 180 and centres it across the box. A width of 120 and
// height of 90 put the walls at 40 to 160 and 90 to 180, the ridge at y = 30 and the eaves at 25
// and 175. The roof is a fixed 60 high, so a height above 120 would push the ridge out of the box.
// Windows are left to the caller.
void house(QPainter& p, const QColor& wall, const QColor& roof, double width, double height)
{
    const double x = (kBox - width) / 2;
    fill(p, wall);
    p.drawRect(QRectF(x, 180 - height, width, height));
    fill(p, roof);
    p.drawPolygon(QPolygonF({{x - 15, 180 - height}, {100, 180 - height - 60}, {x + width + 15, 180 - height}}));
    fill(p, QColor(130, 80, 40));
    // The door is a fixed 24 wide in the middle of the box and takes 55 percent of the wall, 49.5
    // units for a wall of 90. It stands on the same ground line as the walls.
    p.drawRect(QRectF(88, 180 - height * 0.55, 24, height * 0.55));
}

// Draws the receiver at fixed places in the box, so the colour is all a caller can choose. One
// curve makes the outer back, another the inner side, and the straight pieces between them form
// the two ends. Closing the path adds the last short edge, which the outline would otherwise lack.
void handset(QPainter& p, const QColor& colour)
{
    QPainterPath path;
    path.moveTo(45, 40);
    path.cubicTo(20, 70, 70, 160, 150, 170);
    path.lineTo(170, 140);
    path.lineTo(135, 115);
    path.lineTo(118, 132);
    path.cubicTo(95, 120, 80, 100, 72, 82);
    path.lineTo(88, 66);
    path.lineTo(65, 30);
    path.closeSubpath();
    fill(p, colour);
    p.drawPath(path);
}

void ball(QPainter& p, const QColor& colour, const QColor& seam)
{
    fill(p, colour);
    p.drawEllipse(QPointF(100, 100), 75, 75);
    line(p, seam, 5);
    p.drawLine(QPointF(25, 100), QPointF(175, 100));
    // A span of 360 degrees draws a whole ellipse. It is as tall as the ball, from 25 to 175, so
    // its top and bottom touch the rim and it reads as two curved seams.
    p.drawArc(QRectF(60, 25, 80, 150), 0, 360 * 16);
}

// Paints with whatever pen and brush are set, so the caller has to call fill first. That way
// several notes and the beam joining them share one colour. The stem is 7 wide, begins 14 to the
// right of the head's centre and rises by the given length; a beam has to start from those
// numbers.
void note(QPainter& p, QPointF head, double stem)
{
    p.save();
    p.translate(head);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 20, 14);
    // Drops the tilt of the head again. Without this the stem would lean by the same 20 degrees
    // and end somewhere else than the callers' beams expect.
    p.restore();
    p.drawRect(QRectF(head.x() + 14, head.y() - stem, 7, stem));
}

// Draws one of the four card suits, chosen by comparing the text. Just "heart", "diamond" and
// "club" are looked for; whatever else is passed falls through to the spade, so a misspelt name
// shows up as a spade and not as an error.
void suit(QPainter& p, const char* kind, const QColor& colour)
{
    fill(p, colour);
    const QPointF c(100, 100);
    if (std::strcmp(kind, "heart") == 0) {
        p.drawPath(heartPath(c, 150));
    } else if (std::strcmp(kind, "diamond") == 0) {
        p.drawPolygon(QPolygonF({{100, 20}, {160, 100}, {100, 180}, {40, 100}}));
    } else if (std::strcmp(kind, "club") == 0) {
        for (QPointF at : {QPointF(100, 60), QPointF(65, 110), QPointF(135, 110)})
            p.drawEllipse(at, 34, 34);
        p.drawPolygon(QPolygonF({{100, 100}, {125, 180}, {75, 180}}));
    } else {
        QPainterPath spade = heartPath(QPointF(100, 90), 150);
        // A spade is the heart upside down. Moving by (200, 190) and turning half a circle sends a
        // point (x, y) to (200 - x, 190 - y), so the heart centred at (100, 90) lands on (100,
        // 100) and its tip goes from y = 157.5 up to 32.5. The stalk follows after the restore, as
        // it has to stand upright.
        p.save();
        p.translate(200, 190);
        p.rotate(180);
        p.drawPath(spade);
        p.restore();
        p.drawPolygon(QPolygonF({{100, 110}, {125, 185}, {75, 185}}));
    }
}

// Draws an upright leaf round the origin, its tip at y = -85 and its stalk reaching down to 90,
// and turns the whole by the given degrees, clockwise when positive. Both edges run between the
// same two points with mirrored control points. The saved state is put back, so a caller can go on
// drawing unturned.
void leafShape(QPainter& p, const QColor& colour, double turn)
{
    p.save();
    p.translate(100, 100);
    p.rotate(turn);
    QPainterPath path;
    path.moveTo(0, 80);
    path.cubicTo(-70, 20, -40, -60, 0, -85);
    path.cubicTo(40, -60, 70, 20, 0, 80);
    fill(p, colour);
    p.drawPath(path);
    line(p, colour.darker(170), 4);
    p.drawLine(QPointF(0, 90), QPointF(0, -60));
    p.restore();
}

// Draws a pole and a cloth, then either bands or a disc on the cloth. The pole is 8 wide round x =
// 40, so its right edge is at 44, exactly where the cloth begins. The first colour is the ground
// and the second the pattern.
void flag(QPainter& p, const QColor& a, const QColor& b, bool stripes)
{
    line(p, QColor(90, 70, 50), 8);
    p.drawLine(QPointF(40, 20), QPointF(40, 185));
    fill(p, a);
    p.drawRect(QRectF(44, 30, 130, 85));
    // No outline for the pattern: the bands would otherwise each get a border and look like
    // separate bars.
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    if (stripes) {
        // Bands 14 high with 28 from one to the next, at y = 44, 72 and 100. The ground shows
        // through in between, which makes six equal stripes in alternating colours over the
        // cloth's height of 85.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(44, 30 + 14 + i * 28, 130, 14));
    } else {
        p.drawEllipse(QPointF(109, 72), 24, 24);
    }
}

// The pictures beyond the first set: everyday things, places, sports, music
// and signs, so that the words people look for on a card find something.
std::vector<Picture> everydayPictures()
{
    // These rows are joined on after those of pictures(). A category used in both lists, such as
    // "Food" or "Nature", gets one index in which the entries from here come last.
    return {
        // House & Home
        {"House & Home", "house", Format::Pdf, "House, home, building, property",
         [](QPainter& p) {
             house(p, QColor(240, 220, 170), QColor(190, 60, 50), 120, 90);
             fill(p, QColor(170, 210, 240));
             p.drawRect(QRectF(55, 110, 24, 24));
             p.drawRect(QRectF(121, 110, 24, 24));
         }},
        {"House & Home", "cottage", Format::Pdf, "Cottage, house, home, country",
         [](QPainter& p) {
             house(p, QColor(250, 245, 230), QColor(120, 90, 60), 100, 70);
             fill(p, QColor(150, 150, 150));
             // The chimney is drawn over the roof and not behind it. At x = 125 the roof slope is
             // at y = 73, so the part from 55 to 73 stands free and the rest lies on the roof.
             p.drawRect(QRectF(125, 55, 16, 40));
         }},
        {"House & Home", "apartment", Format::Pdf, "Apartment building, house, city, flat",
         [](QPainter& p) {
             fill(p, QColor(180, 170, 160));
             p.drawRect(QRectF(50, 20, 100, 165));
             fill(p, QColor(250, 230, 140));
             // Five rows of three windows, 30 apart both ways. The last one ends at x = 138 and y
             // = 168, within the walls that reach 150 and 185.
             for (int r = 0; r < 5; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRect(QRectF(60 + c * 30, 30 + r * 30, 18, 18));
         }},
        {"House & Home", "door", Format::Pdf, "Door, entrance, home, open",
         [](QPainter& p) {
             fill(p, QColor(150, 90, 50));
             p.drawRoundedRect(QRectF(60, 20, 80, 165), 8, 8);
             fill(p, QColor(240, 200, 60));
             p.drawEllipse(QPointF(125, 105), 7, 7);
         }},
        {"House & Home", "key", Format::Pdf, "Key, lock, home, security",
         [](QPainter& p) {
             line(p, QColor(200, 160, 40), 14);
             p.drawEllipse(QPointF(60, 100), 30, 30);
             p.drawLine(QPointF(90, 100), QPointF(175, 100));
             p.drawLine(QPointF(150, 100), QPointF(150, 125));
             p.drawLine(QPointF(170, 100), QPointF(170, 120));
         }},
        {"House & Home", "lamp", Format::Pdf, "Lamp, light, home, furniture",
         [](QPainter& p) {
             fill(p, QColor(250, 220, 120));
             p.drawPolygon(QPolygonF({{70, 30}, {130, 30}, {155, 95}, {45, 95}}));
             line(p, QColor(80, 80, 80), 8);
             p.drawLine(QPointF(100, 95), QPointF(100, 170));
             p.drawLine(QPointF(65, 175), QPointF(135, 175));
         }},
        {"House & Home", "sofa", Format::Pdf, "Sofa, couch, home, furniture",
         [](QPainter& p) {
             fill(p, QColor(90, 130, 180));
             p.drawRoundedRect(QRectF(35, 60, 130, 60), 14, 14);
             p.drawRoundedRect(QRectF(20, 95, 160, 50), 14, 14);
             line(p, QColor(60, 60, 60), 8);
             p.drawLine(QPointF(40, 145), QPointF(40, 165));
             p.drawLine(QPointF(160, 145), QPointF(160, 165));
         }},
        {"House & Home", "chair", Format::Pdf, "Chair, seat, home, furniture",
         [](QPainter& p) {
             line(p, QColor(140, 90, 50), 10);
             p.drawLine(QPointF(65, 30), QPointF(65, 175));
             p.drawLine(QPointF(65, 110), QPointF(135, 110));
             p.drawLine(QPointF(135, 110), QPointF(135, 175));
             p.drawLine(QPointF(65, 40), QPointF(110, 40));
         }},
        {"House & Home", "bed", Format::Pdf, "Bed, sleep, home, bedroom",
         [](QPainter& p) {
             fill(p, QColor(130, 90, 60));
             p.drawRect(QRectF(25, 70, 16, 100));
             p.drawRect(QRectF(25, 130, 155, 20));
             fill(p, QColor(230, 230, 250));
             p.drawRoundedRect(QRectF(41, 100, 139, 30), 8, 8);
             fill(p, QColor(250, 250, 250));
             p.drawRoundedRect(QRectF(45, 85, 40, 20), 8, 8);
         }},
        {"House & Home", "clock", Format::Pdf, "Clock, time, hour, watch",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 245));
             p.drawEllipse(QPointF(100, 100), 75, 75);
             line(p, QColor(40, 40, 40), 7);
             p.drawLine(QPointF(100, 100), QPointF(100, 50));
             p.drawLine(QPointF(100, 100), QPointF(135, 115));
         }},
        {"House & Home", "teapot", Format::Pdf, "Teapot, tea, kitchen, drink",
         [](QPainter& p) {
             fill(p, QColor(90, 160, 150));
             p.drawEllipse(QRectF(50, 70, 100, 90));
             p.drawPolygon(QPolygonF({{145, 110}, {185, 80}, {180, 95}, {150, 130}}));
             line(p, QColor(60, 110, 100), 8);
             p.drawArc(QRectF(20, 85, 50, 50), 90 * 16, 180 * 16);
             fill(p, QColor(60, 110, 100));
             p.drawEllipse(QPointF(100, 65), 12, 8);
         }},
        {"House & Home", "tools", Format::Pdf, "Hammer, tool, repair, build",
         [](QPainter& p) {
             line(p, QColor(150, 100, 50), 14);
             p.drawLine(QPointF(60, 170), QPointF(125, 70));
             fill(p, QColor(120, 120, 130));
             p.save();
             p.translate(130, 60);
             // The handle rises 100 units over 65 across, a lean of atan(0.65), about 33 degrees
             // from upright. Turning the head by the same angle sets it square across the handle,
             // so the two numbers belong together.
             p.rotate(33);
             p.drawRoundedRect(QRectF(-45, -16, 90, 32), 5, 5);
             p.restore();
         }},
        // Computers and phones
        {"Computers", "telephone", Format::Pdf, "Telephone, phone, call, contact",
         [](QPainter& p) { handset(p, QColor(40, 120, 200)); }},
        {"Computers", "old phone", Format::Pdf, "Desk phone, phone, telephone, office",
         [](QPainter& p) {
             fill(p, QColor(200, 50, 50));
             p.drawRoundedRect(QRectF(40, 90, 120, 80), 18, 18);
             p.drawRoundedRect(QRectF(30, 45, 140, 30), 14, 14);
             fill(p, QColor(250, 250, 250));
             p.drawEllipse(QPointF(100, 130), 25, 25);
         }},
        {"Computers", "mobile phone", Format::Pdf, "Mobile phone, phone, cell, smartphone",
         [](QPainter& p) {
             fill(p, QColor(40, 40, 50));
             p.drawRoundedRect(QRectF(60, 15, 80, 170), 14, 14);
             fill(p, QColor(120, 190, 240));
             p.drawRect(QRectF(70, 35, 60, 120));
             p.setBrush(QColor(200, 200, 200));
             p.drawEllipse(QPointF(100, 170), 6, 6);
         }},
        {"Computers", "monitor", Format::Pdf, "Computer monitor, computer, screen, display",
         [](QPainter& p) {
             fill(p, QColor(60, 60, 70));
             p.drawRoundedRect(QRectF(20, 30, 160, 110), 8, 8);
             fill(p, QColor(100, 170, 230));
             p.drawRect(QRectF(32, 42, 136, 86));
             fill(p, QColor(60, 60, 70));
             p.drawRect(QRectF(88, 140, 24, 25));
             p.drawRect(QRectF(60, 162, 80, 10));
         }},
        {"Computers", "laptop", Format::Pdf, "Laptop, computer, notebook, work",
         [](QPainter& p) {
             fill(p, QColor(170, 170, 180));
             p.drawRoundedRect(QRectF(40, 40, 120, 85), 6, 6);
             fill(p, QColor(60, 110, 170));
             p.drawRect(QRectF(50, 50, 100, 65));
             fill(p, QColor(150, 150, 160));
             p.drawPolygon(QPolygonF({{30, 130}, {170, 130}, {185, 155}, {15, 155}}));
         }},
        {"Computers", "computer mouse", Format::Pdf, "Computer mouse, computer, click, pointer",
         [](QPainter& p) {
             fill(p, QColor(230, 230, 235));
             p.drawRoundedRect(QRectF(60, 40, 80, 130), 40, 40);
             line(p, QColor(120, 120, 130), 4);
             p.drawLine(QPointF(100, 40), QPointF(100, 90));
             p.drawLine(QPointF(60, 90), QPointF(140, 90));
         }},
        {"Computers", "at sign", Format::Pdf, "At sign, email, mail, internet",
         [](QPainter& p) {
             line(p, QColor(40, 110, 190), 16);
             p.drawEllipse(QPointF(100, 100), 28, 28);
             // Three hundred degrees counter-clockwise from three o'clock leave the ring open at
             // the lower right. The small arc two lines below fills that corner, running from the
             // tail at (128, 120) underneath to (170, 120).
             p.drawArc(QRectF(30, 30, 140, 140), 0, 300 * 16);
             p.drawLine(QPointF(128, 100), QPointF(128, 120));
             p.drawArc(QRectF(128, 95, 42, 50), 180 * 16, 180 * 16);
         }},
        {"Computers", "email", Format::Png, "Email, mail, message, letter",
         [](QPainter& p) {
             fill(p, QColor(80, 150, 230));
             p.drawRoundedRect(QRectF(25, 50, 150, 100), 10, 10);
             line(p, Qt::white, 8);
             p.drawPolyline(QPolygonF({{30, 58}, {100, 110}, {170, 58}}));
         }},
        {"Computers", "wifi", Format::Pdf, "Wireless signal, wifi, internet, network",
         [](QPainter& p) {
             line(p, QColor(50, 130, 90), 14);
             // Three quarter arcs from 45 to 135 degrees round the common centre (100, 150), with
             // radii of 35, 70 and 105. The count starts at 1 because a radius of 0 would draw
             // nothing.
             for (int i = 1; i <= 3; ++i)
                 p.drawArc(QRectF(100 - 35 * i, 150 - 35 * i, 70 * i, 70 * i), 45 * 16, 90 * 16);
             p.setBrush(QColor(50, 130, 90));
             p.drawEllipse(QPointF(100, 155), 8, 8);
         }},
        {"Computers", "printer", Format::Pdf, "Printer, print, paper, office",
         [](QPainter& p) {
             // Sheet, case, sheet: the case hides the lower edge of the paper going in, and the
             // printed page drawn last lies in front of the case.
             fill(p, QColor(250, 250, 250));
             p.drawRect(QRectF(60, 25, 80, 50));
             fill(p, QColor(110, 110, 120));
             p.drawRoundedRect(QRectF(25, 70, 150, 70), 10, 10);
             fill(p, QColor(250, 250, 250));
             p.drawRect(QRectF(55, 120, 90, 55));
         }},
        {"Computers", "globe", Format::Pdf, "Globe, world, internet, web",
         [](QPainter& p) {
             fill(p, QColor(90, 160, 220));
             p.drawEllipse(QPointF(100, 100), 75, 75);
             line(p, QColor(30, 80, 140), 4);
             p.drawEllipse(QRectF(65, 25, 70, 150));
             p.drawLine(QPointF(25, 100), QPointF(175, 100));
             p.drawLine(QPointF(100, 25), QPointF(100, 175));
         }},
        // Business & Office
        {"Business & Office", "mailbox", Format::Pdf, "Mailbox, mail, post, letter",
         [](QPainter& p) {
             fill(p, QColor(60, 90, 160));
             p.drawRoundedRect(QRectF(40, 50, 120, 70), 30, 30);
             line(p, QColor(90, 70, 50), 12);
             p.drawLine(QPointF(100, 120), QPointF(100, 185));
             fill(p, QColor(220, 40, 40));
             p.drawRect(QRectF(140, 30, 8, 40));
         }},
        {"Business & Office", "postage stamp", Format::Pdf, "Postage stamp, mail, post, letter",
         [](QPainter& p) {
             fill(p, QColor(250, 245, 230));
             p.drawRect(QRectF(40, 30, 120, 140));
             fill(p, QColor(220, 90, 60));
             p.drawPath(heartPath(QPointF(100, 100), 90));
             line(p, QColor(200, 180, 150), 3);
             p.drawRect(QRectF(50, 40, 100, 120));
         }},
        {"Business & Office", "paper clip", Format::Pdf, "Paper clip, attach, office, paper",
         [](QPainter& p) {
             line(p, QColor(140, 140, 150), 9);
             p.drawRoundedRect(QRectF(70, 20, 60, 160), 30, 30);
             p.drawRoundedRect(QRectF(85, 45, 30, 110), 15, 15);
         }},
        {"Business & Office", "folder", Format::Pdf, "Folder, file, documents, office",
         [](QPainter& p) {
             fill(p, QColor(240, 190, 70));
             p.drawPolygon(QPolygonF({{25, 50}, {80, 50}, {95, 65}, {175, 65}, {175, 160}, {25, 160}}));
         }},
        {"Business & Office", "clipboard", Format::Pdf, "Clipboard, list, check, office",
         [](QPainter& p) {
             fill(p, QColor(170, 120, 70));
             p.drawRoundedRect(QRectF(45, 30, 110, 150), 8, 8);
             fill(p, QColor(250, 250, 250));
             p.drawRect(QRectF(57, 45, 86, 125));
             line(p, QColor(120, 120, 120), 5);
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(68, 70 + i * 25), QPointF(132, 70 + i * 25));
         }},
        {"Business & Office", "calendar", Format::Pdf, "Calendar, date, month, appointment",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 250));
             p.drawRect(QRectF(35, 45, 130, 125));
             fill(p, QColor(210, 60, 60));
             p.drawRect(QRectF(35, 45, 130, 30));
             // With the pen off the day boxes have no border, which keeps them apart at this size.
             // They are spaced 30 across and 26 down, from x = 47 to 153 and from y = 88 to 154,
             // below the red heading.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(150, 150, 160));
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 4; ++c)
                     p.drawRect(QRectF(47 + c * 30, 88 + r * 26, 16, 14));
         }},
        {"Business & Office", "business card", Format::Pdf, "Business card, card, contact, name",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 250));
             p.drawRoundedRect(QRectF(20, 50, 160, 100), 6, 6);
             fill(p, QColor(60, 110, 180));
             p.drawEllipse(QPointF(55, 90), 18, 18);
             line(p, QColor(100, 100, 110), 6);
             p.drawLine(QPointF(85, 80), QPointF(160, 80));
             p.drawLine(QPointF(85, 100), QPointF(140, 100));
             p.drawLine(QPointF(40, 130), QPointF(160, 130));
         }},
        {"Business & Office", "handshake", Format::Pdf, "Agreement, deal, partner, business",
         [](QPainter& p) {
             fill(p, QColor(230, 180, 140));
             p.drawRoundedRect(QRectF(30, 80, 90, 40), 18, 18);
             fill(p, QColor(200, 150, 110));
             p.drawRoundedRect(QRectF(80, 90, 90, 40), 18, 18);
             fill(p, QColor(60, 90, 150));
             p.drawRect(QRectF(10, 75, 25, 50));
             p.drawRect(QRectF(165, 85, 25, 50));
         }},
        {"Business & Office", "money", Format::Pdf, "Money, coin, dollar, finance",
         [](QPainter& p) {
             fill(p, QColor(240, 190, 40));
             p.drawEllipse(QPointF(100, 100), 70, 70);
             line(p, QColor(170, 120, 20), 10);
             // The two arcs make the S. The upper one goes from 30 degrees over the top and the
             // left side to its lowest point, (100, 100). The next one covers 210 to 450 degrees,
             // that is along the bottom and up the right side to its highest point, which is the
             // same (100, 100). Both must keep meeting there.
             p.drawArc(QRectF(75, 60, 50, 40), 30 * 16, 240 * 16);
             p.drawArc(QRectF(75, 100, 50, 40), 210 * 16, 240 * 16);
             p.drawLine(QPointF(100, 45), QPointF(100, 155));
         }},
        // Music
        {"Music", "music note", Format::Pdf, "Music note, music, song, sound",
         [](QPainter& p) {
             fill(p, QColor(60, 60, 80));
             note(p, QPointF(80, 150), 110);
             p.drawPolygon(QPolygonF({{94, 40}, {150, 60}, {150, 80}, {101, 62}}));
         }},
        {"Music", "notes", Format::Pdf, "Two notes, music, melody, song",
         [](QPainter& p) {
             fill(p, QColor(150, 60, 160));
             note(p, QPointF(55, 150), 100);
             note(p, QPointF(135, 135), 100);
             // The beam follows from the two stems. Heads at x = 55 and 135 give stems starting at
             // 69 and 149, and lengths of 100 give tops at y = 50 and 35, the corners used here.
             // Moving a note means moving its end of the beam.
             p.drawPolygon(QPolygonF({{69, 50}, {149, 35}, {149, 52}, {76, 67}}));
         }},
        {"Music", "guitar", Format::Pdf, "Guitar, music, instrument, band",
         [](QPainter& p) {
             fill(p, QColor(200, 120, 50));
             p.drawEllipse(QPointF(80, 135), 45, 45);
             p.drawEllipse(QPointF(110, 100), 32, 32);
             fill(p, QColor(80, 50, 30));
             p.drawEllipse(QPointF(88, 125), 12, 12);
             line(p, QColor(80, 50, 30), 10);
             p.drawLine(QPointF(110, 100), QPointF(175, 25));
         }},
        {"Music", "drum", Format::Pdf, "Drum, music, beat, instrument",
         [](QPainter& p) {
             fill(p, QColor(200, 50, 60));
             p.drawRect(QRectF(40, 80, 120, 70));
             fill(p, QColor(240, 235, 220));
             p.drawEllipse(QRectF(40, 60, 120, 40));
             line(p, QColor(120, 80, 40), 7);
             p.drawLine(QPointF(70, 70), QPointF(30, 20));
             p.drawLine(QPointF(130, 70), QPointF(170, 20));
         }},
        {"Music", "piano", Format::Pdf, "Piano keys, music, keyboard, instrument",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 250));
             // Seven white keys of 20 fill the width from 30 to 170.
             for (int i = 0; i < 7; ++i)
                 p.drawRect(QRectF(30 + i * 20, 50, 20, 110));
             p.setBrush(QColor(30, 30, 30));
             // Black keys sit over the joints between white ones: key i covers 43 to 56 plus 20 i,
             // round the joint at 50 plus 20 i. Number 2 is left out, as an octave from C to B has
             // none between its third and fourth white key.
             for (int i : {0, 1, 3, 4, 5})
                 p.drawRect(QRectF(43 + i * 20, 50, 13, 65));
         }},
        {"Music", "headphones", Format::Pdf, "Headphones, music, listen, audio",
         [](QPainter& p) {
             line(p, QColor(50, 50, 60), 14);
             // The upper half circle ends at y = 100 on both sides. The two cushions are drawn
             // later and cover these ends.
             p.drawArc(QRectF(35, 35, 130, 130), 0, 180 * 16);
             fill(p, QColor(220, 70, 70));
             p.drawRoundedRect(QRectF(22, 95, 32, 60), 12, 12);
             p.drawRoundedRect(QRectF(146, 95, 32, 60), 12, 12);
         }},
        {"Music", "microphone", Format::Pdf, "Microphone, sing, voice, music",
         [](QPainter& p) {
             fill(p, QColor(150, 150, 160));
             p.drawRoundedRect(QRectF(75, 25, 50, 90), 25, 25);
             line(p, QColor(70, 70, 80), 8);
             // The lower half of the circle forms the cradle. Its lowest point is (100, 140),
             // where the stand drawn next begins.
             p.drawArc(QRectF(60, 60, 80, 80), 180 * 16, 180 * 16);
             p.drawLine(QPointF(100, 140), QPointF(100, 175));
             p.drawLine(QPointF(75, 175), QPointF(125, 175));
         }},
        // Sports & Fitness
        {"Sports & Fitness", "soccer ball", Format::Pdf, "Soccer ball, football, sport, game",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 250));
             p.drawEllipse(QPointF(100, 100), 75, 75);
             fill(p, QColor(30, 30, 30));
             p.drawPolygon(regular(5, QPointF(100, 100), 25));
             // Five dark patches, the first straight above the middle one. The direction is passed
             // on as the turn, so each patch has a corner facing outwards; that corner is 62 + 14
             // = 76 from the centre, right at the rim of 75, and the patches seem to run on round
             // the ball.
             for (int i = 0; i < 5; ++i) {
                 const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
                 p.drawPolygon(regular(5, QPointF(100 + 62 * std::cos(a), 100 + 62 * std::sin(a)), 14, a));
             }
         }},
        {"Sports & Fitness", "basketball", Format::Pdf, "Basketball, ball, sport, game",
         [](QPainter& p) { ball(p, QColor(240, 130, 40), QColor(90, 40, 10)); }},
        {"Sports & Fitness", "tennis", Format::Pdf, "Tennis racket, tennis, sport, ball",
         [](QPainter& p) {
             line(p, QColor(60, 60, 70), 10);
             p.drawEllipse(QRectF(50, 20, 80, 100));
             p.drawLine(QPointF(90, 120), QPointF(90, 185));
             line(p, QColor(150, 150, 160), 2);
             // Counting from 1 to 4 leaves out the hoop itself. The strings fall at x = 66, 82, 98
             // and 114 and at y = 40, 60, 80 and 100.
             for (int i = 1; i < 5; ++i) {
                 p.drawLine(QPointF(50 + i * 16, 25), QPointF(50 + i * 16, 115));
                 p.drawLine(QPointF(52, 20 + i * 20), QPointF(128, 20 + i * 20));
             }
             fill(p, QColor(200, 230, 60));
             p.drawEllipse(QPointF(155, 160), 18, 18);
         }},
        {"Sports & Fitness", "trophy", Format::Pdf, "Trophy, cup, winner, prize",
         [](QPainter& p) {
             fill(p, QColor(240, 190, 40));
             // The rectangle starts above the box, but just the lower half of the ellipse is
             // drawn. Its middle is at y = 50, so the bowl spans 50 to 120 and its foot meets the
             // stem below.
             p.drawChord(QRectF(50, -20, 100, 140), 180 * 16, 180 * 16);
             p.drawRect(QRectF(90, 120, 20, 30));
             p.drawRect(QRectF(60, 150, 80, 20));
             line(p, QColor(240, 190, 40), 9);
             p.drawArc(QRectF(25, 55, 40, 40), 90 * 16, 180 * 16);
             // Starting at -90 degrees and going half way round gives the right half of the
             // ellipse, the mirror image of the left handle drawn before it.
             p.drawArc(QRectF(135, 55, 40, 40), -90 * 16, 180 * 16);
         }},
        {"Sports & Fitness", "medal", Format::Pdf, "Medal, winner, award, prize",
         [](QPainter& p) {
             fill(p, QColor(60, 100, 200));
             p.drawPolygon(QPolygonF({{60, 20}, {90, 20}, {115, 100}, {85, 100}}));
             fill(p, QColor(200, 50, 50));
             p.drawPolygon(QPolygonF({{140, 20}, {110, 20}, {85, 100}, {115, 100}}));
             fill(p, QColor(240, 190, 40));
             p.drawEllipse(QPointF(100, 130), 45, 45);
             fill(p, QColor(250, 220, 100));
             p.drawPolygon(star(5, QPointF(100, 132), 25, 11));
         }},
        {"Sports & Fitness", "dumbbell", Format::Pdf, "Dumbbell, fitness, gym, weight",
         [](QPainter& p) {
             fill(p, QColor(70, 70, 80));
             p.drawRect(QRectF(50, 92, 100, 16));
             p.drawRoundedRect(QRectF(25, 55, 30, 90), 6, 6);
             p.drawRoundedRect(QRectF(145, 55, 30, 90), 6, 6);
         }},
        {"Sports & Fitness", "golf", Format::Pdf, "Golf flag, golf, sport, green",
         [](QPainter& p) {
             fill(p, QColor(90, 170, 70));
             p.drawEllipse(QRectF(20, 150, 160, 40));
             line(p, QColor(80, 80, 80), 5);
             p.drawLine(QPointF(100, 25), QPointF(100, 168));
             fill(p, QColor(220, 40, 40));
             p.drawPolygon(QPolygonF({{102, 25}, {160, 45}, {102, 65}}));
         }},
        {"Sports & Fitness", "bowling", Format::Pdf, "Bowling pin, bowling, sport, game",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 250));
             p.drawEllipse(QRectF(80, 20, 40, 50));
             p.drawEllipse(QRectF(62, 75, 76, 105));
             p.drawRect(QRectF(88, 62, 24, 20));
             fill(p, QColor(210, 40, 40));
             p.drawRect(QRectF(86, 68, 28, 8));
         }},
        // Nature and weather
        {"Nature", "moon", Format::Pdf, "Moon, night, sky, crescent",
         [](QPainter& p) {
             // The crescent is one circle with another cut out of it. Painting a second circle on
             // top would leave a visible disc, because the picture has no background of its own;
             // subtracting also lets the outline follow the inner curve.
             QPainterPath moon;
             moon.addEllipse(QPointF(100, 100), 70, 70);
             QPainterPath bite;
             bite.addEllipse(QPointF(135, 80), 60, 60);
             fill(p, QColor(250, 220, 90));
             p.drawPath(moon.subtracted(bite));
         }},
        {"Nature", "rain", Format::Pdf, "Rain cloud, rain, weather, cloud",
         [](QPainter& p) {
             fill(p, QColor(150, 160, 180));
             p.drawEllipse(QRectF(30, 50, 70, 60));
             p.drawEllipse(QRectF(70, 30, 80, 80));
             p.drawEllipse(QRectF(120, 60, 55, 50));
             line(p, QColor(60, 120, 220), 6);
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(55 + i * 30, 125), QPointF(45 + i * 30, 160));
         }},
        {"Nature", "snowflake", Format::Pdf, "Snowflake, snow, winter, cold",
         [](QPainter& p) {
             line(p, QColor(90, 160, 220), 8);
             // Six arms 60 degrees apart and 80 long. At 50 along each arm two twigs of 20 branch
             // off, 0.8 radians, about 46 degrees, to either side of the arm's own direction.
             for (int i = 0; i < 6; ++i) {
                 const double a = i * std::numbers::pi / 3;
                 const QPointF end(100 + 80 * std::cos(a), 100 + 80 * std::sin(a));
                 p.drawLine(QPointF(100, 100), end);
                 const QPointF mid(100 + 50 * std::cos(a), 100 + 50 * std::sin(a));
                 p.drawLine(mid, mid + QPointF(20 * std::cos(a + 0.8), 20 * std::sin(a + 0.8)));
                 p.drawLine(mid, mid + QPointF(20 * std::cos(a - 0.8), 20 * std::sin(a - 0.8)));
             }
         }},
        {"Nature", "lightning", Format::Pdf, "Lightning, storm, thunder, weather",
         [](QPainter& p) {
             fill(p, QColor(250, 210, 30));
             p.drawPolygon(QPolygonF({{115, 15}, {55, 110}, {95, 110}, {80, 185}, {150, 80}, {108, 80}}));
         }},
        {"Nature", "rainbow", Format::Pdf, "Rainbow, sky, colour, weather",
         [](QPainter& p) {
             const QColor colours[] = {QColor(220, 50, 50), QColor(240, 150, 30), QColor(240, 220, 40),
                                       QColor(70, 170, 70), QColor(50, 110, 210)};
             for (int i = 0; i < 5; ++i) {
                 line(p, colours[i], 12);
                 // The radius shrinks by 12 per band, exactly the pen width, so the bands touch
                 // without gaps: 85, 73, 61, 49 and 37. Width and step have to change together.
                 const double r = 85 - i * 12;
                 p.drawArc(QRectF(100 - r, 150 - r, 2 * r, 2 * r), 0, 180 * 16);
             }
         }},
        {"Nature", "cactus", Format::Pdf, "Cactus, desert, plant, dry",
         [](QPainter& p) {
             fill(p, QColor(70, 150, 80));
             p.drawRoundedRect(QRectF(80, 30, 40, 150), 20, 20);
             p.drawRoundedRect(QRectF(40, 70, 25, 60), 12, 12);
             p.drawRoundedRect(QRectF(135, 55, 25, 60), 12, 12);
             p.drawRect(QRectF(52, 115, 30, 15));
             p.drawRect(QRectF(118, 100, 30, 15));
         }},
        {"Nature", "palm tree", Format::Pdf, "Palm tree, beach, island, holiday",
         [](QPainter& p) {
             line(p, QColor(150, 100, 50), 14);
             p.drawLine(QPointF(110, 185), QPointF(95, 70));
             fill(p, QColor(60, 160, 70));
             for (int i = 0; i < 5; ++i) {
                 // Each leaf is drawn as if it grew to the right from the crown and is then
                 // turned, to -160, -125, -90, -55 and -20 degrees, which spreads the five over
                 // the top. Saving and restoring inside the loop keeps the turns from adding up.
                 p.save();
                 p.translate(95, 65);
                 p.rotate(-160 + i * 35);
                 p.drawEllipse(QRectF(0, -12, 75, 24));
                 p.restore();
             }
         }},
        {"Nature", "pine tree", Format::Pdf, "Pine tree, forest, tree, winter",
         [](QPainter& p) {
             fill(p, QColor(40, 120, 60));
             p.drawPolygon(QPolygonF({{100, 20}, {150, 90}, {50, 90}}));
             p.drawPolygon(QPolygonF({{100, 55}, {165, 145}, {35, 145}}));
             fill(p, QColor(120, 80, 40));
             p.drawRect(QRectF(90, 145, 20, 35));
         }},
        {"Nature", "sea wave", Format::Pdf, "Sea wave, ocean, water, surf",
         [](QPainter& p) {
             QPainterPath wave;
             wave.moveTo(10, 160);
             wave.cubicTo(40, 60, 140, 40, 170, 100);
             wave.cubicTo(140, 80, 110, 100, 120, 130);
             wave.cubicTo(150, 150, 180, 140, 190, 160);
             wave.closeSubpath();
             fill(p, QColor(40, 130, 200));
             p.drawPath(wave);
         }},
        {"Nature", "volcano", Format::Pdf, "Volcano, mountain, fire, island",
         [](QPainter& p) {
             fill(p, QColor(120, 90, 70));
             p.drawPolygon(QPolygonF({{20, 180}, {80, 70}, {120, 70}, {180, 180}}));
             fill(p, QColor(240, 90, 30));
             p.drawEllipse(QRectF(75, 25, 50, 50));
         }},
        // Flora
        {"Flora", "tulip", Format::Pdf, "Tulip, flower, spring, garden",
         [](QPainter& p) {
             line(p, QColor(60, 140, 60), 8);
             p.drawLine(QPointF(100, 100), QPointF(100, 185));
             fill(p, QColor(60, 140, 60));
             p.drawEllipse(QRectF(100, 120, 50, 20));
             fill(p, QColor(230, 60, 90));
             p.drawPolygon(QPolygonF({{65, 40}, {82, 60}, {100, 35}, {118, 60}, {135, 40}, {130, 100}, {70, 100}}));
         }},
        {"Flora", "sunflower", Format::Pdf, "Sunflower, flower, summer, yellow",
         [](QPainter& p) {
             fill(p, QColor(250, 200, 30));
             // Twelve petals 30 degrees apart, their inner parts covered by the brown disc of
             // radius 40 drawn after them.
             for (int i = 0; i < 12; ++i) {
                 const double a = i * std::numbers::pi / 6;
                 p.drawEllipse(QPointF(100 + 50 * std::cos(a), 100 + 50 * std::sin(a)), 20, 20);
             }
             fill(p, QColor(110, 70, 30));
             p.drawEllipse(QPointF(100, 100), 40, 40);
         }},
        {"Flora", "mushroom", Format::Pdf, "Mushroom, forest, autumn, fungus",
         [](QPainter& p) {
             fill(p, QColor(240, 230, 210));
             p.drawRoundedRect(QRectF(80, 95, 40, 80), 12, 12);
             fill(p, QColor(210, 50, 40));
             // The upper half of an ellipse whose middle is at y = 95, the height at which the
             // stem begins. The cap is drawn second and so lies over the stem's rounded top.
             p.drawChord(QRectF(30, 30, 140, 130), 0, 180 * 16);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(75, 65), 10, 10);
             p.drawEllipse(QPointF(120, 55), 12, 12);
         }},
        {"Flora", "clover", Format::Pdf, "Four-leaf clover, leaf, luck, green",
         [](QPainter& p) {
             fill(p, QColor(60, 160, 70));
             // The leaves are hearts pointing inwards. A heart of size 70 centred 35 above the
             // origin has its tip at -35 + 31.5 = -3.5, so the four tips meet near (100, 90).
             // Starting at 45 degrees puts the leaves on the diagonals.
             for (int i = 0; i < 4; ++i) {
                 p.save();
                 p.translate(100, 90);
                 p.rotate(45 + i * 90);
                 p.drawPath(heartPath(QPointF(0, -35), 70));
                 p.restore();
             }
             line(p, QColor(40, 110, 50), 8);
             p.drawLine(QPointF(100, 100), QPointF(120, 185));
         }},
        {"Flora", "maple leaf", Format::Pdf, "Maple leaf, leaf, autumn, tree",
         [](QPainter& p) {
             fill(p, QColor(220, 80, 30));
             // The outline is symmetrical about x = 100: it goes down the right side from the top
             // and up the left side with the same points mirrored, as (115, 55) and (85, 55).
             // Change them in pairs.
             p.drawPolygon(QPolygonF({{100, 15}, {115, 55}, {145, 45}, {135, 85}, {180, 80}, {160, 110},
                                      {175, 125}, {115, 135}, {105, 185}, {95, 185}, {85, 135},
                                      {25, 125}, {40, 110}, {20, 80}, {65, 85}, {55, 45}, {85, 55}}));
         }},
        {"Flora", "oak leaf", Format::Pdf, "Oak leaf, leaf, tree, forest",
         [](QPainter& p) { leafShape(p, QColor(140, 150, 50), 30); }},
        {"Flora", "green leaf", Format::Png, "Green leaf, leaf, plant, eco",
         [](QPainter& p) { leafShape(p, QColor(70, 180, 80), -20); }},
        {"Flora", "rose", Format::Pdf, "Rose, flower, love, red",
         [](QPainter& p) {
             line(p, QColor(60, 130, 60), 7);
             p.drawLine(QPointF(100, 110), QPointF(100, 185));
             fill(p, QColor(200, 30, 60));
             p.drawEllipse(QPointF(100, 75), 45, 42);
             line(p, QColor(130, 10, 40), 5);
             p.drawArc(QRectF(75, 50, 50, 50), 0, 270 * 16);
             p.drawArc(QRectF(88, 63, 24, 24), 90 * 16, 270 * 16);
         }},
        {"Flora", "potted plant", Format::Pdf, "Potted plant, plant, leaf, home",
         [](QPainter& p) {
             fill(p, QColor(200, 110, 60));
             p.drawPolygon(QPolygonF({{60, 120}, {140, 120}, {128, 180}, {72, 180}}));
             fill(p, QColor(70, 160, 80));
             p.drawEllipse(QRectF(55, 40, 40, 80));
             p.drawEllipse(QRectF(105, 40, 40, 80));
             p.drawEllipse(QRectF(82, 20, 36, 100));
         }},
        // Pets and animals
        {"Pets", "paw print", Format::Pdf, "Paw print, dog, cat, pet",
         [](QPainter& p) {
             fill(p, QColor(90, 60, 40));
             p.drawEllipse(QRectF(62, 95, 76, 70));
             for (QPointF at : {QPointF(50, 80), QPointF(80, 50), QPointF(120, 50), QPointF(150, 80)})
                 p.drawEllipse(at, 17, 21);
         }},
        {"Pets", "bone", Format::Pdf, "Bone, dog, pet, treat",
         [](QPainter& p) {
             fill(p, QColor(245, 240, 225));
             p.drawRect(QRectF(55, 88, 90, 24));
             for (QPointF at : {QPointF(50, 82), QPointF(50, 118), QPointF(150, 82), QPointF(150, 118)})
                 p.drawEllipse(at, 18, 18);
         }},
        {"Pets", "dog", Format::Pdf, "Dog, puppy, pet, animal",
         [](QPainter& p) {
             fill(p, QColor(190, 140, 80));
             p.drawEllipse(QRectF(55, 50, 90, 90));
             fill(p, QColor(120, 80, 40));
             p.drawEllipse(QRectF(35, 50, 30, 70));
             p.drawEllipse(QRectF(135, 50, 30, 70));
             p.setBrush(Qt::black);
             p.drawEllipse(QPointF(82, 88), 6, 6);
             p.drawEllipse(QPointF(118, 88), 6, 6);
             p.drawEllipse(QPointF(100, 115), 10, 8);
         }},
        {"Pets", "fish bowl", Format::Pdf, "Fish bowl, fish, pet, water",
         [](QPainter& p) {
             fill(p, QColor(170, 220, 240));
             p.drawEllipse(QPointF(100, 110), 70, 65);
             fill(p, QColor(250, 140, 40));
             p.drawEllipse(QRectF(75, 100, 45, 30));
             p.drawPolygon(QPolygonF({{118, 115}, {140, 100}, {140, 130}}));
         }},
        {"Animals", "owl", Format::Pdf, "Owl, bird, night, wise",
         [](QPainter& p) {
             fill(p, QColor(140, 100, 70));
             p.drawEllipse(QRectF(45, 40, 110, 140));
             p.drawPolygon(QPolygonF({{50, 70}, {60, 25}, {85, 50}}));
             p.drawPolygon(QPolygonF({{150, 70}, {140, 25}, {115, 50}}));
             fill(p, QColor(250, 250, 240));
             p.drawEllipse(QPointF(78, 85), 20, 20);
             p.drawEllipse(QPointF(122, 85), 20, 20);
             p.setBrush(Qt::black);
             p.drawEllipse(QPointF(78, 85), 8, 8);
             p.drawEllipse(QPointF(122, 85), 8, 8);
         }},
        {"Animals", "bee", Format::Pdf, "Bee, insect, honey, summer",
         [](QPainter& p) {
             fill(p, QColor(220, 235, 250));
             p.drawEllipse(QRectF(60, 30, 40, 55));
             p.drawEllipse(QRectF(100, 30, 40, 55));
             fill(p, QColor(250, 200, 30));
             p.drawEllipse(QRectF(45, 75, 110, 80));
             // The stripes are plain rectangles without an outline, cut short to stay inside the
             // oval body. At x = 80 the body spans about 77.7 to 152.3 and the stripe 78 to 152;
             // the second one lies further out and is shorter.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 40, 40));
             p.drawRect(QRectF(80, 78, 14, 74));
             p.drawRect(QRectF(110, 80, 14, 70));
         }},
        {"Animals", "ladybug", Format::Pdf, "Ladybug, insect, luck, garden",
         [](QPainter& p) {
             fill(p, QColor(30, 30, 30));
             p.drawEllipse(QPointF(100, 50), 28, 24);
             fill(p, QColor(220, 40, 40));
             p.drawEllipse(QRectF(40, 55, 120, 125));
             line(p, QColor(30, 30, 30), 4);
             p.drawLine(QPointF(100, 55), QPointF(100, 180));
             p.setBrush(QColor(30, 30, 30));
             for (QPointF at : {QPointF(70, 95), QPointF(130, 95), QPointF(75, 140), QPointF(125, 140)})
                 p.drawEllipse(at, 10, 10);
         }},
        {"Animals", "penguin", Format::Pdf, "Penguin, bird, ice, winter",
         [](QPainter& p) {
             fill(p, QColor(30, 30, 40));
             p.drawEllipse(QRectF(50, 25, 100, 160));
             fill(p, QColor(250, 250, 250));
             p.drawEllipse(QRectF(68, 65, 64, 110));
             fill(p, QColor(250, 160, 30));
             p.drawPolygon(QPolygonF({{90, 58}, {110, 58}, {100, 72}}));
         }},
        {"Animals", "mouse", Format::Pdf, "Mouse, animal, small, cheese",
         [](QPainter& p) {
             fill(p, QColor(170, 170, 180));
             p.drawEllipse(QRectF(50, 80, 110, 70));
             p.drawEllipse(QPointF(70, 75), 22, 22);
             p.drawEllipse(QPointF(110, 72), 22, 22);
             line(p, QColor(170, 170, 180), 5);
             // A negative span runs clockwise: from the top through the right side to the bottom,
             // which makes the tail bulge away from the body.
             p.drawArc(QRectF(150, 100, 40, 60), 90 * 16, -180 * 16);
         }},
        // Food
        {"Food", "pear", Format::Pdf, "Pear, fruit, green, food",
         [](QPainter& p) {
             fill(p, QColor(170, 200, 60));
             p.drawEllipse(QRectF(45, 85, 110, 95));
             p.drawEllipse(QRectF(70, 40, 60, 70));
             line(p, QColor(100, 70, 30), 6);
             p.drawLine(QPointF(100, 42), QPointF(105, 20));
         }},
        {"Food", "grapes", Format::Pdf, "Grapes, fruit, wine, food",
         [](QPainter& p) {
             fill(p, QColor(120, 60, 150));
             // Rows of four, three, two and one grape. Half the row's last index is taken off to
             // centre it, and dividing by 2.0 matters here: row 0 sits at 55, 85, 115 and 145,
             // where a whole-number division would give 1 instead of 1.5 and shift it by 15.
             for (int r = 0; r < 4; ++r)
                 for (int c = 0; c <= 3 - r; ++c)
                     p.drawEllipse(QPointF(100 + (c - (3 - r) / 2.0) * 30, 70 + r * 28), 16, 16);
             fill(p, QColor(80, 150, 60));
             p.drawEllipse(QRectF(100, 25, 45, 25));
         }},
        {"Food", "carrot", Format::Pdf, "Carrot, vegetable, orange, food",
         [](QPainter& p) {
             fill(p, QColor(240, 130, 30));
             p.drawPolygon(QPolygonF({{70, 60}, {130, 60}, {100, 185}}));
             fill(p, QColor(70, 160, 60));
             p.drawEllipse(QRectF(70, 15, 22, 50));
             p.drawEllipse(QRectF(95, 10, 22, 55));
             p.drawEllipse(QRectF(110, 20, 22, 45));
         }},
        {"Food", "banana", Format::Pdf, "Banana, fruit, yellow, food",
         [](QPainter& p) {
             QPainterPath path;
             path.moveTo(40, 60);
             path.cubicTo(40, 160, 150, 180, 175, 110);
             path.cubicTo(140, 140, 70, 130, 60, 55);
             path.closeSubpath();
             fill(p, QColor(250, 215, 50));
             p.drawPath(path);
         }},
        {"Food", "ice cream", Format::Pdf, "Ice cream, dessert, sweet, summer",
         [](QPainter& p) {
             fill(p, QColor(220, 170, 100));
             p.drawPolygon(QPolygonF({{60, 95}, {140, 95}, {100, 185}}));
             fill(p, QColor(250, 190, 210));
             p.drawEllipse(QPointF(100, 75), 45, 40);
             fill(p, QColor(150, 90, 60));
             p.drawEllipse(QPointF(100, 40), 25, 22);
         }},
        {"Food", "bread", Format::Pdf, "Bread, bakery, loaf, food",
         [](QPainter& p) {
             fill(p, QColor(210, 150, 80));
             p.drawRoundedRect(QRectF(25, 70, 150, 80), 40, 40);
             line(p, QColor(160, 100, 40), 5);
             for (int i = 0; i < 3; ++i)
                 p.drawLine(QPointF(65 + i * 35, 85), QPointF(80 + i * 35, 110));
         }},
        {"Food", "egg", Format::Pdf, "Egg, breakfast, chicken, food",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 250));
             p.drawEllipse(QRectF(30, 50, 140, 110));
             fill(p, QColor(250, 190, 40));
             p.drawEllipse(QPointF(100, 105), 30, 30);
         }},
        {"Food", "watermelon", Format::Pdf, "Watermelon, fruit, summer, food",
         [](QPainter& p) {
             fill(p, QColor(60, 150, 60));
             // Rind and flesh are lower halves of two circles round the same centre, (100, 100),
             // so their flat tops line up and the rind keeps an even 12 units all the way round.
             p.drawChord(QRectF(20, 20, 160, 160), 180 * 16, 180 * 16);
             fill(p, QColor(240, 80, 90));
             p.drawChord(QRectF(32, 32, 136, 136), 180 * 16, 180 * 16);
             p.setBrush(Qt::black);
             for (QPointF at : {QPointF(70, 125), QPointF(100, 140), QPointF(130, 125)})
                 p.drawEllipse(at, 5, 7);
         }},
        {"Food", "cheese", Format::Pdf, "Cheese, dairy, yellow, food",
         [](QPainter& p) {
             fill(p, QColor(250, 200, 60));
             p.drawPolygon(QPolygonF({{25, 150}, {175, 150}, {175, 90}, {25, 120}}));
             p.setBrush(QColor(220, 160, 40));
             p.drawEllipse(QPointF(70, 130), 10, 8);
             p.drawEllipse(QPointF(130, 125), 13, 10);
         }},
        // Holidays & Celebrations
        {"Holidays & Celebrations", "christmas tree", Format::Pdf, "Christmas tree, tree, christmas, winter",
         [](QPainter& p) {
             fill(p, QColor(40, 140, 60));
             p.drawPolygon(QPolygonF({{100, 25}, {160, 160}, {40, 160}}));
             fill(p, QColor(120, 80, 40));
             p.drawRect(QRectF(88, 160, 24, 25));
             fill(p, QColor(250, 210, 40));
             p.drawPolygon(star(5, QPointF(100, 28), 18, 8));
             // The pen is still the one fill set for the star, so the red balls get a dark yellow
             // rim.
             p.setBrush(QColor(220, 40, 40));
             for (QPointF at : {QPointF(85, 90), QPointF(115, 115), QPointF(75, 140), QPointF(130, 145)})
                 p.drawEllipse(at, 7, 7);
         }},
        {"Holidays & Celebrations", "snowman", Format::Pdf, "Snowman, snow, winter, christmas",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 255));
             p.drawEllipse(QPointF(100, 140), 48, 45);
             p.drawEllipse(QPointF(100, 70), 32, 30);
             fill(p, QColor(240, 130, 30));
             p.drawPolygon(QPolygonF({{100, 72}, {130, 78}, {100, 82}}));
             fill(p, QColor(40, 40, 40));
             p.drawRect(QRectF(75, 20, 50, 25));
         }},
        {"Holidays & Celebrations", "pumpkin", Format::Pdf, "Pumpkin, halloween, autumn, harvest",
         [](QPainter& p) {
             fill(p, QColor(240, 130, 30));
             p.drawEllipse(QRectF(30, 60, 80, 110));
             p.drawEllipse(QRectF(90, 60, 80, 110));
             // The middle lobe is drawn last and overlaps the two outer ones; their outlines end
             // at it and look like the ribs.
             p.drawEllipse(QRectF(60, 55, 80, 115));
             fill(p, QColor(80, 130, 50));
             p.drawRect(QRectF(93, 35, 14, 25));
         }},
        {"Holidays & Celebrations", "easter egg", Format::Pdf, "Easter egg, easter, spring, egg",
         [](QPainter& p) {
             fill(p, QColor(140, 200, 240));
             p.drawEllipse(QRectF(50, 25, 100, 150));
             line(p, QColor(240, 120, 170), 10);
             p.drawPolyline(QPolygonF({{55, 90}, {75, 75}, {95, 90}, {115, 75}, {135, 90}, {148, 80}}));
             line(p, QColor(250, 220, 60), 10);
             p.drawLine(QPointF(55, 125), QPointF(145, 125));
         }},
        {"Holidays & Celebrations", "fireworks", Format::Pdf, "Fireworks, new year, party, celebration",
         [](QPainter& p) {
             const QColor colours[] = {QColor(230, 60, 80), QColor(250, 200, 40), QColor(60, 140, 230)};
             for (int i = 0; i < 16; ++i) {
                 // The three colours take turns. Sixteen rays do not divide by three, so the last
                 // ray and the first, which are neighbours, both have the first colour.
                 line(p, colours[i % 3], 5);
                 const double a = i * std::numbers::pi / 8;
                 p.drawLine(QPointF(100 + 25 * std::cos(a), 100 + 25 * std::sin(a)),
                            QPointF(100 + 80 * std::cos(a), 100 + 80 * std::sin(a)));
             }
         }},
        {"Holidays & Celebrations", "bell", Format::Pdf, "Bell, christmas, ring, wedding",
         [](QPainter& p) {
             fill(p, QColor(240, 190, 40));
             QPainterPath bell;
             bell.moveTo(40, 150);
             bell.cubicTo(60, 130, 50, 40, 100, 35);
             bell.cubicTo(150, 40, 140, 130, 160, 150);
             bell.closeSubpath();
             p.drawPath(bell);
             p.drawEllipse(QPointF(100, 160), 14, 14);
         }},
        {"Holidays & Celebrations", "shooting star", Format::Pdf, "Shooting star, star, wish, night",
         [](QPainter& p) {
             line(p, QColor(250, 200, 60), 8);
             p.drawLine(QPointF(20, 180), QPointF(110, 100));
             p.drawLine(QPointF(40, 185), QPointF(115, 120));
             fill(p, QColor(250, 200, 30));
             p.drawPolygon(star(5, QPointF(130, 75), 55, 22));
         }},
        {"Holidays & Celebrations", "wedding rings", Format::Pdf, "Wedding rings, wedding, love, marriage",
         [](QPainter& p) {
             line(p, QColor(220, 180, 50), 12);
             p.drawEllipse(QPointF(75, 110), 45, 45);
             p.drawEllipse(QPointF(125, 110), 45, 45);
         }},
        // Symbols
        {"Symbols", "card heart", Format::Pdf, "Heart suit, cards, game, love",
         [](QPainter& p) { suit(p, "heart", QColor(210, 30, 50)); }},
        {"Symbols", "card diamond", Format::Pdf, "Diamond suit, cards, game, jewel",
         [](QPainter& p) { suit(p, "diamond", QColor(210, 30, 50)); }},
        {"Symbols", "card club", Format::Pdf, "Club suit, cards, game, clover",
         [](QPainter& p) { suit(p, "club", QColor(30, 30, 30)); }},
        {"Symbols", "card spade", Format::Pdf, "Spade suit, cards, game, poker",
         [](QPainter& p) { suit(p, "spade", QColor(30, 30, 30)); }},
        {"Symbols", "star outline", Format::Pdf, "Star outline, star, rating, favourite",
         [](QPainter& p) {
             line(p, QColor(240, 170, 20), 10);
             p.drawPolygon(star(5, QPointF(100, 105), 80, 33));
         }},
        {"Symbols", "rating", Format::Pdf, "Rating stars, star, review, quality",
         [](QPainter& p) {
             fill(p, QColor(250, 190, 30));
             for (int i = 0; i < 3; ++i)
                 p.drawPolygon(star(5, QPointF(45 + i * 55, 100), 28, 12));
         }},
        {"Symbols", "location pin", Format::Pdf, "Location pin, map, place, address",
         [](QPainter& p) {
             fill(p, QColor(220, 60, 50));
             QPainterPath pin;
             pin.moveTo(100, 185);
             pin.cubicTo(40, 110, 40, 20, 100, 20);
             pin.cubicTo(160, 20, 160, 110, 100, 185);
             p.drawPath(pin);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(100, 75), 22, 22);
         }},
        {"Symbols", "information", Format::Pdf, "Information sign, info, help, symbol",
         [](QPainter& p) {
             fill(p, QColor(40, 110, 200));
             p.drawEllipse(QPointF(100, 100), 75, 75);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(100, 60), 11, 11);
             p.drawRect(QRectF(90, 82, 20, 65));
         }},
        {"Symbols", "cross mark", Format::Pdf, "Cross mark, no, wrong, cancel",
         [](QPainter& p) {
             line(p, QColor(210, 50, 50), 26);
             p.drawLine(QPointF(45, 45), QPointF(155, 155));
             p.drawLine(QPointF(155, 45), QPointF(45, 155));
         }},
        {"Symbols", "smile", Format::Pdf, "Smiling face, smile, happy, emotion",
         [](QPainter& p) {
             fill(p, QColor(250, 210, 50));
             p.drawEllipse(QPointF(100, 100), 75, 75);
             p.setBrush(QColor(60, 40, 20));
             p.drawEllipse(QPointF(75, 80), 9, 12);
             p.drawEllipse(QPointF(125, 80), 9, 12);
             line(p, QColor(60, 40, 20), 8);
             // From 200 to 340 degrees, the part of the ellipse below its middle, symmetrical
             // about the lowest point.
             p.drawArc(QRectF(60, 70, 80, 70), 200 * 16, 140 * 16);
         }},
        {"Symbols", "light bulb", Format::Pdf, "Light bulb, idea, light, think",
         [](QPainter& p) {
             fill(p, QColor(250, 220, 80));
             p.drawEllipse(QPointF(100, 80), 55, 55);
             fill(p, QColor(150, 150, 160));
             p.drawRect(QRectF(78, 130, 44, 40));
         }},
        {"Symbols", "lock", Format::Pdf, "Padlock, lock, security, safe",
         [](QPainter& p) {
             // The half circle ends at y = 75 and two straight legs lead it down to 95. The body
             // starts at 90 and is drawn later, so it swallows the rounded ends.
             line(p, QColor(120, 120, 130), 14);
             p.drawArc(QRectF(60, 30, 80, 90), 0, 180 * 16);
             p.drawLine(QPointF(60, 75), QPointF(60, 95));
             p.drawLine(QPointF(140, 75), QPointF(140, 95));
             fill(p, QColor(230, 180, 40));
             p.drawRoundedRect(QRectF(40, 90, 120, 90), 10, 10);
         }},
        {"Symbols", "magnifier", Format::Pdf, "Magnifying glass, search, find, zoom",
         [](QPainter& p) {
             line(p, QColor(70, 70, 80), 14);
             p.drawEllipse(QPointF(85, 85), 50, 50);
             line(p, QColor(70, 70, 80), 22);
             // The lens edge in the diagonal direction is at 85 + 50 * 0.707, about 120, so the
             // thicker handle starts right on the ring.
             p.drawLine(QPointF(122, 122), QPointF(175, 175));
         }},
        {"Symbols", "speech bubble", Format::Pdf, "Speech bubble, talk, chat, message",
         [](QPainter& p) {
             fill(p, QColor(90, 170, 230));
             p.drawRoundedRect(QRectF(20, 30, 160, 100), 25, 25);
             p.drawPolygon(QPolygonF({{50, 125}, {45, 175}, {95, 128}}));
         }},
        {"Symbols", "gear", Format::Pdf, "Gear, settings, machine, cog",
         [](QPainter& p) {
             fill(p, QColor(120, 130, 140));
             p.drawPolygon(star(12, QPointF(100, 100), 80, 62));
             // The hub is painted white and not cut out, so it stays white on any page, unlike the
             // moon and the ticket, where a part is really removed.
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(100, 100), 25, 25);
         }},
        {"Symbols", "recycle", Format::Pdf, "Recycling, recycle, eco, green",
         [](QPainter& p) {
             line(p, QColor(50, 150, 70), 14);
             // One arrow along the upper side, repeated at 0, 120 and 240 degrees round (100,
             // 105). The state is restored per round, otherwise the second turn would be added to
             // the first.
             for (int i = 0; i < 3; ++i) {
                 p.save();
                 p.translate(100, 105);
                 p.rotate(i * 120);
                 p.drawLine(QPointF(-45, -50), QPointF(30, -50));
                 p.drawPolyline(QPolygonF({{15, -65}, {35, -50}, {15, -35}}));
                 p.restore();
             }
         }},
        {"Symbols", "peace", Format::Pdf, "Peace dove, peace, bird, hope",
         [](QPainter& p) {
             fill(p, QColor(245, 245, 250));
             p.drawEllipse(QRectF(50, 80, 100, 55));
             p.drawPolygon(QPolygonF({{80, 95}, {70, 30}, {130, 90}}));
             p.drawEllipse(QPointF(150, 90), 20, 18);
             fill(p, QColor(80, 160, 60));
             p.drawEllipse(QRectF(165, 95, 25, 12));
         }},
        // Transportation
        {"Transportation", "truck", Format::Pdf, "Truck, lorry, delivery, transportation",
         [](QPainter& p) {
             fill(p, QColor(60, 120, 190));
             p.drawRect(QRectF(20, 60, 110, 70));
             fill(p, QColor(230, 70, 50));
             p.drawRoundedRect(QRectF(130, 80, 50, 50), 8, 8);
             fill(p, QColor(50, 50, 50));
             for (double x : {50.0, 105.0, 160.0})
                 p.drawEllipse(QPointF(x, 138), 16, 16);
         }},
        {"Transportation", "train", Format::Pdf, "Train, railway, travel, transportation",
         [](QPainter& p) {
             fill(p, QColor(200, 60, 60));
             p.drawRoundedRect(QRectF(45, 30, 110, 130), 18, 18);
             fill(p, QColor(190, 220, 250));
             p.drawRect(QRectF(60, 45, 80, 45));
             fill(p, QColor(250, 230, 120));
             p.drawEllipse(QPointF(72, 130), 9, 9);
             p.drawEllipse(QPointF(128, 130), 9, 9);
             line(p, QColor(60, 60, 60), 6);
             p.drawLine(QPointF(60, 160), QPointF(40, 185));
             p.drawLine(QPointF(140, 160), QPointF(160, 185));
         }},
        {"Transportation", "taxi", Format::Pdf, "Taxi, car, cab, city",
         [](QPainter& p) {
             fill(p, QColor(250, 200, 30));
             p.drawRoundedRect(QRectF(60, 60, 80, 40), 10, 10);
             wheelsAndBody(p, QColor(250, 200, 30), 160, 45);
             fill(p, QColor(40, 40, 40));
             p.drawRect(QRectF(85, 45, 30, 14));
         }},
        {"Transportation", "racing car", Format::Pdf, "Racing car, car, fast, race",
         [](QPainter& p) {
             fill(p, QColor(40, 160, 90));
             p.drawPolygon(QPolygonF({{15, 120}, {40, 85}, {120, 80}, {185, 105}, {185, 120}}));
             fill(p, QColor(50, 50, 50));
             p.drawEllipse(QPointF(50, 125), 18, 18);
             p.drawEllipse(QPointF(150, 125), 18, 18);
         }},
        {"Transportation", "ship", Format::Pdf, "Ship, boat, sea, cruise",
         [](QPainter& p) {
             fill(p, QColor(40, 60, 110));
             p.drawPolygon(QPolygonF({{15, 120}, {185, 120}, {160, 160}, {40, 160}}));
             fill(p, QColor(245, 245, 245));
             p.drawRect(QRectF(50, 85, 100, 35));
             fill(p, QColor(220, 60, 50));
             p.drawRect(QRectF(80, 50, 20, 35));
             p.drawRect(QRectF(110, 50, 20, 35));
         }},
        {"Transportation", "helicopter", Format::Pdf, "Helicopter, flight, air, transportation",
         [](QPainter& p) {
             fill(p, QColor(230, 90, 40));
             p.drawEllipse(QRectF(40, 70, 90, 65));
             p.drawRect(QRectF(120, 95, 60, 12));
             line(p, QColor(60, 60, 60), 6);
             p.drawLine(QPointF(20, 60), QPointF(150, 60));
             p.drawLine(QPointF(85, 60), QPointF(85, 72));
             p.drawLine(QPointF(50, 155), QPointF(120, 155));
         }},
        {"Transportation", "scooter", Format::Pdf, "Scooter, ride, city, transportation",
         [](QPainter& p) {
             line(p, QColor(40, 40, 40), 8);
             p.drawEllipse(QPointF(45, 150), 20, 20);
             p.drawEllipse(QPointF(155, 150), 20, 20);
             line(p, QColor(30, 150, 200), 10);
             p.drawLine(QPointF(45, 150), QPointF(150, 150));
             p.drawLine(QPointF(150, 150), QPointF(130, 40));
             p.drawLine(QPointF(115, 40), QPointF(150, 40));
         }},
        {"Transportation", "traffic light", Format::Pdf, "Traffic light, road, car, stop",
         [](QPainter& p) {
             fill(p, QColor(50, 50, 55));
             p.drawRoundedRect(QRectF(70, 15, 60, 170), 12, 12);
             const QColor colours[] = {QColor(220, 40, 40), QColor(250, 190, 30), QColor(50, 180, 70)};
             for (int i = 0; i < 3; ++i) {
                 p.setBrush(colours[i]);
                 p.drawEllipse(QPointF(100, 45 + i * 55), 20, 20);
             }
         }},
        // Science, tools, school, health, travel
        {"Science & Technology", "atom", Format::Pdf, "Atom, science, physics, energy",
         [](QPainter& p) {
             line(p, QColor(60, 120, 200), 6);
             // Three turns of 60 degrees are enough for the orbits, because an ellipse looks the
             // same after half a turn.
             for (int i = 0; i < 3; ++i) {
                 p.save();
                 p.translate(100, 100);
                 p.rotate(i * 60);
                 p.drawEllipse(QRectF(-80, -28, 160, 56));
                 p.restore();
             }
             fill(p, QColor(220, 60, 60));
             p.drawEllipse(QPointF(100, 100), 12, 12);
         }},
        {"Science & Technology", "flask", Format::Pdf, "Flask, chemistry, science, lab",
         [](QPainter& p) {
             fill(p, QColor(230, 240, 245));
             p.drawPolygon(QPolygonF({{85, 25}, {115, 25}, {115, 80}, {165, 175}, {35, 175}, {85, 80}}));
             fill(p, QColor(120, 200, 120));
             // The liquid follows the slanted glass. At y = 125 the right wall is at 115 + 50 * 45
             // / 95, about 138.7, so the level ends at 138 and leaves the outline of the flask
             // visible.
             p.drawPolygon(QPolygonF({{62, 125}, {138, 125}, {160, 170}, {40, 170}}));
         }},
        {"Science & Technology", "magnet", Format::Pdf, "Magnet, physics, attract, science",
         [](QPainter& p) {
             // With a pen of 34 the strokes themselves are the metal. The half circle forms the
             // bend, the red lines lengthen both arms up to y = 60, and the grey tips are drawn
             // last, their round caps lapping over the ends of the red.
             line(p, QColor(210, 50, 50), 34);
             p.drawArc(QRectF(45, 60, 110, 110), 180 * 16, 180 * 16);
             p.drawLine(QPointF(45, 115), QPointF(45, 60));
             p.drawLine(QPointF(155, 115), QPointF(155, 60));
             line(p, QColor(200, 200, 210), 34);
             p.drawLine(QPointF(45, 55), QPointF(45, 30));
             p.drawLine(QPointF(155, 55), QPointF(155, 30));
         }},
        {"Science & Technology", "battery", Format::Pdf, "Battery, energy, power, charge",
         [](QPainter& p) {
             fill(p, QColor(60, 60, 70));
             p.drawRoundedRect(QRectF(25, 60, 140, 80), 10, 10);
             p.drawRect(QRectF(165, 85, 12, 30));
             fill(p, QColor(80, 200, 90));
             p.drawRect(QRectF(37, 72, 85, 56));
         }},
        {"Science & Technology", "robot", Format::Pdf, "Robot, machine, technology, toy",
         [](QPainter& p) {
             fill(p, QColor(160, 170, 190));
             p.drawRoundedRect(QRectF(55, 40, 90, 70), 10, 10);
             p.drawRect(QRectF(65, 115, 70, 60));
             p.setBrush(QColor(60, 170, 240));
             p.drawEllipse(QPointF(80, 70), 10, 10);
             p.drawEllipse(QPointF(120, 70), 10, 10);
             line(p, QColor(100, 100, 120), 5);
             p.drawLine(QPointF(100, 40), QPointF(100, 20));
         }},
        {"Tools & Hardware", "wrench", Format::Pdf, "Wrench, spanner, tool, repair",
         [](QPainter& p) {
             p.translate(100, 100);
             p.rotate(45);
             fill(p, QColor(150, 150, 160));
             p.drawRoundedRect(QRectF(-12, -40, 24, 120), 10, 10);
             QPainterPath head;
             head.addEllipse(QPointF(0, -55), 32, 32);
             QPainterPath jaw;
             // The jaw is cut out of the head as a path, so the opening is a true gap. It is made
             // facing upwards and ends up pointing to the upper right through the turn of 45
             // degrees set at the start.
             jaw.addRect(QRectF(-10, -95, 20, 40));
             p.drawPath(head.subtracted(jaw));
         }},
        {"Tools & Hardware", "screwdriver", Format::Pdf, "Screwdriver, tool, screw, repair",
         [](QPainter& p) {
             p.translate(100, 100);
             p.rotate(-45);
             fill(p, QColor(220, 60, 50));
             p.drawRoundedRect(QRectF(-80, -16, 70, 32), 12, 12);
             fill(p, QColor(170, 170, 180));
             p.drawRect(QRectF(-10, -6, 80, 12));
         }},
        {"Tools & Hardware", "paintbrush", Format::Pdf, "Paintbrush, paint, art, decorate",
         [](QPainter& p) {
             p.translate(100, 100);
             p.rotate(-45);
             fill(p, QColor(150, 100, 50));
             p.drawRoundedRect(QRectF(-90, -8, 90, 16), 8, 8);
             fill(p, QColor(180, 180, 190));
             p.drawRect(QRectF(0, -14, 25, 28));
             fill(p, QColor(60, 120, 220));
             p.drawRoundedRect(QRectF(25, -16, 50, 32), 10, 10);
         }},
        {"Tools & Hardware", "ruler", Format::Pdf, "Ruler, measure, length, school",
         [](QPainter& p) {
             fill(p, QColor(250, 210, 80));
             p.drawRect(QRectF(15, 75, 170, 50));
             line(p, QColor(90, 70, 30), 3);
             // Fifteen marks 10.6 apart, from 25.6 to 174, which leaves both ends of the ruler
             // free. Odd marks are short, even ones long.
             for (int i = 1; i < 16; ++i)
                 p.drawLine(QPointF(15 + i * 10.6, 75), QPointF(15 + i * 10.6, i % 2 ? 90 : 100));
         }},
        {"Tools & Hardware", "scissors", Format::Pdf, "Scissors, cut, craft, tool",
         [](QPainter& p) {
             line(p, QColor(160, 160, 170), 10);
             p.drawLine(QPointF(70, 130), QPointF(170, 40));
             p.drawLine(QPointF(130, 130), QPointF(30, 40));
             line(p, QColor(210, 60, 60), 10);
             p.drawEllipse(QPointF(60, 150), 22, 22);
             p.drawEllipse(QPointF(140, 150), 22, 22);
         }},
        {"Education & Schools", "book", Format::Pdf, "Book, read, school, library",
         [](QPainter& p) {
             fill(p, QColor(180, 50, 60));
             p.drawRoundedRect(QRectF(45, 25, 110, 150), 6, 6);
             fill(p, QColor(250, 245, 230));
             p.drawRect(QRectF(140, 30, 12, 140));
             line(p, QColor(250, 220, 120), 5);
             p.drawLine(QPointF(65, 60), QPointF(125, 60));
         }},
        {"Education & Schools", "graduation cap", Format::Pdf, "Graduation cap, school, degree, study",
         [](QPainter& p) {
             fill(p, QColor(30, 30, 40));
             p.drawPolygon(QPolygonF({{100, 40}, {185, 80}, {100, 120}, {15, 80}}));
             p.drawRect(QRectF(60, 95, 80, 45));
             line(p, QColor(240, 190, 40), 5);
             p.drawLine(QPointF(160, 90), QPointF(160, 150));
         }},
        {"Education & Schools", "school bag", Format::Pdf, "School bag, backpack, school, kids",
         [](QPainter& p) {
             fill(p, QColor(60, 140, 210));
             p.drawRoundedRect(QRectF(45, 45, 110, 135), 20, 20);
             fill(p, QColor(40, 100, 170));
             p.drawRoundedRect(QRectF(60, 110, 80, 50), 10, 10);
             line(p, QColor(40, 100, 170), 10);
             p.drawArc(QRectF(70, 15, 60, 60), 0, 180 * 16);
         }},
        {"Education & Schools", "blackboard", Format::Pdf, "Blackboard, school, teach, class",
         [](QPainter& p) {
             fill(p, QColor(150, 100, 50));
             p.drawRect(QRectF(15, 30, 170, 120));
             fill(p, QColor(40, 80, 60));
             p.drawRect(QRectF(25, 40, 150, 100));
             line(p, QColor(240, 240, 240), 4);
             p.drawLine(QPointF(45, 70), QPointF(110, 70));
             p.drawLine(QPointF(45, 95), QPointF(140, 95));
         }},
        {"Health & Medical", "medical cross", Format::Pdf, "Medical cross, health, doctor, hospital",
         [](QPainter& p) {
             fill(p, QColor(220, 50, 50));
             p.drawPolygon(QPolygonF({{75, 25}, {125, 25}, {125, 75}, {175, 75}, {175, 125}, {125, 125},
                                      {125, 175}, {75, 175}, {75, 125}, {25, 125}, {25, 75}, {75, 75}}));
         }},
        {"Health & Medical", "pill", Format::Pdf, "Pill, medicine, health, pharmacy",
         [](QPainter& p) {
             p.translate(100, 100);
             p.rotate(-40);
             fill(p, QColor(240, 240, 245));
             p.drawRoundedRect(QRectF(-75, -30, 150, 60), 30, 30);
             fill(p, QColor(60, 130, 220));
             // The coloured end is the left half of a circle of radius 30, its straight side at x
             // = -45. The rectangle that follows carries the colour on to the middle. It has no
             // pen and stops at 28 above and below, so the capsule's outline, 4 wide round 30, is
             // not painted over.
             p.drawChord(QRectF(-75, -30, 60, 60), 90 * 16, 180 * 16);
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(-45, -28, 45, 56));
         }},
        {"Health & Medical", "heartbeat", Format::Pdf, "Heartbeat, pulse, health, heart",
         [](QPainter& p) {
             fill(p, QColor(230, 70, 90));
             p.drawPath(heartPath(QPointF(100, 100), 160));
             line(p, Qt::white, 8);
             p.drawPolyline(QPolygonF({{30, 95}, {70, 95}, {85, 65}, {105, 130}, {120, 90}, {170, 90}}));
         }},
        {"Health & Medical", "tooth", Format::Pdf, "Tooth, dentist, teeth, health",
         [](QPainter& p) {
             fill(p, QColor(250, 250, 250));
             QPainterPath tooth;
             tooth.moveTo(50, 50);
             tooth.cubicTo(50, 20, 90, 25, 100, 35);
             tooth.cubicTo(110, 25, 150, 20, 150, 50);
             tooth.cubicTo(150, 100, 135, 180, 125, 180);
             tooth.cubicTo(110, 180, 110, 120, 100, 120);
             tooth.cubicTo(90, 120, 90, 180, 75, 180);
             tooth.cubicTo(65, 180, 50, 100, 50, 50);
             p.drawPath(tooth);
         }},
        {"Travel & Leisure", "suitcase", Format::Pdf, "Suitcase, travel, luggage, holiday",
         [](QPainter& p) {
             fill(p, QColor(200, 120, 60));
             p.drawRoundedRect(QRectF(30, 60, 140, 110), 12, 12);
             line(p, QColor(120, 70, 30), 10);
             p.drawRoundedRect(QRectF(75, 35, 50, 28), 8, 8);
             p.drawLine(QPointF(70, 62), QPointF(70, 168));
             p.drawLine(QPointF(130, 62), QPointF(130, 168));
         }},
        {"Travel & Leisure", "camera", Format::Pdf, "Camera, photo, picture, travel",
         [](QPainter& p) {
             fill(p, QColor(60, 60, 70));
             p.drawRoundedRect(QRectF(20, 60, 160, 105), 14, 14);
             p.drawRect(QRectF(70, 42, 60, 22));
             fill(p, QColor(150, 190, 230));
             p.drawEllipse(QPointF(100, 112), 35, 35);
         }},
        {"Travel & Leisure", "umbrella", Format::Pdf, "Umbrella, rain, beach, weather",
         [](QPainter& p) {
             fill(p, QColor(220, 60, 110));
             // The upper half of the ellipse, whose flat side is at y = 100. The stick starts
             // there, and the small half circle at its foot runs from (100, 165) round to (130,
             // 165) as the handle.
             p.drawChord(QRectF(20, 30, 160, 140), 0, 180 * 16);
             line(p, QColor(70, 70, 70), 7);
             p.drawLine(QPointF(100, 100), QPointF(100, 165));
             p.drawArc(QRectF(100, 150, 30, 30), 180 * 16, 180 * 16);
         }},
        {"Travel & Leisure", "beach ball", Format::Pdf, "Beach ball, beach, summer, play",
         [](QPainter& p) {
             const QColor colours[] = {QColor(230, 60, 60), QColor(250, 250, 250), QColor(60, 130, 220),
                                       QColor(250, 200, 40), QColor(250, 250, 250), QColor(70, 180, 90)};
             // Six wedges of 60 degrees in their own colours close the circle. The number of
             // colours, the loop limit and the angle depend on each other.
             for (int i = 0; i < 6; ++i) {
                 fill(p, colours[i]);
                 p.drawPie(QRectF(25, 25, 150, 150), i * 60 * 16, 60 * 16);
             }
         }},
        {"Travel & Leisure", "compass", Format::Pdf, "Compass, direction, north, travel",
         [](QPainter& p) {
             fill(p, QColor(240, 235, 220));
             p.drawEllipse(QPointF(100, 100), 75, 75);
             fill(p, QColor(220, 50, 50));
             p.drawPolygon(QPolygonF({{100, 35}, {115, 100}, {85, 100}}));
             fill(p, QColor(60, 60, 70));
             p.drawPolygon(QPolygonF({{100, 165}, {115, 100}, {85, 100}}));
         }},
        {"Travel & Leisure", "tent", Format::Pdf, "Tent, camping, outdoor, holiday",
         [](QPainter& p) {
             fill(p, QColor(60, 140, 90));
             p.drawPolygon(QPolygonF({{100, 30}, {185, 170}, {15, 170}}));
             fill(p, QColor(30, 80, 50));
             p.drawPolygon(QPolygonF({{100, 90}, {130, 170}, {70, 170}}));
         }},
        {"Travel & Leisure", "hot air balloon", Format::Pdf, "Hot air balloon, flight, sky, travel",
         [](QPainter& p) {
             fill(p, QColor(240, 100, 60));
             p.drawEllipse(QRectF(45, 15, 110, 120));
             fill(p, QColor(150, 100, 50));
             p.drawRect(QRectF(85, 155, 30, 25));
             line(p, QColor(100, 80, 60), 3);
             p.drawLine(QPointF(65, 120), QPointF(87, 155));
             p.drawLine(QPointF(135, 120), QPointF(113, 155));
         }},
        {"Maps & Flags", "flag", Format::Pdf, "Flag, country, banner, nation",
         [](QPainter& p) { flag(p, QColor(220, 50, 50), Qt::white, true); }},
        {"Maps & Flags", "round flag", Format::Pdf, "Circle flag, flag, banner, sign",
         [](QPainter& p) { flag(p, QColor(250, 250, 250), QColor(200, 30, 40), false); }},
        {"Maps & Flags", "pennant", Format::Pdf, "Pennant, flag, team, sport",
         [](QPainter& p) {
             line(p, QColor(90, 70, 50), 8);
             p.drawLine(QPointF(40, 20), QPointF(40, 185));
             fill(p, QColor(50, 110, 200));
             p.drawPolygon(QPolygonF({{44, 30}, {180, 70}, {44, 110}}));
         }},
        {"Maps & Flags", "folded map", Format::Pdf, "Folded map, map, travel, route",
         [](QPainter& p) {
             const QColor colours[] = {QColor(200, 230, 190), QColor(180, 215, 240), QColor(200, 230, 190)};
             // Three panels 53 wide whose tops and bottoms slope down and up in turn. Neighbours
             // share an edge: the first ends at x = 73 from 40 to 170, and the second begins there
             // with the same heights. The 53.0 keeps the values floating-point, which the braces
             // of the point list insist on for anything computed from the loop counter.
             for (int i = 0; i < 3; ++i) {
                 fill(p, colours[i]);
                 p.drawPolygon(QPolygonF({{20 + i * 53.0, i % 2 ? 40.0 : 30.0},
                                          {73 + i * 53.0, i % 2 ? 30.0 : 40.0},
                                          {73 + i * 53.0, i % 2 ? 160.0 : 170.0},
                                          {20 + i * 53.0, i % 2 ? 170.0 : 160.0}}));
             }
             line(p, QColor(220, 60, 50), 5);
             p.drawPolyline(QPolygonF({{40, 140}, {80, 90}, {120, 120}, {160, 60}}));
         }},
        // Borders
        {"Borders", "star border", Format::Pdf, "Star border, frame, border, stars",
         [](QPainter& p) {
             fill(p, QColor(240, 180, 30));
             // Eight places from 15 to 185, 170 / 7 or about 24.3 apart, each used on the four
             // sides at once. The corners come up for two sides and fall on the same spot. The
             // decimal point in 170.0 keeps the division from rounding.
             for (int i = 0; i < 8; ++i) {
                 const double f = 15 + i * 170.0 / 7;
                 for (QPointF at : {QPointF(f, 15), QPointF(f, 185), QPointF(15, f), QPointF(185, f)})
                     p.drawPolygon(star(5, at, 11, 5));
             }
         }},
        {"Borders", "heart border", Format::Pdf, "Heart border, frame, border, love",
         [](QPainter& p) {
             fill(p, QColor(220, 60, 90));
             // The same scheme as the star border with seven places from 18 to 182, about 27.3
             // apart, and hearts of size 22.
             for (int i = 0; i < 7; ++i) {
                 const double f = 18 + i * 164.0 / 6;
                 for (QPointF at : {QPointF(f, 18), QPointF(f, 182), QPointF(18, f), QPointF(182, f)})
                     p.drawPath(heartPath(at, 22));
             }
         }},
        {"Borders", "wavy frame", Format::Pdf, "Wavy frame, border, wave, frame",
         [](QPainter& p) {
             QPainterPath path;
             const int waves = 10;
             // Goes round clockwise: top to the right, right side down, bottom to the left, left
             // side up, the last two by taking 200 - f. Each side has 40 steps of 4.25 units, and
             // the offset runs through 0, 6, 0 and -6, four steps to a wave. It is back at 0 at
             // step 40, so a side ends exactly where the next begins.
             for (int side = 0; side < 4; ++side) {
                 for (int i = 0; i <= waves * 4; ++i) {
                     const double f = 15 + i * 170.0 / (waves * 4);
                     const double w = 6 * std::sin(i * std::numbers::pi / 2);
                     const QPointF at = side == 0 ? QPointF(f, 15 + w)
                                      : side == 1 ? QPointF(185 + w, f)
                                      : side == 2 ? QPointF(200 - f, 185 + w)
                                                  : QPointF(15 + w, 200 - f);
                     // A single moveTo for the whole frame. Another one at the start of each side
                     // would break the path into four pieces, and the corners would lose their
                     // joins.
                     if (side == 0 && i == 0)
                         path.moveTo(at);
                     else
                         path.lineTo(at);
                 }
             }
             line(p, QColor(40, 130, 180), 4);
             p.drawPath(path);
         }},
        {"Borders", "ticket", Format::Pdf, "Ticket frame, border, ticket, event",
         [](QPainter& p) {
             // The two half-round notches are taken out of the rounded rectangle, so the page
             // shows through them and the outline runs along their curve.
             QPainterPath ticket;
             ticket.addRoundedRect(QRectF(10, 50, 180, 100), 8, 8);
             QPainterPath notches;
             notches.addEllipse(QPointF(10, 100), 16, 16);
             notches.addEllipse(QPointF(190, 100), 16, 16);
             fill(p, QColor(240, 200, 80));
             p.drawPath(ticket.subtracted(notches));
             line(p, QColor(160, 120, 30), 3);
             p.drawRect(QRectF(35, 65, 130, 70));
         }},
    };
}

// Prints the message and returns false whatever it is given, so a caller can write "return
// fail(...)" and report and give up in one line. A failed picture can give two lines, one from
// writeFile about the path and one from writeLibrary about the picture.
bool fail(const QString& message)
{
    std::fprintf(stderr, "clipart_library_generator: %s\n", qPrintable(message));
    return false;
}

// Writes a whole file, creating its folder when needed. QSaveFile collects the data in a temporary
// file and puts it in place on commit, so an error half way leaves a file from an earlier run as
// it was. The outcome of mkpath is not needed: without a folder, opening fails. Empty data makes
// an empty file and counts as success.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The order matters: commit comes last and is reached just when the full length was written.
    // Leaving before it makes QSaveFile throw the temporary file away.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

// Runs a drawing on a square image of any size by scaling the 200-unit box to it, 0.5 for the
// 100-pixel thumbnail. The drawing is carried out anew at each size, so small versions have clean
// edges and are not shrunk copies. The background decides whether the picture can later go into a
// format without transparency.
QImage render(const Draw& draw, int pixels, const QColor& background)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // New image memory holds no defined content, so the fill is needed even when the background is
    // transparent.
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(pixels / kBox, pixels / kBox);
    draw(painter);
    return image;
}

// Encodes an image in memory, so that writeFile stays the one place that touches the disk. A
// quality of -1 leaves the choice to the format. The array remains empty when the encoder writes
// nothing, which writeLibrary tests for a picture's data before saving it.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Records a drawing as a one-page PDF in memory. The page is as large as the size given, in
// points, and the box is stretched to it, each direction by its own factor. At the default of 200
// by 200 both factors are 1, so a box unit is a point.
QByteArray pdfOf(const Draw& draw, QSizeF size = QSizeF(kBox, kBox))
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Plenwick"));
    // With 72 dots to the inch one painter unit equals one point. Resolution, page size and
    // margins have to be set before the painter starts, as it takes its coordinates from them; a
    // margin left in place would move the drawing off the page corner.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size.width() / kBox, size.height() / kBox);
    draw(painter);
    // The writer completes the document when painting ends. Without this call the bytes would be
    // copied for the return value before the closing part of the PDF is in them.
    painter.end();
    return bytes;
}

// A picture and its grey mask (white shows the picture) in the hpi layout:
// the signature, then offset and length of each part, little-endian.
QByteArray hpiOf(const Draw& draw)
{
    // JPEG has no transparency, so the colours are drawn on white and reduced to plain RGB. The
    // mask decides later which of these pixels show.
    const QByteArray picture = encoded(render(draw, 200, Qt::white).convertToFormat(QImage::Format_RGB32), "JPG", 92);
    // The second run on a transparent ground serves just to find out what the drawing covers; its
    // colours are not used.
    QImage alpha = render(draw, 200, Qt::transparent);
    QImage mask(alpha.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            mask.scanLine(y)[x] = uchar(qAlpha(alpha.pixel(x, y)));
    // PNG loses nothing, so the mask keeps exactly the values computed above.
    const QByteArray maskBytes = encoded(mask, "PNG");
    // The header, 28 bytes in all. It starts out as zeros, and the four bytes after the signature
    // stay that way, since nothing is written to them.
    QByteArray file(28, '\0');
    const unsigned char signature[8] = {0x89, 0x48, 0x50, 0x49, 0x0D, 0x0A, 0x1A, 0x0A};
    std::memcpy(file.data(), signature, 8);
    // Stores a number at a byte position of the header, low byte first on any machine. The
    // position plus four must not go beyond the 28 bytes; no check is made.
    auto put = [&file](int at, quint32 value) {
        qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(file.data()) + at);
    };
    // Four numbers: offset and length of the picture, then offset and length of the mask. For a
    // picture of 5000 bytes and a mask of 700 they are 28, 5000, 5028 and 700, and the file is
    // 5728 bytes long. The parts have to be joined below in just this order.
    put(12, 28);
    put(16, quint32(picture.size()));
    put(20, quint32(28 + picture.size()));
    put(24, quint32(maskBytes.size()));
    return file + picture + maskBytes;
}

// Gives the ending that goes into the file name and, through it, into the index and the keyword
// stream. It has to agree with the encoding chosen in writeLibrary for the same value.
const char* extensionOf(Format format)
{
    switch (format) {
    case Format::Png:
        return "png";
    case Format::Hpi:
        return "hpi";
    default:
        return "pdf";
    }
}

// The outline of a smart shape, in the 200-point box.
QPainterPath shapeOutline(const QString& name)
{
    QPainterPath path;
    // A margin of 10 on each side leaves room for the outline, half of which lies outside the
    // path.
    const QRectF box(10, 10, 180, 180);
    const QPointF c = box.center();
    // The names have to match the list in writeLibrary letter for letter; anything else ends in
    // the last branch and gives a seven-sided shape. The turns decide how a shape stands: the
    // hexagon's 0 puts corners at the far left and right, and the octagon's pi / 8 gives level
    // sides, 92 * cos(22.5 degrees) = 85 from the centre.
    if (name == QLatin1String("Circle"))
        path.addEllipse(box);
    else if (name == QLatin1String("Diamond"))
        path.addPolygon(QPolygonF({{100, 10}, {190, 100}, {100, 190}, {10, 100}}));
    else if (name == QLatin1String("Pentagon"))
        path.addPolygon(regular(5, c, 90));
    else if (name == QLatin1String("Hexagon"))
        path.addPolygon(regular(6, c, 90, 0));
    else if (name == QLatin1String("Octagon"))
        path.addPolygon(regular(8, c, 92, std::numbers::pi / 8));
    else if (name == QLatin1String("Rounded Rectangle"))
        path.addRoundedRect(QRectF(10, 40, 180, 120), 30, 30);
    else if (name == QLatin1String("Triangle Up"))
        path.addPolygon(QPolygonF({{100, 15}, {190, 185}, {10, 185}}));
    else if (name == QLatin1String("Rectangular Triangle Left"))
        path.addPolygon(QPolygonF({{10, 10}, {190, 190}, {10, 190}}));
    else // Polygon
        path.addPolygon(regular(7, c, 90));
    // A polygon is added to a path as an open line. Closing it supplies the last edge, which would
    // be filled but not outlined otherwise. The circle and the rounded rectangle are closed
    // already.
    path.closeSubpath();
    return path;
}

// The pieces of the search field's capsule, 21 points high: caps of 24 and a
// middle of 32 points, plain (white) and filled by the progress (blue), the
// stop button at the right, pressed and not.
bool writeSearchFieldImages(const QString& folder)
{
    struct Look
    {
        // Goes into the file names, as in "search_white_left.png" and "search_color_left.png".
        const char* tone;
        QColor fill;
    };
    const Look looks[] = {{"white", QColor(255, 255, 255)}, {"color", QColor(150, 190, 240)}};
    // Paints a whole capsule of 80 by 21 pixels, from which the callers cut their pieces: 24 + 32
    // + 24 = 80. Cutting from one drawing makes the border run on from piece to piece. The flags
    // add the magnifier at the left and the button at the right, so anything they draw has to stay
    // within the 24 pixels of its cap.
    auto capsule = [](const QColor& fill, bool glass, bool stop, bool pressed) {
        QImage image(80, 21, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(140, 150, 165), 1));
        p.setBrush(fill);
        // Offsets of half a pixel put the 1-wide border on whole pixels, 0 to 80 across and 0 to
        // 21 down. On whole coordinates the line would be smeared over two rows.
        p.drawRoundedRect(QRectF(0.5, 0.5, 79, 20), 10, 10);
        // Magnifier and small triangle end at x = 22, short of the cut at 24, so nothing of them
        // gets into the middle piece.
        if (glass) {
            p.setPen(QPen(QColor(90, 95, 105), 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(10, 9.5), 4, 4);
            p.drawLine(QPointF(13, 12.5), QPointF(16, 15.5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 95, 105));
            p.drawPolygon(QPolygonF({{17, 8}, {22, 8}, {19.5, 11}}));
        }
        // The button covers x = 62 to 74, inside the right cap, which begins at 56. The pressed
        // state differs by its darker grey alone.
        if (stop) {
            p.setPen(Qt::NoPen);
            p.setBrush(pressed ? QColor(90, 95, 105) : QColor(150, 155, 165));
            p.drawEllipse(QPointF(68, 10.5), 6, 6);
            p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(65.5, 8), QPointF(70.5, 13));
            p.drawLine(QPointF(70.5, 8), QPointF(65.5, 13));
        }
        return image;
    };
    auto save = [&folder](const QString& name, const QImage& image) {
        return writeFile(QDir(folder).filePath(name + QStringLiteral(".png")), encoded(image, "PNG"));
    };
    for (const Look& look : looks) {
        const QString tone = QString::fromLatin1(look.tone);
        // Left, middle and right are cut from the version with the magnifier, which shows in the
        // left piece only. The middle, from 24 to 56, has nothing but straight border, so its
        // columns are alike and it can be stretched or repeated.
        const QImage plain = capsule(look.fill, true, false, false);
        const QImage simple = capsule(look.fill, false, false, false);
        // The first save that fails ends the chain, and writeFile has printed the reason by then.
        // The pieces saved before it stay on disk.
        if (!save(QStringLiteral("search_%1_left").arg(tone), plain.copy(0, 0, 24, 21)) ||
            !save(QStringLiteral("search_%1_middle").arg(tone), plain.copy(24, 0, 32, 21)) ||
            !save(QStringLiteral("search_%1_right").arg(tone), plain.copy(56, 0, 24, 21)) ||
            !save(QStringLiteral("search_%1_unpr_del").arg(tone),
                  capsule(look.fill, false, true, false).copy(56, 0, 24, 21)) ||
            !save(QStringLiteral("search_%1_pr_del").arg(tone),
                  capsule(look.fill, false, true, true).copy(56, 0, 24, 21)))
            return false;
        // The left cap without the magnifier is made in the white tone only.
        if (tone == QLatin1String("white") &&
            !save(QStringLiteral("search_white_left_simple"), simple.copy(0, 0, 24, 21)))
            return false;
    }
    // The button by itself, a 14-pixel square cut round the circle that spans 62 to 74 and 4.5 to
    // 16.5. The square lies within the border, so the piece shows the button on white and not on a
    // transparent ground.
    return save(QStringLiteral("search_delete"), capsule(Qt::white, false, true, false).copy(61, 4, 14, 14));
}

// Makes the whole output, step by step: picture and thumbnail of each row, the category indexes,
// the keyword stream if one is asked for, the smart shapes and the interface images. The first
// loop gathers what the indexes and the stream are built from, so it has to run before them. The
// first failure ends the run with false, and files written up to then remain.
bool writeLibrary(const QString& out, const QString& stream)
{
    const QDir root(out);
    const QString images = root.filePath(QStringLiteral("ClipArt/Images"));
    const QString thumbnails = root.filePath(QStringLiteral("ClipArt/Thumbnails"));
    const QString indexes = root.filePath(QStringLiteral("ClipArt/English.lproj/CategoriesIndex"));
    // Sorted by category name, while the list under each name keeps the order of the rows.
    QMap<QString, QVariantList> categories;
    QStringList captions;
    std::vector<Picture> library = pictures();
    // The temporary list lives as long as the loop, so its rows can be moved over without copying
    // the drawing functions.
    for (Picture& picture : everydayPictures())
        library.push_back(std::move(picture));
    for (const Picture& picture : library) {
        const QString base = QString::fromUtf8(picture.file);
        const QString name = base + QLatin1Char('.') + QLatin1String(extensionOf(picture.format));
        QByteArray data;
        // There is no default here: a format without a case leaves the data empty, and the check
        // below reports it.
        switch (picture.format) {
        case Format::Pdf:
            data = pdfOf(picture.draw);
            break;
        case Format::Png:
            data = encoded(render(picture.draw, 200, Qt::transparent), "PNG");
            break;
        case Format::Hpi:
            data = hpiOf(picture.draw);
            break;
        }
        // writeFile would store empty data without complaint, so an encoder that produced nothing
        // has to be caught here.
        if (data.isEmpty() || !writeFile(QDir(images).filePath(name), data))
            return fail(QStringLiteral("cannot make %1").arg(name));
        // White and without an alpha channel, because the thumbnails are JPEG. The name takes the
        // base and not the picture's ending, so "fish.png" has the thumbnail "fish.jpg".
        const QImage thumbnail = render(picture.draw, 100, Qt::white).convertToFormat(QImage::Format_RGB32);
        if (!writeFile(QDir(thumbnails).filePath(base + QStringLiteral(".jpg")),
                       encoded(thumbnail, "JPG", 90)))
            return false;
        // The grid shows the caption's first part ("Fish"); the keyword index
        // holds every word of it.
        const QString caption = QString::fromUtf8(picture.caption);
        // Looking up a new category creates its empty list, so nothing has to be prepared. For
        // "Fish, sea, water, animal" the hint is the part before the first comma, "Fish".
        categories[QString::fromUtf8(picture.category)].append(
            QVariantMap{{QStringLiteral("name"), name},
                        {QStringLiteral("hint"), caption.section(QLatin1Char(','), 0, 0)}});
        // Name and caption are joined by a tab, which the names and captions do not contain, and
        // are taken apart again when the stream is written.
        captions.append(name + QLatin1Char('\t') + caption);
    }
    for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
        QString error;
        // One archive per category, a dictionary with the single key "values" that holds the list
        // of entries. An empty result is taken as failure, and the text in error then goes into
        // the message.
        const QByteArray archive = platform::archiver::KeyedArchiver::archivedData(
            QVariantMap{{QStringLiteral("values"), it.value()}}, &error);
        if (archive.isEmpty())
            return fail(QStringLiteral("cannot archive %1: %2").arg(it.key(), error));
        // The category is used as the file name unchanged, spaces and ampersand included, as in
        // "Business & Office.idx".
        if (!writeFile(QDir(indexes).filePath(it.key() + QStringLiteral(".idx")), archive))
            return false;
    }
    // The documents of the keyword index, as swish-e reads them from a
    // program: the picture's path and caption as the path, the caption's words
    // as the content, in Mac OS Roman (the captions are plain ASCII).
    if (!stream.isEmpty()) {
        QByteArray documents;
        for (const QString& line : captions) {
            const QString name = line.section(QLatin1Char('\t'), 0, 0);
            const QString caption = line.section(QLatin1Char('\t'), 1);
            // One byte per character in this encoding, so the size taken below is the true length.
            // For ASCII it gives the same bytes as Mac OS Roman; beyond ASCII the two differ.
            const QByteArray content = caption.toLatin1();
            // A document is two header lines, an empty line and the content. The next document
            // follows with nothing in between, so the length has to be exact or the reader loses
            // its place. The fish gives the path "ClipArt/Images/fish.png,Fish, sea, water,
            // animal" and a length of 24.
            documents += "Path-Name: ClipArt/Images/" + name.toLatin1() + ',' + content + '\n' +
                         "Content-Length: " + QByteArray::number(content.size()) + "\n\n" + content;
        }
        if (!writeFile(stream, documents))
            return false;
    }

    // These names are used twice, to pick the outline in shapeOutline and as the file name. A name
    // added here needs a branch there, or it is drawn as the seven-sided "Polygon".
    for (const char* shape : {"Circle", "Diamond", "Pentagon", "Hexagon", "Octagon",
                              "Rounded Rectangle", "Triangle Up", "Rectangular Triangle Left",
                              "Polygon"}) {
        const QString name = QString::fromLatin1(shape);
        const QByteArray pdf = pdfOf([name](QPainter& p) {
            fill(p, QColor(120, 160, 220));
            p.drawPath(shapeOutline(name));
        });
        if (!writeFile(root.filePath(QStringLiteral("BasicShapes/") + name + QStringLiteral(".pdf")), pdf))
            return false;
    }

    // The plate under every cell, the badge of a missing picture and the
    // placeholder of a cell still waiting for its picture.
    QImage plate(74, 90, QImage::Format_ARGB32_Premultiplied);
    plate.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is encoded further down. The badge and
        // the dashed placeholder are built the same way.
        QPainter p(&plate);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(170, 180, 195), 1));
        p.setBrush(QColor(250, 251, 253));
        // Half-pixel offsets again keep the 1-wide border sharp. The plate takes up the upper 73
        // of the 90 rows; the 17 below it stay transparent.
        p.drawRoundedRect(QRectF(0.5, 0.5, 73, 72), 6, 6);
    }
    QImage badge(20, 20, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    {
        QPainter p(&badge);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(205, 40, 40));
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    }
    QImage dash(60, 60, QImage::Format_ARGB32_Premultiplied);
    dash.fill(Qt::transparent);
    {
        QPainter p(&dash);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(150, 160, 175), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The 2-wide line runs 2 pixels in from the edge, so it inks from 1 to 59 and is not
        // clipped. Dash lengths are multiples of the pen width.
        p.drawRoundedRect(QRectF(2, 2, 56, 56), 6, 6);
    }
    const QString catalogImages = root.filePath(QStringLiteral("CatalogImages"));
    if (!writeFile(QDir(catalogImages).filePath(QStringLiteral("clipart_plashka.png")), encoded(plate, "PNG")) ||
        !writeFile(QDir(catalogImages).filePath(QStringLiteral("image_file_not_exist.png")), encoded(badge, "PNG")) ||
        !writeFile(QDir(catalogImages).filePath(QStringLiteral("border_dash.png")), encoded(dash, "PNG")))
        return false;
    // The search field pieces go into the same CatalogImages folder, so their names must not clash
    // with the three written above.
    if (!writeSearchFieldImages(catalogImages))
        return false;
    // A small RTF text: centred, at 12 points since fs counts half points, in a grey blue. The
    // first entry of the colour table is left empty and stands for the default, so cf1 is the
    // colour listed. This is the last step, so its outcome is that of the whole run.
    return writeFile(root.filePath(QStringLiteral("NoImagesString.rtf")),
                     QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}"
                                       "{\\colortbl;\\red110\\green120\\blue135;}"
                                       "\\qc\\f0\\fs24\\cf1 No images\\par}\n"));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform when it is constructed.
    // With "offscreen" the tool runs on a build machine that has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, since Qt takes the options it knows out of
    // argc and argv. What is left must be the folder and, if wanted, the stream.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: clipart_library_generator <output folder> [<index stream>]\n");
        return 2;
    }
    // Exit code 0 means the library is complete, 1 that a step failed and 2 that the arguments
    // were wrong, so a build script can tell them apart. An empty second argument has the same
    // effect as none.
    return writeLibrary(QString::fromLocal8Bit(argv[1]), argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString())
               ? 0
               : 1;
}
