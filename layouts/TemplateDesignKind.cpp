#include "layouts/TemplateDesignKind.h"

#include "platform/plist/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// A "doc.thread" of a card design is far smaller; larger files are no
// template of ours and are not read whole.
constexpr qint64 kMaxDocumentBytes = 64 * 1024 * 1024;

// Width over height, inverted when below 1; none for an empty size.
double sideRatio(const QSizeF& size)
{
    if (!(size.width() > 0.0) || !(size.height() > 0.0))
        return std::nan("");
    const double r = size.width() / size.height();
    return r < 1.0 ? 1.0 / r : r;
}

} // namespace

namespace TemplateDesignKind {

bool isFoldedDesign(const QSizeF& previewSize)
{
    const double r = sideRatio(previewSize);
    return r > 2.0 || r < 1.2;
}

bool isFoldedDesignVertical(const QSizeF& previewSize)
{
    return sideRatio(previewSize) < 1.2;
}

bool isBCDRDesign(const QString& templatePath)
{
    const QFileInfo info(templatePath);
    const QString file = info.isDir() ? info.filePath() + QStringLiteral("/doc.thread") : templatePath;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly) || input.size() > kMaxDocumentBytes)
        return false;
    const platform::plist::ReadResult read =
        platform::plist::read(input.readAll(), platform::plist::Root::Dictionary);
    if (!read.ok())
        return false;
    const QVariantMap root = read.value.toMap();
    QVariant layout = root.value(QStringLiteral("Predefined Layout"));
    if (layout.typeId() != QMetaType::QVariantMap)
        layout = root.value(QStringLiteral("Custom Layout"));
    const QVariant diameter = layout.toMap().value(QStringLiteral("InnerDiameterLarge"));
    // Archives keep lengths as decimal strings ("12.000"); numbers count too.
    bool ok = false;
    double value = 0.0;
    switch (diameter.typeId()) {
    case QMetaType::QString:
        value = diameter.toString().toDouble(&ok);
        break;
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
        value = diameter.toDouble(&ok);
        break;
    default:
        break;
    }
    return ok && value != 0.0 && std::isfinite(value);
}

} // namespace TemplateDesignKind
