/*
 * Paints outline rows by hand: the style supplies only the row's panel, then icon and title are
 * placed at fixed offsets from the row's edges. Painting and size hint share titleFont, so the
 * measured width matches the drawn text.
 */
#include "catalogs/ui/CCTextImageCell.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QStyle>

CCTextImageCell::CCTextImageCell(QObject* parent) : QStyledItemDelegate(parent) {}

QFont CCTextImageCell::titleFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    return font;
}

void CCTextImageCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Icon and title are drawn below, so the style gets neither.
    panel.text.clear();
    panel.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    const QString title = index.data(Qt::DisplayRole).toString();
    // A row without a title shows the bare panel, even if it has an icon.
    if (title.isEmpty())
        return;
    const QRect frame = option.rect;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    int iconWidth = 0;
    painter->save();
    if (!icon.isNull()) {
        const QSize size = option.decorationSize.isValid() ? option.decorationSize : QSize(16, 16);
        const QPixmap pixmap = icon.pixmap(size, painter->device()->devicePixelRatioF());
        // The pixmap is rendered at the device's pixel ratio; dividing by that ratio gives its
        // size in logical units for the layout.
        const QSizeF shown = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
        iconWidth = int(std::ceil(shown.width()));
        // In a row 20 high starting at y = 0, bottom() is 19, so a 16-high icon covers y = 2 to
        // 18.
        const QPointF at(frame.left() + 5, frame.bottom() - 1 - shown.height());
        painter->drawPixmap(QRectF(at, shown), pixmap, QRectF(pixmap.rect()));
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    const QFont font = titleFont();
    painter->setFont(font);
    // With a 16-wide icon in a row 200 wide, the text begins 26 in and has 174 left; without an
    // icon it begins 10 in and has 190.
    const QRectF text(frame.left() + iconWidth + 10, frame.top() + 1,
                      std::max(0, frame.width() - iconWidth - 10), frame.height() - 1);
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideMiddle, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

QSize CCTextImageCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString title = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(titleFont());
    const int height = std::max(20, metrics.height() + 4);
    // A 16-wide icon puts the text 26 in, so adding 31 leaves 5 spare on the right. A 32-high
    // decoration raises the row to 36.
    return QSize(metrics.horizontalAdvance(title) + 16 + 15,
                 std::max(height, option.decorationSize.height() + 4));
}
