#pragma once

// A number formatter with a scale factor between the model and the text:
// the text shows the model value times the factor, and a typed number is
// divided by it before it is stored. The format is a pattern such as "0.0",
// "0.000 in", "0%" or "0.0°": an optional literal prefix, the number part
// ("0" a digit always shown, "#" a digit shown when needed, "," grouping, "."
// the decimal point) and a literal suffix; digits and separators follow the
// formatter's locale (the application's by default).
//
// Minimum and maximum are model values and are checked against the stored
// value, so they keep meaning the same length when the factor changes (a
// change of measurement unit). Reading refuses an empty text, a text that is
// no number and a number outside the limits, leaving the value untouched.

#include "platform/kvc/Formatter.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

class CCNumberFormatter : public platform::kvc::Formatter
{
    Q_OBJECT

public:
    // Pattern "0", factor 1, no limits.
    explicit CCNumberFormatter(QObject* parent = nullptr);
    ~CCNumberFormatter() override;

    // A new formatter, owned by the parent (or the caller without one).
    static CCNumberFormatter* formatter(QObject* parent = nullptr);
    static CCNumberFormatter* formatterWithFormat(const QString& format, QObject* parent = nullptr);

    QString format() const { return m_format; }
    void setFormat(const QString& format);

    double factor() const { return m_factor; }
    void setFactor(double factor);

    // Invalid (no limit) or a number in model terms.
    QVariant minimum() const;
    QVariant maximum() const;
    // An invalid value clears the limit; anything that is no number too.
    void setMinimum(const QVariant& minimum);
    void setMaximum(const QVariant& maximum);

    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale& locale);

    // A number as the model value times the factor, in the format; an empty
    // text for anything else.
    QString stringForObjectValue(const QVariant& value) const override;
    // The typed number divided by the factor, as a real.
    bool getObjectValue(QVariant* value, const QString& text,
                        QString* errorDescription) const override;

private:
    struct Pattern
    {
        QString prefix;
        QString suffix;
        int minIntegerDigits = 1;
        int minFractionDigits = 0;
        int maxFractionDigits = 0;
        bool grouping = false;
    };

    static Pattern parsePattern(const QString& format);
    QString formatNumber(double number) const;
    bool parseNumber(const QString& text, double* number) const;

    QString m_format;
    Pattern m_pattern;
    double m_factor = 1.0;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    QLocale m_locale;
};
