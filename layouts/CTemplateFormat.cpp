/*
 * Builds a sheet stock from a document or a stored dictionary, compares stocks, writes them back
 * to dictionaries and draws them. Everything in memory stays in points; the unit factors are
 * applied only while a dictionary is read or written and when a size is shown as text. Comparison,
 * storing and drawing use the sheet fields and the first card geometry, which they reach through
 * the getters. For a preview, layoutPreviewSize() fits the sheet into the bounds, layoutPreview()
 * makes an image of that size, and drawLayoutPreview() scales each card and passes it to the
 * static outline builder.
 */
#include "layouts/CTemplateFormat.h"

#include "layouts/CPageSizeFormats.h"
#include "model/CQVCoreDoc.h"

#include <QDebug>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Stored lengths are written with these factors from points, and read with
// the inverse ones; both taken in single precision as files always were.
const double kPointsToMillimetres = 25.4 / 72.0;
// The detour through float drops digits of 1/72, so a length written in inches and read back with
// 72.0 may differ slightly from the original. Compare lengths through hundredths(), not with ==.
const double kPointsToInches = static_cast<double>(static_cast<float>(1.0 / 72.0));
// 25.4f is slightly below 25.4, so this is not the exact inverse of kPointsToMillimetres. 85 mm
// becomes about 240.94 points.
const double kMillimetresToPoints = 72.0 / static_cast<double>(25.4f);
const double kInchesToPoints = 72.0;

