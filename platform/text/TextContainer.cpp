#include "platform/text/TextContainer.h"

#include "platform/text/LayoutManager.h"

namespace platform::text {

namespace {
// Lines are measured in doubles; a line that ends a rounding error below the
// bottom still fits.
constexpr double kFitTolerance = 1e-6;
} // namespace

TextContainer::TextContainer(const QSizeF& size) : mSize(size) {}

TextContainer::~TextContainer()
{
    if (mLayoutManager)
        mLayoutManager->forgetTextContainer(this);
}

void TextContainer::setContainerSize(const QSizeF& size)
{
    if (size == mSize)
        return;
    mSize = size;
    if (mLayoutManager)
        mLayoutManager->textContainerChangedGeometry(this);
}

void TextContainer::setLineFragmentPadding(double padding)
{
    if (padding == mPadding)
        return;
    mPadding = padding;
    if (mLayoutManager)
        mLayoutManager->textContainerChangedGeometry(this);
}

QRectF TextContainer::lineFragmentRect(const QRectF& proposed) const
{
    const double width = std::min(proposed.width(), mSize.width() - proposed.x());
    if (proposed.height() <= 0 || width <= 0 ||
        proposed.y() + proposed.height() > mSize.height() + kFitTolerance)
        return QRectF();
    return QRectF(proposed.x(), proposed.y(), width, proposed.height());
}

} // namespace platform::text
