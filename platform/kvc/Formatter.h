#pragma once

// Turns a value into the text a field shows and a typed text back into a
// value. A field's formatter is attached to the control (which owns it); the
// binder of the control shows and reads values through it and shows them
// again whenever the formatter announces that its format changed (a change
// of the measurement unit, for example).

#include <QObject>
#include <QString>
#include <QVariant>

namespace platform::kvc {

class Formatter : public QObject
{
    Q_OBJECT

public:
    explicit Formatter(QObject* parent = nullptr);
    ~Formatter() override;

    virtual QString stringForObjectValue(const QVariant& value) const = 0;
    // True and *value set when the text can be read; false otherwise, with
    // *value left as it was and the reason in *errorDescription when given.
    virtual bool getObjectValue(QVariant* value, const QString& text,
                                QString* errorDescription) const = 0;

    // Gives the control the formatter, replacing (and deleting) one it had.
    // The control owns the formatter from now on.
    static void attach(QObject* control, Formatter* formatter);
    static Formatter* of(const QObject* control);

signals:
    void formatChanged();
};

} // namespace platform::kvc
