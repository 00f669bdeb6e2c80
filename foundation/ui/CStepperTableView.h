#pragma once

// A table whose column with the identifier "stepper" acts as a stepper: a
// click in the upper half of a cell adds 1 to its value, one in the lower
// half takes 1 away, within the stepper's limits. The value changes when the
// button is released, wherever that happens; the clicked row becomes the only
// selected row at the press. Clicks in other columns behave as in any table.
//
// Columns are told apart by identifiers the owner gives them.

#include <QHash>
#include <QModelIndex>
#include <QTableView>

class CStepperTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CStepperTableView(QWidget* parent = nullptr);

    void setColumnIdentifier(int column, const QString& identifier);
    QString columnIdentifier(int column) const;

    // The limits of the stepper column's cell (0 and 100 until set).
    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    void setMinValue(double value) { m_minValue = value; }
    void setMaxValue(double value) { m_maxValue = value; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QHash<int, QString> m_identifiers;
    double m_minValue = 0.0;
    double m_maxValue = 100.0;
    // The press being tracked in the stepper column.
    QPersistentModelIndex m_tracked;
    bool m_upperHalf = false;
};
