#include "text/CCircleTextContainer.h"

#include "drawing/CDDColor.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "platform/graphics/BezierPath.h"
#include "platform/text/TextStorage.h"
#include "text/CCLayoutManager.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kStep = 0.001;
// Terms of the half-perimeter sum: t = 0, 0.001, ... while t < π.
constexpr int kHalfPerimeterTerms = 3142;
// Two full turns of 0.001-radian steps: no line of an ellipse is longer
// than one turn, so the arc search never needs more.
constexpr int kMaxArcSteps = 12567;

double arcElement(double x, double rx, double ry)
{
    const double s = std::sin(x);
    return kStep * std::sqrt(std::max(0.0, ry * ry - s * s * (ry * ry - rx * rx)));
}

// The characters that end a line of the text (newlines, not blanks).
bool isNewline(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

QColor knobColor()
{
    return QGuiApplication::palette().color(QPalette::Dark);
}

} // namespace

CCircleTextContainer::CCircleTextContainer(const QSizeF& size) : TextContainer(size) {}

void CCircleTextContainer::setRadius(double xRadius, double yRadius)
{
    const bool changed = xRadius != _xRadius || yRadius != _yRadius;
    _xRadius = xRadius;
    _yRadius = yRadius;
    setContainerSize(QSizeF(1.0e6, 1.0e6));
    // The line widths follow the radii, not the size.
    if (changed && layoutManager())
        layoutManager()->textContainerChangedGeometry(this);
}

float CCircleTextContainer::perimeterWidth(double a, double b)
{
    if (a == b)
        return float(2.0 * kPi * a);
    double sum = 0.0;
    for (int i = 0; i < kHalfPerimeterTerms; ++i) {
        const double s = std::sin(i * kStep);
        sum += kStep * std::sqrt(std::max(0.0, b * b - s * s * (b * b - a * a)));
    }
    return float(2.0 * sum);
}

QRectF CCircleTextContainer::lineFragmentRect(const QRectF& proposed) const
{
    // Each following line lies on a smaller ellipse inside the previous one.
    const double a = _xRadius - proposed.y();
    const double b = _yRadius - proposed.y();
    if (proposed.height() <= 0 || a < kMinimumLineRadius || b < kMinimumLineRadius)
        return QRectF();
    return QRectF(proposed.x(), proposed.y(), perimeterWidth(a, b), proposed.height());
}

double calculateAngleForArcLength(double start, bool forward, double rx, double ry, double length)
{
    if (rx == ry) {
        if (rx == 0.0)
            return start;
        return forward ? start + length / rx : start - length / rx;
    }
    double x = start;
    double s = 0.0;
    for (int steps = 0; length > s && steps < kMaxArcSteps; ++steps) {
        s += arcElement(x, rx, ry);
        x += forward ? kStep : -kStep;
    }
    return x;
}

double calculateLineStartAngle(bool forward, QPointF, double rx, double ry, double startAngle,
                               double lineWidth, unsigned code)
{
    switch (code) {
    case 2:
        return calculateAngleForArcLength(startAngle, forward, rx, ry, lineWidth / 2);
    case 1:
        return calculateAngleForArcLength(startAngle, forward, rx, ry, lineWidth);
    default:
        return startAngle;
    }
}

void calcAngleAndLocation(double& glyphAngle, QPointF& origin, bool reversed, QPointF centre,
                          double rx, double ry, QSizeF size, double& angle)
{
    const double a = angle;
    const double d = kPi / 1000.0;
    const double chordX = rx * std::cos(a + d) - rx * std::cos(a);
    const double chordY = ry * std::sin(a + d) - ry * std::sin(a);
    const double chord = std::hypot(chordX, chordY);
    const double step = chord > 0.0 ? d * size.width() / chord : 0.0;

    origin = QPointF(float(centre.x() + rx * std::cos(a)), float(centre.y() - ry * std::sin(a)));

    const double begin = reversed ? a : a - step;
    const double end = reversed ? a + step : a;
    double dx = rx * std::cos(end) - rx * std::cos(begin);
    double dy = ry * std::sin(end) - ry * std::sin(begin);
    if (dx == 0.0 && dy == 0.0) {
        // A glyph without width follows the tangent at its place.
        dx = chordX;
        dy = chordY;
    }
    const double n = std::hypot(dx, dy);
    glyphAngle = n > 0.0 ? std::acos(std::clamp(dx / n, -1.0, 1.0)) : 0.0;
    if (dy > 0.0)
        glyphAngle = -glyphAngle;

    angle = reversed ? a + step : a - step;
}

void drawOval(QPainter* painter, const QColor& color, double angle, double cx, double cy, double rx,
              double ry)
{
    if (!painter)
        return;
    painter->save();
    QPen pen(color);
    pen.setWidthF(1.0);
    pen.setDashPattern({4.0, 3.0});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->translate(cx, cy);
    painter->rotate(degrees(angle));
    painter->drawEllipse(QPointF(0, 0), rx, ry);
    painter->restore();
}

