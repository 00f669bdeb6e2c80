#include "platform/archiver/ColorCoders.h"

#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/Color.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"

#include <QLocale>
#include <cmath>

namespace platform::archiver {

namespace {

const QString kColorSpace = QStringLiteral("NSColorSpace");
const QString kComponents = QStringLiteral("NSComponents");
const QString kCustomSpace = QStringLiteral("NSCustomColorSpace");

const char* componentKey(int space)
{
    switch (space) {
    case Color::kCalibratedRGB:
    case Color::kDeviceRGB:
        return "NSRGB";
    case Color::kCalibratedWhite:
    case Color::kDeviceWhite:
        return "NSWhite";
    case Color::kDeviceCMYK:
        return "NSCMYK";
    default:
        return nullptr;
    }
}

// "0.5 0.25 1\0": numbers separated by blanks, up to the first NUL.
bool parseNumbers(const QByteArray& text, QList<double>* numbers)
{
    QByteArray used = text;
    const qsizetype nul = used.indexOf('\0');
    if (nul >= 0)
        used.truncate(nul);
    numbers->clear();
    for (const QByteArray& part : used.simplified().split(' ')) {
        if (part.isEmpty())
            continue;
        bool ok = false;
        const double value = part.toDouble(&ok); // always with a decimal point
        if (!ok || !std::isfinite(value))
            return false;
        numbers->append(value);
    }
    return true;
}

// The shortest text that reads back as the same double.
QByteArray formatNumbers(const QList<double>& numbers)
{
    QByteArray text;
    for (double value : numbers) {
        if (!text.isEmpty())
            text.append(' ');
        text.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    }
    return text;
}

QVariant decodeColor(KeyedUnarchiver& coder)
{
    if (!coder.contains(kColorSpace)) {
        coder.fail(QStringLiteral("NSColor without NSColorSpace"));
        return {};
    }
    Color color;
    color.space = int(coder.decodeInt(kColorSpace));
    if (coder.contains(kComponents) &&
        !parseNumbers(coder.decodeBytes(kComponents), &color.spaceComponents)) {
        coder.fail(QStringLiteral("NSColor.NSComponents is not a list of numbers"));
        return {};
    }
    if (coder.contains(kCustomSpace)) {
        const QVariant space = coder.decodeObject(kCustomSpace);
        if (space.metaType() != QMetaType::fromType<CustomColorSpace>()) {
            if (!coder.failed())
                coder.fail(QStringLiteral("NSColor.NSCustomColorSpace is not a colour space"));
            return {};
        }
        color.customSpace = space.value<CustomColorSpace>();
    }
    if (coder.failed())
        return {};

    if (color.space == Color::kCatalog) {
        const QVariant catalog = coder.decodeObject(QStringLiteral("NSCatalogName"));
        const QVariant name = coder.decodeObject(QStringLiteral("NSColorName"));
        const QVariant fallback = coder.decodeObject(QStringLiteral("NSColor"));
        if (coder.failed())
            return {};
        if (catalog.typeId() != QMetaType::QString || name.typeId() != QMetaType::QString) {
            coder.fail(QStringLiteral("a catalog NSColor without NSCatalogName and NSColorName"));
            return {};
        }
        if (fallback.isValid() && fallback.metaType() != QMetaType::fromType<Color>()) {
            coder.fail(QStringLiteral("NSColor.NSColor is not a colour"));
            return {};
        }
        color.catalogName = catalog.toString();
        color.colorName = name.toString();
        if (fallback.isValid())
            color.fallback = std::make_shared<const Color>(fallback.value<Color>());
        return QVariant::fromValue(color);
    }

    const int count = Color::componentCount(color.space);
    if (count == 0) {
        // A space of its own: readable when the newer keys describe it.
        if (!color.customSpace || color.spaceComponents.isEmpty()) {
            coder.fail(QStringLiteral("NSColor in colour space %1, which cannot be read")
                           .arg(color.space));
            return {};
        }
        color.alpha = color.spaceComponents.last();
        return QVariant::fromValue(color);
    }
    const QString key = QString::fromLatin1(componentKey(color.space));
    QList<double> numbers;
    if (coder.contains(key)) {
        if (!parseNumbers(coder.decodeBytes(key), &numbers)) {
            coder.fail(QStringLiteral("NSColor.%1 is not a list of numbers").arg(key));
            return {};
        }
    } else {
        numbers = color.spaceComponents;
    }
    if (numbers.size() < count) {
        coder.fail(QStringLiteral("NSColor in colour space %1 has %2 components, not %3")
                       .arg(color.space)
                       .arg(numbers.size())
                       .arg(count));
        return {};
    }
    color.components = numbers.first(count);
    color.alpha = numbers.size() > count ? numbers.at(count) : 1.0;
    return QVariant::fromValue(color);
}

void encodeColor(KeyedArchiver& coder, const QVariant& value)
{
    const Color color = value.value<Color>();
    coder.encodeInt(kColorSpace, color.space);
    if (color.space == Color::kCatalog) {
        coder.encodeObject(QStringLiteral("NSCatalogName"), color.catalogName);
        coder.encodeObject(QStringLiteral("NSColorName"), color.colorName);
        if (color.fallback)
            coder.encodeObject(QStringLiteral("NSColor"), QVariant::fromValue(*color.fallback));
    } else if (const char* key = componentKey(color.space)) {
        if (color.components.size() != Color::componentCount(color.space))
            return coder.fail(QStringLiteral("a colour in space %1 needs %2 components")
                                  .arg(color.space)
                                  .arg(Color::componentCount(color.space)));
        QList<double> numbers = color.components;
        if (color.alpha != 1.0)
            numbers.append(color.alpha);
        coder.encodeBytes(QString::fromLatin1(key), formatNumbers(numbers) + '\0');
    } else if (!color.customSpace || color.spaceComponents.isEmpty()) {
        return coder.fail(
            QStringLiteral("a colour in space %1 needs its colour space and components")
                .arg(color.space));
    }
    if (!color.spaceComponents.isEmpty())
        coder.encodeBytes(kComponents, formatNumbers(color.spaceComponents));
    if (color.customSpace)
        coder.encodeObject(kCustomSpace, QVariant::fromValue(*color.customSpace));
}

QVariant decodeColorSpace(KeyedUnarchiver& coder)
{
    CustomColorSpace space;
    if (coder.contains(QStringLiteral("NSID")))
        space.id = coder.decodeInt(QStringLiteral("NSID"));
    if (coder.contains(QStringLiteral("NSModel")))
        space.model = coder.decodeInt(QStringLiteral("NSModel"));
    space.iccProfile = coder.decodeBytes(QStringLiteral("NSICC"));
    if (coder.failed())
        return {};
    return QVariant::fromValue(space);
}

void encodeColorSpace(KeyedArchiver& coder, const QVariant& value)
{
    const CustomColorSpace space = value.value<CustomColorSpace>();
    if (space.id)
        coder.encodeInt(QStringLiteral("NSID"), *space.id);
    if (space.model)
        coder.encodeInt(QStringLiteral("NSModel"), *space.model);
    if (!space.iccProfile.isEmpty())
        coder.encodeBytes(QStringLiteral("NSICC"), space.iccProfile);
}

} // namespace

void addColorCoders(CoderRegistry& registry)
{
    registry.add({QStringLiteral("NSColor"),
                  {QStringLiteral("NSColor"), QStringLiteral("NSObject")},
                  {},
                  QMetaType::fromType<Color>(),
                  decodeColor,
                  encodeColor});
    registry.add({QStringLiteral("NSColorSpace"),
                  {QStringLiteral("NSColorSpace"), QStringLiteral("NSObject")},
                  {},
                  QMetaType::fromType<CustomColorSpace>(),
                  decodeColorSpace,
                  encodeColorSpace});
}

} // namespace platform::archiver
