/*
 * Presents a wrapper's titles as a one-column table without keeping a copy: row counts and texts
 * are read from the wrapper on each request, and a change of a title key resets the whole model.
 */
#include "inspector/ComponentTitleTableModel.h"

#include "inspector/CComponent.h"

ComponentTitleTableModel::ComponentTitleTableModel(QObject* parent) : QAbstractTableModel(parent)
{}

void ComponentTitleTableModel::setComponent(CComponent* component)
{
    beginResetModel();
    // Drops the previous wrapper's connection, which would otherwise go on resetting this model.
    disconnect(m_watch);
    m_component = component;
    if (component) {
        m_watch = connect(component, &CComponent::changed, this, [this](const QString& key) {
            if (key == QLatin1String("photosTitleDataArray") ||
                key == QLatin1String("iPhotoTitleDataArray") ||
                key == QLatin1String("apertureTitleDataArray")) {
                // The empty reset is enough, as views then ask for rows and texts again.
                beginResetModel();
                endResetModel();
            }
        });
    }
    endResetModel();
}

int ComponentTitleTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_component)
        return 0;
    return m_component->numberOfTitleRows();
}

int ComponentTitleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ComponentTitleTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_component || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_component->titleAtRow(index.row());
}
