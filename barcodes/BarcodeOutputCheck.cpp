#include "barcodes/BarcodeOutputCheck.h"

#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "model/CQVCoreDoc.h"
#include "model/QVComponentGeometry.h"
#include "platform/strings/StringTable.h"

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

QString symbologyName(const CQVBarCode& barcode)
{
    switch (barcode.typeOfBarcode()) {
    case barcodeTypeCode128: return QStringLiteral("Code 128");
    case barcodeTypeCode39: return QStringLiteral("Code 39");
    case barcodeTypeCode39Ext: return QStringLiteral("Code 39 Extended");
    case barcodeTypeI2of5: return QStringLiteral("Interleaved 2 of 5");
    case barcodeTypeEAN13: return QStringLiteral("EAN-13");
    case barcodeTypeEAN8: return QStringLiteral("EAN-8");
    case barcodeTypeUPCA: return QStringLiteral("UPC-A");
    case barcodeTypeUPCE: return QStringLiteral("UPC-E");
    case barcodeTypeISBN13: return QStringLiteral("ISBN-13");
    case barcodeTypeDataMatrix: return QStringLiteral("Data Matrix");
    case barcodeTypeQRCodeKanji:
    case barcodeTypeQRCode: return QStringLiteral("QR Code");
    }
    return QStringLiteral("Barcode");
}

// The reasons of the records that draw nothing: one line per reason, with
// the cards that have it.
QStringList recordProblems(CQVBarCode& object)
{
    Barcode* barcode = object.getBarcode();
    QStringList lines;
    if (barcode->inputType() != Barcode::inputTypeFile || barcode->dataArray().empty()) {
        const QString problem = object.outputProblem();
        if (!problem.isEmpty())
            lines.append(problem);
        return lines;
    }
    const int kept = barcode->currentIndex();
    QMap<QString, QList<int>> cardsByReason;
    QStringList order;
    for (int card = 0; card < int(barcode->dataArray().size()); ++card) {
        barcode->setCurrentIndex(card);
        barcode->setNeedsUpdate();
        const QString problem = object.outputProblem();
        if (problem.isEmpty())
            continue;
        if (!cardsByReason.contains(problem))
            order.append(problem);
        cardsByReason[problem].append(card + 1);
    }
    barcode->setCurrentIndex(kept);
    barcode->setNeedsUpdate();
    for (const QString& reason : order) {
        QStringList cards;
        for (int card : cardsByReason.value(reason))
            cards.append(QString::number(card));
        lines.append(cc("cards %1: %2").arg(cards.join(QStringLiteral(", ")), reason));
    }
    return lines;
}

} // namespace

QStringList barcodeOutputWarnings(const CQVCoreDoc& document)
{
    QStringList warnings;
    for (bool master : {false, true}) {
        for (unsigned index = 0; document.getPage(index, master); ++index) {
            const QString side = master ? cc("Master page %1").arg(index + 1) : cc("Page %1").arg(index + 1);
            for (bool background : {true, false}) {
                const CQVCoreDoc::ComponentList members = GetRespondingComponentsFromComponents(
                    document.GetComponents(int(index), background, master, 0), qvSituationMembers);
                for (CQVComponent* component : members) {
                    auto* barcode = dynamic_cast<CQVBarCode*>(component);
                    if (!barcode)
                        continue;
                    const QString where = side + QStringLiteral(", ") + symbologyName(*barcode);
                    for (const QString& problem : recordProblems(*barcode))
                        warnings.append(cc("%1: prints blank: %2").arg(where, problem));
                    QStringList wrong;
                    for (const Barcode::CheckDigitFault& fault : barcode->barcode()->checkDigitFaults())
                        wrong.append(cc("card %1 (%2, check digit %3)")
                                         .arg(fault.card)
                                         .arg(fault.given, QString(fault.expected)));
                    if (!wrong.isEmpty())
                        warnings.append(cc("%1: the data file has a wrong check digit in %2; the symbols get the "
                                           "right digit")
                                            .arg(where, wrong.join(QStringLiteral("; "))));
                }
            }
        }
    }
    return warnings;
}
