#include "foundation/ui/CCCatalogScroller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class Catalog : public QObject
{
    Q_OBJECT

public:
    int reports = 0;
    QObject* last = nullptr;

    Q_INVOKABLE void stopTrackingScrollerKnob(QObject* scroller)
    {
        ++reports;
        last = scroller;
    }
};

// The scroller with its style geometry in reach.
struct Scroller : CCCatalogScroller
{
    QRect part(QStyle::SubControl control)
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    }
};

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& position, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(CCCatalogScroller, TellsTheCatalogOncePerKnobDragOnly)
{
    Catalog catalog;
    Scroller scroller;
    scroller.setDelegate(&catalog);
    scroller.setRange(0, 100);
    scroller.setPageStep(20);
    scroller.resize(16, 300);
    scroller.show();

    const QPoint knob = scroller.part(QStyle::SC_ScrollBarSlider).center();
    sendMouse(&scroller, QEvent::MouseButtonPress, knob, Qt::LeftButton);
    for (int step = 1; step <= 5; ++step) {
        sendMouse(&scroller, QEvent::MouseMove, knob + QPoint(0, step * 20), Qt::LeftButton,
                  Qt::NoButton);
    }
    sendMouse(&scroller, QEvent::MouseButtonRelease, knob + QPoint(0, 100), Qt::NoButton);
    EXPECT_GT(scroller.value(), 0);
    EXPECT_EQ(catalog.reports, 1);
    EXPECT_EQ(catalog.last, &scroller);

    const int before = scroller.value();
    QWheelEvent wheel(QPointF(8, 150), scroller.mapToGlobal(QPointF(8, 150)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&scroller, &wheel);
    QTest::mouseClick(&scroller, Qt::LeftButton, {},
                      scroller.part(QStyle::SC_ScrollBarAddLine).center());
    EXPECT_NE(scroller.value(), before);
    EXPECT_EQ(catalog.reports, 1);
}

} // namespace

#include "CCCatalogScrollerTest.moc"
