#include "platform/archiver/FontCoder.h"

#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/Font.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"

#include <cmath>

namespace platform::archiver {

namespace {

QVariant decodeFont(KeyedUnarchiver& coder)
{
    Font font;
    const QVariant name = coder.decodeObject(QStringLiteral("NSName"));
    if (coder.failed())
        return {};
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty()) {
        coder.fail(QStringLiteral("NSFont without NSName"));
        return {};
    }
    font.name = name.toString();
    font.size = coder.decodeDouble(QStringLiteral("NSSize"), font.size);
    font.flags = coder.decodeInt(QStringLiteral("NSfFlags"), font.flags);
    if (coder.failed())
        return {};
    if (!std::isfinite(font.size) || font.size < 0) {
        coder.fail(QStringLiteral("NSFont.NSSize is not a size"));
        return {};
    }
    return QVariant::fromValue(font);
}

void encodeFont(KeyedArchiver& coder, const QVariant& value)
{
    const Font font = value.value<Font>();
    if (font.name.isEmpty())
        return coder.fail(QStringLiteral("a font without a name cannot be archived"));
    coder.encodeObject(QStringLiteral("NSName"), font.name);
    coder.encodeDouble(QStringLiteral("NSSize"), font.size);
    coder.encodeInt(QStringLiteral("NSfFlags"), font.flags);
}

} // namespace

void addFontCoder(CoderRegistry& registry)
{
    registry.add({QStringLiteral("NSFont"),
                  {QStringLiteral("NSFont"), QStringLiteral("NSObject")},
                  {},
                  QMetaType::fromType<Font>(),
                  decodeFont,
                  encodeFont});
}

} // namespace platform::archiver
