#include "foundation/BindingGlue.h"

#include "foundation/ConveyorTransformer.h"
#include "foundation/CoreHelpers.h"
#include "foundation/FoundationEnvironment.h"
#include "platform/kvc/BindingMarker.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>

namespace {

const QString kMainWCSelection = QStringLiteral("delegate.mainWCController.selection");
const QString kMainWCContent = QStringLiteral("delegate.mainWCController.content");
const QString kSelComp = QStringLiteral(
    "delegate.mainWCController.selection.selectedComponentsController.selectedObjects");
const QString kSelComp2 = QStringLiteral(
    "delegate.mainWCController.selection.selectedComponents2Controller.selectedObjects");

QString withSuffix(const QString& base, const QString& suffix)
{
    if (suffix.isNull())
        return base;
    // A lone "." leads nowhere; it is a mistake in the caller, which we name
    // in the log while still answering the path it asked for.
    if (suffix == QLatin1String("."))
        qWarning().noquote() << "Key path" << base + suffix
                             << "ends in \".\": the suffix names no key";
    return base + suffix;
}

const QString& headerSuffix()
{
    static const QString suffix = QLatin1Char(' ') + QString(49, QChar(0x2500));
    return suffix;
}

} // namespace

QString lableFor(const QString& title, typeOfLabel type)
{
    switch (type) {
    case typeOfLabelHeader:
        return title + headerSuffix();
    case typeOfLabelField:
        return title + QLatin1Char(':');
    case typeOfLabelEllipsis:
        return title + QChar(0x2026);
    default:
        return title;
    }
}

QVariant nilInsteadOfMarker(const QVariant& value)
{
    return platform::kvc::BindingMarker::isMarker(value) ? QVariant() : value;
}

QString formatWithAppName(const QString& format)
{
    // The information dictionary names the application; Qt's display name
    // stands in where it names none (tests, a damaged installation).
    QString name = FoundationEnvironment::shared().applicationCompleteName();
    if (name.isEmpty())
        name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    QString result = format;
    const qsizetype at = result.indexOf(QLatin1String("%@"));
    if (at >= 0)
        result.replace(at, 2, name);
    return result;
}

QString selCompKey(const QString& suffix)
{
    return withSuffix(kSelComp, suffix);
}

QString selComp2Key(const QString& suffix)
{
    return withSuffix(kSelComp2, suffix);
}

QString mainWCKey(const QString& suffix)
{
    return withSuffix(kMainWCSelection, suffix);
}

QString mainWCKey()
{
    return kMainWCContent;
}

platform::kvc::BindingOptions makeOpt(placeholdersType type, platform::kvc::ValueTransformerPtr t1,
                                      platform::kvc::ValueTransformerPtr t2,
                                      platform::kvc::ValueTransformerPtr t3)
{
    platform::kvc::BindingOptions options;
    if (t1 && !t2 && !t3)
        options.valueTransformer = t1;
    else
        options.valueTransformer = ConveyorTransformer::transformerWithTransformers({t1, t2, t3});

    QVariant placeholder;
    switch (type) {
    case placeholdersEmptyString:
        placeholder = QString(QLatin1String(""));
        break;
    case placeholdersWhiteColor:
        placeholder = QColor(Qt::white);
        break;
    case placeholdersMinusOne:
        placeholder = num(-1);
        break;
    default:
        break;
    }
    options.multipleValuesPlaceholder = placeholder;
    options.noSelectionPlaceholder = placeholder;
    options.notApplicablePlaceholder = placeholder;
    options.nullPlaceholder = placeholder;
    return options;
}
