#include "platform/graphics/PointText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace platform {

namespace {

// 72 dots per inch in dots per metre, rounded as QImage stores it.
constexpr int kDotsPerMeterAt72Dpi = 2835;

void layOutOneLine(QTextLayout& layout)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1.0e6);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

} // namespace

QPaintDevice* pointMetricsDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
        image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
        return image;
    }();
    return &device;
}

QFont fontInPoints(const QFont& font, double pointSize)
{
    QFont f(font);
    if (pointSize > 0.0)
        f.setPointSizeF(pointSize);
    return f;
}

QSizeF textSizeInPoints(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font, pointMetricsDevice());
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

QString elidedTextInPoints(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font, pointMetricsDevice());
    return metrics.elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

void drawTextInPoints(QPainter& painter, const QString& text, const QFont& font,
                      const QPointF& topLeft)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font, pointMetricsDevice());
    layOutOneLine(layout);
    layout.draw(&painter, topLeft);
}

QPainterPath textOutlineInPoints(const QString& text, const QFont& font, const QPointF& topLeft)
{
    QPainterPath outline;
    if (text.isEmpty())
        return outline;
    QTextLayout layout(text, font, pointMetricsDevice());
    layOutOneLine(layout);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
            glyph.translate(topLeft + positions[i]);
            outline.addPath(glyph);
        }
    }
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

} // namespace platform
