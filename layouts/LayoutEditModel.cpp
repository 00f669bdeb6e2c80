/*
 * Keeps the layout being edited and the texts of its fields in step. updateControls writes the
 * layout into texts, limits and enabled states; textField checks one text and writes it back, and
 * saveChanges does so for the whole form. Points become text in setLength and points again in
 * entered, so a value passing through a field is rounded to the decimals shown. A change of card
 * size runs on through the shape limits and, with automatic arrangement on, through arrange, which
 * commits its results by textField again.
 */
#include "layouts/LayoutEditModel.h"

#include "foundation/LocalizedStringHook.h"
#include "layouts/CPageSizeFormats.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// The index is the card type. The strings are both the category stored in the layout and the key
// that cardTypeItems localises, so updateControls recognises a stored layout only while they stay
// unchanged.
const char* const kCategories[3] = {"Business Cards", "Folded Business Cards", "CD-R Business Cards"};

const int kLengthTags[] = {LayoutEditModel::TagWidth,        LayoutEditModel::TagHeight,
                           LayoutEditModel::TagCornerRadius, LayoutEditModel::TagTopMargin,
                           LayoutEditModel::TagLeftMargin,   LayoutEditModel::TagHorSpace,
                           LayoutEditModel::TagVertSpace,    LayoutEditModel::TagPaperWidth,
                           LayoutEditModel::TagPaperHeight,  LayoutEditModel::TagInnerDiameter,
                           LayoutEditModel::TagOuterDiameter};

bool isLengthTag(int tag)
{
    return std::find(std::begin(kLengthTags), std::end(kLengthTags), tag) != std::end(kLengthTags);
}

bool isCountTag(int tag)
{
    return tag == LayoutEditModel::TagColumns || tag == LayoutEditModel::TagRows;
}

// The number of a length text: "12.5", or "(12.5)" for a negative value.
std::optional<double> parseNumber(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return 0.0;
    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    bool ok = false;
    // The C locale comes first so that 12.5 means the same everywhere; the user's locale is tried
    // only for what that refuses, such as a decimal comma. Infinity and NaN are refused below even
    // if they parse.
    double v = QLocale::c().toDouble(text, &ok);
    if (!ok)
        v = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

double round6(double v)
{
    return std::round(v * 1e6) / 1e6;
}

} // namespace

LayoutEditModel::LayoutEditModel()
{
    for (int tag : kLengthTags)
        m_fields[tag];
    for (int tag : {int(TagName), int(TagDescription), int(TagColumns), int(TagRows)})
        m_fields[tag];
    if (const auto* sizes = CPageSizeFormats::sharedPageSizeFormats()) {
        for (const CPageSizeFormat& size : *sizes) {
            // Ids and titles are appended in pairs, so one index serves both lists. Other is added
            // to the titles alone, so its index equals the number of ids, which is what
            // paperIsOther tests.
            if (size.getId().isEmpty())
                continue;
            m_paperIds.append(size.getId());
            m_paperItems.append(CPageSizeFormats::getLocalizedIdFromString(size.getId()));
        }
    }
    m_paperItems.append(CPageSizeFormats::getLocalizedIdFromString(QStringLiteral("Other")));
}

QStringList LayoutEditModel::cardTypeItems()
{
    QStringList items;
    for (const char* c : kCategories)
        items.append(localizedString(QStringLiteral("pw"), QString::fromLatin1(c)));
    return items;
}

// An inch is 72 points or 25.4 mm, so 85 mm entered become about 240.9 points, and showFactor
// turns these back into 85.
float LayoutEditModel::enterFactor(int unit)
{
    return unit == 0 ? float(72.0 / 25.4) : 72.0f;
}

float LayoutEditModel::showFactor(int unit)
{
    return unit == 0 ? float(25.4 / 72.0) : float(1.0 / 72.0);
}

QString LayoutEditModel::formatLength(double value, int unit)
{
    const int places = unit == 0 ? 2 : 4;
    const QString digits = QString::number(std::fabs(value), 'f', places);
    // The sign is judged on the rounded digits: -12.5 mm gives (12.50), which parseNumber reads
    // back, but -0.001 mm gives a plain 0.00.
    if (value < 0 && digits.toDouble() != 0.0)
        return u'(' + digits + u')';
    return digits;
}

