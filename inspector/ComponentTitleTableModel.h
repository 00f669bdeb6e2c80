#pragma once

// The title table of the inspector's photo-title panes: the titles of the
// wrapper's field, one row each, whatever the column. Objects that are no
// photo-title field show no rows. The model follows the wrapper's title keys.

#include <QAbstractTableModel>
#include <QPointer>

class CComponent;

class ComponentTitleTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ComponentTitleTableModel(QObject* parent = nullptr);

    // The wrapper whose titles are shown; null shows none.
    void setComponent(CComponent* component);
    CComponent* component() const { return m_component.data(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QPointer<CComponent> m_component;
    QMetaObject::Connection m_watch;
};
