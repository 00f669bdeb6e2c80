#pragma once

// A list of objects and the selected ones among them, offered to bindings
// under "content" and "arrangedObjects" (the list), "selectionIndexes" (the
// selected positions, ascending) and "selectedObjects" (the selected
// elements, in list order).
//
// The elements are values: usually pointers to PropertyHost objects (the
// component wrappers), sometimes maps (the choice lists of pop-ups, whose
// "content.id" and "content.lname" are the lists of their entries' values).
// Objects are not owned; one that is destroyed is dropped from the list.
// Pointers are kept as plain QObject* values: compare elements with
// KeyValueCoding::isEqual, which compares objects by identity.
//
// A change of a key of a selected object is relayed as changed() of
// "selectedObjects.<key>", so a binding to "selectedObjects.<key>" hears of it.

#include "platform/kvc/PropertyHost.h"

#include <QList>
#include <QMetaObject>
#include <QVariantList>
#include <vector>

namespace platform::kvc {

class ArrayController : public PropertyHost
{
    Q_OBJECT

public:
    explicit ArrayController(QObject* parent = nullptr);
    explicit ArrayController(const QVariantList& content, QObject* parent = nullptr);
    ~ArrayController() override;

    QVariantList content() const { return m_content; }
    // Keeps selected what is still in the list.
    void setContent(const QVariantList& content);
    QVariantList arrangedObjects() const { return m_content; }

    QList<qsizetype> selectionIndexes() const { return m_selection; }
    // Positions outside the list are ignored.
    void setSelectionIndexes(const QList<qsizetype>& indexes);
    QVariantList selectedObjects() const;
    // Selects the elements of the list equal to the given ones.
    void setSelectedObjects(const QVariantList& objects);

protected:
    const PropertyTable& propertyTable() const override;

private:
    void changeContentAndSelection(const QVariantList& content, const QList<qsizetype>& selection);
    void watchContent();
    void relaySelected();
    void dropDestroyed(QObject* object);

    QVariantList m_content;
    QList<qsizetype> m_selection;
    std::vector<QMetaObject::Connection> m_contentConnections;
    std::vector<QMetaObject::Connection> m_relayConnections;
};

} // namespace platform::kvc
