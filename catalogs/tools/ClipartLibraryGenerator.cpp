// Makes the clip-art library the application ships: the pictures of eight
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

enum class Format
{
    Pdf,
    Png,
    Hpi,
};

struct Picture
{
    const char* category;
    const char* file; // base name
    Format format;
    const char* caption;
    Draw draw; // into a 200 × 200 box
};

constexpr double kBox = 200.0;

QPolygonF regular(int sides, QPointF centre, double radius, double turn = -std::numbers::pi / 2)
{
    QPolygonF polygon;
    for (int i = 0; i < sides; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / sides;
        polygon << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return polygon;
}

QPolygonF star(int points, QPointF centre, double outer, double inner)
{
    QPolygonF polygon;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -std::numbers::pi / 2 + std::numbers::pi * i / points;
        const double r = i % 2 ? inner : outer;
        polygon << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return polygon;
}

void fill(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(160), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
}

void line(QPainter& p, const QColor& colour, double width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// Shared motifs drawn with different colours.
void wheelsAndBody(QPainter& p, const QColor& body, double length, double height)
{
    fill(p, body);
    const double x = (kBox - length) / 2;
    p.drawRoundedRect(QRectF(x, 120 - height, length, height), 14, 14);
    fill(p, QColor(50, 50, 50));
    p.drawEllipse(QPointF(x + length * 0.22, 124), 18, 18);
    p.drawEllipse(QPointF(x + length * 0.78, 124), 18, 18);
}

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
    return {
        // Animals
        {"Animals", "fish", Format::Png, "Fish, sea, water, animal",
         [](QPainter& p) {
             fill(p, QColor(255, 140, 40));
             p.drawEllipse(QRectF(30, 60, 110, 80));
             p.drawPolygon(QPolygonF({{135, 100}, {180, 60}, {180, 140}}));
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
             fill(p, QColor(60, 40, 40));
             p.drawRoundedRect(QRectF(94, 45, 12, 110), 6, 6);
         }},
        // Borders
        {"Borders", "plain frame", Format::Pdf, "Plain frame, border, line",
         [](QPainter& p) { frame(p, QColor(40, 60, 120), Qt::SolidLine, 8, 12, 0); }},
        {"Borders", "double frame", Format::Pdf, "Double frame, border, lines",
         [](QPainter& p) {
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
             for (int i = 0; i < 4; ++i) {
                 fill(p, colours[i]);
                 p.drawRect(QRectF(30 + i * 38, 160 - (i + 1) * 30, 28, (i + 1) * 30));
             }
             line(p, Qt::black, 4);
             p.drawLine(QPointF(20, 165), QPointF(185, 165));
         }},
        {"Business & Office", "pie chart", Format::Pdf, "Pie chart, graph, share, office",
         [](QPainter& p) {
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
             p.drawPolygon(QPolygonF({{85, 45}, {105, 80}, {65, 80}}));
         }},
        {"Nature", "flower", Format::Hpi, "Flower, blossom, petals, nature",
         [](QPainter& p) {
             fill(p, QColor(240, 100, 150));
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
             p.drawArc(QRectF(55, 25, 90, 80), -60 * 16, 240 * 16);
             p.drawLine(QPointF(110, 103), QPointF(100, 130));
             p.setBrush(QColor(90, 60, 170));
             p.drawEllipse(QPointF(100, 168), 6, 6);
         }},
        {"Symbols", "exclamation", Format::Pdf, "Exclamation mark, warning, attention, symbol",
         [](QPainter& p) {
             fill(p, QColor(250, 200, 30));
             p.drawPolygon(regular(3, QPointF(100, 115), 90));
             line(p, Qt::black, 16);
             p.drawLine(QPointF(100, 70), QPointF(100, 125));
             p.drawPoint(QPointF(100, 155));
         }},
        {"Symbols", "hexagram", Format::Pdf, "Hexagram, star, six, symbol",
         [](QPainter& p) {
             fill(p, QColor(40, 120, 180));
             p.drawPolygon(star(6, QPointF(100, 100), 85, 48));
         }},
        // Transportation
        {"Transportation", "car", Format::Png, "Car, auto, road, transportation",
         [](QPainter& p) {
             fill(p, QColor(200, 40, 40));
             p.drawRoundedRect(QRectF(60, 60, 80, 40), 10, 10);
             wheelsAndBody(p, QColor(200, 40, 40), 160, 45);
         }},
        {"Transportation", "bus", Format::Pdf, "Bus, coach, travel, transportation",
         [](QPainter& p) {
             wheelsAndBody(p, QColor(250, 190, 30), 170, 85);
             fill(p, QColor(180, 220, 250));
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

bool fail(const QString& message)
{
    std::fprintf(stderr, "clipart_library_generator: %s\n", qPrintable(message));
    return false;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

QImage render(const Draw& draw, int pixels, const QColor& background)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(pixels / kBox, pixels / kBox);
    draw(painter);
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray pdfOf(const Draw& draw, QSizeF size = QSizeF(kBox, kBox))
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Plenwick"));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size.width() / kBox, size.height() / kBox);
    draw(painter);
    painter.end();
    return bytes;
}

// A picture and its grey mask (white shows the picture) in the hpi layout:
// the signature, then offset and length of each part, little-endian.
QByteArray hpiOf(const Draw& draw)
{
    const QByteArray picture = encoded(render(draw, 200, Qt::white).convertToFormat(QImage::Format_RGB32), "JPG", 92);
    QImage alpha = render(draw, 200, Qt::transparent);
    QImage mask(alpha.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            mask.scanLine(y)[x] = uchar(qAlpha(alpha.pixel(x, y)));
    const QByteArray maskBytes = encoded(mask, "PNG");
    QByteArray file(28, '\0');
    const unsigned char signature[8] = {0x89, 0x48, 0x50, 0x49, 0x0D, 0x0A, 0x1A, 0x0A};
    std::memcpy(file.data(), signature, 8);
    auto put = [&file](int at, quint32 value) {
        qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(file.data()) + at);
    };
    put(12, 28);
    put(16, quint32(picture.size()));
    put(20, quint32(28 + picture.size()));
    put(24, quint32(maskBytes.size()));
    return file + picture + maskBytes;
}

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
    const QRectF box(10, 10, 180, 180);
    const QPointF c = box.center();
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
        const char* tone;
        QColor fill;
    };
    const Look looks[] = {{"white", QColor(255, 255, 255)}, {"color", QColor(150, 190, 240)}};
    auto capsule = [](const QColor& fill, bool glass, bool stop, bool pressed) {
        QImage image(80, 21, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(140, 150, 165), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 79, 20), 10, 10);
        if (glass) {
            p.setPen(QPen(QColor(90, 95, 105), 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(10, 9.5), 4, 4);
            p.drawLine(QPointF(13, 12.5), QPointF(16, 15.5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 95, 105));
            p.drawPolygon(QPolygonF({{17, 8}, {22, 8}, {19.5, 11}}));
        }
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
        const QImage plain = capsule(look.fill, true, false, false);
        const QImage simple = capsule(look.fill, false, false, false);
        if (!save(QStringLiteral("search_%1_left").arg(tone), plain.copy(0, 0, 24, 21)) ||
            !save(QStringLiteral("search_%1_middle").arg(tone), plain.copy(24, 0, 32, 21)) ||
            !save(QStringLiteral("search_%1_right").arg(tone), plain.copy(56, 0, 24, 21)) ||
            !save(QStringLiteral("search_%1_unpr_del").arg(tone),
                  capsule(look.fill, false, true, false).copy(56, 0, 24, 21)) ||
            !save(QStringLiteral("search_%1_pr_del").arg(tone),
                  capsule(look.fill, false, true, true).copy(56, 0, 24, 21)))
            return false;
        if (tone == QLatin1String("white") &&
            !save(QStringLiteral("search_white_left_simple"), simple.copy(0, 0, 24, 21)))
            return false;
    }
    return save(QStringLiteral("search_delete"), capsule(Qt::white, false, true, false).copy(61, 4, 14, 14));
}

bool writeLibrary(const QString& out, const QString& stream)
{
    const QDir root(out);
    const QString images = root.filePath(QStringLiteral("ClipArt/Images"));
    const QString thumbnails = root.filePath(QStringLiteral("ClipArt/Thumbnails"));
    const QString indexes = root.filePath(QStringLiteral("ClipArt/English.lproj/CategoriesIndex"));
    QMap<QString, QVariantList> categories;
    QStringList captions;
    for (const Picture& picture : pictures()) {
        const QString base = QString::fromUtf8(picture.file);
        const QString name = base + QLatin1Char('.') + QLatin1String(extensionOf(picture.format));
        QByteArray data;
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
        if (data.isEmpty() || !writeFile(QDir(images).filePath(name), data))
            return fail(QStringLiteral("cannot make %1").arg(name));
        const QImage thumbnail = render(picture.draw, 100, Qt::white).convertToFormat(QImage::Format_RGB32);
        if (!writeFile(QDir(thumbnails).filePath(base + QStringLiteral(".jpg")),
                       encoded(thumbnail, "JPG", 90)))
            return false;
        // The grid shows the caption's first part ("Fish"); the keyword index
        // holds every word of it.
        const QString caption = QString::fromUtf8(picture.caption);
        categories[QString::fromUtf8(picture.category)].append(
            QVariantMap{{QStringLiteral("name"), name},
                        {QStringLiteral("hint"), caption.section(QLatin1Char(','), 0, 0)}});
        captions.append(name + QLatin1Char('\t') + caption);
    }
    for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
        QString error;
        const QByteArray archive = platform::archiver::KeyedArchiver::archivedData(
            QVariantMap{{QStringLiteral("values"), it.value()}}, &error);
        if (archive.isEmpty())
            return fail(QStringLiteral("cannot archive %1: %2").arg(it.key(), error));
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
            const QByteArray content = caption.toLatin1();
            documents += "Path-Name: ClipArt/Images/" + name.toLatin1() + ',' + content + '\n' +
                         "Content-Length: " + QByteArray::number(content.size()) + "\n\n" + content;
        }
        if (!writeFile(stream, documents))
            return false;
    }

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
        QPainter p(&plate);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(170, 180, 195), 1));
        p.setBrush(QColor(250, 251, 253));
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
        p.drawRoundedRect(QRectF(2, 2, 56, 56), 6, 6);
    }
    const QString catalogImages = root.filePath(QStringLiteral("CatalogImages"));
    if (!writeFile(QDir(catalogImages).filePath(QStringLiteral("clipart_plashka.png")), encoded(plate, "PNG")) ||
        !writeFile(QDir(catalogImages).filePath(QStringLiteral("image_file_not_exist.png")), encoded(badge, "PNG")) ||
        !writeFile(QDir(catalogImages).filePath(QStringLiteral("border_dash.png")), encoded(dash, "PNG")))
        return false;
    if (!writeSearchFieldImages(catalogImages))
        return false;
    return writeFile(root.filePath(QStringLiteral("NoImagesString.rtf")),
                     QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}"
                                       "{\\colortbl;\\red110\\green120\\blue135;}"
                                       "\\qc\\f0\\fs24\\cf1 No images\\par}\n"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: clipart_library_generator <output folder> [<index stream>]\n");
        return 2;
    }
    return writeLibrary(QString::fromLocal8Bit(argv[1]), argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString())
               ? 0
               : 1;
}