double LayoutEditModel::minimumLength(int unit)
{
    return unit == 0 ? 3.81 : 0.15;
}

const LayoutEditModel::Field& LayoutEditModel::field(int tag) const
{
    static const Field none;
    const auto it = m_fields.find(tag);
    return it == m_fields.end() ? none : it->second;
}

double LayoutEditModel::fieldValue(int tag) const
{
    return parseNumber(field(tag).text).value_or(0.0);
}

bool LayoutEditModel::isAcceptable(int tag, const QString& text) const
{
    if (!isLengthTag(tag) && !isCountTag(tag))
        return true;
    const std::optional<double> v = parseNumber(text);
    if (!v)
        return false;
    if (isCountTag(tag))
        return *v >= 0 && *v <= 10000 && *v == std::floor(*v);
    // Limits compare with what the field shows, so a clamped value rounded
    // to the shown decimals is not refused.
    const double slack = 0.5 * std::pow(10.0, -decimals());
    // The slack is half of the last shown decimal. In millimetres it is 0.005, so with a maximum
    // of 27.5 the text 27.504 passes and 27.51 is refused.
    const Field& f = field(tag);
    return *v >= f.minimum - slack && *v <= f.maximum + slack;
}

// Walks the map in ascending tag order, so the lowest refused tag is reported. Disabled and
// non-editable fields are passed over: an outer diameter switched off shows 0.00 although its
// minimum is the card's shorter side.
int LayoutEditModel::firstRefusedField() const
{
    for (const auto& [tag, f] : m_fields) {
        if (f.enabled && f.editable && !isAcceptable(tag, f.text))
            return tag;
    }
    return -1;
}

void LayoutEditModel::setFormat(const CTemplateFormat& layout, bool contextInfo)
{
    m_format = layout;
    if (m_format.labelCount() == 0)
        m_format.addLabel(CLabelFormat());
    m_contextInfo = contextInfo;
    // Has to be off before the fields are filled, or updateControls would arrange the cards afresh
    // and overwrite the grid of the layout just taken.
    m_auto = false;
    setMeasurementUnits(measurementUnits());
}

void LayoutEditModel::setMeasurementUnits(int unit)
{
    m_format.setUnits(unit == 0 ? 0 : 1);
    updateControls();
}

void LayoutEditModel::setLength(int tag, double points)
{
    const float shown = float(points * double(showFactor(measurementUnits())));
    mut(tag).text = formatLength(double(shown), measurementUnits());
}

double LayoutEditModel::entered(int tag) const
{
    return double(float(fieldValue(tag)) * enterFactor(measurementUnits()));
}

QSizeF LayoutEditModel::pagePoints() const
{
    if (paperIsOther())
        return {entered(TagPaperWidth), entered(TagPaperHeight)};
    return CPageSizeFormats::getSizeById(m_format.PageSize());
}

