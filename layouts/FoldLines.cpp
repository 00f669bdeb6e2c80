/*
 * Computes fold lines in card points and adjusts them when the card changes. Old descriptions give
 * a size and position relative to the card; the conversion picks a case from the size type, the
 * position code and the direction, and passes each resulting line through one helper that orders
 * its ends. The other functions take finished lines and return changed copies, leaving their input
 * as it was. They tell horizontal from vertical by exact equality of the end coordinates, so both
 * ends must carry the same value.
 */
#include "layouts/FoldLines.h"

#include <QVariantMap>

namespace {

// Millimetres to points, as the stored descriptions were always converted.
const double kMillimetre = static_cast<double>(72.0f / 25.4f);

// Orders the ends so that the line starts at the smaller x, or at the smaller y when it is
// vertical. A line that then starts exactly at (0, 0) is dropped: on a card at the origin, size
// type 1 with Size 0 adds nothing.
void addLine(FoldLineList& out, double x1, double y1, double x2, double y2)
{
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == 0.0 && y1 == 0.0)
        return;
    out.push_back({x1, y1, x2, y2});
}

} // namespace

FoldLineList CalculateFoldLinesCoordinatesFromOldFoldLines(const QRectF& card, double a, double b,
                                                           double c, double d, double e,
                                                           double f, documentType type,
                                                           const QVariantList& oldLines)
{
    FoldLineList out;
    const double x0 = card.x();
    const double y0 = card.y();
    const double W = card.width();
    const double H = card.height();
    const double k = kMillimetre;
    // The extent of a line that covers the middle L of the height.
    auto middleTop = [&](double L) { return y0 + (H - L) / 2.0; };
    auto middleBottom = [&](double L) { return y0 + H - (H - L) / 2.0; };

    // Entries missing from a description read as 0, and a Type other than 1 means a horizontal
    // line.
    for (const QVariant& item : oldLines) {
        const QVariantMap desc = item.toMap();
        const double s = desc.value(QStringLiteral("Size")).toDouble();
        const int kind = desc.value(QStringLiteral("Type")).toInt();
        const int sizeType = desc.value(QStringLiteral("Size Type")).toInt();
        const double p = desc.value(QStringLiteral("Position")).toDouble();
        const bool vertical = kind == 1;

        // Size is a fraction of the card here and Position is ignored: with W = 252 and Size 0.5
        // the vertical fold lies at x0 + 126.
        if (sizeType == 1) {
            if (vertical)
                addLine(out, x0 + W * s, y0, x0 + W * s, y0 + H);
            else
                addLine(out, x0, y0 + H * s, x0 + W, y0 + H * s);
        } else if (p == -1.0) {
            // Position -1 makes a pair of folds around the centre, Size millimetres apart: Size 10
            // puts each about 14.17 points from the middle.
            const double half = s * k / 2.0;
            if (vertical) {
                addLine(out, x0 + W / 2 - half, y0, x0 + W / 2 - half, y0 + H);
                addLine(out, x0 + W / 2 + half, y0, x0 + W / 2 + half, y0 + H);
            } else {
                addLine(out, x0, y0 + H / 2 - half, x0 + W, y0 + H / 2 - half);
                addLine(out, x0, y0 + H / 2 + half, x0 + W, y0 + H / 2 + half);
            }
        } else if (p == -2.0) {
            // Position -2 makes a pair of folds, each Size millimetres in from its own edge. On
            // indented cards the lines are shortened to the extents chosen below.
            if (vertical) {
                double top1 = y0, bottom1 = y0 + H, top2 = y0, bottom2 = y0 + H;
                if (a > 0 && b > 0) {
                    top1 = middleTop(b), bottom1 = middleBottom(b);
                    top2 = middleTop(e), bottom2 = middleBottom(e);
                } else if (c > 0 && d > 0) {
                    top1 = middleTop(e), bottom1 = middleBottom(e);
                    top2 = middleTop(d), bottom2 = middleBottom(d);
                }
                addLine(out, x0 + s * k, top1, x0 + s * k, bottom1);
                addLine(out, x0 + W - s * k, top2, x0 + W - s * k, bottom2);
            } else {
                double left = x0, right = x0 + W;
                if (a > 0 && b > 0 && type != docTypeCDDVDEnvelope) {
                    left = x0 + W - a - f;
                    right = x0 + W - f;
                } else if (c > 0 && d > 0) {
                    left = x0 + f;
                    right = x0 + c + f;
                }
                addLine(out, left, y0 + s * k, right, y0 + s * k);
                addLine(out, left, y0 + H - s * k, right, y0 + H - s * k);
            }
        } else if (vertical) {
            if (d == 0.0) {
                addLine(out, x0 + p * k, y0, x0 + p * k, y0 + H);
            } else {
                const bool envelope = type == docTypeCDDVDEnvelope;
                // With an indent, the envelope measures Position from the left edge and other
                // kinds from the right. Those others get a second fold Size millimetres further
                // right.
                const double x = envelope ? x0 + p * k : x0 + W - p * k;
                addLine(out, x, middleTop(d), x, middleBottom(d));
                if (!envelope)
                    addLine(out, x + s * k, middleTop(d), x + s * k, middleBottom(d));
            }
        } else {
            // Horizontal positions count back from the y0 + H edge, not from y0.
            addLine(out, x0, y0 + H - p * k, x0 + W, y0 + H - p * k);
        }
    }
    return out;
}

// Exchanging x and y turns horizontal folds into vertical ones and keeps the order of their ends.
// For the listed kinds the folds are lost, so turning back does not restore them.
FoldLineList rotateFoldLines(documentType type, const FoldLineList& lines)
{
    switch (static_cast<int>(type)) {
    case 7:
    case 20:
    case 21:
    case 23:
    case 24:
    case 40:
        return {};
    default:
        break;
    }
    FoldLineList out;
    out.reserve(lines.size());
    for (const _foldLine& l : lines)
        out.push_back({l.y1, l.x1, l.y2, l.x2});
    return out;
}

// Horizontal folds stretch at their right end. Vertical ones move by half of delta, so a centred
// fold stays centred: at 100 on a width of 200, a delta of 20 moves it to 110 of 220. A negative
// delta shrinks.
FoldLineList calculateNewFoldLinesWidth(documentType type, const FoldLineList& lines, double delta)
{
    FoldLineList out = lines;
    for (std::size_t i = 0; i < out.size(); ++i) {
        _foldLine& l = out[i];
        if (l.y1 == l.y2) {
            l.x2 += delta;
        } else if (type == docTypeTrayInsert) {
            // A tray insert keeps its first line in place and moves the second by the whole delta,
            // so the order of the list matters and must be preserved by callers.
            if (i == 1) {
                l.x1 += delta;
                l.x2 += delta;
            }
        } else {
            l.x1 += delta / 2.0;
            l.x2 += delta / 2.0;
        }
    }
    return out;
}

// Mirrors calculateNewFoldLinesWidth with x and y exchanged: vertical folds grow at their y2 end
// and horizontal ones shift.
FoldLineList calculateNewFoldLinesHeigth(documentType type, const FoldLineList& lines, double delta)
{
    FoldLineList out = lines;
    for (std::size_t i = 0; i < out.size(); ++i) {
        _foldLine& l = out[i];
        if (l.x1 == l.x2) {
            l.y2 += delta;
        } else if (type == docTypeTrayInsert) {
            if (i == 1) {
                l.y1 += delta;
                l.y2 += delta;
            }
        } else {
            l.y1 += delta / 2.0;
            l.y2 += delta / 2.0;
        }
    }
    return out;
}
