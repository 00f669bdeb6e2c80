/*
 * Shows a fixed-size grip painted from one named picture, with the horizontal split cursor over
 * it.
 */
#include "canvas/ui/CCVerticalSplitHandler.h"

#include "canvas/ui/CanvasImages.h"

#include <QPaintEvent>
#include <QPainter>

CCVerticalSplitHandler::CCVerticalSplitHandler(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::SplitHCursor);
}

QSize CCVerticalSplitHandler::sizeHint() const
{
    const QSize size = CanvasImages::sizeOfImage(QStringLiteral("verticalSplitHandler"));
    // With an empty picture size the grip still takes 10 by 15, so its cursor area does not
    // collapse.
    return size.isEmpty() ? QSize(10, 15) : size;
}

void CCVerticalSplitHandler::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPixmap picture = CanvasImages::imageNamed(QStringLiteral("verticalSplitHandler"));
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
}
