#pragma once

// How the rows of the template-category tree are drawn: the category's name
// in an 11-point label font, truncated in the middle, white on the selected
// row; and in the "mark" column of the selected "My Templates" row, the
// arrow that opens that folder in the file manager.

#include <QStyledItemDelegate>

class CTemplateCategoryCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The column of the arrow and the text the model gives it there.
    static constexpr int kMarkColumn = 1;
    static const QString kDrawImage;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the index shows the arrow (the selected "My Templates" row).
    static bool showsArrow(const QModelIndex& index, const QStyleOptionViewItem& option);

signals:
    // The arrow was clicked.
    void openMyTemplatesFolder();
};
