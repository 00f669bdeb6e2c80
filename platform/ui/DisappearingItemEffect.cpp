#include "platform/ui/DisappearingItemEffect.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr int kDurationMs = 350;

class SmokeWidget : public QWidget
{
public:
    explicit SmokeWidget(const QSize& size)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("disappearingItemEffect"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(size);
    }

    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QPointF centre = QRectF(rect()).center();
        const double extent = std::min(width(), height()) / 2.0;
        // Five puffs drift outward from the centre and thin out.
        static constexpr std::array<double, 5> kAngles{0.3, 1.6, 2.9, 4.1, 5.3};
        const double spread = extent * (0.15 + 0.45 * m_progress);
        const double radius = extent * (0.25 + 0.2 * m_progress);
        QColor smoke(150, 150, 150);
        smoke.setAlphaF(float(0.85 * (1.0 - m_progress)));
        painter.setBrush(smoke);
        for (const double angle : kAngles) {
            const QPointF puff(centre.x() + spread * std::cos(angle),
                               centre.y() + spread * std::sin(angle));
            painter.drawEllipse(puff, radius, radius);
        }
    }

private:
    double m_progress = 0.0;
};

} // namespace

QWidget* showDisappearingItemEffect(const QPoint& globalPos, const QSize& size)
{
    auto* widget = new SmokeWidget(size.isValid() ? size : kDisappearingItemDefaultSize);
    widget->move(globalPos - QPoint(widget->width() / 2, widget->height() / 2));

    auto* animation = new QVariantAnimation(widget);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kDurationMs);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     [widget](const QVariant& value) { widget->setProgress(value.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, widget, &QWidget::close);
    widget->show();
    animation->start();
    return widget;
}

} // namespace platform
