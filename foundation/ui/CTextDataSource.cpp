#include "foundation/ui/CTextDataSource.h"

#include "foundation/ui/CShortTableView.h"

#include <algorithm>

CTextDataSource::CTextDataSource(CShortTableView* table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{}

void CTextDataSource::setColumnCount(int columns)
{
    beginResetModel();
    m_columns = std::max(columns, 0);
    endResetModel();
}

int CTextDataSource::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_table) {
        return 0;
    }
    return int(m_table->dataStrings().size());
}

int CTextDataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CTextDataSource::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !m_table || !index.isValid()) {
        return QVariant();
    }
    const QStringList strings = m_table->dataStrings();
    if (index.row() >= strings.size()) {
        return QVariant();
    }
    return strings.at(index.row());
}

void CTextDataSource::reload()
{
    beginResetModel();
    endResetModel();
}
