#pragma once

// Lengths in the user's measurement unit: the model holds points, the text
// shows millimetres ("0.0 mm"), inches ("0.000 in"), points ("0.0 pt") or
// centimetres ("0.00 cm"). A formatter made for a control follows every
// change of the unit (the notification "MeasurementUnitsChangedNotify") and
// has the control show its value again; its limits, being in points, keep
// limiting the same lengths.

#include "foundation/CCNumberFormatter.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/ObserverToken.h"

#include <QPointer>

class CCMeasurementUnitsFormatter : public CCNumberFormatter
{
    Q_OBJECT

public:
    // In the current unit of the environment.
    explicit CCMeasurementUnitsFormatter(QObject* parent = nullptr);
    // In the given unit (a cardUnits value).
    explicit CCMeasurementUnitsFormatter(int units, QObject* parent = nullptr);
    ~CCMeasurementUnitsFormatter() override;

    // A new formatter in the current unit that follows the unit's changes and
    // has the control show its value again after each. The caller attaches it.
    static CCMeasurementUnitsFormatter* initWithControl(QObject* control);
    // Gives the control such a formatter (the control owns it).
    static void setFormatterForControl(QObject* control);

    int units() const { return m_units; }
    QObject* control() const { return m_control; }

    // Sets the format and factor of the unit; a value that is no unit is
    // logged and ignored.
    void changeMeasuremetUnits(int units);
    // The unit change announced by the notification (its object is the unit).
    void changeMeasurementUnitsNotification(const platform::Notification& notification);

private:
    QPointer<QObject> m_control;
    platform::ObserverToken m_unitsObserver;
    int m_units = 2;
};
