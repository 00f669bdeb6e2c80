#include "foundation/ui/CStepperTableView.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

CStepperTableView::CStepperTableView(QWidget* parent) : QTableView(parent) {}

void CStepperTableView::setColumnIdentifier(int column, const QString& identifier)
{
    m_identifiers.insert(column, identifier);
}

QString CStepperTableView::columnIdentifier(int column) const
{
    return m_identifiers.value(column);
}

void CStepperTableView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid() ||
        columnIdentifier(index.column()) != QLatin1String("stepper")) {
        QTableView::mousePressEvent(event);
        return;
    }
    if (selectionModel()) {
        selectionModel()->select(index,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const QRect cell = visualRect(index);
    m_upperHalf = event->position().y() - cell.top() < cell.height() / 2.0;
    m_tracked = index;
}

void CStepperTableView::mouseMoveEvent(QMouseEvent* event)
{
    // The stepper keeps the mouse until the button is released.
    if (!m_tracked.isValid()) {
        QTableView::mouseMoveEvent(event);
    }
}

void CStepperTableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracked.isValid() || event->button() != Qt::LeftButton) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const QModelIndex index = m_tracked;
    m_tracked = QPersistentModelIndex();
    QAbstractItemModel* source = model();
    if (!source) {
        return;
    }
    int value = source->data(index, Qt::EditRole).toInt() + (m_upperHalf ? 1 : -1);
    if (value >= m_maxValue) {
        value = int(m_maxValue);
    }
    if (value <= m_minValue) {
        value = int(m_minValue);
    }
    source->setData(index, value, Qt::EditRole);
    viewport()->update();
}
