#include "foundation/ui/CCSplitViewWithDivider.h"

#include <algorithm>
#include <cmath>

CCSplitViewWithDivider::CCSplitViewWithDivider(QWidget* parent)
    : CCSplitViewWithDivider(Qt::Horizontal, parent)
{}

CCSplitViewWithDivider::CCSplitViewWithDivider(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(0);
}

void CCSplitViewWithDivider::setDividerWidth(float width)
{
    _dividerWidth = width;
    setHandleWidth(std::isfinite(width) ? std::max(0, int(std::lround(width))) : 0);
}
