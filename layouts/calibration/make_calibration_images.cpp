// Draws the three measuring images of the calibration page as PDF files: a
// scale from -5 to +5 millimetres in steps of 0.5 mm around a zero line,
// labelled every millimetre. "horizontal.pdf" measures a shift across the
// sheet, "vertical.pdf" and "vertical2.pdf" a shift down it (the second with
// its ticks on the other side, as it sits left of the card's middle).
//
// Usage: make_calibration_images <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

namespace {

constexpr double kMm = 72.0 / 25.4;
constexpr double kLength = 16.0 * kMm; // along the scale
constexpr double kDepth = 9.0 * kMm;   // across it

enum class Kind
{
    Horizontal,
    Vertical,
    VerticalMirrored,
};

bool write(const QString& path, Kind kind)
{
    const bool horizontal = kind == Kind::Horizontal;
    const QSizeF size = horizontal ? QSizeF(kLength, kDepth) : QSizeF(kDepth, kLength);
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Plenwick"));
    writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // Draw every scale along x with its ticks growing down from y = 0, then
    // turn it for the vertical ones.
    if (kind == Kind::Vertical) {
        painter.translate(0, 0);
        painter.translate(kDepth, 0);
        painter.rotate(90);
    } else if (kind == Kind::VerticalMirrored) {
        painter.translate(0, kLength);
        painter.rotate(-90);
    }
    const double centre = kLength / 2;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(3.0);
    painter.setFont(font);
    for (int step = -10; step <= 10; ++step) {
        const double at = centre + step * 0.5 * kMm;
        const bool whole = step % 2 == 0;
        const double tick = step == 0 ? 5.0 * kMm : (whole ? 3.0 * kMm : 1.8 * kMm);
        painter.setPen(QPen(Qt::black, step == 0 ? 0.35 : 0.2));
        painter.drawLine(QPointF(at, 0.0), QPointF(at, tick));
        if (whole && step != 0) {
            const QString label = QString::number(step / 2);
            const QRectF box(at - 2.0 * kMm, 5.6 * kMm, 4.0 * kMm, 2.4 * kMm);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }
    painter.setPen(QPen(Qt::black, 0.2));
    painter.drawLine(QPointF(centre - 5.0 * kMm, 0.0), QPointF(centre + 5.0 * kMm, 0.0));
    painter.drawText(QRectF(centre - 2.0 * kMm, 5.6 * kMm, 4.0 * kMm, 2.4 * kMm),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("0"));
    return painter.end();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_calibration_images <output folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;
    const bool ok = write(folder + QStringLiteral("/horizontal.pdf"), Kind::Horizontal) &&
                    write(folder + QStringLiteral("/vertical.pdf"), Kind::Vertical) &&
                    write(folder + QStringLiteral("/vertical2.pdf"), Kind::VerticalMirrored);
    return ok ? 0 : 1;
}
