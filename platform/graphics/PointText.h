#pragma once

// Text measured and drawn in page units. The model's coordinates are points
// (1/72 inch) whatever the paint device's resolution, so a font of 12 points
// must cover 12 units on a screen image, a printer and a PDF alike. Qt sizes
// fonts by the resolution of the device they are laid out on; these helpers
// lay text out on a 72-dpi device, which makes one point one unit.

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPaintDevice;
class QPainter;

namespace platform {

// A paint device of 72 dpi for layout and metrics only (never painted on).
QPaintDevice* pointMetricsDevice();

// The font's family and style at pointSize points.
QFont fontInPoints(const QFont& font, double pointSize);

// Width of the text on one line and the line's height, in points.
QSizeF textSizeInPoints(const QString& text, const QFont& font);

// The text cut at its end with an ellipsis so that it fits width points.
QString elidedTextInPoints(const QString& text, const QFont& font, double width);

// Draws the text on one line with the top of the line at topLeft, in the
// painter's pen colour.
void drawTextInPoints(QPainter& painter, const QString& text, const QFont& font,
                      const QPointF& topLeft);

// The glyph outlines of the text on one line with the top of the line at
// topLeft, ready to be filled.
QPainterPath textOutlineInPoints(const QString& text, const QFont& font, const QPointF& topLeft);

} // namespace platform
