/*
 * Paints the rows of a category view and handles clicks and tooltips for the arrow in the mark
 * column. The model's display text drives everything: in the mark column the text kDrawImage
 * stands for the arrow and is never painted as words, while in other columns the text is the
 * caption. paint() learns from the style option whether the row is selected, but the event methods
 * ask the view's selection model. A click on the arrow leaves as the signal
 * openMyTemplatesFolder(), and events that do not concern the arrow go on to the base class.
 */
#include "layouts/ui/CTemplateCategoryCell.h"

#include "drawing/ApplicationImages.h"
#include "foundation/LocalizedStringHook.h"

#include <QAbstractItemView>
#include <QDir>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

const QString CTemplateCategoryCell::kDrawImage = QStringLiteral("Draw Image");

namespace {

// Loaded once and kept, since each paint and size request needs it. The double-size file is
// preferred and marked with a ratio of 2, so 28 pixels count as 14 points. If neither file loads,
// the image is null and its size is 0.
const QImage& arrowImage()
{
    static const QImage image = [] {
        const QDir folder(applicationImagesPath());
        QImage sharp(folder.filePath(QStringLiteral("my_templates_arrow@2x.png")));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
        return QImage(folder.filePath(QStringLiteral("my_templates_arrow.png")));
    }();
    return image;
}

} // namespace

bool CTemplateCategoryCell::showsArrow(const QModelIndex& index, const QStyleOptionViewItem& option)
{
    return index.column() == kMarkColumn && (option.state & QStyle::State_Selected) &&
           index.data(Qt::DisplayRole).toString() == kDrawImage;
}

void CTemplateCategoryCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    // The option arrives const, so a copy is filled in with the index's data.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text taken out, the style draws only the row's background and selection; the text
    // would otherwise appear twice, once from the style and once from below.
    opt.text.clear();
    // The row's background and selection as the style draws them.
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The view paints its cells with one painter, so the font and pen set here must not reach the
    // next cell.
    painter->save();
    if (index.column() == kMarkColumn) {
        if (showsArrow(index, option)) {
            const QImage& arrow = arrowImage();
            const QSizeF size = arrow.deviceIndependentSize();
            // QRect::center() gives a whole pixel, and the added half moves to its middle. In a
            // cell 21 wide starting at 0 the centre is 10, so an arrow 9 wide runs from 6 to 15
            // with 6 free on both sides.
            const QRectF at(option.rect.center().x() - size.width() / 2 + 0.5,
                            option.rect.center().y() - size.height() / 2 + 0.5, size.width(),
                            size.height());
            painter->drawImage(at, arrow);
        }
    } else if (!text.isEmpty()) {
        QFont font = option.font;
        font.setPointSizeF(11);
        painter->setFont(font);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
        const QRect frame = opt.rect.adjusted(2, 1, 0, 0);
        // Measured with the same font and width as the drawing below, so the shortened name fits
        // the frame.
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideMiddle, frame.width());
        painter->drawText(frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

QSize CTemplateCategoryCell::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The mark column follows the arrow, not its text: an arrow 14 points wide asks for 22.
    if (index.column() == kMarkColumn)
        size.setWidth(int(arrowImage().deviceIndependentSize().width()) + 8);
    size.setHeight(std::max(size.height(), 20));
    return size;
}

bool CTemplateCategoryCell::editorEvent(QEvent* event, QAbstractItemModel* model,
                                        const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Acts on the release of the button, and only if the row is selected at that moment, which is
    // when the arrow is visible.
    if (event->type() == QEvent::MouseButtonRelease && index.column() == kMarkColumn) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const bool selected = view && view->selectionModel() &&
                              view->selectionModel()->isRowSelected(index.row(), index.parent());
        if (mouse->button() == Qt::LeftButton && selected &&
            index.data(Qt::DisplayRole).toString() == kDrawImage) {
            emit openMyTemplatesFolder();
            // True tells the view that the event is used up, so the base class does not handle it
            // as well.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CTemplateCategoryCell::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The tooltip is tied to the same conditions as the arrow, so an empty mark cell does not
    // offer it.
    if (event->type() == QEvent::ToolTip && index.column() == kMarkColumn && view &&
        view->selectionModel() && view->selectionModel()->isRowSelected(index.row(), index.parent()) &&
        index.data(Qt::DisplayRole).toString() == kDrawImage) {
        QToolTip::showText(event->globalPos(),
                           localizedString(QStringLiteral("pw"),
                                           QStringLiteral("Show custom templates in the Finder.")),
                           view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
