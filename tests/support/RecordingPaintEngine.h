#pragma once

// A paint device that draws nothing and records what is painted on it:
// every line, path, rectangle, ellipse, polygon, image, pixmap, text item and
// clip, each with the painter's transform, pen and brush at that moment, so
// tests can assert exact coordinates of what a drawing routine emits.

#include <QBrush>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>
#include <vector>

namespace plenwick::test {

struct PaintRecord
{
    enum class Kind
    {
        Line,
        Path,
        Rect,
        Ellipse,
        Polygon,
        Points,
        Image,
        Pixmap,
        Text,
        Clip,
    };
    Kind kind = Kind::Line;
    QTransform transform;
    QPen pen;
    QBrush brush;
    double opacity = 1.0;
    QLineF line;        // Line
    QPainterPath path;  // Path, Clip (the clip path in painter coordinates)
    QRectF rect;        // Rect, Ellipse, the target of Image/Pixmap, Text bounds origin
    QRectF sourceRect;  // Image, Pixmap
    QPolygonF polygon;  // Polygon, Points
    QImage image;       // Image, Pixmap (as image)
    QString text;       // Text
    QPointF position;   // Text baseline origin
    Qt::ClipOperation clipOperation = Qt::NoClip; // Clip

    // The geometry mapped to device coordinates through the transform.
    QPainterPath devicePath() const;
};

class RecordingPaintEngine : public QPaintEngine
{
public:
    RecordingPaintEngine();

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawEllipse(const QRectF& rect) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPoints(const QPointF* points, int count) override;
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override;
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& position, const QTextItem& item) override;
    Type type() const override { return QPaintEngine::User; }

    std::vector<PaintRecord> records;

private:
    PaintRecord make(PaintRecord::Kind kind) const;

    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1.0;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    // A device of that size in pixels at 72 dots per inch.
    explicit RecordingPaintDevice(const QSize& size = QSize(1000, 1000));
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    const std::vector<PaintRecord>& records() const { return m_engine->records; }
    void clear() { m_engine->records.clear(); }
    // The records of one kind, in order.
    std::vector<PaintRecord> recordsOf(PaintRecord::Kind kind) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<RecordingPaintEngine> m_engine;
};

} // namespace plenwick::test
