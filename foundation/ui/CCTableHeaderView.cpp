#include "foundation/ui/CCTableHeaderView.h"

#include <QPainter>

CCTableHeaderView::CCTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void CCTableHeaderView::setLastClickedColumn(int column)
{
    _lastClickedColumn = column;
    viewport()->update();
}

void CCTableHeaderView::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    for (int column = 0; column < count(); ++column) {
        if (isSectionHidden(column)) {
            continue;
        }
        const int left = sectionViewportPosition(column);
        const int width = sectionSize(column);
        if (width <= 0) {
            continue;
        }
        const bool clicked = column == _lastClickedColumn;
        const QColor line = clicked ? QColor(191, 213, 234) : QColor(Qt::white);
        const QColor mark = clicked ? QColor(143, 160, 203) : QColor(179, 179, 179);
        painter.fillRect(QRect(left, 0, width - 1, 1), line);
        painter.fillRect(QRect(left + width - 1, 0, 1, 1), mark);
    }
}
