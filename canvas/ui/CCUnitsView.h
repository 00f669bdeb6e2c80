#pragma once

// The corner where the two rulers meet: it shows the short name of the
// user's measurement unit ("mm", "in", "pt", "cm") and follows every change
// of it ("MeasurementUnitsChangedNotify"). Always 17 by 32 points.

#include "platform/notifications/ObserverToken.h"

#include <QWidget>

class CCUnitsView : public QWidget
{
    Q_OBJECT

public:
    explicit CCUnitsView(QWidget* parent = nullptr);
    ~CCUnitsView() override;

    static constexpr int kWidth = 17;
    static constexpr int kHeight = 32;

    // The text shown for the unit now; empty for a unit without a name.
    QString unitText() const;
    // Where the text begins: inches one point further left than the others.
    static int textX(int unit) { return unit == 1 ? 2 : 3; }
    int repaintRequests() const { return m_repaints; }

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::ObserverToken m_unitsToken;
    int m_repaints = 0;
};