// Rebuilds the fields from the layout, so a text set by setFieldText and not yet committed is
// lost. The paper index has to be settled before the page fields and arrange, as paperIsOther
// depends on it.
void LayoutEditModel::updateControls()
{
    const int unit = measurementUnits();
    mut(TagName).text = m_format.ID();
    mut(TagDescription).text = m_format.Description();
    m_cardType = 0;
    for (int i = 0; i < 3; ++i) {
        if (m_format.Category() == QLatin1String(kCategories[i]))
            m_cardType = i;
    }

    const QString paperTitle = CPageSizeFormats::getLocalizedIdFromString(m_format.PageSize());
    int paper = int(m_paperItems.indexOf(paperTitle));
    if (paper < 0)
        paper = std::max(0, int(m_paperIds.indexOf(QStringLiteral("A4"))));
    m_paperIndex = paper;

    for (int tag : kLengthTags) {
        Field& f = mut(tag);
        f.minimum = -std::numeric_limits<double>::infinity();
        f.maximum = std::numeric_limits<double>::infinity();
        f.enabled = f.editable = true;
    }
    for (int tag : {int(TagWidth), int(TagHeight), int(TagPaperWidth), int(TagPaperHeight)})
        mut(tag).minimum = minimumLength(unit);

    setLength(TagWidth, m_format.getWidth());
    setLength(TagHeight, m_format.getHeight());

    const bool disc = m_cardType == 2;
    mut(TagCornerRadius).enabled = !disc;
    setLength(TagCornerRadius, disc ? 0.0 : m_format.getCornerRadius());
    m_outerCheckEnabled = disc;
    mut(TagInnerDiameter).enabled = disc;
    setLength(TagInnerDiameter, disc ? m_format.getInnerDiameter() : 0.0);
    m_outerOn = disc && m_format.getOuterDiameter() != 0.0;
    mut(TagOuterDiameter).enabled = m_outerOn;
    setLength(TagOuterDiameter, m_outerOn ? m_format.getOuterDiameter() : 0.0);

    const bool other = paperIsOther();
    mut(TagPaperWidth).enabled = mut(TagPaperHeight).enabled = other;
    const QSizeF page = other ? QSizeF(m_format.PageWidth(), m_format.PageHeight())
                              : CPageSizeFormats::getSizeById(m_paperIds.value(m_paperIndex));
    setLength(TagPaperWidth, page.width());
    setLength(TagPaperHeight, page.height());

    if (!m_auto) {
        for (auto [tag, value] : {std::pair{int(TagColumns), m_format.getColumns()},
                                  std::pair{int(TagRows), m_format.getRows()}}) {
            Field& f = mut(tag);
            f.enabled = true;
            // A count of 0 is shown as a blank that cannot be edited, which also exempts it from
            // firstRefusedField; arrange makes it editable again.
            f.text = value == 0 ? QString() : QString::number(value);
            f.editable = value != 0;
        }
        setLength(TagTopMargin, m_format.getTopMargin());
        setLength(TagLeftMargin, m_format.getLeftMargin());
        setLength(TagHorSpace, m_format.getHSpace());
        setLength(TagVertSpace, m_format.getVSpace());
        for (int tag = TagTopMargin; tag <= TagVertSpace; ++tag)
            mut(tag).enabled = true;
    } else {
        arrange();
    }
    // Committing the width runs applyShapeLimits, which puts back the radius and diameter limits
    // that were opened above, now in the current unit.
    textField(TagWidth);
}

void LayoutEditModel::setFieldText(int tag, const QString& text)
{
    mut(tag).text = text;
}

// Keeps the corner radius within half the shorter side, the inner diameter within the whole of it
// and the outer diameter no smaller than it. A card of 85 by 55 mm allows a radius of up to 27.5,
// so an entry of 30 becomes 27.50. The limits are set for disabled fields as well.
void LayoutEditModel::applyShapeLimits()
{
    const double m = std::min(fieldValue(TagWidth), fieldValue(TagHeight));
    if (field(TagCornerRadius).enabled && fieldValue(TagCornerRadius) > m / 2) {
        mut(TagCornerRadius).text = formatLength(m / 2, measurementUnits());
        // The limit has to change before textField commits the new text, which an older, lower
        // maximum could still refuse.
        mut(TagCornerRadius).maximum = round6(m / 2);
        textField(TagCornerRadius);
    }
    mut(TagCornerRadius).maximum = round6(m / 2);
    if (field(TagInnerDiameter).enabled && fieldValue(TagInnerDiameter) > m) {
        mut(TagInnerDiameter).text = formatLength(m, measurementUnits());
        mut(TagInnerDiameter).maximum = round6(m);
        textField(TagInnerDiameter);
    }
    if (field(TagOuterDiameter).enabled && fieldValue(TagOuterDiameter) < m) {
        mut(TagOuterDiameter).text = formatLength(m, measurementUnits());
        mut(TagOuterDiameter).minimum = round6(m);
        textField(TagOuterDiameter);
    }
    mut(TagInnerDiameter).maximum = round6(m);
    mut(TagOuterDiameter).minimum = round6(m);
}

