#include "environment/UserDefaultsColorSupport.h"

#include <QStringList>
#include <cmath>

namespace {

// The text of a stored value: data or a string; a null string otherwise.
QString storedText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QString:
        return value.toString();
    default:
        return QString();
    }
}

} // namespace

QByteArray encodeColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const float components[] = {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
    QByteArray text;
    for (float c : components) {
        if (!text.isEmpty())
            text += ' ';
        // QByteArray::number always writes the C locale.
        text += QByteArray::number(double(c), 'g', 9);
    }
    return text;
}

std::optional<QColor> decodeColor(const QVariant& value)
{
    const QStringList parts = storedText(value).simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const double d = parts[i].toDouble(&ok); // QString::toDouble uses the C locale
        if (!ok || !std::isfinite(d) || d < 0.0 || d > 1.0)
            return std::nullopt;
        c[i] = float(d);
    }
    return QColor::fromRgbF(c[0], c[1], c[2], c[3]);
}

QByteArray encodeFont(const QFont& font)
{
    return font.toString().toUtf8();
}

std::optional<QFont> decodeFont(const QVariant& value)
{
    const QString text = storedText(value).trimmed();
    // QFont takes a lone word as a family name; only the full description it
    // writes itself (family, size and at least eight more fields) is a font.
    if (text.split(u',').size() < 10)
        return std::nullopt;
    QFont font;
    if (!font.fromString(text) || font.family().isEmpty())
        return std::nullopt;
    return font;
}

void my_setColor(platform::UserDefaults& defaults, const QColor& color, const QString& key)
{
    defaults.setObject(encodeColor(color), key);
}

std::optional<QColor> my_colorForKey(const platform::UserDefaults& defaults, const QString& key)
{
    return decodeColor(defaults.objectForKey(key));
}

void my_setFont(platform::UserDefaults& defaults, const QFont& font, const QString& key)
{
    defaults.setObject(encodeFont(font), key);
}

std::optional<QFont> my_fontForKey(const platform::UserDefaults& defaults, const QString& key)
{
    return decodeFont(defaults.objectForKey(key));
}
