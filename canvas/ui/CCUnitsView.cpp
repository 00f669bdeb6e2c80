/*
 * Paints the corner between the rulers with the unit's short name. The constructor subscribes to
 * the unit change, and its handler only counts and schedules a repaint. The unit is read afresh
 * from FoundationEnvironment at each paint, so no stored copy can go stale.
 */
#include "canvas/ui/CCUnitsView.h"

#include "foundation/FoundationEnvironment.h"
#include "foundation/MeasurementUnits.h"
#include "platform/notifications/NotificationCenter.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

CCUnitsView::CCUnitsView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    m_unitsToken = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("MeasurementUnitsChangedNotify"), QVariant(),
        [this](const platform::Notification&) {
            ++m_repaints;
            update();
        });
}

CCUnitsView::~CCUnitsView() = default;

QString CCUnitsView::unitText() const
{
    // Checked before the cast: a number outside 0 to kCardUnitsCount - 1 gives an empty text, and
    // paintEvent() then stops after the frame.
    const int unit = FoundationEnvironment::shared().measurementUnits();
    if (unit < 0 || unit >= kCardUnitsCount)
        return QString();
    return nameOfMeasurementUnit(cardUnits(unit), 1);
}

void CCUnitsView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    // The lower half lies beside the rule of the horizontal ruler and holds
    // the unit; the upper half beside its marker area.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(160, 160, 160));
    painter.drawLine(0, 0, 0, h / 2);
    painter.drawLine(0, 0, w, 0);
    // A one-pixel outline reaches one pixel past the given size, hence the minus one: at 17 by 32
    // the rectangle is (0, 16, 16, 15), ending in column 16 and row 31.
    painter.drawRect(0, h / 2, w - 1, h - h / 2 - 1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QString text = unitText();
    if (text.isEmpty())
        return;
    const int x = textX(FoundationEnvironment::shared().measurementUnits());
    // Size 8 in device-independent pixels, smaller where a font draws the
    // name wider than the corner.
    QFont small = font();
    small.setPixelSize(8);
    // With the text starting at 3 the name has 17 - 3 - 1 = 13 pixels. The size goes 8, 7, 6 and
    // stays at 6 even if the name is still too wide.
    while (small.pixelSize() > 6 && QFontMetrics(small).horizontalAdvance(text) > w - x - 1)
        small.setPixelSize(small.pixelSize() - 1);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(QRect(x, h / 2, w - x, h - h / 2), Qt::AlignLeft | Qt::AlignVCenter, text);
}