bool LayoutEditModel::textField(int tag, std::optional<bool> checked)
{
    if (tag != TagIsOuterDiameter && !isAcceptable(tag, field(tag).text))
        return false;
    switch (tag) {
    case TagName:
        m_format.setID(field(tag).text);
        break;
    case TagDescription:
        m_format.setDescription(field(tag).text);
        break;
    case TagWidth:
    case TagHeight: {
        // Read before the layout changes, because the fold lines are given the difference: a width
        // going from 240 to 250 points passes 10.
        const double old = tag == TagWidth ? m_format.getWidth() : m_format.getHeight();
        const double now = entered(tag);
        if (tag == TagWidth)
            m_format.setWidth(now);
        else
            m_format.setHeight(now);
        applyShapeLimits();
        if (tag == TagWidth)
            m_format.calculateNewFoldLinesWidth(now - old);
        else
            m_format.calculateNewFoldLinesHeigth(now - old);
        if (m_auto)
            arrange();
        break;
    }
    case TagCornerRadius:
        m_format.setCornerRadius(entered(tag));
        break;
    case TagTopMargin:
        m_format.setTopMargin(entered(tag));
        break;
    case TagLeftMargin:
        m_format.setLeftMargin(entered(tag));
        break;
    case TagHorSpace:
        m_format.setHSpace(entered(tag));
        break;
    case TagVertSpace:
        m_format.setVSpace(entered(tag));
        break;
    case TagInnerDiameter:
        m_format.setInnerDiameter(entered(tag));
        break;
    case TagOuterDiameter:
        m_format.setOuterDiameter(entered(tag));
        break;
    case TagColumns:
    case TagRows: {
        Field& f = mut(tag);
        int n = int(fieldValue(tag));
        if (n <= 0) {
            n = 1;
            f.text = QStringLiteral("1");
        }
        if (tag == TagColumns)
            m_format.setColumns(n);
        else
            m_format.setRows(n);
        break;
    }
    case TagPaperWidth:
    case TagPaperHeight:
        if (tag == TagPaperWidth)
            m_format.setPageWidth(entered(tag));
        else
            m_format.setPageHeight(entered(tag));
        if (m_auto)
            arrange();
        break;
    case TagIsOuterDiameter:
        // Without a value the check box toggles. Turning it on starts from the longer side, in the
        // shown unit for the text and in points for the layout, which also satisfies the minimum
        // set from the shorter side.
        m_outerOn = checked.value_or(!m_outerOn);
        if (m_outerOn) {
            mut(TagOuterDiameter).enabled = true;
            mut(TagOuterDiameter).text = formatLength(
                std::max(fieldValue(TagWidth), fieldValue(TagHeight)), measurementUnits());
            m_format.setOuterDiameter(std::max(m_format.getWidth(), m_format.getHeight()));
        } else {
            m_format.setOuterDiameter(0.0);
            mut(TagOuterDiameter).text = formatLength(0.0, measurementUnits());
            mut(TagOuterDiameter).enabled = false;
        }
        break;
    default:
        break;
    }
    return true;
}

void LayoutEditModel::cardType(int index)
{
    index = std::clamp(index, 0, 2);
    std::optional<CTemplateFormat> base = m_defaults ? m_defaults(index) : std::nullopt;
    // Without a default layout the current one stays and only its category changes; with one,
    // everything but the name is taken from the default.
    if (!base) {
        base = m_format;
        base->setCategory(QString::fromLatin1(kCategories[index]));
    }
    const QString name = m_format.ID();
    m_format = *base;
    if (m_format.labelCount() == 0)
        m_format.addLabel(CLabelFormat());
    m_format.setID(name);
    updateControls();
}

void LayoutEditModel::pageSize(int index)
{
    if (index < 0 || index >= m_paperItems.size())
        return;
    if (index == int(m_paperIds.size())) {
        // Switching from a named paper to Other starts with the measurements of that paper. They
        // have to be read before setPageSize replaces the id they are found by.
        if (m_format.PageSize() != QLatin1String("Other")) {
            const QSizeF named = CPageSizeFormats::getSizeById(m_format.PageSize());
            m_format.setPageWidth(named.width());
            m_format.setPageHeight(named.height());
        }
        m_format.setPageSize(QStringLiteral("Other"));
    } else {
        m_format.setPageWidth(0.0);
        m_format.setPageHeight(0.0);
        m_format.setPageSize(m_paperIds[index]);
    }
    m_paperIndex = index;
    if (m_auto) {
        updateControls();
        return;
    }
    updateControls();
}

