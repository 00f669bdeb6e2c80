#pragma once

// The data source of a CShortTableView: one row per string of the table,
// every column showing the same string.

#include <QAbstractTableModel>
#include <QPointer>

class CShortTableView;

class CTextDataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CTextDataSource(CShortTableView* table, QObject* parent = nullptr);

    void setColumnCount(int columns);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The table's strings changed.
    void reload();

private:
    QPointer<CShortTableView> m_table;
    int m_columns = 1;
};
