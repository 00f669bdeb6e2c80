// The marks the editor draws over the page: handles, frames, hints, guide
// lines and the loading band. Every size here is in screen pixels, that is
// divided by the drawer's scale, so a mark looks the same at every zoom.

#include "drawing/CDDDrawer.h"
#include "foundation/LocalizedStringHook.h"
#include "platform/graphics/PointText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <numbers>

using platform::BezierPath;

namespace {

QString ccString(const QString& key)
{
    return localizedString(QStringLiteral("cc"), key);
}

const QColor kSelectionBlue = QColor::fromRgbF(137 / 255.0f, 176 / 255.0f, 225 / 255.0f, 0.8f);
const QColor kGuideBlue = QColor::fromRgbF(145 / 255.0f, 200 / 255.0f, 215 / 255.0f, 1.0f);
const QColor kHandleFill = QColor::fromRgbF(0.75f, 0.75f, 0.83203125f, 1.0f);
const QColor kCropHandleFill = QColor::fromRgbF(1.0f, 0.0f, 0.0f, 1.0f);
const QColor kHintFill = QColor::fromRgbF(1.0f, 1.0f, 0.88f, 1.0f);
const QColor kHighlight = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 10 / 255.0f);
const QColor kLabelFill = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 10 / 255.0f);
const QColor kLabelFrame = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 20 / 255.0f);
const QColor kLabelText = QColor::fromRgbF(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f);

QColor knobColor()
{
    return CDDDrawer::knobColor();
}

// The system's colour for dark control shadows.
QColor shadowColor()
{
    return QGuiApplication::palette().color(QPalette::Shadow);
}

QColor focusRingColor()
{
    QColor c = QGuiApplication::palette().color(QPalette::Highlight);
    c.setAlphaF(0.6f);
    return c;
}

QPointF fpoint(double x, double y)
{
    return QPointF(float(x), float(y));
}

QRectF frect(double x, double y, double w, double h)
{
    return QRectF(fpoint(x, y), fpoint(x + w, y + h));
}

void rotateAbout(QPainter* painter, double cx, double cy, double angle)
{
    painter->translate(float(cx), float(cy));
    painter->rotate(float(angle * 180.0 / std::numbers::pi));
    painter->translate(-float(cx), -float(cy));
}

// Horizontal padding of a laid-out line of text, in points before scaling.
constexpr double kHintLinePadding = 5.0;

// The default font of the system's plain text drawing.
QFont defaultTextFont()
{
    return platform::fontInPoints(QGuiApplication::font(), 12.0);
}

} // namespace

QColor CDDDrawer::knobColor()
{
    return QGuiApplication::palette().color(QPalette::Dark);
}

struct CDDDrawer::BoxLabelGeometry
{
    QRectF tab;
    double labelPart = 0.0;
    double size = 1.0;
    QFont font;
    QString label;
    QString text;
};

void CDDDrawer::strokeMark(const BezierPath& path, const QColor& color) const
{
    CDDColor(color).set(mPainter);
    path.stroke(*mPainter);
}

void CDDDrawer::fillMark(const BezierPath& path, const QColor& color) const
{
    CDDColor(color).set(mPainter);
    path.fill(*mPainter);
}

void CDDDrawer::strokeFocusRing(const BezierPath& path) const
{
    // A translucent ring in the highlight colour, as wide as the system's
    // focus ring, with the path on its centre line.
    BezierPath ring(path);
    ring.setLineWidth(3.0 / mScale);
    ring.setLineJoin(BezierPath::LineJoin::Round);
    strokeMark(ring, focusRingColor());
}

BezierPath CDDDrawer::roundedBox(double x, double y, double w, double h, double r) const
{
    BezierPath path;
    path.moveTo(fpoint(x, y + h - r));
    path.appendArcFromPoint(fpoint(x, y), fpoint(x + r, y), float(r));
    path.appendArcFromPoint(fpoint(x + w, y), fpoint(x + w, y + r), float(r));
    path.appendArcFromPoint(fpoint(x + w, y + h), fpoint(x + w - r, y + h), float(r));
    path.appendArcFromPoint(fpoint(x, y + h), fpoint(x, y + h - r), float(r));
    path.closePath();
    return path;
}

