/*
 * Moves the options of one export format between the user defaults and a struct. Reading goes from
 * the format to its key, to the stored dictionary, and through typed helpers that replace unusable
 * entries and hold numbers to their ranges. Storing builds a full dictionary and writes it under
 * the same key. keyForFormat is what ties the two directions and the panel defaults together, so a
 * change to its strings separates users from their saved options.
 */
#include "layouts/ExportOptions.h"

#include "platform/defaults/UserDefaults.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// A string is not a number here, so a stored "300" counts as missing although QVariant could
// convert it. Bool is accepted, which lets boolean() share this path with flags stored as 0 or 1.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Infinity and NaN count as missing. fromDictionary relies on this, since std::clamp gives no
// useful result for NaN and converting NaN to int is undefined.
std::optional<double> number(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (!isNumber(value))
        return std::nullopt;
    const double result = value.toDouble();
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

bool boolean(const QVariantMap& dictionary, const QString& key)
{
    return number(dictionary, key).value_or(0.0) != 0.0;
}

} // namespace

QString ExportOptions::keyForFormat(const QString& format)
{
    if (format == kFormatPDF)
        return QStringLiteral("QVExportPDFOptions");
    if (format == kFormatEPS)
        return QStringLiteral("QVExportEPSOptions");
    if (format == kFormatTIFF)
        return QStringLiteral("QVExportTIFFOptions");
    if (format == kFormatJPEG)
        return QStringLiteral("QVExportJPEGOptions");
    return QStringLiteral("QVExportOptions");
}

// Maps an exportable type's name to the identifier that keyForFormat expects. Passing the empty
// result on to keyForFormat selects the general "QVExportOptions" dictionary.
QString ExportOptions::formatForTypeName(const QString& name)
{
    if (name == QLatin1String("NSPDFPboardType"))
        return kFormatPDF;
    if (name == QLatin1String("NSPostScriptPboardType"))
        return kFormatEPS;
    if (name == QLatin1String("NSTIFFPboardType"))
        return kFormatTIFF;
    if (name == QLatin1String("JPEGImageType"))
        return kFormatJPEG;
    return QString();
}

ExportOptions ExportOptions::fromDictionary(const QVariantMap& dictionary)
{
    ExportOptions options;
    options.bleedsSize = std::clamp(number(dictionary, kBleedsSize).value_or(0.0), 0.0, kMaxBleed);
    options.printCutMarks = boolean(dictionary, kPrintCutMarks);
    options.useBleeds = boolean(dictionary, kUseBleeds);
    // A resolution of 0 stands for the default.
    const double resolution = number(dictionary, kResolution).value_or(0.0);
    // The zero test comes before rounding and clamping: 0 or a missing entry gives 600, while 0.3
    // rounds to 0 and is raised to 72. Likewise -5 gives 72 and 3000 gives 2400.
    options.resolution = resolution == 0.0
                             ? kDefaultResolution
                             : int(std::clamp(std::round(resolution), double(kMinResolution),
                                              double(kMaxResolution)));
    // The member stays unset when the entry is missing, which keeps "not stored" apart from a
    // stored 0.
    if (const std::optional<double> factor = number(dictionary, kCompressionFactor))
        options.compressionFactor = std::clamp(*factor, 0.0, kMaxCompressionFactor);
    options.useTIFFCompression = boolean(dictionary, kUseTIFFCompression);
    // Exactly 1 selects CMYK; a missing entry or another number falls back to RGB, so colorModel
    // holds one of the two known values.
    options.colorModel = number(dictionary, kColorModel).value_or(0.0) == 1.0 ? kColorModelCMYK
                                                                             : kColorModelRGB;
    const QVariant name = dictionary.value(kPDFFilterName);
    if (name.typeId() == QMetaType::QString)
        options.pdfFilterName = name.toString();
    const QVariant path = dictionary.value(kPDFFilterPath);
    if (path.typeId() == QMetaType::QString)
        options.pdfFilterPath = path.toString();
    options.convertTextToCurves = boolean(dictionary, kConvertTextToCurves);
    return options;
}

// Absent values do not survive a round trip: an unset compression factor is written as 0 and an
// unset filter name as "None", and fromDictionary then reads both as present.
QVariantMap ExportOptions::toDictionary() const
{
    QVariantMap d;
    d.insert(kBleedsSize, std::clamp(bleedsSize, 0.0, kMaxBleed));
    d.insert(kPrintCutMarks, printCutMarks);
    d.insert(kUseBleeds, useBleeds);
    d.insert(kResolution, qint64(resolution == 0 ? kDefaultResolution : resolution));
    d.insert(kCompressionFactor, compressionFactor.value_or(0.0));
    d.insert(kUseTIFFCompression, useTIFFCompression);
    d.insert(kColorModel, qint64(colorModel));
    d.insert(kPDFFilterName, pdfFilterName.value_or(QStringLiteral("None")));
    d.insert(kPDFFilterPath, pdfFilterPath);
    d.insert(kConvertTextToCurves, convertTextToCurves);
    return d;
}

ExportOptions ExportOptions::forFormat(const QString& format)
{
    return fromDictionary(defaults().dictionaryForKey(keyForFormat(format)));
}

// The new values are set in the defaults before the write is tried, so a failed write is logged
// and not reported to the caller.
void ExportOptions::storeForFormat(const QString& format) const
{
    defaults().setObject(toDictionary(), keyForFormat(format));
    if (!defaults().synchronize())
        qWarning().noquote() << "The export options are not saved:" << defaults().lastError();
}

// Each dictionary is tested as a whole: one that exists is left alone even if it lacks some of
// these entries, and fromDictionary fills the gaps. Nothing is synchronized here.
void ExportOptions::registerPanelDefaults()
{
    const QString general = keyForFormat(QString());
    if (!defaults().objectForKey(general).isValid()) {
        defaults().setObject(QVariantMap{{kBleedsSize, 9.0},
                                         {kPrintCutMarks, false},
                                         {kUseBleeds, true},
                                         {kResolution, qint64(600)}},
                             general);
    }
    const QString jpeg = keyForFormat(kFormatJPEG);
    if (!defaults().objectForKey(jpeg).isValid()) {
        defaults().setObject(QVariantMap{{kBleedsSize, 9.0},
                                         {kPrintCutMarks, false},
                                         {kUseBleeds, false},
                                         {kResolution, qint64(150)},
                                         {kCompressionFactor, 7.0}},
                             jpeg);
    }
}
