#include "foundation/ui/CCTableView.h"

CCTableView::CCTableView(QWidget* parent) : QTableView(parent) {}

void CCTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
    case QAbstractItemDelegate::EditPreviousItem:
    case QAbstractItemDelegate::SubmitModelCache:
        // Ended as if no movement had been asked for.
        QTableView::closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        setFocus(Qt::OtherFocusReason);
        break;
    default:
        QTableView::closeEditor(editor, hint);
        break;
    }
}
