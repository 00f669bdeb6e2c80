#pragma once

// Puts the value into a text ("Column: %@"), made per binding. The
// multiple-values marker gives nothing, so a label shows its placeholder
// while the selected objects disagree.

#include "platform/kvc/ValueTransformer.h"

#include <QString>
#include <memory>

class InStringTransformer : public platform::kvc::ValueTransformer
{
public:
    InStringTransformer() = default;
    explicit InStringTransformer(const QString& format);

    static std::shared_ptr<const InStringTransformer> transformerWithFormat(const QString& format);

    const QString& format() const { return m_format; }

    // The format with its "%@" replaced by the value's text and "%%" by "%".
    QVariant transformedValue(const QVariant& value) const override;

private:
    QString m_format;
};
