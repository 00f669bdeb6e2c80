/*
 * Decides at each keystroke whether the typed text may stand. validate looks the selected barcodes
 * up afresh through the key path, so a changed selection counts without the validator being told,
 * and hands them to acceptsForBarcodes, which asks accepts about one barcode after another and
 * stops at the first refusal. The static checks hold no state and work without a validator object.
 */
#include "inspector/ui/BarcodeDataValidator.h"

#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "inspector/CComponent.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/TextCodec.h"

#include <QApplication>

using platform::kvc::KeyValueCoding;

BarcodeDataValidator::BarcodeDataValidator(QObject* root, const QString& keyPath, QObject* parent)
    : QValidator(parent), m_root(root), m_keyPath(keyPath)
{}

bool BarcodeDataValidator::accepts(const QString& text, const CQVBarCode& barcode)
{
    const Barcode* symbology = barcode.barcode();
    // Without a symbology there is nothing to test against, so the text passes before its encoding
    // is even tried.
    if (!symbology)
        return true;
    platform::TextCodec::Encoding encoding = platform::TextCodec::Encoding::MacRoman;
    switch (barcode.typeOfBarcode()) {
    case barcodeTypeQRCodeKanji:
        encoding = platform::TextCodec::Encoding::ShiftJis;
        break;
    case barcodeTypeQRCode:
        encoding = platform::TextCodec::Encoding::Utf8;
        break;
    default:
        break;
    }
    const platform::TextCodec::Encoded bytes = platform::TextCodec(encoding).encode(text);
    if (!bytes.ok())
        return false;
    return symbology->validStringForData(bytes.bytes.toStdString());
}

bool BarcodeDataValidator::acceptsForBarcodes(const QString& text,
                                              const std::vector<const CQVBarCode*>& barcodes)
{
    for (const CQVBarCode* barcode : barcodes)
        if (barcode && !accepts(text, *barcode))
            return false;
    return true;
}

std::vector<const CQVBarCode*> BarcodeDataValidator::selectedBarcodes() const
{
    std::vector<const CQVBarCode*> barcodes;
    const QVariant list = KeyValueCoding::valueForKeyPath(KeyValueCoding::fromObject(m_root), m_keyPath);
    // A value that is not a list gives an empty vector, and with that validate accepts the input.
    if (list.typeId() != QMetaType::QVariantList)
        return barcodes;
    for (const QVariant& entry : list.toList()) {
        // Entries that do not wrap a CQVBarCode are skipped, so other objects in a mixed selection
        // never block typing.
        auto* wrapper = qobject_cast<CComponent*>(KeyValueCoding::objectOf(entry));
        if (const auto* barcode = wrapper ? dynamic_cast<const CQVBarCode*>(wrapper->qvComponent()) : nullptr)
            barcodes.push_back(barcode);
    }
    return barcodes;
}

QValidator::State BarcodeDataValidator::validate(QString& input, int& position) const
{
    Q_UNUSED(position);
    if (acceptsForBarcodes(input, selectedBarcodes()))
        return Acceptable;
    QApplication::beep();
    return Invalid;
}
