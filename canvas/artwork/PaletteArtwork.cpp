// Paints the pictures of the toolbar palettes and of the scroll view's
// controls into PNG files: flat, light shapes that sit well on a light
// desktop theme. Run it to make the pictures again after a change here:
//
//     palette_artwork <resources>/images
//
// Each picture is written at its size and at twice its size ("@2x").

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace {

// The first three colours belong to controls that are off, the next three to lit ones; each state
// has a face, a pressed face and a border. kInk draws the symbols, kAccent the pin and the marked
// sheet of a layer tab.
const QColor kBorder(168, 172, 178);
const QColor kFace(250, 250, 251);
const QColor kFacePressed(226, 228, 232);
const QColor kOn(205, 222, 244);
const QColor kOnPressed(180, 203, 236);
const QColor kOnBorder(98, 141, 204);
const QColor kInk(64, 68, 76);
const QColor kAccent(46, 110, 200);

using Painter = std::function<void(QPainter&, double w, double h)>;

// Runs the same paint function once per size. The painter is scaled, so paint works in units of w
// × h both times: a 33 × 32 picture is 66 × 64 pixels in its second file. A failed write ends the
// loop at once, so a failure at normal size leaves the "@2x" file unwritten.
bool save(const QString& folder, const QString& name, int w, int h, const Painter& paint)
{
    for (const int scale : {1, 2}) {
        QImage image(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so whatever the paint function leaves untouched
        // must be cleared first.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paint(p, w, h);
        // The painter must let go of the image before it is written.
        p.end();
        const QString file = folder + QLatin1Char('/') + name +
                             (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        if (!image.save(file, "png"))
            return false;
    }
    return true;
}

// One piece of the segmented control: 0 left end, 1 middle, 2 right end.
void segment(QPainter& p, double w, double h, int place, bool on, bool pressed)
{
    const double r = 5.0;
    // Edges lie on half units so that a pen one unit wide covers whole pixels at both sizes. With
    // h = 32 the box runs from 2.5 to 29.5, which leaves two empty rows above and below. The right
    // end is one unit narrower, so its border at 32.5 fills the last column of a picture 33 wide.
    const QRectF box(0.5, 2.5, w - (place == 2 ? 1.0 : 0.0), h - 5.0);
    QPainterPath path;
    const double l = box.left(), t = box.top(), rt = box.right(), b = box.bottom();
    if (place == 0) {
        path.moveTo(rt, t);
        path.lineTo(l + r, t);
        // Qt counts angles counter-clockwise from three o'clock. This arc goes from the top of the
        // corner circle to its left side, the next one from the left to the bottom. Each starts
        // where the line before it ended, so no stray edge appears.
        path.arcTo(l, t, 2 * r, 2 * r, 90, 90);
        path.lineTo(l, b - r);
        path.arcTo(l, b - 2 * r, 2 * r, 2 * r, 180, 90);
        path.lineTo(rt, b);
        path.closeSubpath();
    } else if (place == 2) {
        path.moveTo(l, t);
        path.lineTo(rt - r, t);
        // This end is traced clockwise, hence the negative sweeps.
        path.arcTo(rt - 2 * r, t, 2 * r, 2 * r, 90, -90);
        path.lineTo(rt, b - r);
        path.arcTo(rt - 2 * r, b - 2 * r, 2 * r, 2 * r, 0, -90);
        path.lineTo(l, b);
        path.closeSubpath();
    } else {
        path.addRect(box);
    }
    const QColor fill = on ? (pressed ? kOnPressed : kOn) : (pressed ? kFacePressed : kFace);
    // fillPath does not set the painter's brush, which is still empty here, so drawPath adds
    // nothing but the outline.
    p.fillPath(path, fill);
    p.setPen(QPen(on ? kOnBorder : kBorder, 1.0));
    p.drawPath(path);
    // The joint to the next piece: one line, drawn by the piece on the left.
    if (place != 2) {
        p.setPen(QPen(on ? kOnBorder : kBorder, 1.0));
        p.drawLine(QPointF(rt, t), QPointF(rt, b));
    }
}

QPen ink(double width = 1.6)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The small pin of a tool that stays after one use.
void pin(QPainter& p)
{
    // Pen and brush are set anew because the symbol drawn before leaves its own behind. The disc
    // covers 13.5 to 19.5 across and 0.5 to 6.5 down, so it stays inside the 20 × 20 icon and
    // hides what the symbol has in that corner.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(16.5, 3.5), 3.0, 3.0);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16.5, 3.5), 1.1, 1.1);
}

void arrow(QPainter& p)
{
    QPainterPath a;
    a.moveTo(6, 2);
    a.lineTo(6, 16.5);
    a.lineTo(9.3, 13.3);
    a.lineTo(11.8, 18.5);
    a.lineTo(14.0, 17.5);
    a.lineTo(11.5, 12.4);
    a.lineTo(16, 12.2);
    a.closeSubpath();
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(a);
}

// A frame with three lines of text, 9, 7 and 5 units long, the first one heavier.
void addressText(QPainter& p)
{
    p.setPen(ink(1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 4.5, 15, 12), 1.5, 1.5);
    p.setPen(ink(1.8));
    p.drawLine(QPointF(5.5, 8), QPointF(14.5, 8));
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 11), QPointF(12.5, 11));
    p.drawLine(QPointF(5.5, 13.7), QPointF(10.5, 13.7));
}

void box(QPainter& p)
{
    p.setPen(ink(1.6));
    p.setBrush(QColor(222, 232, 246));
    p.drawRect(QRectF(3.5, 5.5, 13, 10));
}

void line(QPainter& p)
{
    p.setPen(ink(1.8));
    p.drawLine(QPointF(4, 16), QPointF(16, 4));
}

void contacts(QPainter& p)
{
    p.setPen(ink(1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 3.5, 15, 13), 2, 2);
    // From here the head and shoulders are filled without an outline; the pen is set again for the
    // two lines beside them.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(7.5, 8.2), 2.0, 2.0);
    QPainterPath body;
    body.moveTo(4.3, 14.3);
    // The curve does not reach its control points: its top is at about 11.7, not 10.8, which
    // leaves a gap of about 1.5 below the head. Both are centred on x = 7.5.
    body.cubicTo(4.5, 10.8, 10.5, 10.8, 10.7, 14.3);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 8), QPointF(15, 8));
    p.drawLine(QPointF(12.5, 11), QPointF(15, 11));
}

