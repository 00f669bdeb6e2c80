#pragma once

// Checks barcode data while it is typed: every barcode of the front
// window's selection is asked whether the text, partial as it is, is
// acceptable — first whether the text can be written in the barcode's text
// encoding (Shift JIS for the Kanji QR code, UTF-8 for the other QR code,
// Mac OS Roman for every other symbology), then whether its symbology takes
// those bytes. Nothing is drawn and no symbol is encoded, so the check is
// cheap enough for every keystroke. A refused keystroke beeps and leaves
// the field as it was. The values themselves pass through unchanged
// (BarcodeDataFormatter).

#include <QString>
#include <QValidator>
#include <vector>

class CQVBarCode;

class BarcodeDataValidator : public QValidator
{
    Q_OBJECT

public:
    // The barcodes are those of the wrappers at the key path of the root.
    BarcodeDataValidator(QObject* root, const QString& keyPath, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

    // Whether every barcode accepts the text (true without barcodes).
    static bool acceptsForBarcodes(const QString& text, const std::vector<const CQVBarCode*>& barcodes);
    // Whether one barcode accepts it; its encoding is asked first.
    static bool accepts(const QString& text, const CQVBarCode& barcode);

private:
    std::vector<const CQVBarCode*> selectedBarcodes() const;

    QObject* m_root;
    QString m_keyPath;
};