void CDDDrawer::DrawDot(double x, double y, double w, double h) const
{
    DrawColorDot(x, y, w, h, CDDColor(kHandleFill));
}

void CDDDrawer::DrawCropDot(double x, double y, double w, double h) const
{
    DrawColorDot(x, y, w, h, CDDColor(kCropHandleFill));
}

void CDDDrawer::DrawColorDot(double x, double y, double w, double h, const CDDColor& color) const
{
    if (!mPainter)
        return;
    const double px = 1.0 / mScale;
    BezierPath shadow = BezierPath::rect(frect(x + px, y + px, w, h));
    shadow.setLineWidth(0.8 * px);
    fillMark(shadow, shadowColor());
    shadow.stroke(*mPainter);

    BezierPath dot = BezierPath::rect(frect(x, y, w, h));
    dot.setLineWidth(0.8 * px);
    color.set(mPainter);
    dot.fill(*mPainter);
    strokeMark(dot, knobColor());
}

QRectF CDDDrawer::specialDotRect(double x, double y) const
{
    const double s = mScale;
    return QRectF(std::floor(x * s - 3.5) / s, std::floor(y * s - 3.5) / s, 8.0 / s, 8.0 / s);
}

void CDDDrawer::DrawSpecialDot(double x, double y, double cx, double cy, double angle,
                               int kind) const
{
    if (!mPainter)
        return;
    const double px = 1.0 / mScale;
    mPainter->save();
    if (angle != 0.0)
        rotateAbout(mPainter, cx, cy, angle);
    const QRectF square = specialDotRect(x, y);
    const double ox = square.x();
    const double oy = square.y();
    const double side = 8 * px;
    const double mx = ox + 4 * px;
    const double my = oy + 4 * px;
    BezierPath frame = BezierPath::rect(frect(ox, oy, side, side));
    frame.setLineWidth(0.8 * px);
    fillMark(frame, Qt::white);

    auto line = [&](double x1, double y1, double x2, double y2) {
        BezierPath seg;
        seg.moveTo(fpoint(x1, y1));
        seg.lineTo(fpoint(x2, y2));
        seg.setLineWidth(0.8 * px);
        seg.stroke(*mPainter);
    };
    switch (kind) {
    case 1: // a red plus
        CDDColor(Qt::red).set(mPainter);
        line(ox + 1.5 * px, my, ox + side - 1.5 * px, my);
        line(mx, oy + 1.5 * px, mx, oy + side - 1.5 * px);
        break;
    case 2:
        CDDColor(knobColor()).set(mPainter);
        line(mx - px, oy + 1.5 * px, mx - px, oy + side - 1.5 * px);
        line(mx, oy + 2.5 * px, mx, oy + side - 2.5 * px);
        line(mx - px, my, mx + 1.5 * px, my);
        break;
    case 3: { // a red arrow pointing down the page
        CDDColor(Qt::red).set(mPainter);
        BezierPath arrow;
        arrow.moveTo(fpoint(ox + px, oy + 2 * px));
        arrow.lineTo(fpoint(ox + 7 * px, oy + 2 * px));
        arrow.lineTo(fpoint(ox + 4 * px, oy + 7 * px));
        arrow.closePath();
        arrow.fill(*mPainter);
        break;
    }
    default:
        CDDColor(knobColor()).set(mPainter);
        break;
    }
    frame.stroke(*mPainter);
    mPainter->restore();
}

void CDDDrawer::DrawRedDownArrow(const QRectF& rect, double angle) const
{
    if (!mPainter)
        return;
    const double px = 1.0 / mScale;
    mPainter->save();
    if (angle != 0.0)
        rotateAbout(mPainter, rect.center().x(), rect.center().y(), angle);
    const double ox = rect.x() + rect.width() / 2 - 4 * px;
    const double oy = rect.y() + rect.height() - 4 * px;
    BezierPath square = BezierPath::rect(frect(ox, oy, 8 * px, 8 * px));
    square.setLineWidth(0.8 * px);
    fillMark(square, Qt::white);
    strokeMark(square, Qt::red);
    BezierPath arrow;
    arrow.moveTo(fpoint(ox + px, oy + 2 * px));
    arrow.lineTo(fpoint(ox + 7 * px, oy + 2 * px));
    arrow.lineTo(fpoint(ox + 4 * px, oy + 7 * px));
    arrow.closePath();
    fillMark(arrow, Qt::red);
    mPainter->restore();
}