void picture(QPainter& p)
{
    p.setPen(ink(1.4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 4.5, 15, 11), 1.5, 1.5);
    // The hills end at 14.5, just above the inner side of the frame's lower line, so they can be
    // painted after the frame without covering it.
    QPainterPath hills;
    hills.moveTo(3.5, 14.5);
    hills.lineTo(8, 9.5);
    hills.lineTo(11, 12.5);
    hills.lineTo(13, 10.5);
    hills.lineTo(16.5, 14.5);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 160, 96));
    p.drawPath(hills);
    p.setBrush(QColor(232, 178, 48));
    p.drawEllipse(QPointF(13.5, 7.5), 1.4, 1.4);
}

void clipart(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(232, 178, 48));
    QPainterPath star;
    const QPointF c(8, 9);
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between radius 6 and 2.6. The start at -90
        // degrees points up because y grows downwards: corner 0 is (8, 3), corner 1 about (9.5,
        // 6.9).
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 2.6 : 6.0;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? star.lineTo(q) : star.moveTo(q);
    }
    star.closeSubpath();
    p.drawPath(star);
    p.setBrush(QColor(222, 232, 246));
    // Painted after the star, so it covers the star's lower right tip.
    p.drawEllipse(QPointF(14, 14), 3.6, 3.6);
}

void magnifier(QPainter& p, bool plus)
{
    p.setPen(ink(1.6));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8.5, 8.5), 5.5, 5.5);
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The rim crosses the diagonal at about 12.4, so the handle starts just outside it and its
    // round cap closes the gap.
    p.drawLine(QPointF(12.6, 12.6), QPointF(17, 17));
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 8.5), QPointF(11, 8.5));
    // The bar above serves both icons; the upright stroke through the centre is all that tells
    // them apart.
    if (plus)
        p.drawLine(QPointF(8.5, 6), QPointF(8.5, 11));
}

