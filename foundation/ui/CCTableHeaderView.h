#pragma once

// A table header that draws a light line along the top of every column, with
// a darker mark at its right end; the column set as the last clicked one gets
// a blue line instead of a white one. It starts with column 0 as the clicked
// one.

#include <QHeaderView>

class CCTableHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit CCTableHeaderView(QWidget* parent = nullptr);

    int lastClickedColumn() const { return _lastClickedColumn; }
    void setLastClickedColumn(int column);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint32 _lastClickedColumn = 0;
};