void CDDDrawer::strokeTurnedMarkRect(double x, double y, double w, double h, double angle,
                                     double screenWidth, const QColor& color) const
{
    if (!mPainter)
        return;
    mPainter->save();
    if (angle != 0.0)
        rotateAbout(mPainter, x + w / 2, y + h / 2, angle);
    BezierPath path = BezierPath::rect(frect(x, y, w, h));
    path.setLineWidth(screenWidth / mScale);
    strokeMark(path, color);
    mPainter->restore();
}

void CDDDrawer::DrawSelectTextRect(double x, double y, double w, double h, double angle) const
{
    strokeTurnedMarkRect(x, y, w, h, angle, 1.5, kSelectionBlue);
}

void CDDDrawer::DrawSelectionBox(double x, double y, double w, double h, double angle) const
{
    strokeTurnedMarkRect(x, y, w, h, angle, 0.8, knobColor());
}

void CDDDrawer::DrawSelectionDropBox(double x, double y, double w, double h, double angle) const
{
    if (!mPainter)
        return;
    mPainter->save();
    if (angle != 0.0)
        rotateAbout(mPainter, x + w / 2, y + h / 2, angle);
    SnapRect(&x, &y, &w, &h);
    BezierPath path = BezierPath::rect(frect(x, y, w, h));
    path.setLineWidth(1.0 / mScale);
    strokeFocusRing(path);
    mPainter->restore();
}

void CDDDrawer::DrawSelectionDropLine(double x1, double y1, double x2, double y2,
                                      double /*angle*/) const
{
    if (!mPainter)
        return;
    SnapRect(&x1, &y1, nullptr, nullptr);
    SnapRect(&x2, &y2, nullptr, nullptr);
    mPainter->save();
    BezierPath path;
    path.moveTo(fpoint(x1, y1));
    path.lineTo(fpoint(x2, y2));
    path.setLineWidth(1.0 / mScale);
    strokeFocusRing(path);
    mPainter->restore();
}

QRectF CDDDrawer::hintBoxRect(double x, double y, const QSizeF& textSize) const
{
    const double s = mScale;
    return QRectF(x, y, textSize.width() / s + 10.0 / s, textSize.height() / s + 6.0 / s);
}

void CDDDrawer::DrawHintBox(double x, double y, const QString& text) const
{
    if (!mPainter)
        return;
    const double s = mScale;
    const QFont font = defaultTextFont();
    const QRectF box = hintBoxRect(x, y, platform::textSizeInPoints(text, font));
    mPainter->save();
    BezierPath frame = BezierPath::rect(frect(box.x(), box.y(), box.width(), box.height()));
    frame.setLineWidth(1.0 / s);
    fillMark(frame, kHintFill);
    strokeMark(frame, Qt::black);
    // The glyphs as outlines, scaled down with the box, so that the hint keeps
    // its size on screen: 5 px margins left and right (the text's line padding),
    // 3 px above and below, and half a pixel more to sit on the pixel grid.
    QPainterPath glyphs = platform::textOutlineInPoints(text, font, QPointF(0, 0));
    const QTransform place =
        QTransform::fromScale(1.0 / s, 1.0 / s) *
        QTransform::fromTranslate(x + (kHintLinePadding + 0.5) / s, y + 3.5 / s);
    mPainter->fillPath(place.map(glyphs), QColor(Qt::black));
    mPainter->restore();
}

