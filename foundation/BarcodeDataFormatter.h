#pragma once

// Passes barcode data through as it is: no number parsing and no locale
// touches what the user types into a barcode's data field.

#include "platform/kvc/Formatter.h"

class BarcodeDataFormatter : public platform::kvc::Formatter
{
    Q_OBJECT

public:
    explicit BarcodeDataFormatter(QObject* parent = nullptr);

    QString stringForObjectValue(const QVariant& value) const override;
    // Always succeeds: the text itself is the value.
    bool getObjectValue(QVariant* value, const QString& text,
                        QString* errorDescription) const override;
};
