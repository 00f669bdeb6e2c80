#include "drawing/CDDColor.h"

#include <QPainter>
#include <QPen>

namespace {

QColor calibratedRgb(float r, float g, float b, float a)
{
    return QColor::fromRgbF(r, g, b, a);
}

} // namespace

CDDColor::CDDColor() : mColor(QColor(Qt::white)) {}

CDDColor::CDDColor(float r, float g, float b, float a) : mColor(calibratedRgb(r, g, b, a)) {}

CDDColor::CDDColor(const QColor& color)
{
    setData(color);
}

QColor CDDColor::getData() const
{
    return mColor ? *mColor : QColor();
}

void CDDColor::setData(const QColor& color)
{
    if (color.isValid())
        mColor = color;
    else
        mColor.reset();
}

void CDDColor::setRGBA(float r, float g, float b, float a)
{
    mColor = calibratedRgb(r, g, b, a);
}

float CDDColor::getOpacity() const
{
    return mColor ? float(mColor->alphaF()) : 0.0f;
}

void CDDColor::setOpacity(float alpha)
{
    if (mColor)
        mColor->setAlphaF(alpha);
}

bool CDDColor::operator==(const CDDColor& other) const
{
    if (!mColor || !other.mColor)
        return !mColor && !other.mColor;
    return *mColor == *other.mColor;
}

void CDDColor::copy(const CDDColor* other)
{
    if (other)
        *this = *other;
}

void CDDColor::set(QPainter* painter) const
{
    if (!painter || !mColor)
        return;
    QPen pen = painter->pen();
    pen.setColor(*mColor);
    if (pen.style() == Qt::NoPen)
        pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
    painter->setBrush(*mColor);
}
