#pragma once

// The rows of an import sheet's album outline: the album's icon 5 points in
// from the left, its name after it in the 11-point system font, cut in the
// middle when it is too long, white on the selected row and black elsewhere.

#include <QStyledItemDelegate>

class CCTextImageCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CCTextImageCell(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QFont titleFont();
};
