#pragma once

// The selection controller of a document window: its content is the
// wrappers of the objects that respond for the selection, all of them
// selected, and its super components are the wrappers of the selected objects
// themselves (a group, say, whose members are the content).
//
// A key path "selectedObjects.<key>" (anything after the key is ignored)
// answers one summary of the key over the selection instead of a list:
// {"value": the last non-null value in selection order, "multipleValue": yes
// when another non-null value differs from it, else no}, or the no-selection
// marker when no selected object has a value. Setting such a path brackets
// the change: every super component hears willSetForSubcomponents, every
// selected object gets the value, every super component hears
// didSetForSubcomponents. Validating such a path asks every selected object.
// Every other key path is answered as by any array controller.

#include "platform/kvc/ArrayController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

class IArrayController : public platform::kvc::ArrayController
{
    Q_OBJECT

public:
    explicit IArrayController(QObject* parent = nullptr);
    ~IArrayController() override;

    // The key of a path "selectedObjects.<key>[...]", or a null string.
    static QString parseKeyPath(const QString& keyPath);

    QVariant valueForKeyPath(const QString& keyPath) const override;
    void setValueForKeyPath(const QVariant& value, const QString& keyPath) override;
    bool validateValueForKeyPath(QVariant& value, const QString& keyPath) const override;

    // The super components still alive, in the order given.
    QVariantList superComps() const;
    // Not owned; one that is destroyed is left out from then on.
    void setSuperComps(const QVariantList& superComps);

    // The summary of the key over the selected objects (see above).
    QVariant summaryForKey(const QString& key) const;

private:
    QVariantList m_superComps;
    // Whether each super component that is an object is still alive.
    QList<QPointer<QObject>> m_superObjects;
};