// The row of the scroll view's scroller: a plain face with a top rule.
void rowFace(QPainter& p, double w, double h)
{
    // This fill is opaque and covers the whole picture, so a row picture has to call rowFace
    // before it draws anything else.
    p.fillRect(QRectF(0, 0, w, h), QColor(240, 240, 242));
    p.setPen(QPen(kBorder, 1.0));
    p.drawLine(QPointF(0, 0.5), QPointF(w, 0.5));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, because QGuiApplication removes the options it
    // knows from argc and argv. A wrong call returns 2, a failed picture 1.
    if (argc != 2) {
        QTextStream(stderr) << "usage: palette_artwork <folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The result is not needed: without the folder each save fails and ok turns false.
    QDir().mkpath(folder);
    // Collected with &=, which still evaluates its right side after a failure, so one bad picture
    // does not keep the others from being made.
    bool ok = true;

    static const char* const places[] = {"left", "mid", "right"};
    for (int place = 0; place < 3; ++place) {
        for (const bool on : {false, true}) {
            for (const bool pressed : {false, true}) {
                // Twelve names come out of the three loops. For the left piece they are
                // left_normal, left_mouse, left_s2b and left_s2b_mouse; "_normal" appears only
                // when the piece is neither on nor pressed.
                const QString name = QString::fromLatin1(places[place]) +
                                     (on ? QStringLiteral("_s2b") : QString()) +
                                     (pressed ? QStringLiteral("_mouse")
                                              : (on ? QString() : QStringLiteral("_normal")));
                ok &= save(folder, name, 33, 32, [=](QPainter& p, double w, double h) {
                    segment(p, w, h, place, on, pressed);
                });
            }
        }
    }

    // The symbols use fixed coordinates and are not given the size, so changing 20 × 20 here means
    // redrawing them. The pin comes last and lies on top. Since draw is a plain function pointer,
    // a lambda passed for it cannot capture anything.
    const auto icon = [&](const char* name, void (*draw)(QPainter&), bool bound) {
        ok &= save(folder, QString::fromLatin1(name), 20, 20, [=](QPainter& p, double, double) {
            draw(p);
            if (bound)
                pin(p);
        });
    };
    icon("arrow", arrow, false);
    icon("address_text", addressText, false);
    icon("address_text_s2b", addressText, true);
    icon("box", box, false);
    icon("box_s2b", box, true);
    icon("line", line, false);
    icon("line_s2b", line, true);
    icon("import_address", contacts, false);
    icon("import_picture", picture, false);
    icon("clipart", clipart, false);
    icon(
        "zoom_in", [](QPainter& p) { magnifier(p, true); }, false);
    icon(
        "zoom_out", [](QPainter& p) { magnifier(p, false); }, false);

    // The side pop-up: a face with a small arrow at the right.
    ok &= save(folder, QStringLiteral("toggle_background"), 64, 15,
               [](QPainter& p, double w, double h) {
                   rowFace(p, w, h);
                   p.setPen(QPen(kBorder, 1.0));
                   p.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, h));
                   QPainterPath a;
                   // The triangle points down: its base is at y = 6 and its tip at y = 10, 8 units
                   // from the right edge.
                   a.moveTo(w - 11, 6);
                   a.lineTo(w - 5, 6);
                   a.lineTo(w - 8, 10);
                   a.closeSubpath();
                   p.fillPath(a, kInk);
               });
    // The layer button: the foreground tab (left, ending at width/2 - 5)
    // and the background tab; the active one is lit.
    const auto tabs = [](QPainter& p, double w, double h, bool background) {
        rowFace(p, w, h);
        // At a width of 44 the split is at 17: the left tab covers 2 to 17, the right one 17 to
        // 37, and 7 units stay free before the right edge.
        const double split = w / 2 - 5;
        const QRectF left(2, 2, split - 2, h - 4);
        const QRectF right(split, 2, w - 7 - split, h - 4);
        // The two flags are independent: active lights the tab's face and border, while front
        // picks which sheet carries the accent colour and stays the same for a tab in both
        // pictures.
        const auto tab = [&](const QRectF& r, bool active, bool front) {
            p.setPen(QPen(active ? kOnBorder : kBorder, 1.0));
            p.setBrush(active ? kOn : kFace);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            // Two stacked sheets; the lit one is the layer of the tab.
            const QPointF c = r.center();
            const QRectF back(c.x() - 3, c.y() - 3.5, 5, 5);
            const QRectF fore(c.x() - 1.5, c.y() - 1.5, 5, 5);
            p.setPen(QPen(kInk, 0.9));
            p.setBrush(front ? Qt::white : kAccent);
            // The rear sheet has to be painted first, since the front one overlaps it.
            p.drawRect(back);
            p.setBrush(front ? kAccent : Qt::white);
            p.drawRect(fore);
        };
        // Both calls derive active from the same flag, so exactly one tab is lit.
        tab(left, !background, true);
        tab(right, background, false);
        p.setPen(QPen(kBorder, 1.0));
        p.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, h));
    };
    ok &= save(folder, QStringLiteral("tab_foreground"), 44, 15,
               [=](QPainter& p, double w, double h) { tabs(p, w, h, false); });
    ok &= save(folder, QStringLiteral("tab_background"), 44, 15,
               [=](QPainter& p, double w, double h) { tabs(p, w, h, true); });
    // The grip: three short ridges.
    ok &= save(folder, QStringLiteral("verticalSplitHandler"), 9, 15,
               [](QPainter& p, double w, double h) {
                   rowFace(p, w, h);
                   p.setPen(QPen(kBorder, 1.0));
                   p.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, h));
                   // The ridges fill columns 2, 4 and 6 at normal size, with one empty column
                   // between neighbours.
                   for (const double x : {2.5, 4.5, 6.5})
                       p.drawLine(QPointF(x, 4), QPointF(x, h - 3));
               });
    return ok ? 0 : 1;
}
