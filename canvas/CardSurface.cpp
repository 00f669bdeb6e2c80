/*
 * Turns plain numbers into the shapes of a card's surface. One table of disc sizes decides which
 * types count as discs and also feeds the outline path, so the two answers agree. The media
 * helpers work on their arguments alone. The only shared state is the installed fold line rule,
 * which rotateFoldLines looks up on each call.
 */
#include "canvas/CardSurface.h"

#include <QtMath>
#include <cmath>

namespace cardsurface {

namespace {

// Flat-to-flat width d, outline radius R and hole diameter h of each disc.
struct DiscMeasures
{
    double d;
    double r;
    double h;
};

std::optional<DiscMeasures> discMeasures(documentType type)
{
    switch (type) {
    case docTypeLightScribeFull:
        return DiscMeasures{332.78741455078125, 166.39370727539062, 134.92913818359375};
    case docTypeLightScribeContent:
        return DiscMeasures{206.92913818359375, 103.46456909179688, 142.0157470703125};
    case docTypeLightScribeTitle:
        return DiscMeasures{206.92913818359375, 103.46456909179688, 178.0157470703125};
    default:
        return std::nullopt;
    }
}

RotateFoldLinesHook& hook()
{
    static RotateFoldLinesHook installed;
    return installed;
}

} // namespace

bool isDiscDocument(documentType type)
{
    return discMeasures(type).has_value();
}

std::optional<QPainterPath> discOutline(documentType type, double pageWidth, double scale)
{
    const std::optional<DiscMeasures> m = discMeasures(type);
    if (!m || !(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(pageWidth))
        return std::nullopt;
    const double aligned = std::floor(scale * m->d + 0.5) / scale;
    // Rounding up gives a full circle, rounding down leaves flat edges. Full disc at scale 1: 333
    // points, so r grows to 166.5 and a is 90 degrees. At scale 1.5: 499 pixels are 332.67 points,
    // half of that is below R, so R stays and a is about 88.5.
    const double r = std::max(aligned / 2.0, m->r);
    const double a = qRadiansToDegrees(std::asin(std::min(1.0, (aligned / 2.0) / r)));
    const QPointF c(pageWidth / 2.0, pageWidth / 2.0);
    const QRectF circle(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r);

    QPainterPath path;
    path.arcMoveTo(circle, -a);
    path.arcTo(circle, -a, 2.0 * a);
    // arcTo first draws a line from the end of the right arc, the top flat edge; closing the path
    // draws the bottom one.
    path.arcTo(circle, 180.0 - a, 2.0 * a);
    path.closeSubpath();
    path.addEllipse(c, m->h / 2.0, m->h / 2.0);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

bool showsMediaOutline(const QString& manufacturer, double pageWidth, double pageHeight,
                       int columns, int rows)
{
    return (manufacturer == QLatin1String("Seiko") || manufacturer == QLatin1String("Brother")) &&
           pageWidth != 0.0 && pageHeight != 0.0 && columns == 0 && rows == 0;
}

QRectF mediaOutlineRect(double cardWidth, double cardHeight, double mediaWidth,
                        double mediaHeight)
{
    // A square counts as not wider. Media 50 × 80 on a card 200 × 100 becomes 80 × 50 at (60, 25).
    if ((mediaWidth > mediaHeight) != (cardWidth > cardHeight))
        std::swap(mediaWidth, mediaHeight);
    return QRectF((cardWidth - mediaWidth) / 2.0, (cardHeight - mediaHeight) / 2.0, mediaWidth,
                  mediaHeight);
}

void setRotateFoldLinesHook(RotateFoldLinesHook installed)
{
    // An empty function brings back the plain exchange.
    hook() = std::move(installed);
}

FoldLines rotateFoldLines(documentType type, const FoldLines& lines)
{
    if (hook())
        return hook()(type, lines);
    FoldLines turned;
    turned.reserve(lines.size());
    for (const CQVCoreDoc::_foldLine& l : lines)
        turned.push_back({l.y1, l.x1, l.y2, l.x2});
    return turned;
}

} // namespace cardsurface