// A length in hundredths of a point, truncated, as the equality compares it.
// Values that do not fit a 32-bit integer are clamped instead of overflowing.
std::int32_t hundredths(double points)
{
    // Truncation goes towards zero and does not round: 240.944 and 240.948 both give 24094, while
    // 240.949 and 240.951 give 24094 and 24095 although they are just as close.
    const double v = std::trunc(points * 100.0);
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Turns a stored value into a finite number. Text that is not a number, a missing value, infinity
// and NaN all become 0, so the reader can multiply the result without further checks.
double number(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// Goes through number(), so a stored 3.7 gives 3 and unreadable text gives 0. The clamping is
// needed because casting a double outside the int range is undefined.
int integer(const QVariant& v)
{
    const double d = number(v);
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// Truncates a coordinate to a whole pixel. The 1e9 limit lies inside the int range, so the cast is
// defined; anything beyond it becomes 0 and is not clamped.
int toPixel(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        return 0;
    return static_cast<int>(std::trunc(v));
}

} // namespace

// Written out by hand only because _Template restarts at 0. A field added to the class must be
// added to this list too, or copies will silently lose it.
CTemplateFormat::CTemplateFormat(const CTemplateFormat& other)
    : _ID(other._ID),
      _Manufacturer(other._Manufacturer),
      _Category(other._Category),
      _Description(other._Description),
      _PageSize(other._PageSize),
      _Template(0),
      _PageWidth(other._PageWidth),
      _PageHeight(other._PageHeight),
      _Units(other._Units),
      _Color(other._Color),
      _Models(other._Models),
      _labels(other._labels)
{
}

// Copies through the copy constructor and then moves the result in, so an assigned layout also
// ends with template number 0. The defaulted move operations, in contrast, carry the number over.
CTemplateFormat& CTemplateFormat::operator=(const CTemplateFormat& other)
{
    // Without this test, assigning a layout to itself would reset its template number.
    if (this != &other) {
        CTemplateFormat copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Takes the lengths over without scaling and packs the document's card fields into a single card
// geometry. The template number keeps its default of 0.
CTemplateFormat CTemplateFormat::initFromDocument(const CQVCoreDoc& doc)
{
    CTemplateFormat layout;
    layout._ID = doc.GetID().getData();
    layout._Manufacturer = doc.getManufacturer().getData();
    layout._Category = doc.getCategory().getData();
    layout._Description = doc.getDescription().getData();
    layout._PageSize = doc.getPageSize().getData();
    layout._PageWidth = doc.getPageWidth();
    layout._PageHeight = doc.getPageHeight();
    // Set but empty, which differs from unset: representation() then writes an empty "Models"
    // entry for this layout.
    layout._Models = QStringList();

    CLabelFormat label;
    label.setLabelType(doc.getDocumentType());
    label.setBackgroundFile(doc.getBackgroundFile().getData());
    label.setTopMargin(doc.getTopMargin());
    label.setLeftMargin(doc.getLeftMargin());
    label.setWidth(doc.GetLabelSizeX());
    label.setHeight(doc.GetLabelSizeY());
    label.setInnerDiameter(doc.getInnerDiameter());
    label.setOuterDiameter(doc.getOuterDiameter());
    label.setCornerRadius(doc.getCornerRadius());
    label.setColumns(doc.getColumns());
    label.setRows(doc.getRows());
    label.setHSpace(doc.getHSpace());
    label.setVSpace(doc.getVSpace());
    label.setFoldLines(doc.getFoldLines());
    layout._labels.push_back(label);

    layout._Color = doc.getPaperColor();
    layout._Units = doc.getUnits();
    return layout;
}

void CTemplateFormat::addModel(const QString& name)
{
    // The optional must hold a list before anything can be appended to it.
    if (!_Models)
        _Models = QStringList();
    _Models->append(name);
}

CLabelFormat* CTemplateFormat::labelAtIndex(int index)
{
    if (index < 0 || index >= labelCount()) {
        qWarning().noquote() << QStringLiteral("Invalid label index =%1").arg(index);
        return nullptr;
    }
    // The pointer leads into the vector's own storage, so a later addLabel() or an assignment to
    // the layout can leave it dangling.
    return &_labels[static_cast<std::size_t>(index)];
}

const CLabelFormat* CTemplateFormat::labelAtIndex(int index) const
{
    // Casting const away is harmless here because the other overload only checks the index and
    // takes an address.
    return const_cast<CTemplateFormat*>(this)->labelAtIndex(index);
}

CLabelFormat& CTemplateFormat::firstLabel()
{
    // The setters of the card fields need a geometry to write to; a layout
    // made empty gets one rather than losing the value.
    if (_labels.empty())
        _labels.emplace_back();
    return _labels.front();
}

// first() is null for a layout without card geometries, so each getter in this group tests it and
// falls back to a neutral value. Unlike the setters, they never add a geometry.
documentType CTemplateFormat::getDocumentType() const { return first() ? first()->labelType() : docTypeLabel; }
double CTemplateFormat::getTopMargin() const { return first() ? first()->topMargin() : 0.0; }
double CTemplateFormat::getLeftMargin() const { return first() ? first()->leftMargin() : 0.0; }
double CTemplateFormat::getWidth() const { return first() ? first()->width() : 0.0; }
double CTemplateFormat::getHeight() const { return first() ? first()->height() : 0.0; }
double CTemplateFormat::getInnerDiameter() const { return first() ? first()->innerDiameter() : 0.0; }
double CTemplateFormat::getOuterDiameter() const { return first() ? first()->outerDiameter() : 0.0; }
double CTemplateFormat::getCornerRadius() const { return first() ? first()->cornerRadius() : 0.0; }
int CTemplateFormat::getColumns() const { return first() ? first()->getColumns() : 0; }
int CTemplateFormat::getRows() const { return first() ? first()->getRows() : 0; }
double CTemplateFormat::getHSpace() const { return first() ? first()->getHSpace() : 0.0; }
double CTemplateFormat::getVSpace() const { return first() ? first()->getVSpace() : 0.0; }
FoldLineList CTemplateFormat::getFoldLines() const { return first() ? first()->getFoldLines() : FoldLineList(); }
QString CTemplateFormat::BackgroundFile() const { return first() ? first()->backgroundFile() : QString(); }

// The cheap and decisive tests come first: the ID, then the text fields, then the card numbers.
// Description, units, colour, models, fold lines, the sheet's own width and height, and geometries
// after the first take no part.
bool CTemplateFormat::isEqual(const CTemplateFormat& o) const
{
    if (_ID == o._ID)
        return true;
    if (_Manufacturer != o._Manufacturer || _Category != o._Category || _PageSize != o._PageSize)
        return false;
    // Both sides are reduced to whole hundredths before comparing, so the tiny differences left by
    // unit conversion usually disappear.
    auto same = [](double a, double b) { return hundredths(a) == hundredths(b); };
    return same(getWidth(), o.getWidth()) && same(getHeight(), o.getHeight())
        && same(getCornerRadius(), o.getCornerRadius())
        && same(getInnerDiameter(), o.getInnerDiameter())
        && same(getOuterDiameter(), o.getOuterDiameter()) && getColumns() == o.getColumns()
        && getRows() == o.getRows() && same(getTopMargin(), o.getTopMargin())
        && same(getLeftMargin(), o.getLeftMargin()) && same(getHSpace(), o.getHSpace())
        && same(getVSpace(), o.getVSpace());
}

// Shared writer behind both public forms; listForm only decides whether the background file is
// added. Keys written here must stay in step with those read by
// layoutFormatFromDataRepresentation().
QVariantMap CTemplateFormat::representation(const CTemplateFormat& l, bool listForm)
{
    QVariantMap d;
    // One factor serves all lengths in the map and has to agree with the "Units" entry, since the
    // reader picks its inverse from that text. 252 points are written as 88.9 in millimetres or
    // about 3.5 in inches.
    const double f = l._Units == 0 ? kPointsToMillimetres : kPointsToInches;
    // A layout always holds its five strings (empty when never set), so
    // both forms write them.
    auto putString = [&](const char* key, const QString& value) {
        // A null string is swapped for an empty one that is not null, so the stored value is a
        // real, empty string.
        d.insert(QLatin1String(key), value.isNull() ? QString(QLatin1String("")) : value);
    };
    putString("ID", l._ID);
    putString("Manufacturer", l._Manufacturer);
    putString("Description", l._Description);
    putString("Category", l._Category);
    putString("PageSize", l._PageSize);
    d.insert(QStringLiteral("Units"),
             l._Units == 0 ? QStringLiteral("Millimeters") : QStringLiteral("Inches"));
    // Zero lengths are left out unless always is set, which only the card's width and height ask
    // for. The reader leaves a field without a key at its initial value.
    auto putLength = [&](const char* key, double points, bool always) {
        if (always || points != 0.0)
            d.insert(QLatin1String(key), points * f);
    };
    putLength("PageWidth", l._PageWidth, false);
    putLength("PageHeight", l._PageHeight, false);
    if (listForm && !l.BackgroundFile().isEmpty())
        d.insert(QStringLiteral("BackgroundFile"), l.BackgroundFile());
    putLength("Width", l.getWidth(), true);
    putLength("Height", l.getHeight(), true);
    putLength("InnerDiameter", l.getInnerDiameter(), false);
    putLength("OuterDiameter", l.getOuterDiameter(), false);
    putLength("CornerRadius", l.getCornerRadius(), false);
    d.insert(QStringLiteral("Columns"), qint64(l.getColumns()));
    d.insert(QStringLiteral("Rows"), qint64(l.getRows()));
    putLength("TopMargin", l.getTopMargin(), false);
    putLength("LeftMargin", l.getLeftMargin(), false);
    putLength("HSpace", l.getHSpace(), false);
    putLength("VSpace", l.getVSpace(), false);
    const FoldLineList lines = l.getFoldLines();
    if (!lines.empty()) {
        QVariantList array;
        for (const _foldLine& line : lines) {
            QVariantMap entry;
            // Fold coordinates are stored in single precision, unlike the other lengths; the
            // reader narrows them to float again before it scales them.
            entry.insert(QStringLiteral("X1"), static_cast<float>(line.x1 * f));
            entry.insert(QStringLiteral("Y1"), static_cast<float>(line.y1 * f));
            entry.insert(QStringLiteral("X2"), static_cast<float>(line.x2 * f));
            entry.insert(QStringLiteral("Y2"), static_cast<float>(line.y2 * f));
            array.append(entry);
        }
        d.insert(QStringLiteral("FoldLines"), array);
    }
    // An empty list still writes the key; only an unset one leaves it out.
    if (l._Models)
        d.insert(QStringLiteral("Models"), *l._Models);
    return d;
}

QVariantMap CTemplateFormat::layoutFormatDataRepresentation(const CTemplateFormat& layout)
{
    return representation(layout, false);
}

QVariantMap CTemplateFormat::layoutListRepresentation(const CTemplateFormat& layout)
{
    return representation(layout, true);
}

// Every key is optional: a missing one leaves its field at the initial value, and bad numbers
// become 0 through number() and integer(). The order matters, because the unit factor must be
// known before the first length is read, and the card size before the fold lines are worked out.
CTemplateFormat CTemplateFormat::layoutFormatFromDataRepresentation(const QVariantMap& d)
{
    CTemplateFormat l;
    auto has = [&](const char* key) { return d.contains(QLatin1String(key)); };
    auto value = [&](const char* key) { return d.value(QLatin1String(key)); };
    // "Name" wins when both keys are present; the writer above uses "ID".
    if (has("Name"))
        l._ID = value("Name").toString();
    else if (has("ID"))
        l._ID = value("ID").toString();
    if (has("Manufacturer"))
        l._Manufacturer = value("Manufacturer").toString();
    if (has("Description"))
        l._Description = value("Description").toString();
    if (has("Category"))
        l._Category = value("Category").toString();
    if (has("PageSize"))
        l._PageSize = value("PageSize").toString();

    // Lengths count as inches unless "Units" says exactly "Millimeters". A stored 2 then becomes
    // 144 points.
    double g = kInchesToPoints;
    if (has("Units")) {
        if (value("Units").toString() == QLatin1String("Millimeters")) {
            l._Units = 0;
            g = kMillimetresToPoints;
        } else {
            l._Units = 1;
        }
    }
    if (has("PageWidth"))
        l._PageWidth = number(value("PageWidth")) * g;
    if (has("PageHeight"))
        l._PageHeight = number(value("PageHeight")) * g;

    CLabelFormat card;
    if (has("BackgroundFile"))
        card.setBackgroundFile(value("BackgroundFile").toString());
    if (has("TopMargin"))
        card.setTopMargin(number(value("TopMargin")) * g);
    if (has("LeftMargin"))
        card.setLeftMargin(number(value("LeftMargin")) * g);
    // "LabelWidth" and "LabelHeight" take precedence over "Width" and "Height", which are the keys
    // written today.
    if (has("LabelWidth"))
        card.setWidth(number(value("LabelWidth")) * g);
    else if (has("Width"))
        card.setWidth(number(value("Width")) * g);
    if (has("LabelHeight"))
        card.setHeight(number(value("LabelHeight")) * g);
    else if (has("Height"))
        card.setHeight(number(value("Height")) * g);
    if (has("CornerRadius"))
        card.setCornerRadius(number(value("CornerRadius")) * g);
    if (has("InnerDiameter"))
        card.setInnerDiameter(number(value("InnerDiameter")) * g);
    if (has("OuterDiameter"))
        card.setOuterDiameter(number(value("OuterDiameter")) * g);
    if (has("Columns"))
        card.setColumns(integer(value("Columns")));
    if (has("Rows"))
        card.setRows(integer(value("Rows")));
    if (has("HSpace"))
        card.setHSpace(number(value("HSpace")) * g);
    if (has("VSpace"))
        card.setVSpace(number(value("VSpace")) * g);

    // Three forms of fold lines are accepted, and the first entry decides for the whole list: with
    // an "X1" key, all entries are read as coordinates; without one, all go to the converter for
    // old fold lines. The single "FoldLine" flag counts only when the list is missing or empty.
    const QVariantList folds = value("FoldLines").toList();
    const QVariantMap firstFold = folds.isEmpty() ? QVariantMap() : folds.front().toMap();
    if (!folds.isEmpty() && firstFold.contains(QStringLiteral("X1"))) {
        FoldLineList lines;
        for (const QVariant& item : folds) {
            const QVariantMap m = item.toMap();
            // A coordinate missing from an entry yields 0, because number() turns the invalid
            // variant into 0.
            auto coord = [&](const char* key) {
                return static_cast<double>(static_cast<float>(number(m.value(QLatin1String(key)))))
                    * g;
            };
            lines.push_back({coord("X1"), coord("Y1"), coord("X2"), coord("Y2")});
        }
        card.setFoldLines(lines);
    } else if (!folds.isEmpty()) {
        // The converter is given the card's rectangle, so width and height must already be set on
        // the card at this point.
        card.setFoldLines(CalculateFoldLinesCoordinatesFromOldFoldLines(
            QRectF(0, 0, card.width(), card.height()), 0, 0, 0, 0, 0, 0, card.labelType(), folds));
    } else if (value("FoldLine").toString() == QLatin1String("YES")) {
        // The flag means one fold across the middle that halves the longer side. A card of 252 by
        // 144 points gets a line from (126, 0) to (126, 144); a square or taller card gets a
        // horizontal line at half its height.
        const double w = card.width();
        const double h = card.height();
        if (w > h)
            card.setFoldLines({{w / 2, 0, w / 2, h}});
        else
            card.setFoldLines({{0, h / 2, w, h / 2}});
    }
    // Done even when the dictionary had no card keys, so a layout that was read has one geometry
    // and labelAtIndex(0) is valid.
    l._labels.push_back(card);

    if (has("Color")) {
        // Expects at least three comma-separated parts from 0 to 255: "255,128,0" gives 1.0, about
        // 0.502 and 0, always opaque. Further parts are ignored, a part that is not an integer
        // counts as 0, and with fewer than three the colour stays unset.
        const QStringList parts = value("Color").toString().split(QLatin1Char(','));
        if (parts.size() >= 3) {
            auto part = [&](int i) {
                return static_cast<float>(parts[i].trimmed().toInt() / 255.0);
            };
            l._Color = CDDColor(part(0), part(1), part(2), 1.0f);
        }
    }
    for (const QVariant& model : value("Models").toList())
        l.addModel(model.toString());
    return l;
}

QString CTemplateFormat::sizeString() const
{
    // Goes to inches first and from there to millimetres if needed: 252 by 144 points show as
    // "3.5x2.0 in" or "88.9x50.8 mm".
    double w = getWidth() / 72.0;
    double h = getHeight() / 72.0;
    if (_Units == 0) {
        w *= 25.4;
        h *= 25.4;
        return QString::asprintf("%.1fx%.1f mm", w, h);
    }
    return QString::asprintf("%.1fx%.1f in", w, h);
}

// A positive corner radius takes precedence over the outer diameter, and without either the
// outline is the plain rectangle. The hole is added independently of that choice. All arguments
// must share one scale, points or pixels.
QPainterPath CTemplateFormat::documentSurfacePathForRect(const QRectF& rect, double cornerRadius,
                                                         double outerDiameter,
                                                         double innerDiameter, bool horizontal)
{
    const float x = static_cast<float>(rect.x());
    const float y = static_cast<float>(rect.y());
    const float w = static_cast<float>(rect.width());
    const float h = static_cast<float>(rect.height());
    const float r = static_cast<float>(cornerRadius);
    const float outer = static_cast<float>(outerDiameter) / 2.0f;
    const float inner = static_cast<float>(innerDiameter) / 2.0f;

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Starts on the left edge just below the top corner and runs clockwise. Qt measures angles
    // counter-clockwise, hence the sweeps of -90 degrees, and each arc needs a box of twice the
    // radius.
    if (r > 0.0f) {
        const float d = 2.0f * r;
        path.moveTo(x, y + r);
        path.arcTo(QRectF(x, y, d, d), 180.0, -90.0);
        path.lineTo(x + w - r, y);
        path.arcTo(QRectF(x + w - d, y, d, d), 90.0, -90.0);
        path.lineTo(x + w, y + h - r);
        path.arcTo(QRectF(x + w - d, y + h - d, d, d), 0.0, -90.0);
        path.lineTo(x + r, y + h);
        path.arcTo(QRectF(x, y + h - d, d, d), 270.0, -90.0);
        path.closeSubpath();
    } else if (outer > 0.0f) {
        // The radius is raised to at least half the shorter side, so a disc too small for the card
        // is drawn as the largest circle that fits between its sides.
        const float m = std::min(w, h) / 2.0f;
        const float R = std::max(m, outer);
        // Half the angle of each round end, found where the circle meets the flat sides. For a
        // rectangle of 80 by 60 with outer diameter 80, m is 30 and R is 40, so a is asin(0.75),
        // about 48.6 degrees. When m equals R it is 90 degrees and the two arcs form a full
        // circle.
        const float a = R > 0.0f ? std::asin(std::min(1.0f, m / R)) * 180.0f / float(M_PI) : 0.0f;
        const float base = horizontal ? 0.0f : 90.0f;
        const QRectF circle(x + w / 2.0f - R, y + h / 2.0f - R, 2.0f * R, 2.0f * R);
        // The arcs lie around base and the direction opposite: right and left for a horizontal
        // card, top and bottom otherwise. The second arcTo() joins itself to the end of the first
        // with a straight line, and closeSubpath() draws the other flat side.
        path.arcMoveTo(circle, base - a);
        path.arcTo(circle, base - a, 2.0f * a);
        path.arcTo(circle, base + 180.0f - a, 2.0f * a);
        path.closeSubpath();
    } else {
        path.addRect(QRectF(x, y, w, h));
    }
    // The hole is a second closed figure inside the first, and the odd-even fill rule set above is
    // what leaves it unfilled.
    if (inner > 0.0f)
        path.addEllipse(QPointF(x + w / 2.0f, y + h / 2.0f), inner, inner);
    return path;
}

// The radius and diameters go in unscaled, so rect has to be in points. The preview works in
// pixels and therefore calls the static overload with scaled values.
QPainterPath CTemplateFormat::documentSurfacePathForRect(const QRectF& rect) const
{
    return documentSurfacePathForRect(rect, getCornerRadius(), getOuterDiameter(),
                                      getInnerDiameter(), rect.width() > rect.height());
}

QSizeF CTemplateFormat::sheetSize() const
{
    if (_PageSize == QLatin1String("Other"))
        return {_PageWidth, _PageHeight};
    return CPageSizeFormats::getSizeById(_PageSize);
}

// Gives an invalid, empty size when the sheet or the bounds have no area, which also keeps the
// divisions below away from zero.
QSize CTemplateFormat::layoutPreviewSize(const CTemplateFormat& layout, const QSizeF& bounds)
{
    const QSizeF sheet = layout.sheetSize() / 72.0;
    if (sheet.width() <= 0 || sheet.height() <= 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return {};
    const double sheetRatio = sheet.width() / sheet.height();
    const double boundsRatio = bounds.width() / bounds.height();
    // A sheet relatively wider than the bounds is limited by their width, otherwise by their
    // height. A sheet of 612 by 792 points in bounds of 110 by 110 has ratio 0.77 against 1, so
    // the scale is 110 / 11 = 10 and the result is 85 by 110.
    const double scale = sheetRatio > boundsRatio ? bounds.width() / sheet.width()
                                                  : bounds.height() / sheet.height();
    return {toPixel(sheet.width() * scale), toPixel(sheet.height() * scale)};
}

QImage CTemplateFormat::layoutPreview(const CTemplateFormat& layout, const QSizeF& bounds)
{
    const QSize size = layoutPreviewSize(layout, bounds);
    // Also catches a very narrow sheet with a side truncated to 0 pixels; the caller then gets a
    // null image.
    if (size.isEmpty())
        return {};
    // A new QImage has undefined pixels. The white fill in drawLayoutPreview() covers them, and
    // its early return cannot happen here because the size check has already ruled out an empty
    // image and a sheet without height.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    drawLayoutPreview(painter, layout, size);
    // Ended explicitly so that no painter is still active on the image when it is returned.
    painter.end();
    return image;
}

void CTemplateFormat::drawLayoutPreview(QPainter& painter, const CTemplateFormat& layout,
                                        const QSize& imageSize)
{
    const QSizeF sheet = layout.sheetSize();
    // The height is the divisor of the scale below, so it must be positive; the sheet's width is
    // not used in this method.
    if (imageSize.isEmpty() || sheet.height() <= 0)
        return;
    painter.fillRect(QRect(QPoint(0, 0), imageSize), Qt::white);
    QPen frame(Qt::black, 1.0);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // Half-pixel coordinates put the one-pixel line on pixel centres. With a width of 85 the frame
    // runs from 0.5 to 84.5 and stays inside the image.
    painter.drawRect(QRectF(0.5, 0.5, imageSize.width() - 1.0, imageSize.height() - 1.0));

    // Pixels per point, taken from the height and used for both directions, so imageSize should
    // have the sheet's proportions, as layoutPreviewSize() provides.
    const double p = imageSize.height() / sheet.height();
    const double cardW = layout.getWidth();
    const double cardH = layout.getHeight();
    const FoldLineList folds = layout.getFoldLines();
    QPen dashed(QColor(0, 0, 0, 128), 1.0);
    dashed.setDashPattern({6.0, 4.0});
    // Dash lengths count in pen widths, here one pixel. Starting 4 into the 6-pixel dash makes
    // each fold line begin with a 2-pixel dash, followed by a 4-pixel gap.
    dashed.setDashOffset(4.0);

    // At most one card per pixel can show: a damaged layout that escaped
    // the readers' checks must not keep the loops going.
    const int rows = std::min(layout.getRows(), imageSize.height() + 1);
    const int columns = std::min(layout.getColumns(), imageSize.width() + 1);
    for (int r = 0; r < rows; ++r) {
        // Each row is computed from the top margin in points and truncated only at the end, so
        // rounding does not add up over the rows. With p = 110 / 792, a margin of 36, cards 150
        // high and no gap, row 1 lies at 186 points, which is 25.83 pixels and becomes 25.5.
        const double y =
            toPixel(p * (layout.getTopMargin() + r * (cardH + layout.getVSpace()))) + 0.5;
        // Cards below or right of the picture cannot show; a damaged grid
        // count must not keep the loop going.
        if (y > imageSize.height())
            break;
        for (int c = 0; c < columns; ++c) {
            const double x =
                toPixel(p * (layout.getLeftMargin() + c * (cardW + layout.getHSpace()))) + 0.5;
            if (x > imageSize.width())
                break;
            // The size is truncated separately from the position, so the visible gap between
            // neighbouring cards can vary by a pixel.
            const int w = toPixel(cardW * p);
            const int h = toPixel(cardH * p);
            painter.setPen(frame);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(documentSurfacePathForRect(
                QRectF(x, y, w, h), layout.getCornerRadius() * p, layout.getOuterDiameter() * p,
                layout.getInnerDiameter() * p, w >= h));
            // Fold lines are relative to the card's top left corner, so the same list is shifted
            // to each card in turn.
            for (const _foldLine& line : folds) {
                // Saving and restoring keeps the dashed pen from leaking into later drawing.
                painter.save();
                painter.setPen(dashed);
                painter.drawLine(QLineF(x + line.x1 * p + 0.5, y + line.y1 * p + 0.5,
                                        x + line.x2 * p + 0.5, y + line.y2 * p + 0.5));
                painter.restore();
            }
        }
    }
}
