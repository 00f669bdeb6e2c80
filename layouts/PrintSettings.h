#pragma once

// The print information of a job as a plain value, so that the model and
// the documents can keep it without the printing system: the printer's
// name, the paper in points, the orientation and a dictionary of the job's
// own keys. Margins are always 0 and copies always 1: the imposition prints
// every card itself. The print sheet turns it into a QPrinter.

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

struct PrintSettings
{
    // Keys of the dictionary shared by the print sheet and the imposition.
    static inline const QString kCardsCount = QStringLiteral("CardsCount");
    static inline const QString kStartFrom = QStringLiteral("StartFrom");
    static inline const QString kCutLines = QStringLiteral("CutLines");
    static inline const QString kDottedMark = QStringLiteral("DottedMark");
    static inline const QString kPrintAsRasterImage = QStringLiteral("printAsRasterImage");
    static inline const QString kDrawGlyphPath = QStringLiteral("drawGlyphPath");
    static inline const QString kDocumentTitle = QStringLiteral("QVDocumentTitle");
    static inline const QString kDocumentAuthor = QStringLiteral("QVDocumentAuthor");

    QString printerName;
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
    QVariantMap dictionary;

    // The paper's size in points as the job lays it out: width and height
    // exchanged for landscape.
    QSizeF paperSize() const;
    // The page layout of a device for that paper: zero margins, in points.
    QPageLayout pageLayout() const;

    // An integer or boolean value of the dictionary; the fallback when the
    // key is absent or does not hold a number.
    qint64 integerValue(const QString& key, qint64 fallback) const;
    bool boolValue(const QString& key, bool fallback) const;
};
