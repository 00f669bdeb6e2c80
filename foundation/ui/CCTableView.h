#pragma once

// A table whose Return, Tab and Backtab keys end editing in place: the edit is
// committed, the edited row stays current and no other cell starts editing,
// and the table keeps the keyboard focus. Escape and clicks elsewhere behave
// as in any table.

#include <QTableView>

class CCTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CCTableView(QWidget* parent = nullptr);

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};
