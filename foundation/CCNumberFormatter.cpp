#include "foundation/CCNumberFormatter.h"

#include "platform/kvc/KeyValueCoding.h"

#include <cmath>

namespace {

bool isNumberPatternChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

} // namespace

CCNumberFormatter::CCNumberFormatter(QObject* parent) : Formatter(parent)
{
    setFormat(QStringLiteral("0"));
}

CCNumberFormatter::~CCNumberFormatter() = default;

CCNumberFormatter* CCNumberFormatter::formatter(QObject* parent)
{
    return new CCNumberFormatter(parent);
}

CCNumberFormatter* CCNumberFormatter::formatterWithFormat(const QString& format, QObject* parent)
{
    auto* f = formatter(parent);
    f->setFormat(format);
    return f;
}

CCNumberFormatter::Pattern CCNumberFormatter::parsePattern(const QString& format)
{
    // Only the positive part of a "positive;negative" pattern is used;
    // negative numbers get a minus sign in front.
    const QString positive = format.section(QLatin1Char(';'), 0, 0);
    Pattern p;
    qsizetype start = 0;
    while (start < positive.size() && !isNumberPatternChar(positive.at(start)))
        ++start;
    qsizetype end = start;
    while (end < positive.size() && isNumberPatternChar(positive.at(end)))
        ++end;
    p.prefix = positive.left(start);
    p.suffix = positive.mid(end);
    const QString number = positive.mid(start, end - start);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? number : number.left(point);
    const QString fraction = point < 0 ? QString() : number.mid(point + 1);
    p.grouping = integer.contains(QLatin1Char(','));
    p.minIntegerDigits = int(integer.count(QLatin1Char('0')));
    p.minFractionDigits = int(fraction.count(QLatin1Char('0')));
    p.maxFractionDigits = p.minFractionDigits + int(fraction.count(QLatin1Char('#')));
    return p;
}

void CCNumberFormatter::setFormat(const QString& format)
{
    m_format = format;
    m_pattern = parsePattern(format);
    emit formatChanged();
}

void CCNumberFormatter::setFactor(double factor)
{
    m_factor = factor;
    emit formatChanged();
}

QVariant CCNumberFormatter::minimum() const
{
    return m_minimum ? QVariant(*m_minimum) : QVariant();
}

QVariant CCNumberFormatter::maximum() const
{
    return m_maximum ? QVariant(*m_maximum) : QVariant();
}

void CCNumberFormatter::setMinimum(const QVariant& minimum)
{
    if (platform::kvc::KeyValueCoding::isNumber(minimum) && !std::isnan(minimum.toDouble()))
        m_minimum = minimum.toDouble();
    else
        m_minimum.reset();
}

void CCNumberFormatter::setMaximum(const QVariant& maximum)
{
    if (platform::kvc::KeyValueCoding::isNumber(maximum) && !std::isnan(maximum.toDouble()))
        m_maximum = maximum.toDouble();
    else
        m_maximum.reset();
}

void CCNumberFormatter::setLocale(const QLocale& locale)
{
    m_locale = locale;
    emit formatChanged();
}

QString CCNumberFormatter::formatNumber(double number) const
{
    if (std::isnan(number))
        return m_pattern.prefix + m_locale.toString(number) + m_pattern.suffix;
    QLocale locale = m_locale;
    locale.setNumberOptions(m_pattern.grouping ? QLocale::DefaultNumberOptions
                                               : QLocale::OmitGroupSeparator);
    QString text = locale.toString(std::abs(number), 'f', m_pattern.maxFractionDigits);
    // Drop optional fraction digits that are zero.
    const QString point = locale.decimalPoint();
    qsizetype pointAt = text.indexOf(point);
    if (pointAt >= 0) {
        qsizetype keep = pointAt + point.size() + m_pattern.minFractionDigits;
        qsizetype last = text.size();
        while (last > keep && text.at(last - 1) == locale.zeroDigit().at(0))
            --last;
        if (last == pointAt + point.size())
            last = pointAt;
        text.truncate(last);
    }
    // Pad the whole part to the digits the pattern always shows.
    pointAt = text.indexOf(point);
    const qsizetype integerDigits = pointAt < 0 ? text.size() : pointAt;
    if (!m_pattern.grouping && integerDigits < m_pattern.minIntegerDigits)
        text.prepend(QString(m_pattern.minIntegerDigits - integerDigits, locale.zeroDigit().at(0)));
    // A value that rounds to zero shows without a sign.
    bool zero = true;
    for (QChar c : std::as_const(text)) {
        if (c.isDigit() && c.digitValue() != 0)
            zero = false;
    }
    if (number < 0 && !zero)
        text.prepend(locale.negativeSign());
    return m_pattern.prefix + text + m_pattern.suffix;
}

QString CCNumberFormatter::stringForObjectValue(const QVariant& value) const
{
    if (!platform::kvc::KeyValueCoding::isNumber(value))
        return QString();
    return formatNumber(value.toDouble() * m_factor);
}

bool CCNumberFormatter::parseNumber(const QString& text, double* number) const
{
    QString body = text.trimmed();
    const QString prefix = m_pattern.prefix.trimmed();
    const QString suffix = m_pattern.suffix.trimmed();
    if (!prefix.isEmpty() && body.startsWith(prefix))
        body = body.mid(prefix.size()).trimmed();
    if (!suffix.isEmpty() && body.endsWith(suffix))
        body = body.left(body.size() - suffix.size()).trimmed();
    if (body.isEmpty())
        return false;
    bool ok = false;
    double parsed = m_locale.toDouble(body, &ok);
    // Someone typing the C decimal point in a locale with a comma still
    // means that number.
    if (!ok)
        parsed = QLocale::c().toDouble(body, &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *number = parsed;
    return true;
}

bool CCNumberFormatter::getObjectValue(QVariant* value, const QString& text,
                                       QString* errorDescription) const
{
    if (text.isEmpty()) {
        if (errorDescription)
            *errorDescription = tr("Enter a number.");
        return false;
    }
    double number = 0.0;
    if (!parseNumber(text, &number)) {
        if (errorDescription)
            *errorDescription = tr("\"%1\" is not a number.").arg(text);
        return false;
    }
    const double model = m_factor != 0.0 ? number / m_factor : number;
    if (m_minimum && model < *m_minimum) {
        if (errorDescription)
            *errorDescription =
                tr("The value must not be less than %1.").arg(formatNumber(*m_minimum * m_factor));
        return false;
    }
    if (m_maximum && model > *m_maximum) {
        if (errorDescription)
            *errorDescription =
                tr("The value must not be more than %1.").arg(formatNumber(*m_maximum * m_factor));
        return false;
    }
    if (value)
        *value = QVariant(model);
    return true;
}
