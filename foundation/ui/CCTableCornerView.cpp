#include "foundation/ui/CCTableCornerView.h"

#include <QPaintEvent>
#include <QPainter>
#include <array>

namespace {

constexpr std::array<int, 17> kBands = {255, 255, 255, 253, 247, 242, 236, 231, 224,
                                        229, 234, 239, 245, 252, 255, 255, 179};

} // namespace

CCTableCornerView::CCTableCornerView(QWidget* parent) : QWidget(parent) {}

void CCTableCornerView::paintEvent(QPaintEvent* event)
{
    // The bands start at the top of the area being drawn, which is the whole
    // corner when it is drawn at once.
    const QRect area = event->rect();
    QPainter painter(this);
    for (size_t i = 0; i < kBands.size(); ++i) {
        const int grey = kBands[i];
        painter.fillRect(QRect(area.x(), area.y() + int(i), area.width(), 1),
                         QColor(grey, grey, grey));
    }
}
