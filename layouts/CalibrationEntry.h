#pragma once

// One printer's calibration as the calibration sheet shows and stores it:
// a horizontal and a vertical shift and the offset measured at the last row
// in millimetres, and whether the scale correction is on. The numbers are
// stored as text written with the C locale ("1.5"), whatever the user's
// locale, so that a store written under one locale reads the same under
// another; text with a decimal comma, as older versions wrote it, still
// reads.

#include <QString>
#include <QVariant>
#include <optional>

struct CalibrationEntry
{
    static inline const QString kHorizontal = QStringLiteral("QVCalibrationHorizontal");
    static inline const QString kVertical = QStringLiteral("QVCalibrationVertical");
    static inline const QString kScale = QStringLiteral("QVCalibrationScale");
    static inline const QString kScaleEnabled = QStringLiteral("QVCalibrationScaleEnabled");
    // The largest shift in millimetres, either way, that the sheet accepts:
    // more than any printer's feed error, and well inside a sheet.
    static constexpr double kLimit = 50.0;

    double horizontal = 0.0;
    double vertical = 0.0;
    double scale = 0.0;
    bool scaleEnabled = false;

    // An entry of the store; an entry of another shape, or a value that is
    // no number, reads as 0 (and NO); a number beyond kLimit either way as
    // kLimit, and every number to the hundredth, as the sheet's two-decimal
    // fields hold it. Printing and the calibration sheet both read entries so.
    static CalibrationEntry fromVariant(const QVariant& stored);
    // The stored form: the numbers as C-locale text, the flag as a boolean.
    QVariantMap toVariant() const;

    // A number as stored: C-locale text, at most 2 decimals, "0" for zero.
    static QString formatNumber(double millimetres);
    // A stored or typed number: C-locale text, else text with one decimal
    // comma; none for anything else or a value that is not finite.
    static std::optional<double> parseNumber(const QString& text);
};