const QImage& CDDDrawer::loadingImage()
{
    // Made once and shared by every document.
    static const QImage image = [] {
        const QString text = ccString(QStringLiteral("Loading")) + QChar(0x2026);
        const QFont font = platform::fontInPoints(QGuiApplication::font(), 15.0);
        const QSizeF size = platform::textSizeInPoints(text, font);
        QImage img(std::max(1, int(std::ceil(size.width()))),
                   std::max(1, int(std::ceil(size.height()))), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(QColor(Qt::blue));
        platform::drawTextInPoints(p, text, font, QPointF(0, 0));
        p.end();
        return img;
    }();
    return image;
}

QSizeF CDDDrawer::loadingImageSize()
{
    const QImage& image = loadingImage();
    return image.isNull() ? QSizeF(0, 0) : QSizeF(image.size());
}

void CDDDrawer::DrawLoadingText(double x, double y, double w, double h) const
{
    if (!mPainter)
        return;
    const double s = mScale;
    const double bandTop = y + h - 20.0 / s;
    mPainter->save();
    BezierPath band = BezierPath::rect(frect(x, bandTop, w, 20.0 / s));
    fillMark(band, QColor::fromRgbF(1, 1, 1, 0.5f));
    const QImage& image = loadingImage();
    const double iw = image.width() / s;
    if (!image.isNull() && w > iw) {
        mPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        mPainter->setOpacity(1.0);
        mPainter->drawImage(QRectF(x + w / 2 - iw / 2, bandTop, iw, 20.0 / s), image,
                            QRectF(image.rect()));
    }
    mPainter->restore();
}

void CDDDrawer::DrawGuideLine(double x1, double y1, double x2, double y2) const
{
    if (!mPainter)
        return;
    const double px = 1.0 / mScale;
    mPainter->save();
    BezierPath path;
    path.moveTo(fpoint(x1, y1));
    path.lineTo(fpoint(x2, y2));
    path.setLineWidth(px);
    path.setLineDash({6 * px, 4 * px}, 0.0);
    strokeMark(path, kGuideBlue);
    mPainter->restore();
}

void CDDDrawer::DrawGuidelineArea(double x, double y, double w, double h, bool recipient,
                                  bool withLabel) const
{
    if (!mPainter)
        return;
    const double px = 1.0 / mScale;
    if (recipient) {
        mPainter->save();
        BezierPath path = BezierPath::rect(frect(x, y, w, h));
        path.setLineWidth(px);
        path.setLineDash({6 * px, 4 * px}, 0.0);
        strokeMark(path, kGuideBlue);
        mPainter->restore();
    } else {
        // The sender's area is bounded by the right and bottom guides only.
        DrawGuideLine(x, y + h, x + w, y + h);
        DrawGuideLine(x + w, y, x + w, y + h);
    }
    if (!withLabel)
        return;
    const QString label = ccString(recipient ? QStringLiteral("Recipient Address Area")
                                             : QStringLiteral("Sender Address Area"));
    mPainter->save();
    mPainter->setPen(kGuideBlue);
    platform::drawTextInPoints(*mPainter, label,
                               platform::fontInPoints(QGuiApplication::font(), 8.0),
                               QPointF(x + w - (recipient ? 93 : 83), y + h - 10));
    mPainter->restore();
}

void CDDDrawer::DrawSelectionBox2(double x, double y, double w, double h, double r) const
{
    if (!mPainter)
        return;
    mPainter->save();
    BezierPath path = roundedBox(x, y, w, h, r);
    path.setLineWidth(1.5 / mScale);
    strokeMark(path, kSelectionBlue);
    mPainter->restore();
}

void CDDDrawer::DrawHighlightBox(double x, double y, double w, double h, double r) const
{
    if (!mPainter)
        return;
    mPainter->save();
    fillMark(roundedBox(x, y, w, h, r), kHighlight);
    mPainter->restore();
}

void CDDDrawer::DrawFilledBox(double x, double y, double w, double h, double r,
                              const CDDColor* color) const
{
    if (!mPainter || !color)
        return;
    const BezierPath path =
        r > 0.0 ? roundedBox(x, y, w, h, r) : BezierPath::rect(frect(x, y, w, h));
    color->set(mPainter);
    path.fill(*mPainter);
}

void CDDDrawer::FrameTextRect(double x, double y, double w, double h) const
{
    if (!mPainter)
        return;
    mPainter->save();
    BezierPath path = BezierPath::rect(frect(x - 1, y - 1, w + 2, h + 2));
    path.setLineWidth(1.0 / mScale);
    strokeMark(path, knobColor());
    mPainter->restore();
}

void CDDDrawer::DrawNamedRect(double x, double y, double w, double h) const
{
    if (!mPainter)
        return;
    mPainter->save();
    BezierPath path = BezierPath::rect(frect(x, y, w, h));
    path.setLineWidth(1.0 / mScale);
    strokeMark(path, knobColor());
    mPainter->restore();
}

void CDDDrawer::DrawPlus(double x, double y, double w, double h) const
{
    if (!mPainter)
        return;
    const double s = mScale;
    const double px = 1.0 / s;
    const double ox = (std::floor(s * x) + 0.5) / s;
    const double oy = (std::floor(s * y) + 0.5) / s;
    const double sw = std::ceil(s * w) / s;
    const double sh = std::ceil(s * h) / s;
    mPainter->save();
    BezierPath box = BezierPath::rect(frect(ox, oy, sw, sh));
    box.setLineWidth(px);
    fillMark(box, Qt::white);
    strokeMark(box, Qt::black);
    BezierPath plus;
    plus.moveTo(fpoint(ox + 2 * px, oy + sh / 2));
    plus.lineTo(fpoint(ox + sw - 2 * px, oy + sh / 2));
    plus.moveTo(fpoint(ox + sw / 2, oy + 2 * px));
    plus.lineTo(fpoint(ox + sw / 2, oy + sh - 2 * px));
    plus.setLineWidth(px);
    plus.stroke(*mPainter);
    mPainter->restore();
}

CDDDrawer::BoxLabelGeometry CDDDrawer::boxLabelGeometry(double x, double y, double w, double inset,
                                                        bool recipient, const CDDString& text,
                                                        double size) const
{
    BoxLabelGeometry g;
    g.size = std::max(1.0, size);
    g.font = platform::fontInPoints(QGuiApplication::font(), g.size);
    g.label = ccString(recipient ? QStringLiteral("Recipient") : QStringLiteral("Sender"));
    g.text = text.getData();
    const double labelWidth = platform::textSizeInPoints(g.label, g.font).width();
    const double textWidth = platform::textSizeInPoints(g.text, g.font).width();
    const double tabHeight = 1.4 * g.size;
    const double tabWidth = std::min(w - 2 * inset, labelWidth + textWidth + 6 * g.size);
    g.tab = QRectF(x + inset, y - tabHeight, tabWidth, tabHeight);
    double part = (recipient ? 6.0 : 5.0) * g.size;
    if (part > tabWidth)
        part = 0.8 * tabWidth;
    else if (tabWidth - part < part / 2 + g.size)
        part = tabWidth / 2;
    g.labelPart = part;
    return g;
}

void CDDDrawer::DrawBoxLabel(double x, double y, double w, double /*h*/, double inset,
                             bool recipient, const CDDString& text, double size) const
{
    if (!mPainter)
        return;
    const BoxLabelGeometry g = boxLabelGeometry(x, y, w, inset, recipient, text, size);
    if (!(g.tab.width() > 0.0))
        return;
    mPainter->save();
    BezierPath tab = roundedBox(g.tab.x(), g.tab.y(), g.tab.width(), g.tab.height(),
                                std::min(g.tab.height(), g.tab.width()) / 4);
    tab.setLineWidth(1.0 / mScale);
    fillMark(tab, kLabelFill);
    strokeMark(tab, kLabelFrame);

    // Each text sits in its part of the tab, cut at its tail when too long.
    mPainter->setPen(kLabelText);
    const double pad = 0.3 * g.size;
    const double textTop =
        g.tab.y() + (g.tab.height() - platform::textSizeInPoints(g.label, g.font).height()) / 2;
    const QString label = platform::elidedTextInPoints(g.label, g.font, g.labelPart - 2 * pad);
    platform::drawTextInPoints(*mPainter, label, g.font, QPointF(g.tab.x() + pad, textTop));
    const double restWidth = g.tab.width() - g.labelPart;
    const QString rest = platform::elidedTextInPoints(g.text, g.font, restWidth - 2 * pad);
    platform::drawTextInPoints(*mPainter, rest, g.font,
                               QPointF(g.tab.x() + g.labelPart + pad, textTop));
    mPainter->restore();
}

int CDDDrawer::regionIndexForBoxLabel(double px, double py, double x, double y, double w,
                                      double /*h*/, double inset, bool recipient,
                                      const CDDString& text, double size) const
{
    const BoxLabelGeometry g = boxLabelGeometry(x, y, w, inset, recipient, text, size);
    if (!(g.tab.width() > 0.0) || px < g.tab.left() || px > g.tab.right() || py < g.tab.top() ||
        py > g.tab.bottom())
        return -1;
    return px < g.tab.left() + g.labelPart ? 0 : 1;
}
