#pragma once

// The options of one export format, as the options window shows them and
// the export writers read them: one dictionary of ten entries per format in
// the user defaults ("QVExportPDFOptions", "QVExportEPSOptions",
// "QVExportTIFFOptions", "QVExportJPEGOptions", and "QVExportOptions" for
// any other format). Reading never trusts the stored values: a missing or
// wrongly typed entry reads as its default, numbers are held to their
// ranges.
//
// Whether both sides of the card are exported is not part of these: it is
// the setting "QVRenderCurrentPageOnly" of the environment.

#include <QString>
#include <QVariantMap>
#include <optional>

struct ExportOptions
{
    // Format identifiers: the pasteboard types of PDF, EPS and TIFF, and the
    // JPEG identifier.
    static inline const QString kFormatPDF = QStringLiteral("application/pdf");
    static inline const QString kFormatEPS = QStringLiteral("application/postscript");
    static inline const QString kFormatTIFF = QStringLiteral("image/tiff");
    static inline const QString kFormatJPEG = QStringLiteral("JPEGImageType");

    // Keys of the dictionaries.
    static inline const QString kBleedsSize = QStringLiteral("BleedsSize");
    static inline const QString kPrintCutMarks = QStringLiteral("PrintCutMarks");
    static inline const QString kUseBleeds = QStringLiteral("UseBleeds");
    static inline const QString kResolution = QStringLiteral("Resolution");
    static inline const QString kCompressionFactor = QStringLiteral("CompressionFactor");
    static inline const QString kUseTIFFCompression = QStringLiteral("UseTIFFCompression");
    static inline const QString kColorModel = QStringLiteral("ColorModel");
    static inline const QString kPDFFilterName = QStringLiteral("PDFFilterName");
    static inline const QString kPDFFilterPath = QStringLiteral("PDFFilterPath");
    static inline const QString kConvertTextToCurves = QStringLiteral("ConvertTextToCurves");

    // Ranges.
    static constexpr double kMaxBleed = 72.0;
    static constexpr int kMinResolution = 72;
    static constexpr int kMaxResolution = 2400;
    static constexpr int kDefaultResolution = 600;
    static constexpr double kMaxCompressionFactor = 10.0;
    static constexpr double kWindowCompressionFactor = 7.0;
    static constexpr int kColorModelRGB = 0;
    static constexpr int kColorModelCMYK = 1;

    double bleedsSize = 0.0;
    bool printCutMarks = false;
    bool useBleeds = false;
    int resolution = kDefaultResolution;
    // Absent in the dictionary: the window shows 7, the writer uses 0.
    std::optional<double> compressionFactor;
    bool useTIFFCompression = false;
    int colorModel = kColorModelRGB;
    // Absent: no workflow chosen.
    std::optional<QString> pdfFilterName;
    QString pdfFilterPath;
    bool convertTextToCurves = false;

    // The user-defaults key of the format's dictionary.
    static QString keyForFormat(const QString& format);
    // The format identifier of an exportable type's name ("NSPDFPboardType",
    // "NSPostScriptPboardType", "NSTIFFPboardType", "JPEGImageType"); empty
    // for any other name.
    static QString formatForTypeName(const QString& name);

    static ExportOptions fromDictionary(const QVariantMap& dictionary);
    // All ten entries.
    QVariantMap toDictionary() const;

    // The stored options of the format.
    static ExportOptions forFormat(const QString& format);
    // Stores all ten entries under the format's key and writes the settings.
    void storeForFormat(const QString& format) const;
    // What preparing an export panel stores when absent: "QVExportOptions"
    // and "QVExportJPEGOptions" with their bleed and resolution defaults.
    static void registerPanelDefaults();

    // The bleed the writers use: the size when bleeds are on, else 0.
    double bleed() const { return useBleeds ? bleedsSize : 0.0; }
    // The factor for the writer: 0 when absent.
    double writerCompressionFactor() const { return compressionFactor.value_or(0.0); }
};