void doDrawCircleText(bool editing, CCLayoutManager* layoutManager, CCircleTextContainer* container,
                      double rx, double ry, double angle, QPointF centre, double, double startAngle,
                      bool reversed, bool guideOnly, textAlignment alignment,
                      std::vector<QVAGlyphLocation>& records, QPainter* painter)
{
    if (!guideOnly && layoutManager && container) {
        const QSizeF savedSize = container->containerSize();
        records.clear();
        const TextStorage* storage = layoutManager->textStorage();
        const int length = storage ? storage->length() : 0;
        if (length > 0)
            records.reserve(size_t(length) + 10);

        layoutManager->invalidateLayout(0);
        container->setRadius(rx, ry);
        TextRange range = layoutManager->characterRangeForTextContainer(container);
        double adjustment = 0.0;
        if (range.length > 0) {
            // The first baseline below the top of the line decides how far
            // the text moves in: the glyph tops of the first line touch the
            // object's ellipse, or, reversed, the first baseline runs one
            // point inside it.
            const double b0 = layoutManager->locationForCharacterIndex(0).y();
            layoutManager->invalidateLayout(0);
            if (!reversed) {
                container->setRadius(rx - b0, ry - b0);
            } else {
                container->setRadius(rx - 1.0, ry - 1.0);
                adjustment = b0 - 1.0;
            }
            range = layoutManager->characterRangeForTextContainer(container);
        }

        const QString text = storage ? storage->string() : QString();
        const bool forward = !reversed;
        double current = startAngle;
        double previousLeft = -1.0e6;
        bool firstOfLine = true;
        for (int i = range.location; i < range.end() && i < text.size(); ++i) {
            if (isNewline(text.at(i))) {
                firstOfLine = true;
                continue;
            }
            const auto* line = layoutManager->lineFragmentForCharacterIndex(i);
            const QRectF used = line ? line->usedRect : QRectF();
            if (used.width() == 0.0 && used.height() == 0.0)
                break;
            const QPointF loc = layoutManager->locationForCharacterIndex(i);
            const QRectF g =
                layoutManager->boundingRectForCharacterRange(TextRange(i, 1), container);
            const double baselineY = line->rect.y() + loc.y();
            if (g.x() == previousLeft)
                continue;

            const double rxl = rx - (baselineY - adjustment);
            const double ryl = ry - (baselineY - adjustment);
            // Inner lines that shrank to nothing end the text.
            if (rxl < CCircleTextContainer::kMinimumLineRadius ||
                ryl < CCircleTextContainer::kMinimumLineRadius)
                break;

            if (firstOfLine) {
                const unsigned code = (alignment & 2) ? 1u : (alignment & 1) ? 2u : 0u;
                const double start = calculateLineStartAngle(forward, centre, rxl, ryl, startAngle,
                                                             used.width(), code);
                auto arc = [&](double len) {
                    return calculateAngleForArcLength(0.0, forward, rxl, ryl, len);
                };
                if (code == 0)
                    current = start + arc(g.width() / 2);
                else if (code == 2)
                    current = start - arc(1.0);
                else
                    current = start - arc(2.0) - arc(g.width() / 2);
                firstOfLine = false;
            }

            double glyphAngle = 0.0;
            QPointF origin;
            calcAngleAndLocation(glyphAngle, origin, reversed, centre, rxl, ryl,
                                 QSizeF(g.width(), g.height()), current);
            double px = origin.x();
            double py = origin.y();
            rotatePoint(&px, &py, angle, centre.x(), centre.y());

            records.push_back(QVAGlyphLocation{px, py, -g.width(), g.height(),
                                               angle + glyphAngle + (reversed ? kPi : 0.0)});

            if (painter) {
                painter->save();
                painter->translate(px, py);
                painter->rotate(degrees(angle + glyphAngle));
                if (!reversed)
                    painter->rotate(degrees(double(float(kPi))));
                // The glyph's baseline origin lands on the ellipse.
                layoutManager->drawGlyphsForCharacterRange(
                    TextRange(i, 1), QPointF(-(line->rect.x() + loc.x()), -baselineY), painter);
                painter->restore();
            }
            previousLeft = g.x();
        }
        container->setContainerSize(savedSize);
    }

    if ((editing || guideOnly) && painter) {
        const double grow = reversed ? 1.0 : -1.0;
        drawOval(painter, knobColor(), angle, centre.x(), centre.y(), rx + grow, ry + grow);
    }
}

void drawCircleText(const CDDText& text, double x, double y, double w, double h, bool,
                    bool fillBack, const CDDColor* backColor, textAlignment, bool,
                    const CDDDrawer* drawer, double angle, double startAngle, bool reversed,
                    bool guideOnly, textAlignment alignment, std::vector<QVAGlyphLocation>& records)
{
    QPainter* painter = drawer ? drawer->painter() : nullptr;
    const QPointF centre(float(x + w / 2), float(y + h / 2));
    if (fillBack && backColor && painter) {
        painter->save();
        painter->translate(x + w / 2, y + h / 2);
        painter->rotate(degrees(angle));
        painter->translate(-(x + w / 2), -(y + h / 2));
        backColor->set(painter);
        platform::BezierPath::ovalInRect(QRectF(x, y, w, h)).fill(*painter);
        painter->restore();
    }

    if (auto* circle = dynamic_cast<CCircleTextContainer*>(text.getContainer())) {
        doDrawCircleText(text.isEditing(), text.layoutManager(), circle, w / 2, h / 2, angle,
                         centre, 0.0, startAngle, reversed, guideOnly, alignment, records, painter);
        return;
    }
    // A text whose main container is a plain box is laid out on a copy: a
    // second layout manager on its own storage would take the paragraphs'
    // lines from the first.
    TextStorage copy(text.contents());
    CCLayoutManager manager;
    CCircleTextContainer container;
    container.setLineFragmentPadding(text.getContOffsetX());
    manager.addTextContainer(&container);
    copy.addLayoutManager(&manager);
    doDrawCircleText(text.isEditing(), &manager, &container, w / 2, h / 2, angle, centre, 0.0,
                     startAngle, reversed, guideOnly, alignment, records, painter);
}
