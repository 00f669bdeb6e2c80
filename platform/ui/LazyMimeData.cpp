#include "platform/ui/LazyMimeData.h"

namespace platform {

void LazyMimeData::setProvider(const QString& mimeType, Provider provider)
{
    m_rendered.remove(mimeType);
    for (Flavour& flavour : m_flavours) {
        if (flavour.mimeType == mimeType) {
            flavour.provider = std::move(provider);
            return;
        }
    }
    m_flavours.push_back({mimeType, std::move(provider)});
}

void LazyMimeData::setFixedData(const QString& mimeType, const QByteArray& data)
{
    setProvider(mimeType, [data] { return data; });
}

QStringList LazyMimeData::formats() const
{
    QStringList result;
    for (const Flavour& flavour : m_flavours)
        result << flavour.mimeType;
    return result;
}

bool LazyMimeData::hasFormat(const QString& mimeType) const
{
    for (const Flavour& flavour : m_flavours) {
        if (flavour.mimeType == mimeType)
            return true;
    }
    return false;
}

QVariant LazyMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    const auto rendered = m_rendered.constFind(mimeType);
    if (rendered != m_rendered.cend())
        return rendered.value();
    for (const Flavour& flavour : m_flavours) {
        if (flavour.mimeType != mimeType)
            continue;
        const QByteArray data = flavour.provider ? flavour.provider() : QByteArray();
        ++m_renderCounts[mimeType];
        m_rendered.insert(mimeType, data);
        return data;
    }
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace platform
