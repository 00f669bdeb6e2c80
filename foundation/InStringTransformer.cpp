#include "foundation/InStringTransformer.h"

#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"

InStringTransformer::InStringTransformer(const QString& format) : m_format(format) {}

std::shared_ptr<const InStringTransformer>
InStringTransformer::transformerWithFormat(const QString& format)
{
    return std::make_shared<const InStringTransformer>(format);
}

QVariant InStringTransformer::transformedValue(const QVariant& value) const
{
    using platform::kvc::BindingMarker;
    if (BindingMarker::isMultipleValues(value))
        return QVariant();
    if (m_format.isNull())
        return QVariant();
    // The format has one argument: later "%@" get nothing.
    const QString argument = platform::kvc::KeyValueCoding::description(value);
    QString result;
    result.reserve(m_format.size() + argument.size());
    bool used = false;
    for (qsizetype i = 0; i < m_format.size(); ++i) {
        const QChar c = m_format.at(i);
        if (c == QLatin1Char('%') && i + 1 < m_format.size()) {
            const QChar next = m_format.at(i + 1);
            if (next == QLatin1Char('%')) {
                result.append(QLatin1Char('%'));
                ++i;
                continue;
            }
            if (next == QLatin1Char('@')) {
                if (!used)
                    result.append(argument);
                used = true;
                ++i;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}