bool LayoutEditModel::placeAuto(bool on)
{
    if (firstRefusedField() >= 0) {
        m_auto = false;
        return false;
    }
    m_auto = on;
    if (m_format.getColumns() == 0 && m_format.getRows() == 0)
        return true;
    if (!on) {
        // The calculated grid stays in the fields as a starting point for editing. The loop relies
        // on the tags from TagColumns to TagVertSpace being consecutive.
        for (int tag = TagColumns; tag <= TagVertSpace; ++tag)
            mut(tag).enabled = true;
        return true;
    }
    arrange();
    return true;
}

void LayoutEditModel::arrange()
{
    const QSizeF page = pagePoints();
    const double w = entered(TagWidth);
    const double h = entered(TagHeight);
    if (w <= 0 || h <= 0)
        return;
    // The 40 points leave at least 20 on each side. A page of 595 by 842 points takes cards of 240
    // by 150 in 2 columns (555 / 240) and 5 rows (802 / 150), with a left margin of 57.5 and a top
    // margin of 46.
    int columns = int((page.width() - 40) / w);
    int rows = int((page.height() - 40) / h);
    columns = columns <= 0 ? 1 : columns;
    rows = rows <= 0 ? 1 : rows;
    // A grid that fits leaves 20 points or more anyway, so the lower bound acts only when a card
    // too large for the page was forced to one column or row.
    const double top = std::max(20.0, (page.height() - rows * h) / 2);
    const double left = std::max(20.0, (page.width() - columns * w) / 2);
    mut(TagColumns).text = QString::number(columns);
    mut(TagRows).text = QString::number(rows);
    setLength(TagTopMargin, top);
    setLength(TagLeftMargin, left);
    setLength(TagHorSpace, 0.0);
    setLength(TagVertSpace, 0.0);
    for (int tag = TagColumns; tag <= TagVertSpace; ++tag) {
        // A count that was 0 had left its field non-editable. Each result is committed to the
        // layout, then the field is locked until placeAuto turns the arrangement off.
        mut(tag).editable = true;
        textField(tag);
        mut(tag).enabled = false;
    }
}

bool LayoutEditModel::saveChanges()
{
    // Everything is checked before the first setter runs, so a failure leaves the layout as it
    // was. All fields are then read, because setFieldText may have stored texts that were not
    // committed.
    if (firstRefusedField() >= 0)
        return false;
    m_format.setID(field(TagName).text);
    m_format.setDescription(field(TagDescription).text);
    m_format.setCategory(QString::fromLatin1(kCategories[m_cardType]));
    m_format.setWidth(entered(TagWidth));
    m_format.setHeight(entered(TagHeight));
    // Disabled shape fields are read too: they show zero, so a disc is saved without a corner
    // radius and the other types without diameters.
    m_format.setCornerRadius(entered(TagCornerRadius));
    m_format.setInnerDiameter(entered(TagInnerDiameter));
    m_format.setOuterDiameter(entered(TagOuterDiameter));
    if (paperIsOther()) {
        m_format.setPageSize(QStringLiteral("Other"));
        m_format.setPageWidth(entered(TagPaperWidth));
        m_format.setPageHeight(entered(TagPaperHeight));
    } else {
        m_format.setPageSize(m_paperIds.value(m_paperIndex));
    }
    const int columns = int(fieldValue(TagColumns));
    const int rows = int(fieldValue(TagRows));
    m_format.setColumns(columns > 0 ? columns : 1);
    m_format.setRows(rows > 0 ? rows : 1);
    m_format.setTopMargin(entered(TagTopMargin));
    m_format.setLeftMargin(entered(TagLeftMargin));
    m_format.setHSpace(entered(TagHorSpace));
    m_format.setVSpace(entered(TagVertSpace));
    return true;
}
