#include "foundation/CCMeasurementUnitsFormatter.h"

#include "foundation/FoundationEnvironment.h"
#include "foundation/MeasurementUnits.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/notifications/NotificationCenter.h"

#include <QDebug>

CCMeasurementUnitsFormatter::CCMeasurementUnitsFormatter(QObject* parent)
    : CCMeasurementUnitsFormatter(FoundationEnvironment::shared().measurementUnits(), parent)
{}

CCMeasurementUnitsFormatter::CCMeasurementUnitsFormatter(int units, QObject* parent)
    : CCNumberFormatter(parent)
{
    changeMeasuremetUnits(units);
}

CCMeasurementUnitsFormatter::~CCMeasurementUnitsFormatter() = default;

CCMeasurementUnitsFormatter* CCMeasurementUnitsFormatter::initWithControl(QObject* control)
{
    auto* formatter = new CCMeasurementUnitsFormatter();
    formatter->m_control = control;
    formatter->m_unitsObserver = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("MeasurementUnitsChangedNotify"), QVariant(),
        [formatter](const platform::Notification& notification) {
            formatter->changeMeasurementUnitsNotification(notification);
        });
    return formatter;
}

void CCMeasurementUnitsFormatter::setFormatterForControl(QObject* control)
{
    if (control)
        platform::kvc::Formatter::attach(control, initWithControl(control));
}

void CCMeasurementUnitsFormatter::changeMeasurementUnitsNotification(
    const platform::Notification& notification)
{
    if (platform::kvc::KeyValueCoding::isNumber(notification.object()))
        changeMeasuremetUnits(int(notification.object().toLongLong()));
    else
        qWarning().noquote() << "MeasurementUnitsChangedNotify without a unit; ignored";
}

void CCMeasurementUnitsFormatter::changeMeasuremetUnits(int units)
{
    if (units < 0 || units >= kCardUnitsCount) {
        qWarning().noquote() << "Measurement unit" << units << "is unknown; the field keeps"
                             << m_units;
        return;
    }
    QString pattern;
    switch (units) {
    case cardUnitsInches:
        pattern = QStringLiteral("0.000");
        break;
    case cardUnitsCentimeters:
        pattern = QStringLiteral("0.00");
        break;
    default:
        pattern = QStringLiteral("0.0");
        break;
    }
    // Model points have no short name: the number alone.
    const QString name = nameOfMeasurementUnit(cardUnits(units), 1);
    m_units = units;
    setFactor(SizeToSize(1.0f, cardUnitsModelPoints, cardUnits(units)));
    setFormat(name.isEmpty() ? pattern : pattern + QLatin1Char(' ') + name);
}
